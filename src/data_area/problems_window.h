#pragma once

#include "data_area/findings.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace lang {
class String_Table;
}

namespace data_area {

class Findings_Model;

/// @brief "Problems": the findings of the project, errors first. A double click asks for the
/// dialog of the finding's file at its row and column (Open_Requested); the window opens
/// nothing itself. Advice only: it never stops a save, a compile or an update.
class TFProblems : public QDialog {
    Q_OBJECT

public:
    TFProblems(const lang::String_Table& texts, QWidget* parent = nullptr);

    void Set_Lang();
    /// Lints the project of @p folder again and shows its findings.
    void Refresh(const QString& folder);
    const QList<Finding>& Findings() const;

    /// Asks for the location of the finding on row @p row of the list.
    void Open_Row(int row);

    QTableView* Grid = nullptr;
    QLabel* L_Summary = nullptr;
    QPushButton* Btn_Refresh = nullptr;
    QPushButton* Btn_Close = nullptr;

Q_SIGNALS:
    void Open_Requested(const data_area::Finding& finding);

private:
    void Show_Summary();

    const lang::String_Table& texts_;
    Findings_Model* model_ = nullptr;
    QString folder_;
};

} // namespace data_area
