#include "data_area/problems.h"

#include "bacnet/bacnet_object_types.h"
#include "bacnet/ede_full_layout.h"
#include "base/numbers.h"
#include "comm/pargen_validation.h"
#include "hart/hart_variables_model.h"
#include "lang/string_table.h"
#include "project/project_paths.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <numeric>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

namespace data_area {

namespace {

using bacnet::Access_Table;

// Texts of the problems.
constexpr int Str_Duplicate_Name = 1720;
constexpr int Str_Empty_Name = 1721;
constexpr int Str_Name_Cut = 1722;
constexpr int Str_Name_Charset = 1723;
constexpr int Str_Overlap_HART = 1724;
constexpr int Str_Write_Over_HART = 1725;
constexpr int Str_Overlap_Write = 1726;
constexpr int Str_Read_Unfilled = 1727;
constexpr int Str_Diagnostic_Overlap = 1728;
constexpr int Str_Beyond_Area = 1729;
constexpr int Str_Table_Row = 1730;
constexpr int Str_Check_Text = 1731;
constexpr int Str_Device_Wildcard = 1732;

constexpr int Area_Size = base::Data_Area_Size;
constexpr int Col_Position = hart::HART_Variables_Model::Col_Position;
constexpr int Short_Name_Limit = base::Object_Name_Chars(false);
constexpr int Long_Name_Limit = base::Object_Name_Chars(true);

constexpr auto HART_Columns = std::to_array<const char*>(
    {"", "Enable", "Device_Address", "Preamble_Count", "Var_Cmd_Type", "Var_Cmd_Number",
     "Cmd_Params", "Position", "Swap", "ConvInt", "Var_Operation", "TimeOut", "Mnemonic"});

Project_Table Table_Of(Access_Table table) {
    return table == Access_Table::Read ? Project_Table::BACnet_in_Read
                                       : Project_Table::BACnet_in_Write;
}

size_t Index(Access_Table table) {
    return table == Access_Table::Read ? 0 : 1;
}

// A number's decimal digits in a buffer of its own: a message takes them without an
// allocation of their own.
class Decimal {
public:
    explicit Decimal(int value) {
        char digits[12];
        char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        size_ = std::copy(digits, end, text_) - text_;
    }
    QStringView View() const { return QStringView(text_, size_); }

private:
    char16_t text_[12];
    qsizetype size_ = 0;
};

// A text of the string table made thousands of times with two or three values: its
// placeholders are found once, and each message is then its pieces and the values joined, the
// very text QString::arg(values...) gives.
class Text_Pattern {
public:
    Text_Pattern(const QString& text, qsizetype values) : text_(text), values_(values) {
        // Each value a mark the text does not hold: where the marks land in what arg() makes
        // are the places of the values, whatever the placeholders look like.
        std::array<QString, 3> marks;
        for (qsizetype i = 0; i < values; ++i) {
            marks[size_t(i)] = QChar(char16_t(Mark + i));
            if (text.contains(marks[size_t(i)]))
                return; // unlikely in a text of the program: made with arg() each time
        }
        const QString formed =
            values == 2 ? text.arg(marks[0], marks[1]) : text.arg(marks[0], marks[1], marks[2]);
        qsizetype start = 0;
        for (qsizetype at = 0; at < formed.size(); ++at) {
            const qsizetype value = formed[at].unicode() - Mark;
            if (value < 0 || value >= values)
                continue;
            pieces_.push_back({formed.sliced(start, at - start), int(value)});
            start = at + 1;
        }
        tail_ = formed.sliced(start);
        split_ = true;
    }

    QString Fill(std::initializer_list<QStringView> values) const {
        Q_ASSERT(qsizetype(values.size()) == values_);
        const QStringView* value = values.begin();
        if (!split_)
            return values_ == 2 ? text_.arg(value[0], value[1])
                                : text_.arg(value[0], value[1], value[2]);
        qsizetype size = tail_.size();
        for (const Piece& piece : pieces_)
            size += piece.before.size() + value[piece.value].size();
        QString text(size, Qt::Uninitialized);
        QChar* out = text.data();
        const auto put = [&out](QStringView part) {
            out = std::copy(part.begin(), part.end(), out);
        };
        for (const Piece& piece : pieces_) {
            put(piece.before);
            put(value[piece.value]);
        }
        put(tail_);
        return text;
    }

private:
    static constexpr char16_t Mark = 0xE000; // private use: no text of the program holds it

    struct Piece {
        QString before;
        int value;
    };
    QString text_;
    qsizetype values_;
    bool split_ = false;
    std::vector<Piece> pieces_;
    QString tail_;
};

class Collector {
public:
    explicit Collector(const lang::String_Table& texts) : texts_(texts) {}

    const lang::String_Table& texts() const { return texts_; }

    Problem& Add(Severity severity, const char* code, Project_File file, const QString& message) {
        // Made in place: a crowded project has thousands of problems.
        Problem& problem = problems_.emplace_back();
        problem.severity = severity;
        problem.code = Shared_Text(code);
        problem.file = file;
        problem.message = message;
        return problem;
    }
    Problem& HART(Severity severity, const char* code, int row, int column,
                  const QString& message) {
        Problem& problem = Add(severity, code, Project_File::HART_Variables, message);
        problem.table = Project_Table::HART_Variables;
        problem.row = row;
        problem.column = column;
        problem.column_name = Shared_Text(HART_Columns[static_cast<size_t>(column)]);
        return problem;
    }
    Problem& Object(Severity severity, const char* code, Access_Table table, int row, int column,
                    const QString& message) {
        Problem& problem = Add(severity, code, Project_File::BACnet_Slave, message);
        problem.table = Table_Of(table);
        problem.row = row;
        problem.column = column;
        if (column > 0)
            problem.column_name =
                Shared_Text(bacnet::Attribute_Name(static_cast<bacnet::Row_Attribute>(column - 1)));
        return problem;
    }
    QList<Problem> Take() { return std::move(problems_); }

    // A text of byte ranges, "%1" to "%2", and a third number "%3" when given.
    QString Bytes_Text(int id, int first, int last, int third = -1) {
        const Decimal from(first);
        const Decimal to(last);
        if (third < 0)
            return Pattern(id, 2).Fill({from.View(), to.View()});
        const Decimal other(third);
        return Pattern(id, 3).Fill({from.View(), to.View(), other.View()});
    }

private:
    // One shared copy of each code and column name (fixed texts of the program, a few dozen):
    // thousands of problems then hold no copy of their own.
    const QString& Shared_Text(const char* name) {
        for (const auto& [key, text] : names_)
            if (key == name)
                return text;
        return names_.emplace_back(name, QString::fromLatin1(name)).second;
    }

    const Text_Pattern& Pattern(int id, qsizetype values) {
        for (const auto& [key, pattern] : patterns_)
            if (key == id)
                return pattern;
        return patterns_.emplace_back(id, Text_Pattern(texts_.Text(id), values)).second;
    }

    const lang::String_Table& texts_;
    QList<Problem> problems_;
    std::deque<std::pair<const char*, QString>> names_;
    std::deque<std::pair<int, Text_Pattern>> patterns_;
};

// --- The dialogs' own checks, every failure ----------------------------------------------

void Communication_Checks(const Area_Project& project, Collector& out) {
    if (!project.ParGen_Error.isEmpty()) {
        out.Add(Severity::Error, "invalid", Project_File::ParGen, project.ParGen_Error);
        return;
    }
    if (!project.ParGen_Loaded)
        return;
    for (const comm::Failing_Check& check : comm::All_Failing_Checks(project.ParGen)) {
        Problem& problem = out.Add(Severity::Error, "invalid", Project_File::ParGen,
                                   comm::Check_Message(check.message, out.texts()));
        problem.check = check.message;
        problem.column_name = QString::fromStdString(check.element);
    }
}

// The device instance the checks accept but BACnet reserves: a request for the wildcard means any
// device, so clients cannot address the converter by it and the EDE file refuses it.
void Device_Wildcard(const Area_Project& project, Collector& out) {
    if (!project.ParGen_Loaded)
        return;
    QString comm::ParGen_Record::*const member =
        comm::Device_Instance_Member(comm::Is_MSTP_Type(project.ParGen));
    if (base::Int32_Value(project.ParGen.*member) != bacnet::Wildcard_Device_Instance)
        return;
    Problem& problem = out.Add(Severity::Warning, "device-wildcard", Project_File::ParGen,
                               out.texts().Text(Str_Device_Wildcard));
    problem.column_name = comm::Element_Name(member);
    if (const comm::ParGen_Field* field = comm::Field_Of(member))
        problem.check = field->check.message; // opens the dialog at the field
}

void HART_Checks(const Area_Project& project, Collector& out) {
    if (!project.HART_Error.isEmpty()) {
        out.Add(Severity::Error, "invalid", Project_File::HART_Variables, project.HART_Error);
        return;
    }
    for (const project::Table_Failure& failure :
         hart::Check_HART_Variables_All(project.HART_Rows, out.texts()))
        out.HART(Severity::Error, "invalid", failure.row + 1, failure.column, failure.message);
}

void BACnet_Checks(const Area_Project& project, Collector& out) {
    if (!project.BACnet_Error.isEmpty()) {
        out.Add(Severity::Error, "invalid", Project_File::BACnet_Slave, project.BACnet_Error);
        return;
    }
    // The dialog opens only when every row holds these attributes.
    const QString missing = bacnet::Check_Required_Attributes(
        project.BACnet,
        {bacnet::Attr_Data_Type, bacnet::Attr_Eng_Unit, bacnet::Attr_Position, bacnet::Attr_Bit,
         bacnet::Attr_Length, bacnet::Attr_Mnemonic},
        out.texts());
    if (!missing.isEmpty()) {
        out.Add(Severity::Error, "invalid", Project_File::BACnet_Slave, missing);
        return;
    }
    const int table_rows = bacnet::Table_Rows(project.Long_Names());
    std::array<QList<bacnet::BACnet_Access_Row>, 2> tables;
    for (const Access_Table table : {Access_Table::Read, Access_Table::Write}) {
        const QList<bacnet::Stored_Row> rows = project.BACnet.Rows(table).mid(0, table_rows);
        tables[Index(table)].reserve(rows.size());
        for (const bacnet::Stored_Row& row : rows)
            tables[Index(table)] << row.fields;
    }
    for (const bacnet::Access_Failure& failure :
         bacnet::Check_BACnet_Access_All(tables[0], tables[1], project.Long_Names(), out.texts()))
        out.Object(Severity::Error, "invalid", failure.table, failure.cell.row + 1,
                   failure.cell.column, failure.cell.message);
}

// --- Object names as the converter stores them --------------------------------------------

// One byte per character: the low byte of each UTF-16 code unit.
QByteArray Stored_Name(QStringView name) {
    QByteArray bytes(name.size(), '\0');
    for (qsizetype i = 0; i < name.size(); ++i)
        bytes[i] = static_cast<char>(name[i].unicode() & 0xFF);
    return bytes;
}

// Characters the name cannot carry: outside printable ASCII (the converter keeps one byte of
// each and BACnet clients read the names as ASCII), and ";" and '"', which break the EDE file.
QString Bad_Characters(const QString& name) {
    QString bad;
    for (const QChar c : name) {
        const bool printable = c.unicode() >= 0x20 && c.unicode() <= 0x7E;
        if ((!printable || c == u';' || c == u'"') && !bad.contains(c))
            bad += c;
    }
    return bad;
}

QString Row_Place(const lang::String_Table& texts, Access_Table table, int row) {
    return texts.Text(Str_Table_Row)
        .arg(QLatin1String(bacnet::Table_Element(table)), QString::number(row));
}

void Name_Checks(const Area_Project& project, Collector& out) {
    if (!project.BACnet_Error.isEmpty())
        return;
    const int limit = project.Long_Names() ? Long_Name_Limit : Short_Name_Limit;
    const bacnet::Object_Numbering numbering =
        bacnet::Number_Objects(project.BACnet.Data_Types(Access_Table::Read),
                               project.BACnet.Data_Types(Access_Table::Write));
    // Each name seen first, with the messages of its later objects and of its cut, each made
    // once and shared by all the problems of the name.
    struct First_Use {
        const bacnet::Numbered_Object* object;
        QString duplicate;
        QString cut;
    };
    QHash<QByteArray, First_Use> seen;
    seen.reserve(qsizetype(numbering.objects.size()));
    constexpr int Mnemonic = bacnet::Attr_Mnemonic + 1;
    for (const bacnet::Numbered_Object& object : numbering.objects) {
        const QString& name = project.BACnet.Rows(object.table)[object.row].fields.Mnemonic;
        const int row = object.row + 1;
        if (name.trimmed().isEmpty()) {
            out.Object(Severity::Error, "empty-name", object.table, row, Mnemonic,
                       out.texts().Text(Str_Empty_Name));
            continue;
        }
        const QByteArray stored = Stored_Name(QStringView(name).left(limit));
        auto first = seen.find(stored);
        if (first != seen.end()) {
            if (first->duplicate.isEmpty())
                first->duplicate =
                    out.texts()
                        .Text(Str_Duplicate_Name)
                        .arg(QString::fromLatin1(stored),
                             Row_Place(out.texts(), first->object->table, first->object->row + 1));
            out.Object(Severity::Error, "duplicate-name", object.table, row, Mnemonic,
                       first->duplicate);
        } else {
            first = seen.insert(stored, First_Use{&object, QString(), QString()});
        }
        if (name.size() > limit) {
            if (first->cut.isEmpty())
                first->cut = out.texts()
                                 .Text(Str_Name_Cut)
                                 .arg(QString::number(limit), QString::fromLatin1(stored));
            out.Object(Severity::Warning, "name-cut", object.table, row, Mnemonic, first->cut);
        }
        if (const QString bad = Bad_Characters(name); !bad.isEmpty())
            out.Object(Severity::Warning, "name-charset", object.table, row, Mnemonic,
                       out.texts().Text(Str_Name_Charset).arg(bad));
    }
}

// A box the dialog shows checked that the converter reads unchecked (a hand-edited "y", "1" or
// empty text): the engineer would see a polled row, a swap or a conversion the converter does
// not make. Swap and Conv Int matter only on a row the converter polls.
void Check_Texts(const Area_Project& project, Collector& out) {
    using Model = hart::HART_Variables_Model;
    const qsizetype rows = std::min(project.HART_Rows.size(), project.HART_Converter_Texts.size());
    for (qsizetype i = 0; i < rows; ++i) {
        const hart::HART_Variable_Row& shown = project.HART_Rows[i];
        const hart::HART_Variable_Texts& read = project.HART_Converter_Texts[i];
        if (shown.Device_Address.trimmed().isEmpty())
            continue; // no row of the table: the dialog does not save it
        const bool polled = hart::Converter_Checked(read.Enable);
        const std::array<std::tuple<bool, const QString*, int>, 3> boxes{{
            {shown.Enable, &read.Enable, Model::Col_Enable},
            {shown.Swap && polled, &read.Swap, Model::Col_Swap},
            {shown.Conv_Int && polled, &read.ConvInt, Model::Col_Conv_Int},
        }};
        for (const auto& [checked, text, column] : boxes)
            if (checked && !hart::Converter_Checked(*text))
                out.HART(Severity::Warning, "check-text", static_cast<int>(i) + 1, column,
                         out.texts().Text(Str_Check_Text).arg(*text));
    }
}

// --- The data area -------------------------------------------------------------------------

bool Is_Variable(const Data_Area_Map& map, int row) {
    return map.hart_variable[row - 1];
}

// The first and last byte @p a and @p b share within the area; false when none.
bool Shared(const Row_Span& a, const Row_Span& b, int& first, int& last) {
    first = std::max(a.first, b.first);
    last = std::min({a.last, b.last, Area_Size - 1});
    return a.placed && b.placed && first <= last && (a.bits & b.bits) != 0;
}

void Beyond_Area(const Data_Area_Map& map, Collector& out) {
    for (qsizetype i = 0; i < map.hart_spans.size(); ++i)
        if (map.hart_spans[i].placed && map.hart_spans[i].last >= Area_Size)
            out.HART(Severity::Error, "beyond-area", static_cast<int>(i) + 1, Col_Position,
                     out.texts().Text(Str_Beyond_Area).arg(map.hart_spans[i].last));
    for (const Access_Table table : {Access_Table::Read, Access_Table::Write}) {
        const QList<Row_Span>& spans = map.object_spans[Index(table)];
        for (qsizetype i = 0; i < spans.size(); ++i)
            if (spans[i].placed && spans[i].last >= Area_Size)
                out.Object(Severity::Error, "beyond-area", table, static_cast<int>(i) + 1,
                           bacnet::Attr_Length + 1,
                           out.texts().Text(Str_Beyond_Area).arg(spans[i].last));
    }
}

void HART_Overlaps(const Area_Project& project, const Data_Area_Map& map, Collector& out) {
    const Row_Span diagnostic{project.Diagnostic_Position() >= 0, project.Diagnostic_Position(),
                              project.Diagnostic_Position() + Diagnostic_Bytes - 1, Whole_Byte};
    int first = 0;
    int last = 0;
    for (qsizetype i = 0; i < map.hart_spans.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        if (!Is_Variable(map, row))
            continue;
        for (qsizetype j = 0; j < i; ++j)
            if (Is_Variable(map, static_cast<int>(j) + 1) &&
                Shared(map.hart_spans[i], map.hart_spans[j], first, last)) {
                out.HART(Severity::Error, "overlap-hart", row, Col_Position,
                         out.Bytes_Text(Str_Overlap_HART, first, last, static_cast<int>(j) + 1));
                break;
            }
        if (Shared(map.hart_spans[i], diagnostic, first, last))
            out.HART(Severity::Warning, "diagnostic-overlap", row, Col_Position,
                     out.Bytes_Text(Str_Diagnostic_Overlap, first, last, diagnostic.first));
    }
}

// The first HART variable row writing a byte of @p span, or 0. Looked for among the writers
// of the span's bytes: a thousand write objects over a hundred HART rows would otherwise ask
// every row for every object.
int HART_Writer_Of(const Data_Area_Map& map, const Row_Span& span, int& first, int& last) {
    if (!span.placed)
        return 0;
    int found = 0;
    for (int b = span.first; b <= std::min(span.last, Area_Size - 1); ++b)
        for (const HART_Writer& writer : map.bytes[static_cast<size_t>(b)].hart)
            if (!writer.command && (found == 0 || writer.row < found))
                found = writer.row;
    return found > 0 && Shared(span, map.hart_spans[found - 1], first, last) ? found : 0;
}

void Write_Overlaps(const Area_Project& project, const Data_Area_Map& map, Collector& out) {
    const Row_Span diagnostic{project.Diagnostic_Position() >= 0, project.Diagnostic_Position(),
                              project.Diagnostic_Position() + Diagnostic_Bytes - 1, Whole_Byte};
    const QList<Row_Span>& spans = map.object_spans[1];
    constexpr int Position = bacnet::Attr_Position + 1;
    int first = 0;
    int last = 0;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        if (!spans[i].placed)
            continue;
        if (const int hart_row = HART_Writer_Of(map, spans[i], first, last))
            out.Object(Severity::Error, "write-over-hart", Access_Table::Write, row, Position,
                       out.Bytes_Text(Str_Write_Over_HART, first, last, hart_row));
        // An earlier write object in the same bytes; only the bits of the first byte tell.
        const int end = std::min(spans[i].last, Area_Size - 1);
        bool found = false;
        for (int b = spans[i].first; b <= end && !found; ++b)
            for (const Object_User& user : map.bytes[static_cast<size_t>(b)].write)
                if (user.row < row &&
                    Shared(spans[i], map.object_spans[1][user.row - 1], first, last)) {
                    out.Object(Severity::Error, "overlap-write", Access_Table::Write, row, Position,
                               out.Bytes_Text(Str_Overlap_Write, first, last, user.row));
                    found = true;
                    break;
                }
        if (Shared(spans[i], diagnostic, first, last))
            out.Object(Severity::Warning, "diagnostic-overlap", Access_Table::Write, row, Position,
                       out.Bytes_Text(Str_Diagnostic_Overlap, first, last, diagnostic.first));
    }
}

// Whether something fills the bits @p bits of a byte: a HART row (a command's answer may run
// on, so its mark fills), the diagnostic, or a write object taking one of those bits.
bool Filled(const Byte_Users& users, uint8_t bits) {
    if (!users.hart.isEmpty() || users.diagnostic)
        return true;
    for (const Object_User& user : users.write)
        if (user.bits & bits)
            return true;
    return false;
}

bool Has_Command(const Byte_Users& users) {
    for (const HART_Writer& writer : users.hart)
        if (writer.command)
            return true;
    return false;
}

void Read_Unfilled(const Data_Area_Map& map, Collector& out) {
    const QList<Row_Span>& spans = map.object_spans[0];
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const Row_Span& span = spans[i];
        if (!span.placed)
            continue;
        const int end = std::min(span.last, Area_Size - 1);
        int first = -1;
        int last = -1;
        bool command = false;
        for (int b = span.first; b <= end; ++b) {
            const Byte_Users& users = map.bytes[static_cast<size_t>(b)];
            command = command || Has_Command(users);
            if (!Filled(users, span.bits)) {
                first = first < 0 ? b : first;
                last = b;
            }
        }
        // A command's answer length is not known: an object reading it is taken as filled.
        if (first >= 0 && !command)
            out.Object(Severity::Warning, "read-unfilled", Access_Table::Read,
                       static_cast<int>(i) + 1, bacnet::Attr_Position + 1,
                       out.Bytes_Text(Str_Read_Unfilled, first, last));
    }
}

} // namespace

// Each check reports in file order, errors and warnings mixed: grouped by severity (keeping
// their order), the keys are a few ascending runs, merged pairwise, instead of sorted from
// scratch.
void Sort_Problem_Keys(std::vector<Problem_Key>& keys) {
    using Key = Problem_Key;
    const auto severity = [](const Key& key) { return size_t(key.first >> 40); };
    size_t groups = 0;
    for (const Key& key : keys)
        groups = std::max(groups, severity(key) + 1);
    std::vector<size_t> start(groups + 1);
    for (const Key& key : keys)
        ++start[severity(key) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<Key> grouped(keys.size());
    for (const Key& key : keys)
        grouped[start[severity(key)]++] = key;
    keys.swap(grouped);

    std::vector<size_t> runs{0}; // where each ascending run starts, then the end
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i] < keys[i - 1])
            runs.push_back(i);
    runs.push_back(keys.size());
    while (runs.size() > 2) {
        std::vector<size_t> merged{0};
        size_t r = 0;
        for (; r + 2 < runs.size(); r += 2) {
            std::inplace_merge(keys.begin() + ptrdiff_t(runs[r]),
                               keys.begin() + ptrdiff_t(runs[r + 1]),
                               keys.begin() + ptrdiff_t(runs[r + 2]));
            merged.push_back(runs[r + 2]);
        }
        if (r + 1 < runs.size()) // a last run without a partner
            merged.push_back(runs[r + 1]);
        runs.swap(merged);
    }
}

namespace {

// @p problems errors first, then warnings, each in file order; problems of one place keep the
// order they were found in. The keys are sorted rather than the problems themselves: moving
// thousands of problems with their texts costs more than moving their numbers.
QList<Problem> In_File_Order(QList<Problem> problems) {
    // An int as an unsigned number of the same order.
    const auto ordered = [](int value) { return uint64_t(uint32_t(value) ^ 0x80000000u); };
    // Severity, file, table and row; then column and the index, so that the order is stable.
    std::vector<Problem_Key> keys;
    keys.reserve(size_t(problems.size()));
    for (qsizetype i = 0; i < problems.size(); ++i) {
        const Problem& f = problems[i];
        keys.emplace_back(uint64_t(f.severity) << 40 | uint64_t(f.file) << 36 |
                              uint64_t(f.table) << 32 | ordered(f.row),
                          ordered(f.column) << 32 | uint64_t(i));
    }
    Sort_Problem_Keys(keys);
    // Each problem moved once to its place, cycle by cycle, in the list itself: a second list
    // of thousands of problems would be as many fresh pages.
    const auto source = [&keys](qsizetype at) {
        return qsizetype(keys[size_t(at)].second & 0xffffffffu);
    };
    std::vector<bool> placed(keys.size());
    for (qsizetype start = 0; start < problems.size(); ++start) {
        if (placed[size_t(start)] || source(start) == start)
            continue;
        Problem first = std::move(problems[start]);
        qsizetype at = start;
        for (qsizetype from = source(at); from != start; at = from, from = source(at)) {
            problems[at] = std::move(problems[from]);
            placed[size_t(at)] = true;
        }
        problems[at] = std::move(first);
        placed[size_t(at)] = true;
    }
    return problems;
}

} // namespace

const char* Severity_Name(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

const char* File_Name(Project_File file) {
    switch (file) {
    case Project_File::ParGen:
        return project::ParGen_File_Name;
    case Project_File::HART_Variables:
        return project::HART_Variables_File_Name;
    default:
        return project::BACnet_Slave_File_Name;
    }
}

const char* Table_Name(Project_Table table) {
    switch (table) {
    case Project_Table::HART_Variables:
        return "HART_Variables";
    case Project_Table::BACnet_in_Read:
        return "BACnet_in_Read";
    case Project_Table::BACnet_in_Write:
        return "BACnet_in_Write";
    default:
        return "";
    }
}

QList<Problem> Find_Problems(const Area_Project& project, const Data_Area_Map& map,
                             const lang::String_Table& texts) {
    Collector out(texts);
    Communication_Checks(project, out);
    Device_Wildcard(project, out);
    HART_Checks(project, out);
    Check_Texts(project, out);
    BACnet_Checks(project, out);
    Name_Checks(project, out);
    Beyond_Area(map, out);
    HART_Overlaps(project, map, out);
    Write_Overlaps(project, map, out);
    Read_Unfilled(map, out);
    return In_File_Order(out.Take());
}

QList<Problem> Lint_Project(const QString& folder, const lang::String_Table& texts) {
    const Area_Project project = Read_Area_Project(folder, texts);
    return Find_Problems(project, Build_Map(project), texts);
}

QString Plain_Tooltip(const QString& text) {
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u'\n', QStringLiteral("<br>"));
    return QStringLiteral("<qt>%1</qt>").arg(escaped);
}

bool Has_Errors(const QList<Problem>& problems) {
    return std::any_of(problems.begin(), problems.end(),
                       [](const Problem& f) { return f.severity == Severity::Error; });
}

QString Problems_Text(const QList<Problem>& problems) {
    QString text;
    text.reserve(problems.size() * 120);
    for (const Problem& f : problems) {
        text += QLatin1String(Severity_Name(f.severity));
        text += u'\t';
        text += f.code;
        text += u'\t';
        text += QLatin1String(File_Name(f.file));
        text += u'\t';
        text += QLatin1String(Table_Name(f.table));
        text += u'\t';
        text += QString::number(f.row);
        text += u'\t';
        text += f.column_name;
        text += u'\t';
        // A message never breaks the line: the fields stay one per TAB.
        const auto is_break = [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; };
        if (std::any_of(f.message.cbegin(), f.message.cend(), is_break)) {
            QString message = f.message;
            std::replace_if(message.begin(), message.end(), is_break, QChar(u' '));
            text += message;
        } else {
            text += f.message;
        }
        text += u'\n';
    }
    return text;
}

namespace {

char Hex_Digit(uint value) {
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

char* Put_Unicode_Escape(char* out, char16_t unit) {
    *out++ = '\\';
    *out++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = Hex_Digit((unit >> shift) & 0xf);
    return out;
}

// The ASCII characters a JSON string holds as they are: printable, but for quote and backslash.
constexpr std::array<bool, 0x80> Plain_Ascii = [] {
    std::array<bool, 0x80> plain{};
    for (char16_t c = 0x20; c < 0x80; ++c)
        plain[c] = c != u'"' && c != u'\\';
    return plain;
}();

// One UTF-16 unit below 0x80 as JSON writes it; the escapes are QJsonDocument's.
char* Put_Ascii(char* out, char16_t unit) {
    if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
        *out++ = char(unit);
        return out;
    }
    const char* const short_escapes = "\"\"\\\\\bb\ff\nn\rr\tt";
    for (const char* pair = short_escapes; *pair; pair += 2)
        if (unit == char16_t(pair[0])) {
            *out++ = '\\';
            *out++ = pair[1];
            return out;
        }
    return Put_Unicode_Escape(out, unit);
}

// A JSON string as QJsonDocument writes it: quote, backslash and control characters escaped
// (\b \f \n \r \t, the rest as \u00XX), everything else as UTF-8, a lone surrogate as \uXXXX.
// At most 2 + 6 bytes a UTF-16 unit.
char* Put_Json_String(char* out, QStringView text) {
    *out++ = '"';
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    for (; unit != end; ++unit) {
        const char16_t c = *unit;
        // Most of any message: printable ASCII, copied as it stands.
        if (c < 0x80 && Plain_Ascii[c]) {
            *out++ = char(c);
            continue;
        }
        if (c < 0x80) {
            out = Put_Ascii(out, c);
        } else if (c < 0x800) {
            *out++ = char(0xc0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3f));
        } else if (!QChar::isSurrogate(c)) {
            *out++ = char(0xe0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && unit + 1 != end && QChar::isLowSurrogate(unit[1])) {
            const char32_t code = QChar::surrogateToUcs4(c, unit[1]);
            ++unit;
            *out++ = char(0xf0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3f));
            *out++ = char(0x80 | ((code >> 6) & 0x3f));
            *out++ = char(0x80 | (code & 0x3f));
        } else {
            out = Put_Unicode_Escape(out, c);
        }
    }
    *out++ = '"';
    return out;
}

char* Put_Text(char* out, std::string_view text) {
    return std::copy(text.begin(), text.end(), out);
}

// The last few texts of one field written and where their bytes stand in the output: a text
// many problems share (a code, a column name, the message of every duplicate of a name) is then
// copied rather than written again, also when other problems of its row come between. Texts
// alive together with the same data are the same.
class Last_Written {
public:
    template <typename Write> char* Put(char* out, QStringView text, Write write) {
        for (const Written& last : last_)
            if (last.start && text.data() == last.text.data() && text.size() == last.text.size())
                return std::copy(last.start, last.end, out);
        char* const end = write(out, text);
        last_[next_] = {text, out, end};
        next_ = (next_ + 1) % last_.size();
        return end;
    }
    /// The output written so far was handed on: its bytes are gone.
    void Forget() { last_ = {}; }

private:
    struct Written {
        QStringView text;
        const char* start = nullptr;
        const char* end = nullptr;
    };
    std::array<Written, 4> last_;
    size_t next_ = 0;
};

// The output made in a buffer of one piece's size and handed on whenever the next problem
// might not fit: the list of a crowded project (megabytes) never stands whole in memory.
class Output_Pieces {
public:
    Output_Pieces(const Write_Bytes& write, qsizetype piece, std::span<Last_Written> memories)
        : write_(write), buffer_(size_t(std::max<qsizetype>(piece, 1))), end_(buffer_.data()),
          memories_(memories) {}

    /// Where the next @p bound bytes at most go; then Wrote() with their end.
    char* Room(qsizetype bound) {
        if (Used() + bound <= qsizetype(buffer_.size()))
            return end_;
        Hand_On();
        if (bound > qsizetype(buffer_.size()))
            buffer_.resize(size_t(bound)); // a problem larger than a piece: rare
        end_ = buffer_.data();
        return end_;
    }
    void Wrote(char* end) { end_ = end; }

    void Hand_On() {
        if (Used() > 0)
            write_(QByteArrayView(buffer_.data(), Used()));
        end_ = buffer_.data();
        for (Last_Written& memory : memories_)
            memory.Forget();
    }

private:
    qsizetype Used() const { return end_ - buffer_.data(); }

    const Write_Bytes& write_;
    std::vector<char> buffer_;
    char* end_;
    std::span<Last_Written> memories_;
};

// A member with a text of the project (escaped) or a fixed name of the program (written as it
// is: file, table and severity names need no escape).
char* Put_Member(char* out, std::string_view key, QStringView value, Last_Written& last) {
    out = Put_Text(out, "        \"");
    out = Put_Text(out, key);
    out = Put_Text(out, "\": ");
    out = last.Put(out, value, Put_Json_String);
    return Put_Text(out, ",\n");
}

char* Put_Member(char* out, std::string_view key, const char* name, bool last = false) {
    out = Put_Text(out, "        \"");
    out = Put_Text(out, key);
    out = Put_Text(out, "\": \"");
    out = Put_Text(out, name);
    return Put_Text(out, last ? "\"\n" : "\",\n");
}

// At most 2 + 6 bytes a UTF-16 unit in a JSON string, fixed keys and names included.
qsizetype Json_Bound(const Problem& f) {
    return 256 + 6 * (f.code.size() + f.column_name.size() + f.message.size());
}

// The rest of a field from its first character beyond ASCII, as UTF-8 (at most 3 bytes a
// UTF-16 unit); TAB, line feed and carriage return as a blank when @p one_line.
char* Put_Utf8_Rest(char* out, QStringView rest, bool one_line) {
    QString text = rest.toString();
    if (one_line)
        std::replace_if(
            text.begin(), text.end(),
            [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; }, QChar(u' '));
    const QByteArray utf8 = text.toUtf8();
    return std::copy(utf8.begin(), utf8.end(), out);
}

// A field of the text as UTF-8: plain ASCII as it stands, with TAB, line feed and carriage
// return as a blank when @p one_line.
char* Put_Utf8(char* out, QStringView text, bool one_line) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= 0x80)
            return Put_Utf8_Rest(out, text.sliced(i), one_line);
        const bool is_break = unit == u'\t' || unit == u'\n' || unit == u'\r';
        *out++ = one_line && is_break ? ' ' : char(unit);
    }
    return out;
}

char* Put_Field(char* out, QStringView text) {
    return Put_Utf8(out, text, false);
}

char* Put_Line_Field(char* out, QStringView text) {
    return Put_Utf8(out, text, true);
}

} // namespace

// Written directly rather than through QJsonDocument, which cost most of `lint --json` on a
// large project; the bytes are those QJsonDocument::Indented gives (keys in its sorted order).
void Write_Problems_Json(const QList<Problem>& problems, const Write_Bytes& write,
                         qsizetype piece) {
    std::array<Last_Written, 3> last;
    Output_Pieces pieces(write, piece, last);
    pieces.Wrote(Put_Text(pieces.Room(2), "[\n"));
    for (qsizetype i = 0; i < problems.size(); ++i) {
        const Problem& f = problems[i];
        char* out = pieces.Room(Json_Bound(f));
        out = Put_Text(out, "    {\n");
        out = Put_Member(out, "code", f.code, last[0]);
        out = Put_Member(out, "column", f.column_name, last[1]);
        out = Put_Member(out, "file", File_Name(f.file));
        out = Put_Member(out, "message", f.message, last[2]);
        out = Put_Text(out, "        \"row\": ");
        out = std::to_chars(out, out + 16, f.row).ptr;
        out = Put_Text(out, ",\n");
        out = Put_Member(out, "severity", Severity_Name(f.severity));
        out = Put_Member(out, "table", Table_Name(f.table), true);
        pieces.Wrote(Put_Text(out, i + 1 < problems.size() ? "    },\n" : "    }\n"));
    }
    pieces.Wrote(Put_Text(pieces.Room(2), "]\n"));
    pieces.Hand_On();
}

QByteArray Problems_Json(const QList<Problem>& problems) {
    QByteArray json;
    Write_Problems_Json(problems, [&json](QByteArrayView bytes) { json += bytes; });
    return json;
}

void Write_Problems_Text(const QList<Problem>& problems, const Write_Bytes& write,
                         qsizetype piece) {
    std::array<Last_Written, 3> last;
    Output_Pieces pieces(write, piece, last);
    for (const Problem& f : problems) {
        char* out = pieces.Room(64 + 3 * (f.code.size() + f.column_name.size() + f.message.size()));
        out = Put_Text(out, Severity_Name(f.severity));
        *out++ = '\t';
        out = last[0].Put(out, f.code, Put_Field);
        *out++ = '\t';
        out = Put_Text(out, File_Name(f.file));
        *out++ = '\t';
        out = Put_Text(out, Table_Name(f.table));
        *out++ = '\t';
        out = std::to_chars(out, out + 16, f.row).ptr;
        *out++ = '\t';
        out = last[1].Put(out, f.column_name, Put_Field);
        *out++ = '\t';
        // A message never breaks the line: the fields stay one per TAB.
        out = last[2].Put(out, f.message, Put_Line_Field);
        *out++ = '\n';
        pieces.Wrote(out);
    }
    pieces.Hand_On();
}

namespace {

void Append_Rows(QString& text, const QList<int>& rows) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            text += u',';
        text += QString::number(rows[i]);
    }
}

QJsonArray Row_Array(const QList<int>& rows) {
    QJsonArray array;
    for (const int row : rows)
        array.append(row);
    return array;
}

} // namespace

QString Map_Text(const QList<Map_Run>& runs) {
    QString text;
    text.reserve(runs.size() * 32);
    for (const Map_Run& run : runs) {
        text += QString::number(run.first);
        text += u'\t';
        text += QString::number(run.last);
        text += u'\t';
        Append_Rows(text, run.hart);
        text += u'\t';
        Append_Rows(text, run.read);
        text += u'\t';
        Append_Rows(text, run.write);
        text += u'\n';
    }
    return text;
}

QByteArray Map_Json(const QList<Map_Run>& runs) {
    QJsonArray array;
    for (const Map_Run& run : runs)
        array.append(QJsonObject{{"first", run.first},
                                 {"last", run.last},
                                 {"hart", Row_Array(run.hart)},
                                 {"read", Row_Array(run.read)},
                                 {"write", Row_Array(run.write)}});
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace data_area
