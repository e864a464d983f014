/*
 * Finds text in the attached table grids of one dialog and runs the small find box. Find_Next
 * walks cells in reading order from the current cell, through the later grids and round to the
 * start; Find_Again and the box's button both call it. The box is built on first show and reused,
 * and find_grid_ is where the next search starts.
 */
#include "sheet/sheet_find.h"

#include "lang/string_table.h"
#include "project/user_prompt.h"
#include "sheet/sheet_cells.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace sheet {

namespace {

// Keys into the String_Table for the box's title and button, and for the not-found message.
constexpr int Str_Find = 1196;
constexpr int Str_Not_Found = 1199;

} // namespace

Sheet_Find::Sheet_Find(const lang::String_Table& texts, project::User_Prompt& prompt,
                       QWidget* dialog)
    : texts_(texts), prompt_(prompt), dialog_(dialog) {}

void Sheet_Find::Attach(QTableView* grid) {
    grids_ << grid;
}

bool Sheet_Find::Find_Next(QTableView* grid, const QString& text) {
    // A grid that was never attached, or empty text, returns false without telling the user.
    const int start = int(grids_.indexOf(grid));
    if (start < 0 || text.isEmpty())
        return false;
    // Columns before the data columns and check boxes are never matched; a cell matches on its
    // shown or its edited text.
    const auto holds = [&text](const QModelIndex& cell) {
        if (cell.column() < First_Data_Column || Is_Check_Cell(cell))
            return false;
        return cell.data(Qt::DisplayRole).toString().contains(text, Qt::CaseInsensitive) ||
               cell.data(Qt::EditRole).toString().contains(text, Qt::CaseInsensitive);
    };
    // Cells in reading order: after the current cell of the start grid, the other grids, then
    // the start grid again from its top down to the current cell.
    const QModelIndex current = grid->currentIndex();
    const int columns = grid->model()->columnCount();
    // Flat position of the current cell: with 5 columns, cell (2,3) gives 13, so the first pass
    // starts at 14. With no current cell it is -1 and the search starts at 0.
    const int from = current.isValid() ? current.row() * columns + current.column() : -1;
    const int count_grids = int(grids_.size());
    // Runs one pass more than there are grids: the last pass is the start grid again, from its
    // top.
    for (int pass = 0; pass <= count_grids; ++pass) {
        QTableView* searched = grids_[(start + pass) % count_grids];
        // The QPointer is null once its grid is destroyed.
        if (!searched)
            continue;
        const QAbstractItemModel& model = *searched->model();
        const int count = model.rowCount() * model.columnCount();
        const int first = pass == 0 ? from + 1 : 0;
        // When from is -1, the first pass already covered the whole grid, so the last pass scans
        // nothing.
        const int last = pass == count_grids ? std::min(from, count - 1) : count - 1;
        for (int at = first; at <= last; ++at) {
            const QModelIndex cell =
                model.index(at / model.columnCount(), at % model.columnCount());
            if (!holds(cell))
                continue;
            // The next button click searches on from this grid.
            find_grid_ = searched;
            Go_To_Cell(*searched, cell.row(), cell.column());
            return true;
        }
    }
    prompt_.Information(texts_.Text(Str_Not_Found).arg(text));
    return false;
}

void Sheet_Find::Find_Again(QTableView* grid) {
    if (find_edit_ && !find_edit_->text().isEmpty())
        Find_Next(grid, find_edit_->text());
    else
        Show_Find(grid);
}

void Sheet_Find::Show_Find(QTableView* grid) {
    find_grid_ = grid;
    if (!find_box_) {
        find_box_ = new QDialog(dialog_, Qt::Tool);
        find_box_->setObjectName(QStringLiteral("Find_Box"));
        find_edit_ = new QLineEdit(find_box_);
        find_edit_->setObjectName(QStringLiteral("E_Find"));
        find_button_ = new QPushButton(find_box_);
        find_button_->setObjectName(QStringLiteral("Btn_Find"));
        find_button_->setDefault(true);
        auto* layout = new QHBoxLayout(find_box_);
        layout->addWidget(find_edit_, 1);
        layout->addWidget(find_button_);
        connect(find_button_, &QPushButton::clicked, this,
                [this] { Find_Next(find_grid_, find_edit_->text()); });
    }
    find_box_->setWindowTitle(texts_.Text(Str_Find));
    find_button_->setText(texts_.Text(Str_Find));
    find_edit_->selectAll();
    find_box_->show();
    find_box_->raise();
    find_box_->activateWindow();
    find_edit_->setFocus();
}

} // namespace sheet
