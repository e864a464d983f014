/*
 * Reads, checks and writes the HART variables table. It is an XML file whose root element HART
 * holds a HART_Variables element, with one child element per row and each field in an attribute.
 * Read_Texts parses the file once and lays each row's attributes over one or more sets of
 * defaults, so the grid (dialog defaults) and the converter texts (converter defaults) can come
 * from a single load. Grid_Load then refuses overlong cells and converts the texts into grid rows.
 * Row_Failures checks one row in a fixed order, Table_Failures runs it over the enabled rows that
 * have an address, and saving writes rows up to the first one without an address.
 */
#include "hart/hart_variables.h"

#include "base/converter_facts.h"
#include "base/numbers.h"
#include "hart/hart_variables_model.h"
#include "lang/string_table.h"
#include "project/project_paths.h"
#include "project/table_rows.h"

#include <QDir>
#include <QVarLengthArray>

#include <array>
#include <optional>

namespace hart {

namespace {

// Texts of the validation messages.
constexpr int Str_Error_Row = 1237;
// Each of these string-table ids is looked up only when its check in Row_Failures fails.
constexpr int Str_Address_Range = 1238;
constexpr int Str_Preamble_Range = 1239;
constexpr int Str_Type_Missing = 1240;
constexpr int Str_Command_Range = 1241;
constexpr int Str_Variable_Range = 1242;
constexpr int Str_Params_Odd = 1243;
constexpr int Str_Params_Too_Long = 1244;
constexpr int Str_Params_Not_Hex = 1245;
constexpr int Str_Position_Range = 1246;
constexpr int Str_Operations_Missing = 1247;
constexpr int Str_TimeOut_Range = 1252;
constexpr int Str_Mnemonic_Control = 1265;

// Texts of the file reader's refusals.
constexpr int Str_Element_Missing = 1261;
constexpr int Str_Table_Missing = 1262;
constexpr int Str_Too_Many_Rows = 1263;
constexpr int Str_Cell_Too_Long = 1264;

// These are inclusive bounds. The device address fits in five bytes, command numbers in two and
// the time-out in four; preamble counts run from 5 to 20.
constexpr qint64 Max_Device_Address = 0xFFFFFFFFFFLL;
constexpr qint64 Max_Command_Number = 65535;
constexpr qint64 Max_Variable_Number = 250;
constexpr qint64 Min_Preamble = 5;
constexpr qint64 Max_Preamble = 20;
// Params is an even-length, hex-only text of at most 500 digits, which is 250 bytes.
constexpr qsizetype Max_Params_Characters = 500;
constexpr qint64 Max_TimeOut = 0xFFFFFFFFLL;

// These are the element names the reader requires and the writer produces.
const char* const Table_Element = "HART_Variables";
const char* const Root_Element = "HART";

using base::Int_Or_Minus_One;

// Position must lie between 0 and Num_Byte_Max - 1, and its failure text appends Num_Byte_Max
// itself.
constexpr int Num_Byte_Max = base::Data_Area_Size;

// Both ends are inclusive. The -1 given for unreadable numbers fails every range here, since each
// range starts at 0 or above.
bool In_Range(qint64 value, qint64 low, qint64 high) {
    return value >= low && value <= high;
}

// The text must already be upper-cased; empty text passes.
bool Is_Hex_Text(const QString& upper) {
    for (const QChar c : upper)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

// The text of the first failing Params check, or nothing.
std::optional<int> Params_Failure(const QString& params) {
    // The order of the checks decides the message: "ABC" is odd and fails the first check, a
    // 502-digit text fails the second, and "0G" fails only the third.
    if (params.size() % 2 != 0)
        return Str_Params_Odd;
    if (params.size() > Max_Params_Characters)
        return Str_Params_Too_Long;
    if (!Is_Hex_Text(params.toUpper()))
        return Str_Params_Not_Hex;
    return std::nullopt;
}

// A failed check of one row: its text and the grid column of the cell it reads.
struct Cell_Failure {
    QString text;
    int column;
};

// Every failure of one row in the order the dialog checks; only the first unless @p all.
QList<Cell_Failure> Row_Failures(const HART_Variable_Row& row, const lang::String_Table& texts,
                                 bool all) {
    using Col = HART_Variables_Model::Column;
    QList<Cell_Failure> failures;
    // Every failure is collected when all is set; otherwise only the first is kept, though the
    // later checks still run.
    const auto fail_text = [&](const QString& text, int column) {
        if (all || failures.isEmpty())
            failures << Cell_Failure{text, column};
    };
    const auto fail = [&](int id, int column) { fail_text(texts.Text(id), column); };
    // An address that does not parse counts as -1 and fails the range.
    if (!In_Range(Parse_HART_Address(row.Device_Address).value_or(-1), 0, Max_Device_Address))
        fail(Str_Address_Range, Col::Col_Device_Address);
    if (!In_Range(Int_Or_Minus_One(row.Preamble_Count), Min_Preamble, Max_Preamble))
        fail(Str_Preamble_Range, Col::Col_Preamble_Count);
    if (row.Var_Cmd_Type.trimmed().isEmpty())
        fail(Str_Type_Missing, Col::Col_Type);
    // Command rows and variable rows are checked differently. The number range is 0 to 65535 for
    // commands and 0 to 250 for variables; Params is checked only on command rows and only when
    // not blank; Operations is required only on variable rows.
    const bool command = Is_Command_Row(row);
    const qint64 number = Int_Or_Minus_One(row.Var_Cmd_Number);
    if (command && !In_Range(number, 0, Max_Command_Number))
        fail(Str_Command_Range, Col::Col_Var_Cmd_Number);
    if (!command && !In_Range(number, 0, Max_Variable_Number))
        fail(Str_Variable_Range, Col::Col_Var_Cmd_Number);
    const QString params = row.Cmd_Params.trimmed();
    if (command && !params.isEmpty())
        if (const std::optional<int> failure = Params_Failure(params))
            fail(*failure, Col::Col_Params);
    if (!In_Range(Int_Or_Minus_One(row.Position), 0, Num_Byte_Max - 1))
        fail_text(texts.Text(Str_Position_Range) + QString::number(Num_Byte_Max),
                  Col::Col_Position);
    if (!command && row.Var_Operation.trimmed().isEmpty())
        fail(Str_Operations_Missing, Col::Col_Operations);
    if (!In_Range(Int_Or_Minus_One(row.TimeOut), 0, Max_TimeOut))
        fail(Str_TimeOut_Range, Col::Col_TimeOut);
    // The message names the first control character in the Mnemonic, as First_Control_Character
    // reports it.
    if (const std::optional<QString> code = project::First_Control_Character(row.Mnemonic))
        fail_text(texts.Text(Str_Mnemonic_Control).arg(*code), Col::Col_Mnemonic);
    return failures;
}

// An address of spaces only counts as none, so the checks skip the row and saving stops there.
bool Has_Address(const HART_Variable_Row& row) {
    return !row.Device_Address.trimmed().isEmpty();
}

QString Check_Text(bool checked) {
    return checked ? QStringLiteral("Y") : QStringLiteral("N");
}

// The dialog's defaults: check boxes read unchecked only from exactly "N", so a missing
// attribute reads checked; a missing Type is "Var", a missing Operations "None".
HART_Variable_Texts Dialog_Defaults() {
    HART_Variable_Texts defaults;
    defaults.Enable = defaults.Swap = defaults.ConvInt = QStringLiteral("Y");
    defaults.Var_Cmd_Type = QLatin1String(Var_Type.text);
    defaults.Var_Operation = QLatin1String(Operation_Choices[0].text);
    return defaults;
}

template <size_t N> QStringList Texts_Of(const std::array<HART_Choice, N>& choices) {
    QStringList texts;
    for (const HART_Choice& choice : choices)
        texts << QLatin1String(choice.text);
    return texts;
}

} // namespace

// Unlike the dialog's defaults, only Enable, Preamble_Count "5" and the variable type are preset.
// Since Converter_Checked reads only exactly "Y" as ticked, a missing Swap or ConvInt reads
// unticked here.
HART_Variable_Texts Converter_Defaults() {
    HART_Variable_Texts defaults;
    defaults.Enable = QStringLiteral("Y");
    defaults.Preamble_Count = QStringLiteral("5");
    defaults.Var_Cmd_Type = QLatin1String(Var_Type.text);
    return defaults;
}

bool Converter_Checked(const QString& text) {
    return text == QLatin1String("Y");
}

namespace {

// Any text other than exactly "N" reads as ticked, including empty text and "n".
bool Is_Checked(const QString& text) {
    return text != QLatin1String("N");
}

HART_Variable_Row To_Grid_Row(const HART_Variable_Texts& texts) {
    HART_Variable_Row row;
    row.Enable = Is_Checked(texts.Enable);
    row.Device_Address = texts.Device_Address;
    row.Preamble_Count = texts.Preamble_Count;
    // Get_Type and Get_Operation blank any text that is not one of the choices, so an unknown type
    // later fails the missing-type check.
    row.Var_Cmd_Type = Get_Type(texts.Var_Cmd_Type);
    row.Var_Cmd_Number = texts.Var_Cmd_Number;
    row.Cmd_Params = texts.Cmd_Params;
    row.Position = texts.Position;
    row.Swap = Is_Checked(texts.Swap);
    row.Conv_Int = Is_Checked(texts.ConvInt);
    row.Var_Operation = Get_Operation(texts.Var_Operation);
    row.TimeOut = texts.TimeOut;
    row.Mnemonic = texts.Mnemonic;
    return row;
}

HART_Variable_Texts To_File_Texts(const HART_Variable_Row& row) {
    HART_Variable_Texts texts;
    // Check boxes are written as "Y" or "N", which both readers take as written.
    texts.Enable = Check_Text(row.Enable);
    texts.Device_Address = row.Device_Address;
    texts.Preamble_Count = row.Preamble_Count;
    texts.Var_Cmd_Type = row.Var_Cmd_Type;
    texts.Var_Cmd_Number = row.Var_Cmd_Number;
    texts.Cmd_Params = row.Cmd_Params;
    texts.Position = row.Position;
    texts.Swap = Check_Text(row.Swap);
    texts.ConvInt = Check_Text(row.Conv_Int);
    texts.Var_Operation = row.Var_Operation;
    texts.TimeOut = row.TimeOut;
    texts.Mnemonic = row.Mnemonic;
    return texts;
}

// No cell of the table is ever near this long (Params hold at most 500 characters); a longer
// text is a damaged file and would only freeze the grid.
constexpr qsizetype Max_Cell_Characters = 1000;

// The first cell of the rows beyond the cell limit, named with its row, or an empty text.
QString Too_Long_Cell(const QList<HART_Variable_Texts>& rows, const lang::String_Table& texts) {
    QString found;
    for (qsizetype i = 0; i < rows.size() && found.isEmpty(); ++i) {
        // The row is copied because the visitor hands out writable references.
        HART_Variable_Texts row = rows[i];
        Visit_HART_Attributes(row, [&](const char* name, QString& text) {
            // The search stops at the first overlong cell. The message numbers rows from 1, so a
            // 1200-character cell in the third row gives 3, its attribute name, 1200 and 1000.
            if (found.isEmpty() && text.size() > Max_Cell_Characters)
                found =
                    texts.Text(Str_Cell_Too_Long)
                        .arg(QString::number(i + 1), QString::fromLatin1(name),
                             QString::number(text.size()), QString::number(Max_Cell_Characters));
        });
    }
    return found;
}

void Write_Row(pugi::xml_node table, const HART_Variable_Row& row) {
    // Attributes go out in the order Visit_HART_Attributes gives them.
    pugi::xml_node node = table.append_child("row");
    const HART_Variable_Texts texts = To_File_Texts(row);
    Visit_HART_Attributes(
        texts, [&](const char* name, const QString& text) { project::Set_Attr(node, name, text); });
}

QString File_Error(const QString& path, const QString& what) {
    // The path is shown with native separators, followed by the message.
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), what);
}

} // namespace

const QStringList& Type_SL() {
    // The list is built once, on first use, from the choice table.
    static const QStringList choices = Texts_Of(Type_Choices);
    return choices;
}

const QStringList& Operations_SL() {
    static const QStringList choices = Texts_Of(Operation_Choices);
    return choices;
}

QString Get_Type(const QString& text) {
    return Type_SL().contains(text) ? text : QString();
}

QString Get_Operation(const QString& text) {
    return Operations_SL().contains(text) ? text : QString();
}

bool Is_Command_Row(const HART_Variable_Row& row) {
    // Only a row whose trimmed type equals the command choice is a command row; any other row,
    // including one with a blank type, is a variable row.
    return row.Var_Cmd_Type.trimmed() == QLatin1String(Command_Type.text);
}

std::optional<qint64> Parse_HART_Address(const QString& text) {
    return base::Parse_Int64(text);
}

// Each byte is two hex digits. A trailing odd digit is dropped, and a pair with a non-hex digit
// becomes 0: " 0A1F " gives {10, 31}, and "0A1" gives {10}.
std::vector<uint8_t> Request_Bytes(const QString& text) {
    const QString hex = text.trimmed();
    std::vector<uint8_t> bytes(static_cast<size_t>(hex.size() / 2));
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = base::Hex_Digit(hex[static_cast<qsizetype>(2 * i)]);
        const int low = base::Hex_Digit(hex[static_cast<qsizetype>(2 * i + 1)]);
        bytes[i] = (high < 0 || low < 0) ? 0 : static_cast<uint8_t>(high * 16 + low);
    }
    return bytes;
}

namespace {

// The file read once, its rows taken with each of @p defaults: one load for each.
template <size_t Count>
std::array<HART_Texts_Load, Count>
Read_Texts(const QString& path, const std::array<const HART_Variable_Texts*, Count>& defaults,
           qsizetype max_rows, const lang::String_Table& texts) {
    // This single load's status, error and row count are copied into each of the Count results.
    HART_Texts_Load load;
    pugi::xml_document doc;
    load.status = project::Load_Xml_File(path, doc, load.error, texts);
    const auto each = [&load] {
        std::array<HART_Texts_Load, Count> loads;
        loads.fill(load);
        return loads;
    };
    if (load.status != project::Load_Status::Loaded)
        return each();
    // The status is set to Failed before the structure checks, so each early return below reports
    // Failed with its own error.
    load.status = project::Load_Status::Failed;
    const pugi::xml_node root = project::Root_Node(doc);
    if (std::string_view(root.name()) != Root_Element) {
        load.error =
            File_Error(path, texts.Text(Str_Element_Missing).arg(QLatin1String(Root_Element)));
        return each();
    }
    const pugi::xml_node table = project::Child(root, Table_Element);
    if (!table) {
        load.error =
            File_Error(path, texts.Text(Str_Table_Missing).arg(QLatin1String(Table_Element)));
        return each();
    }
    load.status = project::Load_Status::Loaded;
    // The copies are made again now that the status reads Loaded, and the rows are then appended
    // to each one.
    std::array<HART_Texts_Load, Count> loads = each();
    for (const pugi::xml_node node : table.children()) {
        if (node.type() != pugi::node_element)
            continue;
        // Every element child is counted, even past max_rows, but only the first max_rows are
        // read. With 120 elements and a limit of 100, row_count is 120 and 100 rows are kept.
        if (load.row_count++ >= max_rows)
            continue;
        // Each attribute looked up and decoded once, whatever the defaults.
        QVarLengthArray<std::optional<QString>, 16> values;
        HART_Variable_Texts names;
        // A blank row is visited only for the order of the names: values[k] holds the k-th
        // attribute, with absent ones as nullopt.
        Visit_HART_Attributes(names, [&](const char* name, QString&) {
            values.push_back(project::Attr(node, name));
        });
        for (size_t d = 0; d < Count; ++d) {
            HART_Variable_Texts row = *defaults[d];
            qsizetype at = 0;
            // This relies on Visit_HART_Attributes giving the same order on every call. An absent
            // attribute keeps the default's text.
            Visit_HART_Attributes(row, [&](const char*, QString& text) {
                if (const std::optional<QString>& value = values[at++])
                    text = *value;
            });
            loads[d].rows << row;
        }
    }
    // row_count was still growing when the copies were made, so it is set on each copy afterwards.
    for (HART_Texts_Load& each_load : loads)
        each_load.row_count = load.row_count;
    return loads;
}

// The grid's rows from the file's texts read with the dialog's defaults.
HART_Variables_Load Grid_Load(const QString& path, const HART_Texts_Load& file,
                              const lang::String_Table& texts) {
    HART_Variables_Load load;
    load.status = file.status;
    load.error = file.error;
    // Refused for the grid only: the compile has its own limit on what reaches the image.
    if (const QString too_long = Too_Long_Cell(file.rows, texts); !too_long.isEmpty()) {
        load.status = project::Load_Status::Failed;
        load.error = File_Error(path, too_long);
        return load;
    }
    for (const HART_Variable_Texts& row : file.rows)
        load.rows << To_Grid_Row(row);
    // This is the number of elements beyond the row limit: 120 elements read with a limit of 100
    // give 20.
    load.dropped_rows = static_cast<int>(file.row_count - file.rows.size());
    return load;
}

} // namespace

HART_Texts_Load Read_HART_Variable_Texts(const QString& path, const HART_Variable_Texts& defaults,
                                         qsizetype max_rows, const lang::String_Table& texts) {
    return Read_Texts<1>(path, {&defaults}, max_rows, texts)[0];
}

QString Too_Many_Rows(const QString& path, qsizetype row_count, const lang::String_Table& texts) {
    // The result is empty while the count is within HART_Variables_Rows. Callers pass the full
    // count of row elements, dropped ones included.
    if (row_count <= HART_Variables_Rows)
        return {};
    return File_Error(path,
                      texts.Text(Str_Too_Many_Rows)
                          .arg(QString::number(row_count), QString::number(HART_Variables_Rows)));
}

HART_Variables_Load Load_HART_Variables(const QString& path, const lang::String_Table& texts) {
    const HART_Variable_Texts defaults = Dialog_Defaults();
    return Grid_Load(path, Read_HART_Variable_Texts(path, defaults, HART_Variables_Rows, texts),
                     texts);
}

HART_Variables_And_Texts Load_HART_Variables_And_Texts(const QString& path,
                                                       const lang::String_Table& texts) {
    const HART_Variable_Texts dialog = Dialog_Defaults();
    const HART_Variable_Texts converter = Converter_Defaults();
    // One parse serves both results: the grid rows with the dialog's defaults and the raw texts
    // with the converter's defaults.
    const std::array<HART_Texts_Load, 2> files =
        Read_Texts<2>(path, {&dialog, &converter}, HART_Variables_Rows, texts);
    return {Grid_Load(path, files[0], texts), files[1]};
}

namespace {

// The failures of the rows the dialog checks, as its error box words them (row from 0); only
// the first unless @p all.
QList<project::Table_Failure> Table_Failures(const QList<HART_Variable_Row>& rows,
                                             const lang::String_Table& texts, bool all) {
    QList<project::Table_Failure> failures;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const HART_Variable_Row& row = rows[i];
        // Disabled rows and rows without an address are not checked at all.
        if (!Has_Address(row) || !row.Enable)
            continue;
        const int row_index = static_cast<int>(i);
        for (const Cell_Failure& failure : Row_Failures(row, texts, all)) {
            // The message numbers rows from 1, while the failure keeps the 0-based row and the
            // column for the grid to select.
            failures << project::Table_Failure{
                project::Row_Error(texts.Text(Str_Error_Row), row_index + 1, failure.text),
                row_index, failure.column};
            // In first-only mode the function returns at the first failure, so later rows are
            // never checked.
            if (!all)
                return failures;
        }
    }
    return failures;
}

} // namespace

project::Table_Failure First_HART_Variables_Failure(const QList<HART_Variable_Row>& rows,
                                                    const lang::String_Table& texts) {
    const QList<project::Table_Failure> first = Table_Failures(rows, texts, false);
    // When nothing fails, the result is a default Table_Failure; its message is what
    // Check_HART_Variables returns.
    return first.isEmpty() ? project::Table_Failure() : first.front();
}

QList<project::Table_Failure> Check_HART_Variables_All(const QList<HART_Variable_Row>& rows,
                                                       const lang::String_Table& texts) {
    return Table_Failures(rows, texts, true);
}

QString Check_HART_Variables(const QList<HART_Variable_Row>& rows,
                             const lang::String_Table& texts) {
    return First_HART_Variables_Failure(rows, texts).message;
}

QString Save_HART_Variables(const QString& path, const QList<HART_Variable_Row>& rows,
                            const lang::String_Table& texts) {
    pugi::xml_document doc;
    pugi::xml_node table = project::New_Document(doc, Root_Element).append_child(Table_Element);
    // Saving stops at the first row without an address, so rows below a blank one are not saved.
    // Disabled rows that have an address are saved.
    for (const HART_Variable_Row& row : rows) {
        if (!Has_Address(row))
            break;
        Write_Row(table, row);
    }
    return project::Save_Xml_File(doc, path, texts);
}

QString Check_HART_Variables_Project(const QString& project_folder) {
    const QString path = project::Project_Paths::In_Folder(project_folder).HART_Variables_File;
    // The messages here are worded by a default-constructed string table.
    const lang::String_Table english;
    const HART_Variables_Load load = Load_HART_Variables(path, english);
    if (load.status == project::Load_Status::Failed)
        return load.error;
    // The loaded rows plus the dropped ones give the file's full row count.
    const QString too_many = Too_Many_Rows(path, load.rows.size() + load.dropped_rows, english);
    if (!too_many.isEmpty())
        return too_many;
    // The rows are checked, for the first failure, only after the file has loaded and fits the row
    // limit.
    return Check_HART_Variables(load.rows, english);
}

} // namespace hart
