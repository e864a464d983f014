#pragma once

#include "project/table_rows.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class QAbstractItemModel;
class QModelIndex;
class QTableView;

namespace lang {
class String_Table;
}

namespace project {
class User_Prompt;
}

namespace sheet {

class Sheet_History;

/// @brief Blocks of cells of the table grids of one dialog copied to and pasted from the
/// system clipboard as tab-separated text, and Delete emptying the selected cells.
///
/// A pasted cell takes what typing would give it: a drop-down cell only one of its choices
/// (or nothing), a check box Y/N, 1/0, true/false, x or nothing; read-only cells are skipped.
/// A paste is all or nothing: a block that does not fit below and right of the current cell,
/// or any cell refusing its text, leaves the table unchanged and is reported. After a paste,
/// the read-only cells it left alone (where the pasted text differs from what they hold) are
/// named to the user. A paste and a Delete are each one step of @p history.
class Sheet_Clipboard {
public:
    Sheet_Clipboard(const lang::String_Table& texts, project::User_Prompt& prompt,
                    Sheet_History& history)
        : texts_(texts), prompt_(prompt), history_(history) {}

    /// Adds @p grid, whose check boxes are stored as @p kind says.
    void Attach(QTableView* grid, project::Grid_Kind kind);

    /// Puts the selected block of @p grid (data columns only) on the system clipboard.
    void Copy(QTableView* grid);
    /// Pastes the text of the system clipboard at the current cell of @p grid.
    bool Paste(QTableView* grid);
    /// Pastes @p text at the current cell of @p grid; true when the table was written.
    bool Paste_Text(QTableView* grid, const QString& text);
    /// Empties the selected cells of @p grid that can be edited (a check box takes the state
    /// it has in an empty row); a row selected whole becomes an empty row.
    void Clear(QTableView* grid);

private:
    struct Sheet {
        QPointer<QTableView> grid;
        QAbstractItemModel* model = nullptr;
        project::Grid_Kind kind = project::Grid_Kind::Column_Grid;
    };
    enum class Cell_Write { Written, Left_Alone, Refused };

    const Sheet* Sheet_Of(const QTableView* grid) const;
    Cell_Write Write_Cell(const Sheet& sheet, const QModelIndex& cell, const QString& text,
                          QHash<int, QHash<QString, QString>>& choices);
    /// True when writing @p text would leave @p cell as it is.
    bool Holds_Already(const Sheet& sheet, const QModelIndex& cell, const QString& text) const;
    QString Cell_Text(const Sheet& sheet, const QModelIndex& cell) const;

    const lang::String_Table& texts_;
    project::User_Prompt& prompt_;
    Sheet_History& history_;
    QList<Sheet> sheets_;
};

} // namespace sheet
