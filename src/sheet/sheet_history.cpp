#include "sheet/sheet_history.h"

#include "lang/string_table.h"
#include "project/row_snapshots.h"
#include "sheet/sheet_cells.h"

#include <QAction>
#include <QKeySequence>
#include <QTableView>
#include <QUndoCommand>

#include <algorithm>

namespace sheet {

namespace {

constexpr int Str_Undo = 1194;
constexpr int Str_Redo = 1195;
// Steps kept for undo, as spreadsheets keep them: each holds a whole table (a few hundred
// kilobytes for 2000 BACnet rows).
constexpr int Undo_Steps = 100;

} // namespace

/// One step: the rows of each table it changed, before and after, and the cell to show.
class Rows_Step final : public QUndoCommand {
public:
    struct Change {
        int sheet = 0;
        QVariant before;
        QVariant after;
    };

    Rows_Step(Sheet_History& history, QList<Change> changes, int sheet, int row, int column)
        : history_(history), changes_(std::move(changes)), sheet_(sheet), row_(row),
          column_(column) {}

    void undo() override {
        for (auto change = changes_.crbegin(); change != changes_.crend(); ++change)
            history_.Put(change->sheet, change->before);
        history_.Show(sheet_, row_, column_);
    }
    void redo() override {
        // The push of a step finds its change made already.
        if (!pushed_) {
            pushed_ = true;
            return;
        }
        for (const Change& change : changes_)
            history_.Put(change.sheet, change.after);
        history_.Show(sheet_, row_, column_);
    }

private:
    Sheet_History& history_;
    QList<Change> changes_;
    int sheet_ = 0;
    int row_ = 0;
    int column_ = 0;
    bool pushed_ = false;
};

Sheet_History::Sheet_History(const lang::String_Table& texts, QWidget* dialog) : texts_(texts) {
    stack_.setUndoLimit(Undo_Steps);
    undo_ = new QAction(this);
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = new QAction(this);
    redo_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* action : {undo_, redo_}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (dialog)
            dialog->addAction(action);
    }
    connect(undo_, &QAction::triggered, this, [this] { Undo(); });
    connect(redo_, &QAction::triggered, this, [this] { Redo(); });
    connect(&stack_, &QUndoStack::indexChanged, this, [this] {
        Mark_Clean_When_Loaded();
        Q_EMIT History_Changed();
    });
    connect(this, &Sheet_History::History_Changed, this, [this] {
        undo_->setEnabled(Can_Undo());
        redo_->setEnabled(Can_Redo());
    });
    Set_Texts();
}

Sheet_History::~Sheet_History() {
    // The stack tells of its clearing when destroyed, after the tables (and maybe their models)
    // are gone: nothing here listens any longer.
    stack_.disconnect(this);
}

void Sheet_History::Set_Texts() {
    undo_->setText(texts_.Text(Str_Undo));
    redo_->setText(texts_.Text(Str_Redo));
    undo_->setEnabled(Can_Undo());
    redo_->setEnabled(Can_Redo());
}

void Sheet_History::Attach(QTableView* grid) {
    auto* rows = dynamic_cast<project::Row_Snapshots*>(grid->model());
    Q_ASSERT(rows);
    if (!rows)
        return;
    Sheet sheet;
    sheet.grid = grid;
    sheet.rows = rows;
    sheet.recorded = rows->Take_Rows();
    sheet.loaded = sheet.recorded;
    sheets_ << sheet;
    const int index = int(sheets_.size()) - 1;
    connect(grid->model(), &QAbstractItemModel::dataChanged, this,
            [this, index] { Note_Change(index); });
    connect(grid->model(), &QAbstractItemModel::modelReset, this,
            [this, index] { Note_Reset(index); });
}

int Sheet_History::Sheet_Of(const QTableView* grid) const {
    for (int index = 0; index < sheets_.size(); ++index)
        if (sheets_[index].grid == grid)
            return index;
    return -1;
}

void Sheet_History::Note_Change(int index) {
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
        QMetaObject::invokeMethod(this, &Sheet_History::Commit, Qt::QueuedConnection);
    }
}

void Sheet_History::Note_Reset(int index) {
    if (quiet_ > 0)
        return;
    if (recording_ > 0)
        Note_Change(index);
    else
        Restart(); // the tables were loaded again: a new history
}

void Sheet_History::Commit() {
    commit_posted_ = false;
    QList<Rows_Step::Change> changes;
    int shown = 0;
    int row = 0;
    int column = 0;
    for (int index = 0; index < sheets_.size(); ++index) {
        Sheet& sheet = sheets_[index];
        if (!sheet.pending)
            continue;
        sheet.pending = false;
        QVariant after = sheet.rows->Take_Rows();
        if (after == sheet.recorded)
            continue;
        if (changes.isEmpty()) {
            shown = index;
            row = sheet.where_row;
            column = sheet.where_column;
        }
        changes << Rows_Step::Change{index, sheet.recorded, after};
        sheet.recorded = std::move(after);
    }
    if (!changes.isEmpty())
        stack_.push(new Rows_Step(*this, std::move(changes), shown, row, column));
}

void Sheet_History::Restart() {
    for (Sheet& sheet : sheets_) {
        sheet.pending = false;
        sheet.recorded = sheet.rows->Take_Rows();
        sheet.loaded = sheet.recorded;
    }
    stack_.clear(); // clean again
    Q_EMIT History_Changed();
}

// A table changed back to what was loaded, by hand or by undo, holds no change: the history's
// clean state moves there.
void Sheet_History::Mark_Clean_When_Loaded() {
    if (stack_.isClean())
        return;
    const bool loaded = std::all_of(sheets_.begin(), sheets_.end(), [](const Sheet& sheet) {
        return sheet.rows->Take_Rows() == sheet.loaded;
    });
    if (loaded)
        stack_.setClean();
}

void Sheet_History::Put(int index, const QVariant& rows) {
    Sheet& sheet = sheets_[index];
    ++quiet_;
    sheet.rows->Put_Rows(rows);
    --quiet_;
    sheet.recorded = rows;
    sheet.pending = false;
}

void Sheet_History::Show(int index, int row, int column) {
    if (QTableView* grid = sheets_[index].grid)
        Go_To_Cell(*grid, row, column);
}

bool Sheet_History::Can_Undo() const {
    return stack_.canUndo() || std::any_of(sheets_.begin(), sheets_.end(), [](const Sheet& s) {
               return s.pending && s.rows->Take_Rows() != s.recorded;
           });
}

bool Sheet_History::Can_Redo() const {
    return stack_.canRedo();
}

void Sheet_History::Close_Editors() {
    for (const Sheet& sheet : sheets_)
        if (sheet.grid)
            Close_Editor(*sheet.grid);
}

bool Sheet_History::Undo() {
    Close_Editors();
    Commit();
    if (!stack_.canUndo())
        return false;
    stack_.undo();
    return true;
}

bool Sheet_History::Redo() {
    Close_Editors();
    Commit(); // a change made after an undo ends what can be redone
    if (!stack_.canRedo())
        return false;
    stack_.redo();
    return true;
}

void Sheet_History::Record_Step(const std::function<void()>& change) {
    Commit();
    ++recording_;
    change();
    --recording_;
    Commit();
}

void Sheet_History::Replace_All_Rows(QTableView* grid, const QVariant& rows) {
    const int index = Sheet_Of(grid);
    if (index < 0)
        return;
    Record_Step([this, index, &rows] { sheets_[index].rows->Put_Rows(rows); });
}

void Sheet_History::Revert(QTableView* grid) {
    const int index = Sheet_Of(grid);
    if (index >= 0)
        Put(index, sheets_[index].recorded);
}

bool Sheet_History::Changed() {
    Commit(); // the last edit counts too
    return !stack_.isClean();
}

} // namespace sheet
