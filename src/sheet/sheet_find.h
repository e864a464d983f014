#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace lang {
class String_Table;
}

namespace project {
class User_Prompt;
}

namespace sheet {

/// @brief Find through all the table grids of one dialog: the find box (Ctrl+F) and the search
/// for the next cell holding a text (F3), in reading order and round to the start.
class Sheet_Find : public QObject {
    Q_OBJECT
public:
    Sheet_Find(const lang::String_Table& texts, project::User_Prompt& prompt, QWidget* dialog);

    /// Adds @p grid to the grids searched, after the others.
    void Attach(QTableView* grid);

    /// Selects the first cell after the current cell of @p grid whose text contains @p text
    /// (any case), going on through the other grids and round to the start; tells the user
    /// when no cell holds it. True when a cell was found.
    bool Find_Next(QTableView* grid, const QString& text);
    /// F3: finds the text of the find box again, or opens the box when it holds none.
    void Find_Again(QTableView* grid);
    /// Opens the find box, searching from @p grid.
    void Show_Find(QTableView* grid);
    QDialog* Find_Box() const { return find_box_; }

private:
    const lang::String_Table& texts_;
    project::User_Prompt& prompt_;
    QWidget* dialog_ = nullptr;
    QList<QPointer<QTableView>> grids_;
    QDialog* find_box_ = nullptr;
    QLineEdit* find_edit_ = nullptr;
    QPushButton* find_button_ = nullptr;
    QPointer<QTableView> find_grid_;
};

} // namespace sheet
