#pragma once

#include "project/table_rows.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class QAbstractButton;
class QAbstractItemModel;
class QAction;
class QDialog;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace lang {
class String_Table;
}

namespace project {
class Row_Snapshots;
class User_Prompt;
} // namespace project

namespace sheet {

/// @brief Spreadsheet habits for the table grids of one dialog, beside the row operations:
/// blocks of cells copied to and pasted from the system clipboard as tab-separated text,
/// Delete emptying the selected cells, undo and redo of every change of the tables, Find
/// through all the grids of the dialog, and a context menu offering these and the dialog's row
/// buttons.
///
/// A pasted cell takes what typing would give it: a drop-down cell only one of its choices
/// (or nothing), a check box Y/N, 1/0, true/false, x or nothing; read-only cells are skipped.
/// A paste is all or nothing: a block that does not fit below and right of the current cell,
/// or any cell refusing its text, leaves the table unchanged and is reported. After a paste,
/// the read-only cells it left alone (where the pasted text differs from what they hold) are
/// named to the user.
///
/// Every change of a grid's model, whoever makes it (an edit, a row button, a scan import),
/// becomes one step of a history shared by the grids, until the grids are loaded again (a
/// model reset that no recorded step makes).
class Sheet_Actions : public QObject {
    Q_OBJECT
public:
    Sheet_Actions(const lang::String_Table& texts, project::User_Prompt& prompt, QWidget* dialog);
    ~Sheet_Actions() override;

    /// Adds @p grid, whose model must be a project::Row_Snapshots; its context menu also offers
    /// @p row_buttons, and a click on one of them is one step of the history.
    void Attach(QTableView* grid, project::Grid_Kind kind,
                const QList<QAbstractButton*>& row_buttons = {});

    /// Puts the selected block of @p grid (data columns only) on the system clipboard.
    void Copy(QTableView* grid);
    /// Pastes the text of the system clipboard at the current cell of @p grid.
    bool Paste(QTableView* grid);
    /// Pastes @p text at the current cell of @p grid; true when the table was written.
    bool Paste_Text(QTableView* grid, const QString& text);
    /// Empties the selected cells of @p grid that can be edited (a check box takes the state
    /// it has in an empty row); a row selected whole becomes an empty row.
    void Clear(QTableView* grid);

    bool Can_Undo() const;
    bool Can_Redo() const;
    bool Undo();
    bool Redo();
    /// Runs @p change as one step of the history, also when it resets models (an import that
    /// replaces the rows of one or several tables).
    void Record_Step(const std::function<void()>& change);
    /// Replaces every row of @p grid's table by @p rows (a value of the shape its model's
    /// Take_Rows gives) as one step of the history.
    void Replace_All_Rows(QTableView* grid, const QVariant& rows);

    /// Selects the first cell after the current cell of @p grid whose text contains @p text
    /// (any case), going on through the other grids and round to the start; tells the user
    /// when no cell holds it. True when a cell was found.
    bool Find_Next(QTableView* grid, const QString& text);
    /// Opens the find box, searching from @p grid.
    void Show_Find(QTableView* grid);
    QDialog* Find_Box() const { return find_box_; }

    /// A new context menu for @p grid (deleted when closed once shown).
    QMenu* Context_Menu(QTableView* grid);

Q_SIGNALS:
    void History_Changed();

private:
    struct Sheet {
        QPointer<QTableView> grid;
        QAbstractItemModel* model = nullptr;
        project::Row_Snapshots* rows = nullptr;
        project::Grid_Kind kind = project::Grid_Kind::Column_Grid;
        QList<QPointer<QAbstractButton>> row_buttons;
        QAction* copy = nullptr;
        QAction* paste = nullptr;
        QAction* clear = nullptr;
        QAction* find = nullptr;
        QAction* find_next = nullptr;
        /// The rows after the last step of the history.
        QVariant recorded;
        /// Changed since then; where the grid's current cell was when the change began.
        bool pending = false;
        int where_row = 0;
        int where_column = 0;
    };
    struct Change {
        int sheet = 0;
        QVariant before;
        QVariant after;
    };
    struct Step {
        QList<Change> changes;
        /// The cell to show when the step is undone or redone.
        int sheet = 0;
        int row = 0;
        int column = 0;
    };

    int Sheet_Of(const QTableView* grid) const;
    void Add_History_Actions();
    void Add_Actions(int sheet);
    void Set_Texts(int sheet);
    void Note_Change(int sheet);
    void Note_Reset(int sheet);
    void Commit();
    void Restart();
    void Put(int sheet, const QVariant& rows);
    void Go_To(int sheet, int row, int column);
    enum class Cell_Write { Written, Left_Alone, Refused };
    Cell_Write Write_Cell(int sheet, const QModelIndex& cell, const QString& text,
                          QHash<int, QHash<QString, QString>>& choices);
    /// True when writing @p text would leave @p cell as it is.
    bool Holds_Already(int sheet, const QModelIndex& cell, const QString& text) const;
    QString Cell_Text(int sheet, const QModelIndex& cell) const;

    const lang::String_Table& texts_;
    project::User_Prompt& prompt_;
    QWidget* dialog_ = nullptr;
    /// Undo and redo belong to the whole dialog: their keys work wherever its focus is (after
    /// a button was pressed), except in a text box, which undoes its own typing.
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QList<Sheet> sheets_;
    QList<Step> done_;
    QList<Step> undone_;
    int quiet_ = 0;
    int recording_ = 0;
    bool commit_posted_ = false;

    QDialog* find_box_ = nullptr;
    QLineEdit* find_edit_ = nullptr;
    QPushButton* find_button_ = nullptr;
    QPointer<QTableView> find_grid_;
};

} // namespace sheet
