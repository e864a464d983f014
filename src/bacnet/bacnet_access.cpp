/*
 * Reads, writes and validates the two access tables of the BACnet slave file, each a list of `row`
 * elements with eight text attributes. Read_BACnet_Access_File parses the XML once and turns every
 * element child of each table element into a Stored_Row; Read_Rows records which attributes were
 * present and shares repeated texts through Column_Values. Load_BACnet_Access builds what the
 * dialog shows from that file: it requires six attributes, defaults the swaps and caps each
 * table's rows. Validation runs from Row_Failures over Check_Table to Access_Failures. The public
 * checks only choose between the first failure and all of them.
 */
#include "bacnet/bacnet_access.h"

#include "base/numbers.h"
#include "comm/pargen_record.h"
#include "lang/string_table.h"
#include "project/project_paths.h"
#include "project/table_rows.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace bacnet {

namespace {

constexpr const char* Root_Element = "BACnet_to_Modbus";

// Indexed by Row_Attribute, so the order must match the enum: Attribute_Name and Attribute_Index
// translate through positions, and the static_assert below checks only the count.
constexpr auto Attribute_Names = std::to_array<const char*>(
    {"Data_Type", "Eng_Unit", "Position", "Bit", "Length", "Swap", "SwapWord", "Mnemonic"});
static_assert(Attribute_Names.size() == Row_Attribute_Count);

// Texts of the validation.
constexpr int Str_Error_Row = 1332;
constexpr int Str_Too_Many_Requests = 1359;
constexpr int Str_Table_Missing = 1369;
constexpr int Str_Row_Attribute = 1370;

constexpr qint64 Max_Eng_Unit = 65535;

// Any value not listed, Attr_Mnemonic included, falls to the default and yields the Mnemonic
// field; callers pass indices below Row_Attribute_Count.
QString* Field(BACnet_Access_Row& row, Row_Attribute attribute) {
    switch (attribute) {
    case Attr_Data_Type:
        return &row.Data_Type;
    case Attr_Eng_Unit:
        return &row.Eng_Unit;
    case Attr_Position:
        return &row.Position;
    case Attr_Bit:
        return &row.Bit;
    case Attr_Length:
        return &row.Length;
    case Attr_Swap:
        return &row.Swap;
    case Attr_SwapWord:
        return &row.SwapWord;
    default:
        return &row.Mnemonic;
    }
}

// @p expected first: a row written by the program holds its attributes in their order.
int Attribute_Index(const char* name, size_t expected) {
    // Fast path: in a row written in enum order, the attribute at position 3 is "Bit" and is
    // matched by one strcmp. Otherwise a full search runs. Unknown names give -1, which Read_Rows
    // skips.
    if (expected < Attribute_Names.size() && std::strcmp(name, Attribute_Names[expected]) == 0)
        return static_cast<int>(expected);
    for (size_t a = 0; a < Attribute_Names.size(); ++a)
        if (std::strcmp(name, Attribute_Names[a]) == 0)
            return static_cast<int>(a);
    return -1;
}

// A column's value as a recent row had it is shared rather than decoded again: most columns
// take a few values over and over (type, unit, bit, length, swaps), and a table holds thousands
// of rows. Position and name change from row to row: only the row above is asked for them.
class Column_Values {
public:
    // Looks for an earlier value with the same bytes in this column. The comparison is by strcmp,
    // so equal text from another row's attribute also hits and returns the shared QString. A miss
    // converts the text and stores it in the next slot.
    QString Of(int column, const char* value) {
        const auto c = static_cast<size_t>(column);
        std::array<Seen, Kept>& seen = seen_[c];
        // With kept 1, the step below keeps next_ at 0, because (0 + 1) % 1 is 0; the single slot
        // then always holds the previous row's value.
        const size_t kept = column == Attr_Position || column == Attr_Mnemonic ? 1 : Kept;
        // Slots fill from 0 upward, so the first empty slot ends the search.
        for (size_t i = 0; i < kept && seen[i].raw; ++i)
            if (std::strcmp(seen[i].raw, value) == 0)
                return seen[i].text;
        // Round robin: once eight values are held, the oldest is overwritten. For example, a ninth
        // type text replaces slot 0.
        Seen& slot = seen[next_[c]];
        next_[c] = (next_[c] + 1) % kept;
        slot.raw = value;
        slot.text = project::To_QString(value);
        return slot.text;
    }

private:
    static constexpr size_t Kept = 8;
    struct Seen {
        const char* raw = nullptr; // into the parsed document, which outlives the reading
        QString text;
    };
    std::array<std::array<Seen, Kept>, Row_Attribute_Count> seen_;
    // Zero-initialised so that every column starts filling at slot 0.
    std::array<size_t, Row_Attribute_Count> next_{};
};

// One pass over each row's attributes; of a repeated attribute the first counts.
QList<Stored_Row> Read_Rows(pugi::xml_node table) {
    QList<Stored_Row> rows;
    // Counts every child node, comments and text included, so this may reserve more rows than are
    // read.
    rows.reserve(std::distance(table.begin(), table.end()));
    Column_Values values;
    for (const pugi::xml_node node : table.children()) {
        // Only non-elements are skipped. Every element child becomes a row, whatever its name.
        if (node.type() != pugi::node_element)
            continue;
        Stored_Row& row = rows.emplace_back();
        // The counter advances for unknown attributes too, so one unknown name shifts the guess.
        // With attributes "X", "Data_Type", the lookup for Data_Type compares against "Eng_Unit"
        // first and then finds index 0 by the search.
        size_t expected = 0;
        for (const pugi::xml_attribute value : node.attributes()) {
            const int a = Attribute_Index(value.name(), expected++);
            // Unknown names are dropped. Of a duplicated attribute, the first value stays because
            // its bit is already set.
            if (a < 0 || row.present.test(static_cast<size_t>(a)))
                continue;
            row.present.set(static_cast<size_t>(a));
            *Field(row.fields, static_cast<Row_Attribute>(a)) = values.Of(a, value.value());
        }
    }
    return rows;
}

// Each row is copied so that Field, which needs a non-const row, can be used. All eight attributes
// are written, empty ones too, so a saved file always carries every attribute the loader requires.
void Write_Rows(pugi::xml_node table, const QList<BACnet_Access_Row>& rows) {
    for (BACnet_Access_Row row : rows) {
        // The first row not in use ends the table; any later rows, even rows in use, are not
        // saved.
        if (!row.In_Use())
            break;
        pugi::xml_node node = table.append_child("row");
        for (int a = 0; a < Row_Attribute_Count; ++a) {
            const auto attribute = static_cast<Row_Attribute>(a);
            project::Set_Attr(node, Attribute_Name(attribute), *Field(row, attribute));
        }
    }
}

// --- Validation -------------------------------------------------------------------------------

// Texts of one table's checks; the length rules come from the type catalogue.
struct Table_Rules {
    Access_Table table;
    int eng_unit_text;
    int position_text;
    int bit_text;
    int last_byte_text;
    int mnemonic_text;
};

// Both tables run the same checks and differ only in their message texts.
constexpr Table_Rules Read_Rules{Access_Table::Read, 1333, 1334, 1345, 1346, 1376};
constexpr Table_Rules Write_Rules{Access_Table::Write, 1347, 1348, 1357, 1358, 1377};

bool In_Range(qint64 value, qint64 low, qint64 high) {
    return value >= low && value <= high;
}

// A failed check of one row: its text and the attribute (grid column 1 + attribute) it reads.
struct Cell_Failure {
    QString text;
    Row_Attribute attribute;
};

// Every failure of one row in the order the dialog checks; only the first unless @p all.
QList<Cell_Failure> Row_Failures(const BACnet_Access_Row& row, const Table_Rules& rules,
                                 const lang::String_Table& texts, bool all) {
    QList<Cell_Failure> failures;
    // Every check still runs, but without @p all only the first failure is kept.
    const auto fail = [&](const QString& text, Row_Attribute attribute) {
        if (all || failures.isEmpty())
            failures << Cell_Failure{text, attribute};
    };
    // Eng_Unit must read as an integer from 0 to Max_Eng_Unit.
    if (!In_Range(base::Int_Or_Minus_One(row.Eng_Unit), 0, Max_Eng_Unit))
        fail(texts.Text(rules.eng_unit_text), Attr_Eng_Unit);
    const qint64 position = base::Int_Or_Minus_One(row.Position);
    const bool position_valid = In_Range(position, 0, Data_Area_Bytes - 1);
    if (!position_valid)
        fail(texts.Text(rules.position_text) + QString::number(Data_Area_Bytes - 1), Attr_Position);
    qint64 last_byte = position;
    // An unknown Data_Type gives a null type. It is then handled as non-binary, its length is not
    // checked, and its last byte is still computed from the Length.
    const BACnet_Object_Type* type = Table_Type(rules.table, row.Data_Type);
    if (type && type->binary) {
        // Binary types need only a Bit. Their Length is not checked, and their last byte is the
        // position itself.
        if (row.Bit.isEmpty())
            fail(texts.Text(rules.bit_text), Attr_Bit);
    } else {
        // A Length that is not a decimal number counts as 0. The last byte is then position - 1,
        // which can never pass the end of the area.
        const qint64 length = base::Parse_Decimal(row.Length).value_or(0);
        // A Length_Message of 0 means the type has no length rule in this table.
        if (type && type->Length_Message(rules.table) != 0 &&
            !In_Range(length, type->min_length, type->max_length))
            fail(texts.Text(type->Length_Message(rules.table)), Attr_Length);
        // Position 10 with Length 4 ends at byte 13; Position Data_Area_Bytes - 2 with Length 4
        // ends 2 bytes past the area.
        last_byte = position + length - 1;
    }
    // A position outside the area failed already: its last byte tells nothing more.
    if (position_valid && last_byte >= Data_Area_Bytes)
        fail(texts.Text(rules.last_byte_text), Attr_Position);
    // The control character's code fills the %1 of the mnemonic text.
    if (const std::optional<QString> code = project::First_Control_Character(row.Mnemonic))
        fail(texts.Text(rules.mnemonic_text).arg(*code), Attr_Mnemonic);
    return failures;
}

// Checks one table up to its first row not in use; adds its rows to @p counted and its
// failures, each with its cell, to @p failures (only the first unless @p all).
void Check_Table(const QList<BACnet_Access_Row>& rows, const Table_Rules& rules,
                 const lang::String_Table& texts, bool all, int& counted,
                 QList<project::Table_Failure>& failures) {
    // @p counted is shared across both tables by Access_Failures, so it totals the objects in use
    // in read and write together.
    for (qsizetype i = 0; i < rows.size() && rows[i].In_Use(); ++i) {
        ++counted;
        const int row = static_cast<int>(i);
        for (const Cell_Failure& failure : Row_Failures(rows[i], rules, texts, all)) {
            // The message numbers rows from 1, the cell from 0; the column is attribute + 1.
            failures << project::Table_Failure{
                project::Row_Error(texts.Text(Str_Error_Row), row + 1, failure.text), row,
                failure.attribute + 1};
            if (!all)
                return;
        }
    }
}

// The failures of both tables, read table first, then the count of objects; only the first
// unless @p all.
QList<Access_Failure> Access_Failures(const QList<BACnet_Access_Row>& read_rows,
                                      const QList<BACnet_Access_Row>& write_rows, bool desc_lenght,
                                      const lang::String_Table& texts, bool all) {
    QList<Access_Failure> failures;
    int counted = 0;
    // Read table first. Without @p all, a failure there returns before the write table is checked.
    for (const Access_Table table : {Access_Table::Read, Access_Table::Write}) {
        QList<project::Table_Failure> cells;
        Check_Table(table == Access_Table::Read ? read_rows : write_rows,
                    table == Access_Table::Read ? Read_Rules : Write_Rules, texts, all, counted,
                    cells);
        for (const project::Table_Failure& cell : cells)
            failures << Access_Failure{table, cell};
        // In first-failure mode, the object count below is reached only when no row failed.
        if (!all && !failures.isEmpty())
            return failures;
    }
    const int limit = Table_Rows(desc_lenght);
    // Example with limit 1000: 700 read objects and 400 write objects make 1100. 700 is not over
    // 1000, so the failure names write row 1000 - 700 = 300 (from 0), the 1001st object. With 1200
    // read objects it names read row 1000.
    if (counted > limit) {
        // The first object over the limit, counting the read rows in use first.
        const int read_objects = static_cast<int>(
            std::find_if(read_rows.begin(), read_rows.end(),
                         [](const BACnet_Access_Row& row) { return !row.In_Use(); }) -
            read_rows.begin());
        const bool in_read = read_objects > limit;
        failures << Access_Failure{in_read ? Access_Table::Read : Access_Table::Write,
                                   {texts.Text(Str_Too_Many_Requests) + QString::number(limit),
                                    in_read ? limit : limit - read_objects, Attr_Data_Type + 1}};
    }
    return failures;
}

QStringList Numbers(int count) {
    QStringList numbers;
    numbers.reserve(count);
    for (int i = 0; i < count; ++i)
        numbers << QString::number(i);
    return numbers;
}

} // namespace

const char* Attribute_Name(Row_Attribute attribute) {
    return Attribute_Names[static_cast<size_t>(attribute)];
}

const char* Table_Element(Access_Table table) {
    return table == Access_Table::Read ? "BACnet_in_Read" : "BACnet_in_Write";
}

// The const_cast only lets the mutable Field be reused; the result is handed back read-only.
const QString& Stored_Row::Text(Row_Attribute attribute) const {
    return *Field(const_cast<BACnet_Access_Row&>(fields), attribute);
}

// One entry per stored row, including rows that are not in use.
QList<QString> BACnet_Access_File::Data_Types(Access_Table table) const {
    QList<QString> types;
    types.reserve(Rows(table).size());
    for (const Stored_Row& row : Rows(table))
        types << row.fields.Data_Type;
    return types;
}

BACnet_Access_File Read_BACnet_Access_File(const QString& path, const lang::String_Table& texts) {
    BACnet_Access_File file;
    // Native separators are for messages only; parsing uses @p path as given.
    file.file = QDir::toNativeSeparators(path);
    pugi::xml_document doc;
    file.status = project::Load_Xml_File(path, doc, file.error, texts);
    // Missing and Failed both return with no rows.
    if (file.status != project::Load_Status::Loaded)
        return file;
    const pugi::xml_node root = project::Root_Node(doc);
    for (const Access_Table table : {Access_Table::Read, Access_Table::Write}) {
        const pugi::xml_node element = project::Child(root, Table_Element(table));
        // A missing write table can follow an already-read read table, so read_rows is cleared and
        // a failed file never carries half its tables.
        if (!element) {
            file.status = project::Load_Status::Failed;
            file.error =
                texts.Text(Str_Table_Missing).arg(file.file, QLatin1String(Table_Element(table)));
            file.read_rows.clear();
            return file;
        }
        (table == Access_Table::Read ? file.read_rows : file.write_rows) = Read_Rows(element);
    }
    return file;
}

QString Row_Attribute_Error(const QString& file, Access_Table table, int row, const char* attribute,
                            const QString& what, const lang::String_Table& texts) {
    return texts.Text(Str_Row_Attribute)
        .arg(file, QLatin1String(Table_Element(table)), QString::number(row),
             QLatin1String(attribute), what);
}

QString Check_Required_Attributes(const BACnet_Access_File& file,
                                  std::initializer_list<Row_Attribute> required,
                                  const lang::String_Table& texts) {
    // Search order is table, then row, then the attributes in the order given; the first gap found
    // is returned.
    for (const Access_Table table : {Access_Table::Read, Access_Table::Write}) {
        const QList<Stored_Row>& rows = file.Rows(table);
        for (qsizetype i = 0; i < rows.size(); ++i)
            for (const Row_Attribute attribute : required)
                if (!rows[i].Has(attribute))
                    return Row_Attribute_Error(file.file, table, static_cast<int>(i) + 1,
                                               Attribute_Name(attribute),
                                               texts.Text(attribute_text::Missing), texts);
    }
    return {};
}

BACnet_Access_Load Load_BACnet_Access(const QString& path, int table_rows,
                                      const lang::String_Table& texts) {
    BACnet_Access_Load load;
    const BACnet_Access_File file = Read_BACnet_Access_File(path, texts);
    load.status = file.status;
    load.error = file.error;
    if (file.status != project::Load_Status::Loaded)
        return load;
    // Swap and SwapWord are not required; they are defaulted below.
    load.error = Check_Required_Attributes(
        file, {Attr_Data_Type, Attr_Eng_Unit, Attr_Position, Attr_Bit, Attr_Length, Attr_Mnemonic},
        texts);
    if (!load.error.isEmpty()) {
        load.status = project::Load_Status::Failed;
        return load;
    }
    for (const Access_Table table : {Access_Table::Read, Access_Table::Write}) {
        const size_t t = table == Access_Table::Read ? 0 : 1;
        for (const Stored_Row& stored : file.Rows(table)) {
            // The cap counts stored rows whether in use or not. For example, 1003 rows with
            // table_rows 1000 keep 1000 and leave dropped_rows at 3.
            if (load.tables[t].size() >= table_rows) {
                ++load.dropped_rows[t];
                continue;
            }
            BACnet_Access_Row row = stored.fields;
            // Only an absent attribute becomes "N"; a present but empty Swap stays empty.
            if (!stored.Has(Attr_Swap))
                row.Swap = QStringLiteral("N");
            if (!stored.Has(Attr_SwapWord))
                row.SwapWord = QStringLiteral("N");
            load.tables[t] << row;
        }
    }
    return load;
}

QString Save_BACnet_Access(const QString& path, const QList<BACnet_Access_Row>& read_rows,
                           const QList<BACnet_Access_Row>& write_rows,
                           const lang::String_Table& texts) {
    pugi::xml_document doc;
    pugi::xml_node root = project::New_Document(doc, Root_Element);
    Write_Rows(root.append_child(Table_Element(Access_Table::Read)), read_rows);
    Write_Rows(root.append_child(Table_Element(Access_Table::Write)), write_rows);
    return project::Save_Xml_File(doc, path, texts);
}

bool Read_Desc_Lenght(const QString& par_gen_path) {
    comm::ParGen_Record texts;
    // The error text is unused, so plain English texts are enough to load with.
    QString error; // not shown: an unreadable file reads as the short names
    const lang::String_Table english;
    return comm::Load_ParGen_Texts(par_gen_path, comm::ParGen_Record(), texts, error, english) ==
               project::Load_Status::Loaded &&
           comm::Long_Descriptions(texts);
}

Access_Failure First_BACnet_Access_Failure(const QList<BACnet_Access_Row>& read_rows,
                                           const QList<BACnet_Access_Row>& write_rows,
                                           bool desc_lenght, const lang::String_Table& texts) {
    const QList<Access_Failure> first =
        Access_Failures(read_rows, write_rows, desc_lenght, texts, false);
    // With no failure, the result holds a default cell whose message is empty, which
    // Check_BACnet_Access returns as "may be saved".
    return first.isEmpty() ? Access_Failure{Access_Table::Read, {}} : first.front();
}

QList<Access_Failure> Check_BACnet_Access_All(const QList<BACnet_Access_Row>& read_rows,
                                              const QList<BACnet_Access_Row>& write_rows,
                                              bool desc_lenght, const lang::String_Table& texts) {
    return Access_Failures(read_rows, write_rows, desc_lenght, texts, true);
}

QString Check_BACnet_Access(const QList<BACnet_Access_Row>& read_rows,
                            const QList<BACnet_Access_Row>& write_rows, bool desc_lenght,
                            const lang::String_Table& texts) {
    return First_BACnet_Access_Failure(read_rows, write_rows, desc_lenght, texts).cell.message;
}

QString Check_BACnet_Access_Project(const QString& project_folder) {
    const project::Project_Paths paths = project::Project_Paths::In_Folder(project_folder);
    const bool desc_lenght = Read_Desc_Lenght(paths.ParGen_File);
    // English texts are used here. A Missing file is not Failed; it yields empty tables, which
    // pass the check, so the result is empty.
    const lang::String_Table english;
    const BACnet_Access_Load load =
        Load_BACnet_Access(paths.BACnet_Slave_File, Table_Rows(desc_lenght), english);
    if (load.status == project::Load_Status::Failed)
        return load.error;
    return Check_BACnet_Access(load.tables[0], load.tables[1], desc_lenght, english);
}

const QStringList& Data_Type_Choices(Access_Table table) {
    return Table_Type_Choices(table);
}

const QStringList& Position_Choices() {
    // Built once, on the first call.
    static const QStringList choices = Numbers(Data_Area_Bytes);
    return choices;
}

const QStringList& Start_Bit_Choices() {
    static const QStringList choices = Numbers(8);
    return choices;
}

std::optional<QString> Length_Preset(Access_Table table, const QString& data_type,
                                     const QString& current_length) {
    const BACnet_Object_Type* type = Table_Type(table, data_type);
    if (!type || type->preset_length == 0)
        return std::nullopt;
    // Read table: a preset is given only to binary types whose Length, trimmed, is still empty;
    // every other read type keeps what the user typed. The write table presets whenever the type
    // has a preset length.
    if (table == Access_Table::Read && !(type->binary && current_length.trimmed().isEmpty()))
        return std::nullopt;
    return QString::number(type->preset_length);
}

} // namespace bacnet
