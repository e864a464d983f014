#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace lang {
class String_Table;
}

namespace project {

// Texts of the CSV reader, shared by every point list.
inline constexpr int Str_Csv_Line_Column = 1170; // "line %1, column %2: %3"
inline constexpr int Str_Csv_Field_Count = 1176; // "%1 fields, the header has %2"
inline constexpr int Str_Csv_Column_Title = 1177;
inline constexpr int Str_Csv_Not_A_Choice = 1178;
inline constexpr int Str_Csv_Unkeepable = 1179;

/// @brief Where a point list goes wrong: the physical line where its record starts and the
/// field (both from 1), and what is wrong. Line 0 is about the whole file.
struct Csv_Problem {
    int line = 0;
    int column = 0;
    QString message;

    bool operator==(const Csv_Problem&) const = default;
};

/// "line L, column C: message" in the words of @p texts; only the message for line 0.
QString Problem_Text(const Csv_Problem& problem, const lang::String_Table& texts);
/// Every problem, one a line.
QString Problem_List(const QList<Csv_Problem>& problems, const lang::String_Table& texts);

/// @brief How much a point list may take: far beyond the converter's tables (4000 objects),
/// so that a wrong or hostile file is refused before it exhausts the memory.
struct Csv_Limits {
    qsizetype Max_Bytes = 8 * 1024 * 1024;
    int Max_Records = 10000;
    int Max_Fields = 64;
};

/// One record: its fields and the physical line (from 1) where it starts.
struct Csv_Record {
    int line = 0;
    QStringList fields;
};

struct Csv_Read {
    QList<Csv_Record> records;
    QChar separator = u',';
    bool windows_1252 = false; // the bytes were not UTF-8
    /// The first fault that stopped the reading; the records are then empty.
    std::optional<Csv_Problem> error;
};

/// @brief Reads RFC 4180 text as spreadsheets save it: separator `,` or `;` (the one the header
/// row uses more), fields in double quotes with doubled quotes and line breaks inside, records
/// ended by CR LF, LF or CR, UTF-8 with or without byte-order mark, else Windows-1252. A line
/// break at the end of the text ends the last record; an empty line is a record of one empty
/// field.
Csv_Read Read_Csv(QByteArrayView bytes, const lang::String_Table& texts,
                  const Csv_Limits& limits = {});

/// @brief Reads a point-list file into @p bytes, at most the limit's bytes. Empty on success,
/// else the message naming the file.
[[nodiscard]] QString Read_Csv_File(const QString& path, QByteArray& bytes,
                                    const lang::String_Table& texts, const Csv_Limits& limits = {});

/// A field as RFC 4180 writes it: quoted when it holds a comma, a semicolon (either may be read
/// as the separator), a quote, CR or LF, or starts or ends with a blank; quotes inside doubled.
QString Csv_Field(const QString& text);

/// @brief The records as a CSV text: UTF-8 with byte-order mark (so that spreadsheets take it
/// as UTF-8), comma-separated, each record ended by CR LF.
QByteArray Write_Csv(const QList<QStringList>& records);

/// The index of the first character a project file cannot keep (a control character other
/// than tab, LF and CR; U+FFFE; U+FFFF), -1 when none.
qsizetype First_Unkeepable(const QString& text);

/// @brief A check-box cell as a spreadsheet may hold it: Y, 1, true or x checked; N, 0, false
/// or empty unchecked (any case, blanks around ignored). Nothing for any other text.
std::optional<bool> Check_Box_Value(const QString& text);

/// @brief The choice of @p choices that @p text names (blanks around and case ignored), or the
/// empty text for an empty cell; nothing when it names none.
std::optional<QString> Choice_Value(const QString& text, const QStringList& choices);

/// @brief Compares the header row with the fixed @p titles (blanks around and case ignored):
/// a wrong count or the first wrong title as a problem of line @p line.
std::optional<Csv_Problem> Check_Header(const Csv_Record& header, const QStringList& titles,
                                        const lang::String_Table& texts);

/// The field-count problem of @p record when it has not @p count fields.
std::optional<Csv_Problem> Check_Field_Count(const Csv_Record& record, qsizetype count,
                                             const lang::String_Table& texts);

/// The refusal of a text cell holding a character a project file cannot keep; empty when none.
QString Unkeepable_Message(const QString& text, const lang::String_Table& texts);

/// The cells (line, column) that @p problems are about.
QSet<std::pair<int, int>> Problem_Cells(const QList<Csv_Problem>& problems);

/// Orders the problems by line, then column.
void Sort_Problems(QList<Csv_Problem>& problems);

/// True when every field but those of @p ignored columns (from 0) is empty after trimming.
bool Is_Blank_Record(const Csv_Record& record, const QList<int>& ignored = {});

/// @brief The data records of a point list whose header row holds @p titles: every record after
/// the header with as many fields as titles and some text outside the @p ignored columns
/// (from 0; blank records are passed over). Each record with another number of fields adds its
/// problem to @p problems. Nothing, with its problem, when the text or the header fails.
std::optional<QList<Csv_Record>> Point_List_Records(QByteArrayView bytes, const QStringList& titles,
                                                    const QList<int>& ignored,
                                                    const lang::String_Table& texts,
                                                    QList<Csv_Problem>& problems);

} // namespace project
