/*
 * Wires each grid of one dialog to a Sheet_History, a Sheet_Clipboard and a Sheet_Find that all
 * the grids share. Attach registers a grid with all three and sets its selection modes. It makes
 * each row button close a history step, creates the grid's shortcut actions and records them in a
 * Sheet. It also installs a right-click menu. Context_Menu finds that Sheet by its grid, commits
 * pending edits and rereads every text from the string table. It then builds the menu from the
 * sheet's actions, the history's undo and redo, and a mirror of each row button still alive.
 */
#include "sheet/sheet_actions.h"

#include "lang/string_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

namespace sheet {

namespace {

constexpr int Str_Copy = 1191;
constexpr int Str_Paste = 1192;
constexpr int Str_Clear = 1193;
constexpr int Str_Find = 1196;

} // namespace

// history_ is declared before clipboard_, so it is already built when the clipboard takes a
// reference to it.
Sheet_Actions::Sheet_Actions(const lang::String_Table& texts, project::User_Prompt& prompt,
                             QWidget* dialog)
    : QObject(dialog), texts_(texts), history_(texts, dialog), clipboard_(texts, prompt, history_),
      find_(texts, prompt, dialog) {}

void Sheet_Actions::Attach(QTableView* grid, project::Grid_Kind kind,
                           const QList<QAbstractButton*>& row_buttons) {
    history_.Attach(grid);
    clipboard_.Attach(grid, kind);
    find_.Attach(grid);
    Sheet sheet;
    sheet.grid = grid;
    for (QAbstractButton* button : row_buttons)
        sheet.row_buttons << button;
    // Cells are selected one by one, not as whole rows, and blocks or Ctrl-picked cells are
    // allowed, which is what the clipboard's block checks expect.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // A row button is a step of its own: the changes before it are closed first.
    for (QAbstractButton* button : row_buttons) {
        // Pressing commits the edits made before the button, and the click commits again once it
        // is done.
        connect(button, &QAbstractButton::pressed, &history_, &Sheet_History::Commit);
        connect(button, &QAbstractButton::clicked, &history_, &Sheet_History::Commit);
    }
    Add_Actions(sheet);
    // The copy is stored only after Add_Actions has filled its action pointers.
    sheets_ << sheet;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        // A right click outside the selection moves to the clicked cell, as in a spreadsheet.
        const QModelIndex cell = grid->indexAt(at);
        // A click on empty space leaves the selection as it is.
        if (cell.isValid() && !grid->selectionModel()->isSelected(cell))
            grid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        QMenu* menu = Context_Menu(grid);
        // Each right click builds a new menu, freed when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(grid->viewport()->mapToGlobal(at));
    });
}

void Sheet_Actions::Add_Actions(Sheet& sheet) {
    QTableView* grid = sheet.grid;
    // Each action is owned by the grid and fires only while focus is in the grid or its editor, so
    // several grids of one dialog can share the same keys.
    const auto add = [grid](const QList<QKeySequence>& keys, auto&& run) {
        auto* action = new QAction(grid);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(action, &QAction::triggered, grid, run);
        grid->addAction(action);
        return action;
    };
    sheet.copy = add({QKeySequence::Copy}, [this, grid] { clipboard_.Copy(grid); });
    sheet.paste = add({QKeySequence::Paste}, [this, grid] { clipboard_.Paste(grid); });
    sheet.clear = add({QKeySequence(Qt::Key_Delete)}, [this, grid] { clipboard_.Clear(grid); });
    sheet.find = add({QKeySequence(Qt::CTRL | Qt::Key_F)}, [this, grid] { find_.Show_Find(grid); });
    // Find Again has only its F3 key and is never put on the menu; it borrows Find's text.
    sheet.find_next = add({QKeySequence(Qt::Key_F3)}, [this, grid] { find_.Find_Again(grid); });
    Set_Texts(sheet);
}

void Sheet_Actions::Set_Texts(Sheet& sheet) {
    sheet.copy->setText(texts_.Text(Str_Copy));
    sheet.paste->setText(texts_.Text(Str_Paste));
    sheet.clear->setText(texts_.Text(Str_Clear));
    sheet.find->setText(texts_.Text(Str_Find));
    sheet.find_next->setText(texts_.Text(Str_Find));
    // The undo and redo actions take their texts from the history.
    history_.Set_Texts();
}

QMenu* Sheet_Actions::Context_Menu(QTableView* grid) {
    auto* menu = new QMenu(grid);
    const auto sheet = std::find_if(sheets_.begin(), sheets_.end(),
                                    [grid](const Sheet& s) { return s.grid == grid; });
    // A grid that was never attached gets an empty menu.
    if (sheet == sheets_.end())
        return menu;
    history_.Commit(); // Undo is offered for the last edit too
    Set_Texts(*sheet);
    menu->addActions({sheet->copy, sheet->paste, sheet->clear});
    menu->addSeparator();
    menu->addActions({history_.Undo_Action(), history_.Redo_Action()});
    menu->addSeparator();
    menu->addAction(sheet->find);
    if (!sheet->row_buttons.isEmpty())
        menu->addSeparator();
    // A button deleted since Attach leaves a null pointer and is skipped.
    for (const QPointer<QAbstractButton>& button : sheet->row_buttons) {
        if (!button)
            continue;
        QAction* action = menu->addAction(button->text());
        action->setEnabled(button->isEnabled());
        // The item mirrors the button's enabled state when the menu is built, and triggers a real
        // click so the button's history commits and handlers run.
        connect(action, &QAction::triggered, button, &QAbstractButton::click);
    }
    return menu;
}

} // namespace sheet
