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

class Data_Area_Model;

/// @brief "Data Area": its bytes as a painted grid, coloured by use, with a legend; the
/// title names the project. The tooltip of a byte names its users; a click asks for the row
/// that uses it (Open_Requested).
class TFData_Area : public QDialog {
    Q_OBJECT

public:
    TFData_Area(const lang::String_Table& texts, QWidget* parent = nullptr);

    void Set_Lang();
    /// Shows the map of the project @p name of @p folder. An empty folder (no project open)
    /// empties the map and closes the window.
    void Show_Project(const QString& folder, const QString& name);
    /// Reads the project shown again.
    void Refresh();
    QString Project_Folder() const { return folder_; }
    Data_Area_Model& Model() const { return *model_; }

    /// Asks for the row that uses @p byte (nothing when the byte is unused).
    void Open_Byte(int byte);

    QTableView* Grid = nullptr;
    QLabel* L_Note = nullptr;
    QPushButton* Btn_Refresh = nullptr;
    QPushButton* Btn_Close = nullptr;

Q_SIGNALS:
    void Open_Requested(const data_area::Problem& location);

private:
    void Show_Title();

    const lang::String_Table& texts_;
    Data_Area_Model* model_ = nullptr;
    QList<QLabel*> legend_;
    QString folder_;
    QString name_;
};

} // namespace data_area
