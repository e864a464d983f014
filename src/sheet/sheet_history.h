#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUndoStack>
#include <QVariant>

#include <functional>

class QAbstractItemModel;
class QAction;
class QTableView;
class QWidget;

namespace lang {
class String_Table;
}

namespace project {
class Row_Snapshots;
}

namespace sheet {

/// @brief The undo history of the table grids of one dialog, a QUndoStack shared by them.
///
/// Every change of a grid's model, whoever makes it (an edit, a row button, a paste, a scan
/// import), becomes one step, closed once the user action that made it is over; until the
/// grids are loaded again (a model reset that no recorded step makes), which starts a new
/// history whose clean state is the loaded tables. Ctrl+Z and Ctrl+Y (Ctrl+Shift+Z) work
/// wherever the dialog's focus is, except in a text box, which undoes its own typing.
class Sheet_History : public QObject {
    Q_OBJECT
public:
    Sheet_History(const lang::String_Table& texts, QWidget* dialog);
    ~Sheet_History() override;

    /// Adds the table of @p grid, whose model must be a project::Row_Snapshots.
    void Attach(QTableView* grid);

    /// Closes the changes made since the last step into one step.
    void Commit();
    bool Can_Undo() const;
    bool Can_Redo() const;
    bool Undo();
    bool Redo();
    /// Runs @p change as one step, also when it resets models (an import that replaces the
    /// rows of one or several tables).
    void Record_Step(const std::function<void()>& change);
    /// Replaces every row of @p grid's table by @p rows (a value of the shape its model's
    /// Take_Rows gives) as one step.
    void Replace_All_Rows(QTableView* grid, const QVariant& rows);
    /// Puts back the rows of @p grid's table as the last step left them (a refused paste).
    void Revert(QTableView* grid);

    /// True when some table no longer holds what was loaded: a change undone, or made back
    /// by hand, is none.
    bool Changed();

    QAction* Undo_Action() const { return undo_; }
    QAction* Redo_Action() const { return redo_; }
    /// Texts of the undo and redo actions, enabled as the history allows.
    void Set_Texts();

Q_SIGNALS:
    void History_Changed();

private:
    friend class Rows_Step;
    struct Sheet {
        QPointer<QTableView> grid;
        project::Row_Snapshots* rows = nullptr;
        /// The rows after the last step, and as loaded.
        QVariant recorded;
        QVariant loaded;
        /// Changed since then; where the grid's current cell was when the change began.
        bool pending = false;
        int where_row = 0;
        int where_column = 0;
    };

    int Sheet_Of(const QTableView* grid) const;
    void Note_Change(int sheet);
    void Note_Reset(int sheet);
    void Restart();
    void Put(int sheet, const QVariant& rows);
    void Show(int sheet, int row, int column);
    void Close_Editors();
    void Mark_Clean_When_Loaded();

    const lang::String_Table& texts_;
    QUndoStack stack_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QList<Sheet> sheets_;
    int quiet_ = 0;
    int recording_ = 0;
    bool commit_posted_ = false;
};

} // namespace sheet
