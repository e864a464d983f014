#include "lang/string_table.h"

#include "base/bounded_read.h"
#include "base/numbers.h"
#include "lang/default_strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace lang {

namespace {

constexpr QChar Pilcrow = QChar(0x00B6);

// Blanks and control characters count as white space at both ends.
QStringView Trim(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.sliced(begin, end - begin);
}

// Where @p c first stands in @p text from @p from on, or -1. The lines of a language file are
// short: a plain loop costs less than the library's search, set up for long texts, and the
// start reads every line of English.lng.
qsizetype Find(QStringView text, char16_t c, qsizetype from = 0) {
    for (qsizetype at = from; at < text.size(); ++at)
        if (text[at].unicode() == c)
            return at;
    return -1;
}

// Where the comment mark "/#/" first stands in @p text, or -1.
qsizetype Find_Comment(QStringView text) {
    for (qsizetype at = Find(text, u'/'); at >= 0; at = Find(text, u'/', at + 1))
        if (text.sliced(at).startsWith(u"/#/"))
            return at;
    return -1;
}

struct Lng_Entry {
    int id;
    QStringView text;
};

// One line of a language file: "STR<id> =<text>[/#/comment]". The identifier ends at the
// character before the blank before "=", so "STR12=x" sets entry 1: files rely on it. Works on
// views of the line: the start reads a whole file, and only the applied text is copied.
std::optional<Lng_Entry> Parse_Lng_Line(QStringView raw_line) {
    const QStringView line = Trim(raw_line);
    if (!line.startsWith(u"STR"))
        return std::nullopt;
    const qsizetype equals = Find(line, u'=');
    if (equals < 0)
        return std::nullopt;
    const qsizetype id_length = equals - 1 - 3;
    const QStringView id_text = id_length > 0 ? Trim(line.sliced(3, id_length)) : QStringView();
    const std::optional<qint64> id = base::Parse_Decimal(id_text);
    if (!id || *id < 0 || *id >= String_Table::String_Count)
        return std::nullopt;
    QStringView text = Trim(line.sliced(equals + 1));
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype comment = Find_Comment(text);
    if (comment >= 0) {
        text = Trim(text.first(comment));
        if (text.isEmpty())
            return std::nullopt;
    }
    if (text.startsWith(Pilcrow))
        text = text.sliced(1);
    const qsizetype end_mark = Find(text, Pilcrow.unicode());
    if (end_mark >= 0)
        text = text.first(end_mark);
    return Lng_Entry{static_cast<int>(*id), text};
}

// Calls @p apply with each line of @p text; a line ends at CR LF, LF or CR.
template <typename Apply> void For_Each_Line(QStringView text, Apply apply) {
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        apply(text.sliced(start, at - start));
        if (c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        start = at + 1;
    }
    apply(text.sliced(start));
}

// A language is a file of the language folder, named without any path.
bool Is_Plain_Name(const QString& name) {
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':') &&
           !name.contains(QDir::separator());
}

} // namespace

String_Table::String_Table() {
    Load_Default_Strings();
}

void String_Table::Apply_Line(QStringView line) {
    if (const std::optional<Lng_Entry> entry = Parse_Lng_Line(line)) {
        // English.lng repeats the built-in texts: a text the table holds already changes
        // nothing, and is not copied again.
        QString& text = entries_[entry->id];
        if (text == entry->text)
            return;
        text = entry->text.toString();
        holds_defaults_ = false;
    }
}

QString String_Table::Text(int id) const {
    if (id < 0 || id >= entries_.size())
        return {};
    return entries_[id];
}

void String_Table::Set(int id, const QString& text) {
    if (id >= 0 && id < entries_.size()) {
        entries_[id] = text;
        holds_defaults_ = false;
    }
}

void String_Table::Load_Default_Strings() {
    // The start loads the defaults twice (the table, then its language): the second is free.
    if (holds_defaults_)
        return;
    entries_.clear();
    entries_.reserve(String_Count);
    for (int id = 0; id < String_Count; ++id)
        entries_.append(QStringLiteral(" "));
    for (const Default_String& entry : Default_Strings())
        entries_[entry.id] = QString::fromRawData(reinterpret_cast<const QChar*>(entry.text.data()),
                                                  qsizetype(entry.text.size()));
    holds_defaults_ = true;
}

void String_Table::Apply_Lng_Lines(const QStringList& lines) {
    for (const QString& line : lines)
        Apply_Line(line);
}

bool String_Table::Load_Lng_File(const QString& path) {
    // A language file holds 2900 short texts; anything far larger, or anything that is not a
    // plain file (a link to a device never ends), is not one and is never read whole.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes;
    if (!base::Read_At_Most(file, Max_Lng_File_Size, bytes) || bytes.size() > Max_Lng_File_Size)
        return false;
    For_Each_Line(Decode_Lng_Bytes(bytes), [this](QStringView line) { Apply_Line(line); });
    return true;
}

QString Decode_Lng_Bytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    // No mark: the Western 8-bit code page, where the pilcrow is 0xB6.
    return QString::fromLatin1(bytes);
}

QStringList Split_Lines(const QString& text) {
    QStringList lines;
    For_Each_Line(text, [&lines](QStringView line) { lines.append(line.toString()); });
    return lines;
}

void Load_Language(String_Table& table, const QString& language_folder, QString& language_name) {
    table.Load_Default_Strings();
    const QString chosen = QDir(language_folder).filePath(language_name + QStringLiteral(".lng"));
    // A file that cannot be read leaves the table untouched, so the defaults stay. A name that
    // is a path counts as a missing language: only files of the language folder are read.
    if (Is_Plain_Name(language_name) && QFileInfo::exists(chosen)) {
        table.Load_Lng_File(chosen);
        return;
    }
    language_name = QStringLiteral("English");
    const QString english = QDir(language_folder).filePath(QStringLiteral("English.lng"));
    if (QFileInfo::exists(english))
        table.Load_Lng_File(english);
}

} // namespace lang
