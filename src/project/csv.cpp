/*
 * Reads and writes CSV point lists. Read_Csv checks the size, decodes the bytes as UTF-8, else
 * Windows-1252, and picks the separator from the first record. It then hands the text to Parser,
 * which fills a Csv_Read with every record or with the first fault. Point_List_Records checks the
 * header and each record's field count against fixed titles, collecting Csv_Problem entries that
 * the other helpers order, locate and put into words. Write_Csv and Csv_Field produce text the
 * reader takes back, and the cell helpers turn fields into check-box values or choices and catch
 * characters a project file cannot keep.
 */
#include "project/csv.h"

#include "base/windows_1252.h"
#include "lang/string_table.h"
#include "project/xml_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace project {

namespace {

// Message numbers in the string table. The size, record and field messages take their limit as %1.
constexpr int Str_Too_Large = 1171;
constexpr int Str_Too_Many_Records = 1172;
constexpr int Str_Too_Many_Fields = 1173;
constexpr int Str_Quote_Not_Closed = 1174;
constexpr int Str_Text_After_Quote = 1175;

constexpr QByteArrayView Utf8_Bom("\xEF\xBB\xBF");

// An unassigned byte of Windows-1252 stands for the control character of the same number, as
// Windows reads it.
using base::Windows_1252_High;

// Bytes 0x80 to 0x9F go through the table; every other byte, and a table entry of 0, keeps its own
// number as the character.
QString Decode_Windows_1252(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        const char16_t high = code >= 0x80 && code <= 0x9F ? Windows_1252_High[code - 0x80] : 0;
        text += QChar(high != 0 ? high : char16_t(code));
    }
    return text;
}

// UTF-8 when every byte fits it, else the Windows code page spreadsheets save in.
QString Decode(QByteArrayView bytes, bool& windows_1252) {
    // The mark is cut before decoding, so the Windows-1252 fallback never sees it as three
    // characters.
    if (bytes.startsWith(Utf8_Bom))
        bytes = bytes.sliced(Utf8_Bom.size());
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                    QStringConverter::Flag::Stateless);
    // The whole view is decoded at once; any invalid sequence sets hasError, and the same bytes
    // are decoded again as Windows-1252, so a lone byte 0xE9 becomes é.
    QString text = utf8(bytes);
    windows_1252 = utf8.hasError();
    return windows_1252 ? Decode_Windows_1252(bytes) : text;
}

bool Is_Line_End(QChar c) {
    return c == u'\r' || c == u'\n';
}

// The separator the first record uses more often outside quotes; a comma when neither.
QChar Detect_Separator(const QString& text) {
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    bool quoted = false;
    // A quote toggles the state, so a doubled quote toggles twice and leaves it unchanged. A line
    // end inside quotes belongs to the field. For example, a;b,"c;d" counts one comma and one
    // semicolon, a tie that gives a comma.
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && Is_Line_End(c))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
    }
    return semicolons > commas ? u';' : u',';
}

class Parser {
public:
    Parser(const QString& text, QChar separator, const lang::String_Table& texts,
           const Csv_Limits& limits)
        : text_(text), separator_(separator), texts_(texts), limits_(limits) {}

    // Fills @p read with every record, or with the first fault.
    void Run(Csv_Read& read) {
        // A trailing line break leaves i_ at the end of the text, so no empty record follows it.
        while (i_ < text_.size()) {
            Csv_Record record;
            record.line = line_;
            if (!Read_Record(record.fields, read))
                return;
            // Checked before appending, so at most Max_Records records are kept, counting the
            // header. With 10000, the 10001st record fails as a line-0, whole-file problem.
            if (read.records.size() >= limits_.Max_Records) {
                Fail(read, 0, 0, texts_.Text(Str_Too_Many_Records).arg(limits_.Max_Records));
                return;
            }
            read.records << std::move(record);
        }
    }

private:
    void Fail(Csv_Read& read, int line, int column, const QString& message) {
        // Clearing keeps the rule that a read with an error holds no records.
        read.records.clear();
        read.error = Csv_Problem{line, column, message};
    }

    // CR LF, LF or CR: one line end.
    void Skip_Line_End() {
        // CR LF advances two characters but counts as one line.
        if (text_[i_] == u'\r' && i_ + 1 < text_.size() && text_[i_ + 1] == u'\n')
            ++i_;
        ++i_;
        ++line_;
    }

    bool Read_Record(QStringList& fields, Csv_Read& read) {
        const int record_line = line_;
        for (;;) {
            // Checked before each field, so a record of exactly Max_Fields fields passes and one
            // more field fails at column Max_Fields + 1.
            const int column = static_cast<int>(fields.size()) + 1;
            if (column > limits_.Max_Fields) {
                Fail(read, record_line, column,
                     texts_.Text(Str_Too_Many_Fields).arg(limits_.Max_Fields));
                return false;
            }
            QString field;
            // A field is quoted only when a quote is its first character; a quote further in stays
            // as text of an unquoted field.
            if (i_ < text_.size() && text_[i_] == u'"') {
                if (!Read_Quoted(field)) {
                    Fail(read, record_line, column, texts_.Text(Str_Quote_Not_Closed));
                    return false;
                }
                // After the closing quote only the separator, a line end or the end of the text
                // may follow; "ab"c fails here.
                if (i_ < text_.size() && text_[i_] != separator_ && !Is_Line_End(text_[i_])) {
                    Fail(read, record_line, column, texts_.Text(Str_Text_After_Quote));
                    return false;
                }
            } else {
                const qsizetype start = i_;
                // An empty line stops this loop at once, which gives a record of one empty field.
                while (i_ < text_.size() && text_[i_] != separator_ && !Is_Line_End(text_[i_]))
                    ++i_;
                field = text_.mid(start, i_ - start);
            }
            fields << field;
            if (i_ < text_.size() && text_[i_] == separator_) {
                ++i_;
                continue;
            }
            // At the end of the text the record ends without a line end.
            if (i_ < text_.size())
                Skip_Line_End();
            return true;
        }
    }

    // From the opening quote to past the closing one; line breaks inside are kept as they are.
    bool Read_Quoted(QString& field) {
        // Skips the opening quote. Reaching the end of the text before a closing quote returns
        // false, meaning the quote never closed.
        ++i_;
        while (i_ < text_.size()) {
            const QChar c = text_[i_];
            if (c == u'"') {
                // A doubled quote inside stands for one quote character.
                if (i_ + 1 < text_.size() && text_[i_ + 1] == u'"') {
                    field += u'"';
                    i_ += 2;
                    continue;
                }
                ++i_;
                return true;
            }
            if (Is_Line_End(c)) {
                const qsizetype start = i_;
                // The line end is copied as it stands, so CR LF stays two characters. line_ still
                // counts it, so later records keep their physical line numbers.
                Skip_Line_End();
                field += text_.mid(start, i_ - start);
                continue;
            }
            field += c;
            ++i_;
        }
        return false;
    }

    const QString& text_;
    const QChar separator_;
    const lang::String_Table& texts_;
    const Csv_Limits& limits_;
    qsizetype i_ = 0;
    int line_ = 1;
};

} // namespace

QString Problem_Text(const Csv_Problem& problem, const lang::String_Table& texts) {
    // Whole-file problems, such as a file that is too large, carry no position.
    if (problem.line <= 0)
        return problem.message;
    return texts.Text(Str_Csv_Line_Column)
        .arg(QString::number(problem.line), QString::number(problem.column), problem.message);
}

QString Problem_List(const QList<Csv_Problem>& problems, const lang::String_Table& texts) {
    QStringList lines;
    for (const Csv_Problem& problem : problems)
        lines << Problem_Text(problem, texts);
    return lines.join(u'\n');
}

Csv_Read Read_Csv(QByteArrayView bytes, const lang::String_Table& texts, const Csv_Limits& limits) {
    Csv_Read read;
    if (bytes.size() > limits.Max_Bytes) {
        read.error = Csv_Problem{0, 0, texts.Text(Str_Too_Large).arg(limits.Max_Bytes)};
        return read;
    }
    const QString text = Decode(bytes, read.windows_1252);
    read.separator = Detect_Separator(text);
    Parser(text, read.separator, texts, limits).Run(read);
    return read;
}

QString Read_Csv_File(const QString& path, QByteArray& bytes, const lang::String_Table& texts,
                      const Csv_Limits& limits) {
    const QString shown = QDir::toNativeSeparators(path);
    const auto failed = [&](const QString& reason) {
        return QStringLiteral("%1: %2").arg(shown, reason);
    };
    QFile file(path);
    // A missing path passes this check and fails at open with the system's reason; a folder or
    // other non-file is refused here.
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile())
        return failed(texts.Text(Str_Read_Not_Regular_File));
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    if (!Read_At_Most(file, limits.Max_Bytes, bytes))
        return failed(file.errorString());
    // Bytes beyond the limit are refused even when the read itself succeeded.
    if (bytes.size() > limits.Max_Bytes)
        return failed(texts.Text(Str_Too_Large).arg(limits.Max_Bytes));
    return {};
}

QString Csv_Field(const QString& text) {
    const bool blank_edge = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    if (!blank_edge && !text.contains(u',') && !text.contains(u';') && !text.contains(u'"') &&
        !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    // Quotes inside are doubled: a"b becomes "a""b", and " x" is written in quotes because of its
    // leading blank.
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray Write_Csv(const QList<QStringList>& records) {
    QString text;
    for (const QStringList& record : records) {
        QStringList fields;
        for (const QString& field : record)
            fields << Csv_Field(field);
        // Fields are always joined by commas. Csv_Field quotes every semicolon, and quoted
        // semicolons are not counted, so the reader's detection picks the comma again.
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return Utf8_Bom.toByteArray() + text.toUtf8();
}

qsizetype First_Unkeepable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Tab, LF and CR pass; "a\x01b" gives 1.
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF)
            return i;
    }
    return -1;
}

std::optional<bool> Check_Box_Value(const QString& text) {
    // Trimmed and lower-cased first, so " X " counts as checked.
    const QString value = text.trimmed().toLower();
    if (value == u"y" || value == u"1" || value == u"true" || value == u"x")
        return true;
    if (value == u"n" || value == u"0" || value == u"false" || value.isEmpty())
        return false;
    return std::nullopt;
}

std::optional<QString> Choice_Value(const QString& text, const QStringList& choices) {
    const QString value = text.trimmed();
    if (value.isEmpty())
        return QString();
    for (const QString& choice : choices)
        if (choice.compare(value, Qt::CaseInsensitive) == 0)
            return choice;
    return std::nullopt;
}

std::optional<Csv_Problem> Check_Field_Count(const Csv_Record& record, qsizetype count,
                                             const lang::String_Table& texts) {
    if (record.fields.size() == count)
        return std::nullopt;
    // The column is the first missing or first extra field: 3 fields against 5 gives column 4, and
    // 6 against 5 gives column 6.
    return Csv_Problem{record.line, static_cast<int>(std::min(record.fields.size(), count)) + 1,
                       texts.Text(Str_Csv_Field_Count)
                           .arg(QString::number(record.fields.size()), QString::number(count))};
}

std::optional<Csv_Problem> Check_Header(const Csv_Record& header, const QStringList& titles,
                                        const lang::String_Table& texts) {
    // Titles are compared pairwise first, so a wrong title is reported before a short or long
    // header. Titles A, B, C against a header a, b reports the missing C at column 3.
    for (qsizetype c = 0; c < titles.size() && c < header.fields.size(); ++c)
        if (header.fields[c].trimmed().compare(titles[c], Qt::CaseInsensitive) != 0)
            return Csv_Problem{header.line, static_cast<int>(c) + 1,
                               texts.Text(Str_Csv_Column_Title).arg(titles[c])};
    if (header.fields.size() < titles.size())
        return Csv_Problem{header.line, static_cast<int>(header.fields.size()) + 1,
                           texts.Text(Str_Csv_Column_Title).arg(titles[header.fields.size()])};
    // Only a header longer than the titles remains, and the field-count check reports it.
    return Check_Field_Count(header, titles.size(), texts);
}

QString Unkeepable_Message(const QString& text, const lang::String_Table& texts) {
    const qsizetype at = First_Unkeepable(text);
    if (at < 0)
        return {};
    return texts.Text(Str_Csv_Unkeepable)
        .arg(QString::number(text[at].unicode(), 16).toUpper().rightJustified(4, u'0'));
}

QSet<std::pair<int, int>> Problem_Cells(const QList<Csv_Problem>& problems) {
    QSet<std::pair<int, int>> cells;
    // Whole-file problems add the cell (0, 0).
    for (const Csv_Problem& problem : problems)
        cells.insert({problem.line, problem.column});
    return cells;
}

void Sort_Problems(QList<Csv_Problem>& problems) {
    // Stable, so problems of the same cell keep the order in which they were found.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Csv_Problem& a, const Csv_Problem& b) {
                         return std::pair(a.line, a.column) < std::pair(b.line, b.column);
                     });
}

bool Is_Blank_Record(const Csv_Record& record, const QList<int>& ignored) {
    // A record with no fields counts as blank.
    for (qsizetype c = 0; c < record.fields.size(); ++c)
        if (!ignored.contains(static_cast<int>(c)) && !record.fields[c].trimmed().isEmpty())
            return false;
    return true;
}

std::optional<QList<Csv_Record>> Point_List_Records(QByteArrayView bytes, const QStringList& titles,
                                                    const QList<int>& ignored,
                                                    const lang::String_Table& texts,
                                                    QList<Csv_Problem>& problems) {
    const Csv_Read read = Read_Csv(bytes, texts);
    if (read.error) {
        problems << *read.error;
        return std::nullopt;
    }
    const Csv_Record header = read.records.isEmpty() ? Csv_Record{1, {}} : read.records.front();
    if (const auto problem = Check_Header(header, titles, texts)) {
        problems << *problem;
        return std::nullopt;
    }
    QList<Csv_Record> records;
    // Record 0 is the header. A record with the wrong count is reported and left out, and reading
    // goes on, so records can come back together with problems.
    for (qsizetype r = 1; r < read.records.size(); ++r) {
        const Csv_Record& record = read.records[r];
        if (const auto problem = Check_Field_Count(record, titles.size(), texts))
            problems << *problem;
        else if (!Is_Blank_Record(record, ignored))
            records << record;
    }
    return records;
}

} // namespace project
