/*
 * Holds small helpers the sheet classes share over QTableView grids: which cells count as check
 * boxes or read-only, closing an open editor, and jumping to a cell.
 */
#include "sheet/sheet_cells.h"

#include "project/grid_roles.h"

#include <QItemSelectionModel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>

namespace sheet {

namespace {

// Shows the tab page, of every tab widget around it, that holds @p widget.
void Bring_Into_View(QWidget* widget) {
    // Each widget whose parent is a stacked widget is a page of it, and a tab widget's stack is
    // turned through the tab widget so its tab bar follows.
    for (QWidget* child = widget; child; child = child->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(child);
        else
            stack->setCurrentWidget(child);
    }
}

} // namespace

bool Is_Check_Cell(const QModelIndex& cell) {
    return cell.flags().testFlag(Qt::ItemIsUserCheckable);
}

bool Is_Read_Only(const QModelIndex& cell) {
    // Row-number cells are always read-only, and the role overrides the flags.
    if (cell.column() < First_Data_Column || cell.data(project::Read_Only_Role).toBool())
        return true;
    // Check boxes are written through their check state, so they count as writable without
    // ItemIsEditable.
    return !cell.flags().testFlag(Qt::ItemIsEditable) && !Is_Check_Cell(cell);
}

void Close_Editor(QTableView& grid) {
    // Focus moves only when a widget is open in the current cell.
    if (grid.indexWidget(grid.currentIndex()))
        grid.setFocus();
}

void Go_To_Cell(QTableView& grid, int row, int column) {
    const QModelIndex cell = grid.model()->index(row, column);
    Bring_Into_View(&grid);
    grid.selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    grid.scrollTo(cell);
}

} // namespace sheet
