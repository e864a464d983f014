/*
 * Converts both BACnet access tables to and from one CSV point list whose first column names the
 * table and whose other columns follow the grid's fields. Export writes the titles, then each
 * table's rows down to its last row holding text. Import reads each record into the table its
 * first column names, through Row_Reader, which checks each cell as the grid would, then runs the
 * full access validation. Any problem at all empties both tables, so a caller gets either a
 * complete import or a sorted list of problems. The two file functions wrap these for use outside
 * the dialog, loading from or saving to the access file.
 */
#include "bacnet/bacnet_csv.h"

#include "bacnet/bacnet_access_model.h"
#include "bacnet/eng_units.h"
#include "base/numbers.h"
#include "lang/string_table.h"
#include "project/save_file.h"

#include <QDir>

#include <algorithm>

namespace bacnet {

namespace {

constexpr int Str_Too_Many_Rows = 1395;
constexpr int Str_No_Data_Type = 1396;
constexpr int Str_Not_A_Table = 1397;

using Col = BACnet_Access_Model::Column;

// The point list's first column names the table; the grid's columns follow it.
constexpr int Table_Column = 1;
// Maps a grid column to its 1-based CSV column: the Table column takes the place of the row
// number, so Data Type (grid column 1) is CSV column 2, at fields[1].
constexpr int Csv_Column(int grid_column) {
    return grid_column + 1;
}

const QString Read_Name = QStringLiteral("Read");
const QString Write_Name = QStringLiteral("Write");

constexpr std::array<Access_Table, 2> Tables{Access_Table::Read, Access_Table::Write};

size_t Table_Index(Access_Table table) {
    return table == Access_Table::Read ? 0 : 1;
}

// Fields in CSV column order; the first is the table's name, spelled as the import expects it.
QStringList Row_Fields(Access_Table table, const BACnet_Access_Row& row) {
    return {table == Access_Table::Read ? Read_Name : Write_Name,
            row.Data_Type,
            row.Eng_Unit,
            row.Position,
            row.Bit,
            row.Length,
            row.Swap,
            row.SwapWord,
            row.Mnemonic};
}

// A row of a column grid holds data when a cell outside the check boxes holds a text.
bool Holds_Text(const BACnet_Access_Row& row) {
    for (const QString* text :
         {&row.Data_Type, &row.Eng_Unit, &row.Position, &row.Bit, &row.Length, &row.Mnemonic})
        if (!text->trimmed().isEmpty())
            return true;
    return false;
}

// Turns the cells of one line into a row of @p table, as typing them would; each refused
// cell is added to @p problems.
class Row_Reader {
public:
    Row_Reader(const project::Csv_Record& record, Access_Table table,
               const lang::String_Table& texts, QList<project::Csv_Problem>& problems)
        : record_(record), table_(table), texts_(texts), problems_(problems) {}

    // Reads every cell in grid order, so each refused cell adds its own problem instead of reading
    // stopping at the first one.
    BACnet_Access_Row Read() {
        BACnet_Access_Row row;
        row.Data_Type = Choice(Col::Col_Data_Type, Data_Type_Choices(table_));
        row.Eng_Unit = Eng_Unit();
        // Position allows one choice per byte of the data area, Start Bit one per entry of its
        // choice list.
        row.Position = Number_Choice(Col::Col_Position, Data_Area_Bytes);
        row.Bit = Number_Choice(Col::Col_Start_Bit, static_cast<int>(Start_Bit_Choices().size()));
        row.Length = Text(Col::Col_Length);
        row.Swap = Check(Col::Col_Swap);
        row.SwapWord = Check(Col::Col_Swap_Word);
        row.Mnemonic = Text(Col::Col_Mnemonic);
        return row;
    }

private:
    // Csv_Column(c) - 1 is the 0-based field of grid column c, which is c itself.
    const QString& Field(int grid_column) const {
        return record_.fields[Csv_Column(grid_column) - 1];
    }

    // Each problem carries the record's line and the 1-based CSV column.
    void Fail(int grid_column, const QString& message) {
        problems_ << project::Csv_Problem{record_.line, Csv_Column(grid_column), message};
    }

    void Not_A_Choice(int grid_column) {
        Fail(grid_column, texts_.Text(project::Str_Csv_Not_A_Choice).arg(Field(grid_column)));
    }

    // An unknown choice is reported, and the raw text is kept in the row.
    QString Choice(int grid_column, const QStringList& choices) {
        const std::optional<QString> value = project::Choice_Value(Field(grid_column), choices);
        if (!value)
            Not_A_Choice(grid_column);
        return value.value_or(Field(grid_column));
    }

    // A drop-down of "0" .. count - 1, read without going through its texts (one per byte of the
    // data area). A refused text stays for the validation, which then finds the rest of the row's
    // faults.
    QString Number_Choice(int grid_column, int count) {
        // Accepts empty text or a plain decimal in 0 .. count - 1 written as QString::number
        // would: with count 8, " 3 " gives "3", while "03", "-1" and "8" are refused.
        const QString value = Field(grid_column).trimmed();
        const std::optional<qint64> number = base::Parse_Decimal(value);
        if (value.isEmpty() ||
            (number && *number >= 0 && *number < count && QString::number(*number) == value))
            return value;
        Not_A_Choice(grid_column);
        return Field(grid_column);
    }

    // The grid keeps "Y", "N" or the empty text of a box never set.
    QString Check(int grid_column) {
        // An empty cell stays empty; a text that Check_Box_Value cannot read is reported and
        // stored as "N".
        const QString& text = Field(grid_column);
        if (text.trimmed().isEmpty())
            return {};
        const std::optional<bool> value = project::Check_Box_Value(text);
        if (!value)
            Not_A_Choice(grid_column);
        return value.value_or(false) ? QStringLiteral("Y") : QStringLiteral("N");
    }

    // The number, also when the list holds it as the grid shows it ("62 degrees-Celsius").
    QString Eng_Unit() {
        // Goes through Text, so the whole cell is checked before anything else. Only a text whose
        // first word, shown as a unit, gives back the whole trimmed text is cut to that word; any
        // other text is kept untrimmed.
        const QString text = Text(Col::Col_Eng_Unit);
        const QString trimmed = text.trimmed();
        const qsizetype blank = trimmed.indexOf(u' ');
        if (blank > 0 && Unit_Display(trimmed.left(blank)) == trimmed)
            return trimmed.left(blank);
        return text;
    }

    // Free text, kept as it stands.
    QString Text(int grid_column) {
        const QString& text = Field(grid_column);
        if (const QString unkeepable = project::Unkeepable_Message(text, texts_);
            !unkeepable.isEmpty())
            Fail(grid_column, unkeepable);
        return text;
    }

    const project::Csv_Record& record_;
    const Access_Table table_;
    const lang::String_Table& texts_;
    QList<project::Csv_Problem>& problems_;
};

// Adds the validation's failures, each at the line of its row, unless the cell was refused
// already.
void Add_Validation(const BACnet_Csv_Import& import, const std::array<QList<int>, 2>& lines,
                    bool desc_lenght, const lang::String_Table& texts,
                    QList<project::Csv_Problem>& problems) {
    // Cells already refused while reading keep only that first problem.
    const QSet<std::pair<int, int>> refused = project::Problem_Cells(problems);
    for (const Access_Failure& failure :
         Check_BACnet_Access_All(import.tables[0], import.tables[1], desc_lenght, texts)) {
        // Maps the failure's row back to the line it came from, through the list built in step
        // with each table's rows.
        const int line = lines[Table_Index(failure.table)].value(failure.cell.row);
        const int column = Csv_Column(failure.cell.column);
        if (!refused.contains({line, column}))
            problems << project::Csv_Problem{line, column, failure.cell.message};
    }
}

} // namespace

// The same titles head an exported list and are passed to Point_List_Records on import.
const QStringList& BACnet_Csv_Titles() {
    static const QStringList titles{
        QStringLiteral("Table"),    QStringLiteral("Data Type"), QStringLiteral("Eng. Unit"),
        QStringLiteral("Position"), QStringLiteral("Start Bit"), QStringLiteral("Length"),
        QStringLiteral("Swap"),     QStringLiteral("Swap Word"), QStringLiteral("Mnemonic")};
    return titles;
}

QByteArray Export_BACnet_Csv(const QList<BACnet_Access_Row>& read_rows,
                             const QList<BACnet_Access_Row>& write_rows) {
    // Rows below a table's last row holding text are left out; empty rows above it stay, so row
    // positions survive. find_if on the reversed list finds that last row and rend minus it is the
    // count: with text last in row index 4 the count is 5, with no text at all it is 0.
    QList<QStringList> records{BACnet_Csv_Titles()};
    for (const Access_Table table : Tables) {
        const QList<BACnet_Access_Row>& rows = table == Access_Table::Read ? read_rows : write_rows;
        const auto last = std::find_if(rows.rbegin(), rows.rend(), Holds_Text);
        const qsizetype count = rows.rend() - last;
        for (qsizetype i = 0; i < count; ++i)
            records << Row_Fields(table, rows[i]);
    }
    return project::Write_Csv(records);
}

BACnet_Csv_Import Import_BACnet_Csv(QByteArrayView bytes, bool desc_lenght,
                                    const lang::String_Table& texts) {
    BACnet_Csv_Import import;
    // These are 0-based field indices: the Table column and the two check-box columns.
    const QList<int> ignored{Table_Column - 1, Csv_Column(Col::Col_Swap) - 1,
                             Csv_Column(Col::Col_Swap_Word) - 1};
    const std::optional<QList<project::Csv_Record>> records =
        project::Point_List_Records(bytes, BACnet_Csv_Titles(), ignored, texts, import.problems);
    // No records means the list itself was refused; its problems are already in import.problems.
    if (!records)
        return import;
    const int table_rows = Table_Rows(desc_lenght);
    std::array<QList<int>, 2> lines; // the line of each row, per table
    for (const project::Csv_Record& record : *records) {
        // An empty or unknown table name refuses the whole line.
        const std::optional<QString> name =
            project::Choice_Value(record.fields[Table_Column - 1], {Read_Name, Write_Name});
        if (!name || name->isEmpty()) {
            import.problems << project::Csv_Problem{
                record.line, Table_Column,
                texts.Text(Str_Not_A_Table).arg(record.fields[Table_Column - 1])};
            continue;
        }
        const Access_Table table = *name == Read_Name ? Access_Table::Read : Access_Table::Write;
        QList<BACnet_Access_Row>& rows = import.tables[Table_Index(table)];
        // Lines past the grid's row count are refused, not dropped.
        if (rows.size() >= table_rows) {
            import.problems << project::Csv_Problem{record.line, Table_Column,
                                                    texts.Text(Str_Too_Many_Rows).arg(table_rows)};
            continue;
        }
        const BACnet_Access_Row row = Row_Reader(record, table, texts, import.problems).Read();
        // A table is saved only down to its first row without a Data Type.
        if (!row.In_Use())
            import.problems << project::Csv_Problem{record.line, Csv_Column(Col::Col_Data_Type),
                                                    texts.Text(Str_No_Data_Type)};
        // The row is kept even when refused, so lines stays aligned with rows and validation still
        // sees the rest of the table.
        rows << row;
        lines[Table_Index(table)] << record.line;
    }
    // Validation runs even after reading problems, adding only those of cells not refused already.
    Add_Validation(import, lines, desc_lenght, texts, import.problems);
    // Any problem at all clears both tables, so a caller never takes part of a list; the problems
    // are sorted for display.
    if (!import.problems.isEmpty()) {
        import.tables = {};
        project::Sort_Problems(import.problems);
    }
    return import;
}

QString Export_BACnet_Csv_File(const QString& par_gen_path, const QString& bacnet_slave_path,
                               const QString& csv_path, const lang::String_Table& texts) {
    // The grid's row count for the project's description length bounds both tables.
    const int table_rows = Table_Rows(Read_Desc_Lenght(par_gen_path));
    const BACnet_Access_Load load = Load_BACnet_Access(bacnet_slave_path, table_rows, texts);
    if (load.status == project::Load_Status::Failed)
        return load.error;
    // Never a partial list: rows the grid cannot hold are refused, not dropped.
    for (const Access_Table table : Tables)
        if (load.dropped_rows[Table_Index(table)] > 0)
            return QStringLiteral("%1: %2: %3")
                .arg(QDir::toNativeSeparators(bacnet_slave_path),
                     QLatin1String(Table_Element(table)),
                     texts.Text(Str_Too_Many_Rows).arg(table_rows));
    // A failed load or an over-full table returns its message without writing; otherwise the
    // result of Save_File_Atomically is returned.
    return project::Save_File_Atomically(csv_path,
                                         Export_BACnet_Csv(load.tables[0], load.tables[1]), texts);
}

QString Import_BACnet_Csv_File(const QString& csv_path, const QString& par_gen_path,
                               const QString& bacnet_slave_path, const lang::String_Table& texts,
                               QList<project::Csv_Problem>& problems) {
    // Cleared first, so problems holds only this call's problems.
    problems.clear();
    QByteArray bytes;
    if (const QString error = project::Read_Csv_File(csv_path, bytes, texts); !error.isEmpty())
        return error;
    const BACnet_Csv_Import import =
        Import_BACnet_Csv(bytes, Read_Desc_Lenght(par_gen_path), texts);
    // A refused list gives one summary message with the file's native path, the details in
    // problems, and leaves the access file unwritten.
    if (!import.problems.isEmpty()) {
        problems = import.problems;
        return texts.Text(Str_Csv_Refused).arg(QDir::toNativeSeparators(csv_path));
    }
    // Both tables are saved only after the whole list has passed.
    return Save_BACnet_Access(bacnet_slave_path, import.tables[0], import.tables[1], texts);
}

} // namespace bacnet
