/*
 * Implements the row operations shared by the table editors on a Qt model laid out as the
 * converter's table: column 0 shows row numbers and data starts at column 1. Del_Row and Ins_Row
 * shift rows by copying cell contents, never by removing or inserting model rows, so the row count
 * stays fixed and one row's content is emptied or lost. Insert_Row and Paste_Row wrap them with
 * checks and prompts. Each cell goes through Text/Set_Text or, for a string-grid check box,
 * Checked/Set_Checked, as Uses_Check_State decides per cell. Find_Table_End, Row_Error,
 * First_Control_Character and Jump_Target are standalone helpers for validation and Enter.
 */
#include "project/table_rows.h"

#include "lang/string_table.h"
#include "project/user_prompt.h"

namespace project {

namespace {

constexpr int First_Data_Column = 1;
// Column 1, the first data column, is also the only check box a preset empty row keeps checked.
constexpr int Preset_Column = 1;

int Last_Column(const Table_Grid& grid) {
    return grid.model.columnCount() - 1;
}

int Data_Column_Count(const Table_Grid& grid) {
    return grid.model.columnCount() - First_Data_Column;
}

QModelIndex Cell(const Table_Grid& grid, int row, int column) {
    return grid.model.index(row, column);
}

bool Has_Check_Box(const Table_Grid& grid, int row, int column) {
    return grid.model.flags(Cell(grid, row, column)).testFlag(Qt::ItemIsUserCheckable);
}

// A string-grid check-box cell is read and written through its state, every other cell
// through its text.
bool Uses_Check_State(const Table_Grid& grid, int row, int column) {
    return grid.kind == Grid_Kind::String_Grid && Has_Check_Box(grid, row, column);
}

QString Text(const Table_Grid& grid, int row, int column) {
    return grid.model.data(Cell(grid, row, column), Qt::EditRole).toString();
}

void Set_Text(Table_Grid& grid, int row, int column, const QString& text) {
    grid.model.setData(Cell(grid, row, column), text, Qt::EditRole);
}

bool Checked(const Table_Grid& grid, int row, int column) {
    // The state is compared as an int; a cell without a state gives an invalid QVariant, read as 0
    // and so unchecked.
    return grid.model.data(Cell(grid, row, column), Qt::CheckStateRole).toInt() == Qt::Checked;
}

void Set_Checked(Table_Grid& grid, int row, int column, bool checked) {
    grid.model.setData(Cell(grid, row, column), checked ? Qt::Checked : Qt::Unchecked,
                       Qt::CheckStateRole);
}

// Per cell: a string-grid check box follows the source's state when the source carries one,
// otherwise the source's text is copied.
void Copy_Row_Contents(Table_Grid& grid, int from, int to) {
    for (int column = First_Data_Column; column <= Last_Column(grid); ++column) {
        if (Uses_Check_State(grid, from, column))
            Set_Checked(grid, to, column, Checked(grid, from, column));
        else
            Set_Text(grid, to, column, Text(grid, from, column));
    }
}

void Empty_Row(Table_Grid& grid, int row, bool preset) {
    for (int column = First_Data_Column; column <= Last_Column(grid); ++column) {
        if (Uses_Check_State(grid, row, column))
            Set_Checked(grid, row, column, preset && column == Preset_Column);
        else
            Set_Text(grid, row, column, QString());
    }
}

bool Valid_Row(const Table_Grid& grid, int row) {
    return row >= 0 && row < grid.model.rowCount();
}

} // namespace

void Del_Row(Table_Grid grid, int row, bool preset) {
    if (!Valid_Row(grid, row))
        return;
    const int last = grid.model.rowCount() - 1;
    // Copying top-down reads row k+1 before it is overwritten. Example with rows 0..4 and row 1:
    // rows 2, 3 and 4 move to 1, 2 and 3, then row 4 is emptied.
    for (int k = row; k < last; ++k)
        Copy_Row_Contents(grid, k + 1, k);
    // When row is the last row the loop does nothing and only that row is emptied.
    Empty_Row(grid, last, preset);
}

void Ins_Row(Table_Grid grid, int row, bool preset) {
    if (!Valid_Row(grid, row))
        return;
    const int last = grid.model.rowCount() - 1;
    // Bottom-up, so each row is copied before the row above overwrites it; the last row's old
    // content is overwritten first and lost.
    for (int k = last - 1; k >= row; --k)
        Copy_Row_Contents(grid, k, k + 1);
    Empty_Row(grid, row, preset);
}

bool Insert_Row(Table_Grid grid, int row, bool preset, const lang::String_Table& texts,
                User_Prompt& prompt) {
    if (!Valid_Row(grid, row))
        return false;
    const int last = grid.model.rowCount() - 1;
    // Ins_Row would drop the last row's content, so the insert is refused while that row holds
    // text; check boxes alone do not count.
    if (Row_In_Use(grid, last)) {
        // The message names the table row, counted from 1.
        prompt.Error(texts.Text(Str_Insert_Loses_Last_Row).arg(last + 1));
        return false;
    }
    Ins_Row(grid, row, preset);
    return true;
}

void Copy_Row(Table_Grid grid, int row, Row_Clipboard& clipboard) {
    if (!Valid_Row(grid, row))
        return;
    // The old row is dropped first; Texts and Checks then grow together, one entry per data
    // column.
    clipboard.Clear();
    for (int column = First_Data_Column; column <= Last_Column(grid); ++column) {
        const bool check_state = Uses_Check_State(grid, row, column);
        if (check_state)
            clipboard.Texts << (Checked(grid, row, column) ? QStringLiteral("Y")
                                                           : QStringLiteral("N"));
        else
            clipboard.Texts << Text(grid, row, column);
        clipboard.Checks << check_state;
    }
}

bool Row_In_Use(Table_Grid grid, int row) {
    for (int column = First_Data_Column; column <= Last_Column(grid); ++column) {
        // Check boxes never make a row used, so a row with only a ticked box counts as empty.
        if (Has_Check_Box(grid, row, column))
            continue;
        const QString text = Text(grid, row, column);
        const bool used =
            grid.kind == Grid_Kind::Column_Grid ? !text.trimmed().isEmpty() : !text.isEmpty();
        if (used)
            return true;
    }
    return false;
}

bool Paste_Row(Table_Grid grid, int row, bool copied, const Row_Clipboard& clipboard,
               const lang::String_Table& texts, User_Prompt& prompt) {
    if (!copied) {
        prompt.Error(texts.Text(Str_Copy_Before_Paste));
        return false;
    }
    // The clipboard is shared by every table editor, so a row copied from a table with another
    // number of data columns is refused here.
    if (clipboard.Texts.size() != Data_Column_Count(grid) || !Valid_Row(grid, row)) {
        prompt.Error(texts.Text(Str_Copy_Values_Error));
        return false;
    }
    if (Row_In_Use(grid, row) && !prompt.Ask_Yes_No(texts.Text(Str_Row_Already_Used)))
        return false;
    for (int column = First_Data_Column; column <= Last_Column(grid); ++column) {
        const int index = column - First_Data_Column;
        const QString& text = clipboard.Texts[index];
        // Checks applies only in a string grid; pasted into a column grid, "Y"/"N" is written as
        // text, the form a column grid's check-box column holds.
        const bool marked = grid.kind == Grid_Kind::String_Grid &&
                            index < clipboard.Checks.size() && clipboard.Checks[index];
        if (marked)
            Set_Checked(grid, row, column, text == QLatin1String("Y"));
        else
            Set_Text(grid, row, column, text);
    }
    return true;
}

Table_End Find_Table_End(int row_count, const std::function<bool(int)>& ends_table,
                         const std::function<bool(int)>& holds_data) {
    Table_End end;
    for (int row = 0; row < row_count; ++row) {
        // Rows before the end row are tested only with ends_table and rows after it only with
        // holds_data; the end row itself is never counted. Example: for 8 rows with ends_table
        // true at row 3 and holds_data true at rows 5 and 7, the result is end_row 3, rows_beyond
        // 2.
        if (end.end_row < 0) {
            if (ends_table(row))
                end.end_row = row;
        } else if (holds_data(row)) {
            ++end.rows_beyond;
        }
    }
    return end;
}

QString Row_Error(const QString& error_row_text, int table_row, const QString& check_text) {
    // Plain concatenation: the caller's texts carry any spaces between the parts.
    return error_row_text + QString::number(table_row) + check_text;
}

std::optional<QString> First_Control_Character(const QString& text) {
    for (const QChar c : text) {
        // Printable ASCII, most of any text, is never a control character: not asked.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            continue;
        // Each UTF-16 unit is checked on its own; Other_Control covers the C0 controls, DEL and
        // the C1 controls. The code is upper-case hex padded to four digits, so a tab gives
        // "0009".
        if (c.category() == QChar::Other_Control)
            return QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    }
    return std::nullopt;
}

bool Jump_Target(int row, int column, int row_count, int column_count, int& next_row,
                 int& next_column) {
    // Column 0 holds the row numbers, so Enter there does not move.
    if (column < First_Data_Column || column >= column_count || row < 0 || row >= row_count)
        return false;
    if (column < column_count - 1) {
        next_row = row;
        next_column = column + 1;
    } else {
        // Example: in a 10-row, 5-column grid, cell (3,4) moves to (4,1) and cell (9,4) wraps to
        // (0,1).
        next_row = row + 1 < row_count ? row + 1 : 0;
        next_column = First_Data_Column;
    }
    return true;
}

} // namespace project
