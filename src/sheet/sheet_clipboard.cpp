#include "sheet/sheet_clipboard.h"

#include "lang/string_table.h"
#include "project/grid_roles.h"
#include "project/user_prompt.h"
#include "sheet/grid_delegate.h"
#include "sheet/sheet_cells.h"
#include "sheet/sheet_history.h"
#include "sheet/sheet_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QSet>
#include <QTableView>

#include <algorithm>
#include <optional>

namespace sheet {

namespace {

constexpr int Str_Not_One_Block = 1185;
constexpr int Str_Cells_Left_Alone = 1188;
constexpr int Str_Block_Does_Not_Fit = 1197;
constexpr int Str_Cells_Refused = 1198;

// A paste's message lists this many cells at most.
constexpr int Listed_Refusals = 20;

// What a check box takes from a spreadsheet: Y/N, 1/0, true/false, x or nothing.
std::optional<bool> Check_Value(const QString& text) {
    const QString value = text.trimmed().toLower();
    if (value == u"y" || value == u"1" || value == u"true" || value == u"x")
        return true;
    if (value.isEmpty() || value == u"n" || value == u"0" || value == u"false")
        return false;
    return std::nullopt;
}

// Choices by their text in any case, for the cells of one column.
QHash<QString, QString> Choices_By_Text(const QStringList& choices) {
    QHash<QString, QString> by_text;
    for (const QString& choice : choices)
        by_text.insert(choice.toLower(), choice);
    return by_text;
}

struct Block {
    int top = -1;
    int left = -1;
    int bottom = -1;
    int right = -1;
    bool Empty() const { return top < 0; }
};

// The rectangle around the selected data cells; the current cell when none is selected.
Block Selected_Block(const QTableView& grid) {
    QModelIndexList cells = grid.selectionModel()->selectedIndexes();
    if (cells.isEmpty() && grid.currentIndex().isValid())
        cells << grid.currentIndex();
    Block block;
    for (const QModelIndex& cell : cells) {
        if (cell.column() < First_Data_Column)
            continue;
        if (block.Empty()) {
            block = {cell.row(), cell.column(), cell.row(), cell.column()};
            continue;
        }
        block.top = std::min(block.top, cell.row());
        block.left = std::min(block.left, cell.column());
        block.bottom = std::max(block.bottom, cell.row());
        block.right = std::max(block.right, cell.column());
    }
    return block;
}

// True when the selected data cells fill their rectangle (or only the current cell stands for
// the selection): cells picked one by one with Ctrl, leaving gaps, are no block to copy, or the
// cells in the gaps would go along and be pasted over others.
bool Fills_Block(const QTableView& grid, const Block& block) {
    QSet<std::pair<int, int>> cells;
    for (const QModelIndex& cell : grid.selectionModel()->selectedIndexes())
        if (cell.column() >= First_Data_Column)
            cells.insert({cell.row(), cell.column()});
    return cells.isEmpty() ||
           cells.size() == qsizetype(block.bottom - block.top + 1) * (block.right - block.left + 1);
}

// The rows of which every data cell is among @p cells.
QSet<int> Whole_Rows(const QAbstractItemModel& model, const QModelIndexList& cells) {
    QHash<int, int> selected;
    for (const QModelIndex& cell : cells)
        if (cell.column() >= First_Data_Column)
            ++selected[cell.row()];
    QSet<int> rows;
    for (auto row = selected.cbegin(); row != selected.cend(); ++row)
        if (row.value() == model.columnCount() - First_Data_Column)
            rows.insert(row.key());
    return rows;
}

// The state a string-grid check box takes when its cell is emptied: that of an empty row.
Qt::CheckState Empty_Check_State(const QModelIndex& cell) {
    const QVariant state = cell.data(project::Empty_Check_Role);
    return state.isValid() ? Qt::CheckState(state.toInt()) : Qt::Unchecked;
}

// Lines naming cells, one a line, the first Listed_Refusals of them.
QString Listed(const QStringList& cells) {
    QStringList lines = cells.mid(0, Listed_Refusals);
    if (lines.size() < cells.size())
        lines << QStringLiteral("...");
    return lines.join(u'\n');
}

QString Column_Title(const QAbstractItemModel& model, int column) {
    return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

} // namespace

void Sheet_Clipboard::Attach(QTableView* grid, project::Grid_Kind kind) {
    sheets_ << Sheet{grid, grid->model(), kind};
}

const Sheet_Clipboard::Sheet* Sheet_Clipboard::Sheet_Of(const QTableView* grid) const {
    for (const Sheet& sheet : sheets_)
        if (sheet.grid == grid)
            return &sheet;
    return nullptr;
}

QString Sheet_Clipboard::Cell_Text(const Sheet& sheet, const QModelIndex& cell) const {
    if (Is_Check_Cell(cell) && sheet.kind == project::Grid_Kind::String_Grid)
        return cell.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("Y")
                                                                    : QStringLiteral("N");
    return cell.data(Qt::EditRole).toString();
}

void Sheet_Clipboard::Copy(QTableView* grid) {
    const Sheet* sheet = Sheet_Of(grid);
    const Block block = sheet ? Selected_Block(*grid) : Block();
    if (block.Empty())
        return;
    if (!Fills_Block(*grid, block)) {
        prompt_.Warning(texts_.Text(Str_Not_One_Block));
        return;
    }
    QList<QStringList> rows;
    for (int row = block.top; row <= block.bottom; ++row) {
        QStringList cells;
        for (int column = block.left; column <= block.right; ++column)
            cells << Cell_Text(*sheet, grid->model()->index(row, column));
        rows << cells;
    }
    QGuiApplication::clipboard()->setText(Sheet_Text(rows));
}

bool Sheet_Clipboard::Paste(QTableView* grid) {
    return Paste_Text(grid, QGuiApplication::clipboard()->text());
}

bool Sheet_Clipboard::Holds_Already(const Sheet& sheet, const QModelIndex& cell,
                                    const QString& text) const {
    if (Is_Check_Cell(cell) && sheet.kind == project::Grid_Kind::String_Grid)
        return Check_Value(text) == (cell.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    if (Is_Check_Cell(cell))
        return Check_Value(text) == Check_Value(cell.data(Qt::EditRole).toString());
    return cell.data(Qt::EditRole).toString() == text;
}

Sheet_Clipboard::Cell_Write
Sheet_Clipboard::Write_Cell(const Sheet& sheet, const QModelIndex& cell, const QString& text,
                            QHash<int, QHash<QString, QString>>& choices) {
    if (Is_Read_Only(cell)) // skipped, as typing cannot reach it
        return Holds_Already(sheet, cell, text) ? Cell_Write::Written : Cell_Write::Left_Alone;
    QAbstractItemModel& model = *sheet.model;
    if (Is_Check_Cell(cell)) {
        const std::optional<bool> checked = Check_Value(text);
        if (!checked)
            return Cell_Write::Refused;
        if (sheet.kind == project::Grid_Kind::String_Grid)
            model.setData(cell, *checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        else // nothing stays "never set", as an inserted row holds it
            model.setData(cell,
                          text.trimmed().isEmpty() ? QString()
                          : *checked               ? QStringLiteral("Y")
                                                   : QStringLiteral("N"),
                          Qt::EditRole);
        return Cell_Write::Written;
    }
    if (!choices.contains(cell.column()))
        choices.insert(cell.column(),
                       Choices_By_Text(cell.data(project::Choices_Role).toStringList()));
    const QHash<QString, QString>& by_text = choices[cell.column()];
    if (by_text.isEmpty() || text.trimmed().isEmpty()) {
        model.setData(cell, by_text.isEmpty() ? text : QString(), Qt::EditRole);
        return Cell_Write::Written;
    }
    const auto choice = by_text.constFind(text.trimmed().toLower());
    if (choice == by_text.constEnd())
        return Cell_Write::Refused;
    model.setData(cell, *choice, Qt::EditRole);
    // What follows a choice made in the drop-down follows it here too.
    if (auto* delegate = qobject_cast<Grid_Delegate*>(sheet.grid->itemDelegate());
        delegate && delegate->Choice_Made)
        delegate->Choice_Made(model, cell);
    return Cell_Write::Written;
}

bool Sheet_Clipboard::Paste_Text(QTableView* grid, const QString& text) {
    const Sheet* sheet = Sheet_Of(grid);
    const QList<QStringList> block = Parse_Sheet_Text(text);
    if (!sheet || block.isEmpty())
        return false;
    Close_Editor(*grid);
    QAbstractItemModel& model = *sheet->model;
    // One value pasted over several selected cells goes into each of them.
    QModelIndexList targets = grid->selectionModel()->selectedIndexes();
    targets.removeIf([](const QModelIndex& cell) { return cell.column() < First_Data_Column; });
    const bool fill = block.size() == 1 && block[0].size() == 1 && targets.size() > 1;
    int width = 0;
    for (const QStringList& row : block)
        width = std::max(width, int(row.size()));
    const QModelIndex current = grid->currentIndex();
    const int top = current.isValid() ? current.row() : 0;
    const int left = std::max(First_Data_Column, current.isValid() ? current.column() : 0);
    if (!fill && (top + block.size() > model.rowCount() || left + width > model.columnCount())) {
        prompt_.Error(texts_.Text(Str_Block_Does_Not_Fit)
                          .arg(QString::number(block.size()), QString::number(width),
                               QString::number(top + 1), Column_Title(model, left)));
        return false;
    }
    QList<std::pair<QModelIndex, QString>> writes;
    if (fill) {
        std::sort(targets.begin(), targets.end());
        for (const QModelIndex& cell : targets)
            writes.append({cell, block[0][0]});
    } else {
        for (int row = 0; row < block.size(); ++row)
            for (int column = 0; column < block[row].size(); ++column)
                writes.append({model.index(top + row, left + column), block[row][column]});
    }

    history_.Commit(); // earlier edits stay a step of their own
    QStringList refused;
    QStringList left_alone;
    QHash<int, QHash<QString, QString>> choices;
    // Cell by cell in reading order, as typed: a Type pasted before its row's other cells
    // decides which of them are read-only.
    for (const auto& [cell, value] : writes) {
        const Cell_Write written = Write_Cell(*sheet, cell, value, choices);
        if (written == Cell_Write::Written)
            continue;
        (written == Cell_Write::Refused ? refused : left_alone)
            << QStringLiteral("%1, %2: \"%3\"")
                   .arg(QString::number(cell.row() + 1), Column_Title(model, cell.column()), value);
    }
    if (!refused.isEmpty()) {
        history_.Revert(grid); // all or nothing
        prompt_.Error(texts_.Text(Str_Cells_Refused) + u'\n' + Listed(refused));
        return false;
    }
    history_.Commit();
    if (!left_alone.isEmpty())
        prompt_.Information(texts_.Text(Str_Cells_Left_Alone) + u'\n' + Listed(left_alone));
    if (!fill)
        grid->selectionModel()->select(
            QItemSelection(model.index(top, left),
                           model.index(top + int(block.size()) - 1, left + width - 1)),
            QItemSelectionModel::ClearAndSelect);
    return true;
}

void Sheet_Clipboard::Clear(QTableView* grid) {
    const Sheet* sheet = Sheet_Of(grid);
    if (!sheet)
        return;
    Close_Editor(*grid);
    QModelIndexList cells = grid->selectionModel()->selectedIndexes();
    if (cells.isEmpty() && grid->currentIndex().isValid())
        cells << grid->currentIndex();
    // The cells the user could edit when pressing Delete: emptying a Type on the way must
    // not change which of them are cleared. A row selected whole becomes an empty row, also
    // in the cells its Type keeps read-only: what they hold would be saved with the row.
    const QSet<int> whole_rows = Whole_Rows(*sheet->model, cells);
    cells.removeIf([&whole_rows](const QModelIndex& cell) {
        return cell.column() < First_Data_Column ||
               (!whole_rows.contains(cell.row()) && Is_Read_Only(cell));
    });
    history_.Commit();
    for (const QModelIndex& cell : cells) {
        if (Is_Check_Cell(cell) && sheet->kind == project::Grid_Kind::String_Grid)
            sheet->model->setData(cell, Empty_Check_State(cell), Qt::CheckStateRole);
        else
            sheet->model->setData(cell, QString(), Qt::EditRole);
    }
    history_.Commit();
}

} // namespace sheet
