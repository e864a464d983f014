#include "sheet/sheet_actions.h"

#include "lang/string_table.h"
#include "project/grid_roles.h"
#include "project/row_snapshots.h"
#include "project/user_prompt.h"
#include "sheet/grid_delegate.h"
#include "sheet/sheet_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <optional>

namespace sheet {

namespace {

constexpr int Str_Not_One_Block = 1185;
constexpr int Str_Cells_Left_Alone = 1188;
constexpr int Str_Copy = 1191;
constexpr int Str_Paste = 1192;
constexpr int Str_Clear = 1193;
constexpr int Str_Undo = 1194;
constexpr int Str_Redo = 1195;
constexpr int Str_Find = 1196;
constexpr int Str_Block_Does_Not_Fit = 1197;
constexpr int Str_Cells_Refused = 1198;
constexpr int Str_Not_Found = 1199;

constexpr int First_Data_Column = 1;
// A paste's message lists this many cells at most.
constexpr int Listed_Refusals = 20;
// Steps kept for undo, as spreadsheets keep them: each holds a whole table (a few hundred
// kilobytes for 2000 BACnet rows).
constexpr int Undo_Steps = 100;

bool Is_Check_Cell(const QModelIndex& cell) {
    return cell.flags().testFlag(Qt::ItemIsUserCheckable);
}

// Cells typing cannot change: marked read-only, or neither editable nor a check box.
bool Is_Read_Only(const QModelIndex& cell) {
    if (cell.column() < First_Data_Column || cell.data(project::Read_Only_Role).toBool())
        return true;
    return !cell.flags().testFlag(Qt::ItemIsEditable) && !Is_Check_Cell(cell);
}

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

// Shows the tab page, of every tab widget around it, that holds @p widget.
void Bring_Into_View(QWidget* widget) {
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

// A drop-down still open in the current cell (the keys reach the grid through it) takes its
// choice first, as a step of its own, and closes: it must not write over what follows.
void Close_Editor(QTableView& grid) {
    if (grid.indexWidget(grid.currentIndex()))
        grid.setFocus();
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

Sheet_Actions::Sheet_Actions(const lang::String_Table& texts, project::User_Prompt& prompt,
                             QWidget* dialog)
    : QObject(dialog), texts_(texts), prompt_(prompt), dialog_(dialog) {
    Add_History_Actions();
    connect(this, &Sheet_Actions::History_Changed, this, [this] {
        undo_->setEnabled(Can_Undo());
        redo_->setEnabled(Can_Redo());
    });
}

void Sheet_Actions::Add_History_Actions() {
    undo_ = new QAction(this);
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = new QAction(this);
    redo_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* action : {undo_, redo_}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (dialog_)
            dialog_->addAction(action);
    }
    connect(undo_, &QAction::triggered, this, [this] { Undo(); });
    connect(redo_, &QAction::triggered, this, [this] { Redo(); });
    undo_->setText(texts_.Text(Str_Undo));
    redo_->setText(texts_.Text(Str_Redo));
}

Sheet_Actions::~Sheet_Actions() = default;

void Sheet_Actions::Attach(QTableView* grid, project::Grid_Kind kind,
                           const QList<QAbstractButton*>& row_buttons) {
    auto* rows = dynamic_cast<project::Row_Snapshots*>(grid->model());
    Q_ASSERT(rows);
    if (!rows)
        return;
    Sheet sheet;
    sheet.grid = grid;
    sheet.model = grid->model();
    sheet.rows = rows;
    sheet.kind = kind;
    sheet.recorded = rows->Take_Rows();
    for (QAbstractButton* button : row_buttons)
        sheet.row_buttons << button;
    sheets_ << sheet;
    const int index = int(sheets_.size()) - 1;

    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    connect(sheet.model, &QAbstractItemModel::dataChanged, this,
            [this, index] { Note_Change(index); });
    connect(sheet.model, &QAbstractItemModel::modelReset, this,
            [this, index] { Note_Reset(index); });
    // A row button is a step of its own: the changes before it are closed first.
    for (QAbstractButton* button : row_buttons) {
        connect(button, &QAbstractButton::pressed, this, &Sheet_Actions::Commit);
        connect(button, &QAbstractButton::clicked, this, &Sheet_Actions::Commit);
    }
    Add_Actions(index);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        // A right click outside the selection moves to the clicked cell, as in a spreadsheet.
        const QModelIndex cell = grid->indexAt(at);
        if (cell.isValid() && !grid->selectionModel()->isSelected(cell))
            grid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        QMenu* menu = Context_Menu(grid);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(grid->viewport()->mapToGlobal(at));
    });
}

void Sheet_Actions::Add_Actions(int index) {
    Sheet& sheet = sheets_[index];
    QTableView* grid = sheet.grid;
    const auto add = [grid](const QList<QKeySequence>& keys, auto&& run) {
        auto* action = new QAction(grid);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(action, &QAction::triggered, grid, run);
        grid->addAction(action);
        return action;
    };
    sheet.copy = add({QKeySequence::Copy}, [this, grid] { Copy(grid); });
    sheet.paste = add({QKeySequence::Paste}, [this, grid] { Paste(grid); });
    sheet.clear = add({QKeySequence(Qt::Key_Delete)}, [this, grid] { Clear(grid); });
    sheet.find = add({QKeySequence(Qt::CTRL | Qt::Key_F)}, [this, grid] { Show_Find(grid); });
    sheet.find_next = add({QKeySequence(Qt::Key_F3)}, [this, grid] {
        if (find_edit_ && !find_edit_->text().isEmpty())
            Find_Next(grid, find_edit_->text());
        else
            Show_Find(grid);
    });
    Set_Texts(index);
}

void Sheet_Actions::Set_Texts(int index) {
    Sheet& sheet = sheets_[index];
    sheet.copy->setText(texts_.Text(Str_Copy));
    sheet.paste->setText(texts_.Text(Str_Paste));
    sheet.clear->setText(texts_.Text(Str_Clear));
    sheet.find->setText(texts_.Text(Str_Find));
    sheet.find_next->setText(texts_.Text(Str_Find));
    undo_->setText(texts_.Text(Str_Undo));
    redo_->setText(texts_.Text(Str_Redo));
    undo_->setEnabled(Can_Undo());
    redo_->setEnabled(Can_Redo());
}

QMenu* Sheet_Actions::Context_Menu(QTableView* grid) {
    const int index = Sheet_Of(grid);
    auto* menu = new QMenu(grid);
    if (index < 0)
        return menu;
    Commit(); // Undo is offered for the last edit too
    Set_Texts(index);
    const Sheet& sheet = sheets_[index];
    menu->addActions({sheet.copy, sheet.paste, sheet.clear});
    menu->addSeparator();
    menu->addActions({undo_, redo_});
    menu->addSeparator();
    menu->addAction(sheet.find);
    if (!sheet.row_buttons.isEmpty())
        menu->addSeparator();
    for (const QPointer<QAbstractButton>& button : sheet.row_buttons) {
        if (!button)
            continue;
        QAction* action = menu->addAction(button->text());
        action->setEnabled(button->isEnabled());
        connect(action, &QAction::triggered, button, &QAbstractButton::click);
    }
    return menu;
}

int Sheet_Actions::Sheet_Of(const QTableView* grid) const {
    for (int index = 0; index < sheets_.size(); ++index)
        if (sheets_[index].grid == grid)
            return index;
    return -1;
}

// ----- history

void Sheet_Actions::Note_Change(int index) {
    if (quiet_ > 0)
        return;
    Sheet& sheet = sheets_[index];
    if (!sheet.pending) {
        sheet.pending = true;
        const QModelIndex current = sheet.grid ? sheet.grid->currentIndex() : QModelIndex();
        sheet.where_row = current.isValid() ? current.row() : 0;
        sheet.where_column = current.isValid() ? current.column() : First_Data_Column;
    }
    // Everything one user action changes (an edit and the rules that follow it, a row
    // operation) is one step: it is closed once the action is over.
    if (!commit_posted_) {
        commit_posted_ = true;
        QMetaObject::invokeMethod(this, &Sheet_Actions::Commit, Qt::QueuedConnection);
    }
}

void Sheet_Actions::Note_Reset(int index) {
    if (quiet_ > 0)
        return;
    if (recording_ > 0)
        Note_Change(index);
    else
        Restart(); // the tables were loaded again: a new history
}

void Sheet_Actions::Commit() {
    commit_posted_ = false;
    Step step;
    for (int index = 0; index < sheets_.size(); ++index) {
        Sheet& sheet = sheets_[index];
        if (!sheet.pending)
            continue;
        sheet.pending = false;
        QVariant after = sheet.rows->Take_Rows();
        if (after == sheet.recorded)
            continue;
        if (step.changes.isEmpty()) {
            step.sheet = index;
            step.row = sheet.where_row;
            step.column = sheet.where_column;
        }
        step.changes << Change{index, sheet.recorded, after};
        sheet.recorded = std::move(after);
    }
    if (step.changes.isEmpty())
        return;
    done_ << step;
    if (done_.size() > Undo_Steps)
        done_.removeFirst();
    undone_.clear();
    Q_EMIT History_Changed();
}

void Sheet_Actions::Restart() {
    done_.clear();
    undone_.clear();
    for (Sheet& sheet : sheets_) {
        sheet.pending = false;
        sheet.recorded = sheet.rows->Take_Rows();
    }
    Q_EMIT History_Changed();
}

void Sheet_Actions::Put(int index, const QVariant& rows) {
    Sheet& sheet = sheets_[index];
    ++quiet_;
    sheet.rows->Put_Rows(rows);
    --quiet_;
    sheet.recorded = rows;
    sheet.pending = false;
}

void Sheet_Actions::Go_To(int index, int row, int column) {
    QTableView* grid = sheets_[index].grid;
    if (!grid)
        return;
    const QModelIndex cell = grid->model()->index(row, column);
    Bring_Into_View(grid);
    grid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(cell);
}

bool Sheet_Actions::Can_Undo() const {
    return !done_.isEmpty() || std::any_of(sheets_.begin(), sheets_.end(), [](const Sheet& s) {
        return s.pending && s.rows->Take_Rows() != s.recorded;
    });
}

bool Sheet_Actions::Can_Redo() const {
    return !undone_.isEmpty();
}

bool Sheet_Actions::Undo() {
    for (const Sheet& sheet : sheets_)
        if (sheet.grid)
            Close_Editor(*sheet.grid);
    Commit();
    if (done_.isEmpty())
        return false;
    const Step step = done_.takeLast();
    for (auto change = step.changes.crbegin(); change != step.changes.crend(); ++change)
        Put(change->sheet, change->before);
    undone_ << step;
    Go_To(step.sheet, step.row, step.column);
    Q_EMIT History_Changed();
    return true;
}

bool Sheet_Actions::Redo() {
    for (const Sheet& sheet : sheets_)
        if (sheet.grid)
            Close_Editor(*sheet.grid);
    Commit(); // a change made after an undo ends what can be redone
    if (undone_.isEmpty())
        return false;
    const Step step = undone_.takeLast();
    for (const Change& change : step.changes)
        Put(change.sheet, change.after);
    done_ << step;
    Go_To(step.sheet, step.row, step.column);
    Q_EMIT History_Changed();
    return true;
}

void Sheet_Actions::Record_Step(const std::function<void()>& change) {
    Commit();
    ++recording_;
    change();
    --recording_;
    Commit();
}

void Sheet_Actions::Replace_All_Rows(QTableView* grid, const QVariant& rows) {
    const int index = Sheet_Of(grid);
    if (index < 0)
        return;
    Record_Step([this, index, &rows] { sheets_[index].rows->Put_Rows(rows); });
}

// ----- clipboard

QString Sheet_Actions::Cell_Text(int index, const QModelIndex& cell) const {
    if (Is_Check_Cell(cell) && sheets_[index].kind == project::Grid_Kind::String_Grid)
        return cell.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("Y")
                                                                    : QStringLiteral("N");
    return cell.data(Qt::EditRole).toString();
}

void Sheet_Actions::Copy(QTableView* grid) {
    const int index = Sheet_Of(grid);
    const Block block = index < 0 ? Block() : Selected_Block(*grid);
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
            cells << Cell_Text(index, grid->model()->index(row, column));
        rows << cells;
    }
    QGuiApplication::clipboard()->setText(Sheet_Text(rows));
}

bool Sheet_Actions::Paste(QTableView* grid) {
    return Paste_Text(grid, QGuiApplication::clipboard()->text());
}

bool Sheet_Actions::Holds_Already(int index, const QModelIndex& cell, const QString& text) const {
    if (Is_Check_Cell(cell) && sheets_[index].kind == project::Grid_Kind::String_Grid)
        return Check_Value(text) == (cell.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    if (Is_Check_Cell(cell))
        return Check_Value(text) == Check_Value(cell.data(Qt::EditRole).toString());
    return cell.data(Qt::EditRole).toString() == text;
}

Sheet_Actions::Cell_Write Sheet_Actions::Write_Cell(int index, const QModelIndex& cell,
                                                    const QString& text,
                                                    QHash<int, QHash<QString, QString>>& choices) {
    if (Is_Read_Only(cell)) // skipped, as typing cannot reach it
        return Holds_Already(index, cell, text) ? Cell_Write::Written : Cell_Write::Left_Alone;
    const Sheet& sheet = sheets_[index];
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

bool Sheet_Actions::Paste_Text(QTableView* grid, const QString& text) {
    const int index = Sheet_Of(grid);
    const QList<QStringList> block = Parse_Sheet_Text(text);
    if (index < 0 || block.isEmpty())
        return false;
    Close_Editor(*grid);
    QAbstractItemModel& model = *sheets_[index].model;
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

    Commit(); // earlier edits stay a step of their own
    QStringList refused;
    QStringList left_alone;
    QHash<int, QHash<QString, QString>> choices;
    // Cell by cell in reading order, as typed: a Type pasted before its row's other cells
    // decides which of them are read-only.
    for (const auto& [cell, value] : writes) {
        const Cell_Write written = Write_Cell(index, cell, value, choices);
        if (written == Cell_Write::Written)
            continue;
        (written == Cell_Write::Refused ? refused : left_alone)
            << QStringLiteral("%1, %2: \"%3\"")
                   .arg(QString::number(cell.row() + 1), Column_Title(model, cell.column()), value);
    }
    if (!refused.isEmpty()) {
        Put(index, sheets_[index].recorded); // all or nothing
        prompt_.Error(texts_.Text(Str_Cells_Refused) + u'\n' + Listed(refused));
        return false;
    }
    Commit();
    if (!left_alone.isEmpty())
        prompt_.Information(texts_.Text(Str_Cells_Left_Alone) + u'\n' + Listed(left_alone));
    if (!fill)
        grid->selectionModel()->select(
            QItemSelection(model.index(top, left),
                           model.index(top + int(block.size()) - 1, left + width - 1)),
            QItemSelectionModel::ClearAndSelect);
    return true;
}

void Sheet_Actions::Clear(QTableView* grid) {
    const int index = Sheet_Of(grid);
    if (index < 0)
        return;
    Close_Editor(*grid);
    const Sheet& sheet = sheets_[index];
    QModelIndexList cells = grid->selectionModel()->selectedIndexes();
    if (cells.isEmpty() && grid->currentIndex().isValid())
        cells << grid->currentIndex();
    // The cells the user could edit when pressing Delete: emptying a Type on the way must
    // not change which of them are cleared. A row selected whole becomes an empty row, also
    // in the cells its Type keeps read-only: what they hold would be saved with the row.
    const QSet<int> whole_rows = Whole_Rows(*sheet.model, cells);
    cells.removeIf([&whole_rows](const QModelIndex& cell) {
        return cell.column() < First_Data_Column ||
               (!whole_rows.contains(cell.row()) && Is_Read_Only(cell));
    });
    Commit();
    for (const QModelIndex& cell : cells) {
        if (Is_Check_Cell(cell) && sheet.kind == project::Grid_Kind::String_Grid)
            sheet.model->setData(cell, Empty_Check_State(cell), Qt::CheckStateRole);
        else
            sheet.model->setData(cell, QString(), Qt::EditRole);
    }
    Commit();
}

// ----- find

bool Sheet_Actions::Find_Next(QTableView* grid, const QString& text) {
    const int start = Sheet_Of(grid);
    if (start < 0 || text.isEmpty())
        return false;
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
    const int from = current.isValid() ? current.row() * columns + current.column() : -1;
    const int sheets = int(sheets_.size());
    for (int pass = 0; pass <= sheets; ++pass) {
        const int index = (start + pass) % sheets;
        const QAbstractItemModel& model = *sheets_[index].model;
        const int count = model.rowCount() * model.columnCount();
        const int first = pass == 0 ? from + 1 : 0;
        const int last = pass == sheets ? std::min(from, count - 1) : count - 1;
        for (int at = first; at <= last; ++at) {
            const QModelIndex cell =
                model.index(at / model.columnCount(), at % model.columnCount());
            if (!holds(cell))
                continue;
            find_grid_ = sheets_[index].grid;
            Go_To(index, cell.row(), cell.column());
            return true;
        }
    }
    prompt_.Information(texts_.Text(Str_Not_Found).arg(text));
    return false;
}

void Sheet_Actions::Show_Find(QTableView* grid) {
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
