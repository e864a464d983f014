/*
 * Converts the HART variable table to and from a CSV point list: a header of fixed titles, then
 * one line per row. Export writes each row's cells in grid order, with check boxes as "Y" or "N",
 * and stops after the last row holding any text. Import runs in three stages. Point_List_Records
 * splits the bytes into records, Row_Reader turns each record into a row while logging refused
 * cells, and the table validation then adds its own failures. Any problem at all empties the rows,
 * so the file-level import saves a table only when every line passes.
 */
#include "hart/hart_csv.h"

#include "hart/hart_variables_model.h"
#include "lang/string_table.h"
#include "project/save_file.h"

#include <QDir>

#include <algorithm>

namespace hart {

namespace {

// Keys into the String_Table passed as texts. Too_Many_Rows takes the row limit as its argument,
// and Cell_Too_Long takes the cell's length and then the maximum.
constexpr int Str_Too_Many_Rows = 1285;
constexpr int Str_No_Address = 1286;
constexpr int Str_Cell_Too_Long = 1287;

// The dialog refuses to show a longer cell (a damaged file); a point list is held to it too.
constexpr qsizetype Max_Cell_Characters = 1000;

using Col = HART_Variables_Model::Column;

// Point-list column (from 0) of a grid column: the row number is not listed.
constexpr int Csv_Column(int grid_column) {
    // Grid column 1 becomes point-list field 0, because grid column 0 holds the row number, which
    // the list leaves out.
    return grid_column - 1;
}

QString Check_Text(bool checked) {
    return checked ? QStringLiteral("Y") : QStringLiteral("N");
}

// The field order has to match HART_Csv_Titles and the Col_ order that Row_Reader reads, or
// exported files would not import back.
QStringList Row_Fields(const HART_Variable_Row& row) {
    return {Check_Text(row.Enable),   row.Device_Address, row.Preamble_Count, row.Var_Cmd_Type,
            row.Var_Cmd_Number,       row.Cmd_Params,     row.Position,       Check_Text(row.Swap),
            Check_Text(row.Conv_Int), row.Var_Operation,  row.TimeOut,        row.Mnemonic};
}

// Check boxes are left out, so a row whose only content is a ticked box counts as empty and is cut
// from the export tail.
bool Holds_Text(const HART_Variable_Row& row) {
    for (const QString* text :
         {&row.Device_Address, &row.Preamble_Count, &row.Var_Cmd_Type, &row.Var_Cmd_Number,
          &row.Cmd_Params, &row.Position, &row.Var_Operation, &row.TimeOut, &row.Mnemonic})
        if (!text->isEmpty())
            return true;
    return false;
}

// Turns the cells of one line into a row, as typing them would; each refused cell is added
// to @p problems.
class Row_Reader {
public:
    // Holds references only, so the record, the texts and the problem list must outlive the
    // reader. Read is used once per record.
    Row_Reader(const project::Csv_Record& record, const lang::String_Table& texts,
               QList<project::Csv_Problem>& problems)
        : record_(record), texts_(texts), problems_(problems) {}

    // Every cell is read even after an earlier one fails, so a single line reports all of its
    // refused cells at once.
    HART_Variable_Row Read() {
        HART_Variable_Row row;
        row.Enable = Check(Col::Col_Enable);
        row.Device_Address = Text(Col::Col_Device_Address);
        row.Preamble_Count = Text(Col::Col_Preamble_Count);
        row.Var_Cmd_Type = Choice(Col::Col_Type);
        row.Var_Cmd_Number = Text(Col::Col_Var_Cmd_Number);
        row.Cmd_Params = Text(Col::Col_Params);
        row.Position = Text(Col::Col_Position);
        row.Swap = Check(Col::Col_Swap);
        row.Conv_Int = Check(Col::Col_Conv_Int);
        row.Var_Operation = Choice(Col::Col_Operations);
        row.TimeOut = Text(Col::Col_TimeOut);
        row.Mnemonic = Text(Col::Col_Mnemonic);
        return row;
    }

private:
    // Indexes fields without a bounds check, so each record must carry one field per title.
    const QString& Field(int grid_column) const { return record_.fields[Csv_Column(grid_column)]; }

    void Fail(int grid_column, const QString& message) {
        problems_ << project::Csv_Problem{record_.line, grid_column, message};
    }

    // Accepts whatever Check_Box_Value accepts. An unreadable cell is logged and then read as
    // unticked, so the row can still be built.
    bool Check(int grid_column) {
        const std::optional<bool> value = project::Check_Box_Value(Field(grid_column));
        if (!value)
            Fail(grid_column, texts_.Text(project::Str_Csv_Not_A_Choice).arg(Field(grid_column)));
        return value.value_or(false);
    }

    // A refused text stays for the validation, which then finds the rest of the row's faults.
    QString Choice(int grid_column) {
        const std::optional<QString> value =
            project::Choice_Value(Field(grid_column), HART_Variables_Model::Choices(grid_column));
        if (!value)
            Fail(grid_column, texts_.Text(project::Str_Csv_Not_A_Choice).arg(Field(grid_column)));
        // On failure the raw text stays in the row so that validation still sees it, although
        // Add_Validation drops a second message for that cell.
        return value.value_or(Field(grid_column));
    }

    // Free text, kept as it stands.
    QString Text(int grid_column) {
        const QString& text = Field(grid_column);
        // The else keeps an overlong cell from also being tested with Unkeepable_Message, so each
        // cell gets at most one problem from the reader.
        if (text.size() > Max_Cell_Characters)
            Fail(grid_column,
                 texts_.Text(Str_Cell_Too_Long)
                     .arg(QString::number(text.size()), QString::number(Max_Cell_Characters)));
        else if (const QString unkeepable = project::Unkeepable_Message(text, texts_);
                 !unkeepable.isEmpty())
            Fail(grid_column, unkeepable);
        return text;
    }

    const project::Csv_Record& record_;
    const lang::String_Table& texts_;
    QList<project::Csv_Problem>& problems_;
};

// Adds the validation's failures, each at the line of its row, unless the cell was refused
// already.
void Add_Validation(const QList<HART_Variable_Row>& rows, const QList<int>& lines,
                    const lang::String_Table& texts, QList<project::Csv_Problem>& problems) {
    // Holds the (line, column) cells that the reader already refused, so that validation cannot
    // add a second message for the same cell.
    const QSet<std::pair<int, int>> refused = project::Problem_Cells(problems);
    for (const project::Table_Failure& failure : Check_HART_Variables_All(rows, texts)) {
        const int line = lines.value(failure.row);
        if (!refused.contains({line, failure.column}))
            problems << project::Csv_Problem{line, failure.column, failure.message};
    }
}

} // namespace

const QStringList& HART_Csv_Titles() {
    static const QStringList titles{
        QStringLiteral("Enable"),         QStringLiteral("Device Address"),
        QStringLiteral("Preamble Count"), QStringLiteral("Type"),
        QStringLiteral("Var/Cmd Number"), QStringLiteral("Params"),
        QStringLiteral("Position"),       QStringLiteral("Swap"),
        QStringLiteral("Conv Int"),       QStringLiteral("Operations"),
        QStringLiteral("TimeOut"),        QStringLiteral("Mnemonic")};
    return titles;
}

QByteArray Export_HART_Csv(const QList<HART_Variable_Row>& rows) {
    QList<QStringList> records{HART_Csv_Titles()};
    // Searches from the end for the last row holding text. With 5 rows and text last at index 2,
    // last sits 2 steps from rbegin, and rend minus last is 5 − 2 = 3, which exports rows 0 to 2.
    // With no text at all, last equals rend and only the header is written.
    const auto last = std::find_if(rows.rbegin(), rows.rend(), Holds_Text);
    const qsizetype count = rows.rend() - last;
    for (qsizetype i = 0; i < count; ++i)
        records << Row_Fields(rows[i]);
    return project::Write_Csv(records);
}

HART_Csv_Import Import_HART_Csv(QByteArrayView bytes, const lang::String_Table& texts) {
    HART_Csv_Import import;
    // The list columns that hold check boxes, given as point-list indices.
    const QList<int> check_columns{Csv_Column(Col::Col_Enable), Csv_Column(Col::Col_Swap),
                                   Csv_Column(Col::Col_Conv_Int)};
    const std::optional<QList<project::Csv_Record>> records = project::Point_List_Records(
        bytes, HART_Csv_Titles(), check_columns, texts, import.problems);
    // Unreadable structure has already been logged into import.problems, and the rows stay empty.
    if (!records)
        return import;
    QList<int> lines; // the line of each table row
    for (const project::Csv_Record& record : *records) {
        // Surplus lines are each reported at grid column 1, the first listed column, and kept out
        // of rows. Their problems refuse the whole list.
        if (import.rows.size() >= HART_Variables_Rows) {
            import.problems << project::Csv_Problem{
                record.line, 1, texts.Text(Str_Too_Many_Rows).arg(HART_Variables_Rows)};
            continue;
        }
        // A row without an address is still appended, so that rows and lines stay aligned and
        // validation sees the full table.
        const HART_Variable_Row row = Row_Reader(record, texts, import.problems).Read();
        // The table is saved only down to its first row without an address.
        if (row.Device_Address.trimmed().isEmpty())
            import.problems << project::Csv_Problem{record.line, Col::Col_Device_Address,
                                                    texts.Text(Str_No_Address)};
        import.rows << row;
        lines << record.line;
    }
    Add_Validation(import.rows, lines, texts, import.problems);
    // Any problem at all refuses the list. The rows are emptied so a caller cannot save part of
    // the table, and the problems are sorted for display.
    if (!import.problems.isEmpty()) {
        import.rows.clear();
        project::Sort_Problems(import.problems);
    }
    return import;
}

QString Export_HART_Csv_File(const QString& hart_variables_path, const QString& csv_path,
                             const lang::String_Table& texts) {
    const HART_Variables_Load load = Load_HART_Variables(hart_variables_path, texts);
    if (load.status == project::Load_Status::Failed)
        return load.error;
    // Never a partial list: rows the grid cannot hold are refused, not dropped.
    if (const QString too_many =
            Too_Many_Rows(hart_variables_path, load.rows.size() + load.dropped_rows, texts);
        !too_many.isEmpty())
        return too_many;
    return project::Save_File_Atomically(csv_path, Export_HART_Csv(load.rows), texts);
}

QString Import_HART_Csv_File(const QString& csv_path, const QString& hart_variables_path,
                             const lang::String_Table& texts,
                             QList<project::Csv_Problem>& problems) {
    // Cleared first, so that a read failure never leaves problems from an earlier call.
    problems.clear();
    QByteArray bytes;
    if (const QString error = project::Read_Csv_File(csv_path, bytes, texts); !error.isEmpty())
        return error;
    HART_Csv_Import import = Import_HART_Csv(bytes, texts);
    if (!import.problems.isEmpty()) {
        problems = import.problems;
        // The refusal message names the file in native separators, and the details go back through
        // problems.
        return texts.Text(Str_Csv_Refused).arg(QDir::toNativeSeparators(csv_path));
    }
    // Reached only when every line passed. The save's own message, or empty, is the result.
    return Save_HART_Variables(hart_variables_path, import.rows, texts);
}

} // namespace hart
