#pragma once

#include "data_area/problems.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace lang {
class String_Table;
}

namespace data_area {

class Problems_Model;

/// @brief "Problems": the problems of the project, errors first; the title names the project,
/// a line under the list shows the chosen problem's whole message. A double click asks for the
/// dialog of the problem's file at its row and column (Open_Requested); the window opens
/// nothing itself. Advice only: it never stops a save, a compile or an update.
class TFProblems : public QDialog {
    Q_OBJECT

public:
    TFProblems(const lang::String_Table& texts, QWidget* parent = nullptr);

    void Set_Lang();
    /// Shows the project @p name of @p folder and lints it. An empty folder (no project open)
    /// empties the list and closes the window.
    void Show_Project(const QString& folder, const QString& name);
    /// Lints the project shown again.
    void Refresh();
    const QList<Problem>& Problems() const;
    QString Project_Folder() const { return folder_; }

    /// Asks for the location of the problem on row @p row of the list.
    void Open_Row(int row);

    QTableView* Grid = nullptr;
    QLabel* L_Detail = nullptr;
    QLabel* L_Summary = nullptr;
    QPushButton* Btn_Refresh = nullptr;
    QPushButton* Btn_Close = nullptr;

Q_SIGNALS:
    void Open_Requested(const data_area::Problem& problem);

private:
    void Show_Title();
    void Show_Summary();
    void Show_Detail(int row);

    const lang::String_Table& texts_;
    Problems_Model* model_ = nullptr;
    QString folder_;
    QString name_;
};

} // namespace data_area
