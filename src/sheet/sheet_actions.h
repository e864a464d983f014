#pragma once

#include "project/table_rows.h"
#include "sheet/sheet_clipboard.h"
#include "sheet/sheet_find.h"
#include "sheet/sheet_history.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QAction;
class QMenu;
class QTableView;

namespace lang {
class String_Table;
}

namespace project {
class User_Prompt;
}

namespace sheet {

/// @brief Spreadsheet habits for the table grids of one dialog, beside the row operations:
/// the undo history (Sheet_History), the clipboard and Delete (Sheet_Clipboard) and Find
/// (Sheet_Find) shared by the grids, their keys, and a context menu offering these and the
/// dialog's row buttons.
class Sheet_Actions : public QObject {
    Q_OBJECT
public:
    Sheet_Actions(const lang::String_Table& texts, project::User_Prompt& prompt, QWidget* dialog);

    /// Adds @p grid, whose model must be a project::Row_Snapshots; its context menu also offers
    /// @p row_buttons, and a click on one of them is one step of the history.
    void Attach(QTableView* grid, project::Grid_Kind kind,
                const QList<QAbstractButton*>& row_buttons = {});

    Sheet_History& History() { return history_; }
    Sheet_Clipboard& Clipboard() { return clipboard_; }
    Sheet_Find& Find() { return find_; }

    /// A new context menu for @p grid (deleted when closed once shown).
    QMenu* Context_Menu(QTableView* grid);

private:
    struct Sheet {
        QPointer<QTableView> grid;
        QList<QPointer<QAbstractButton>> row_buttons;
        QAction* copy = nullptr;
        QAction* paste = nullptr;
        QAction* clear = nullptr;
        QAction* find = nullptr;
        QAction* find_next = nullptr;
    };

    void Add_Actions(Sheet& sheet);
    void Set_Texts(Sheet& sheet);

    const lang::String_Table& texts_;
    Sheet_History history_;
    Sheet_Clipboard clipboard_;
    Sheet_Find find_;
    QList<Sheet> sheets_;
};

} // namespace sheet
