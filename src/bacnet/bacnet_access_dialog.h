#pragma once

#include "bacnet/bacnet_object_types.h"
#include "project/csv.h"
#include "project/editor_context.h"
#include "project/user_prompt.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace sheet {
class Sheet_Actions;
class Table_Editor;
class Table_View;
} // namespace sheet

namespace bacnet {

class BACnet_Access_Model;
class TFBACnet_Eng_Unit;

/// @brief "BACnet Set Access": the BACnet objects of the project in two grids, "BACnet in
/// Read" and "BACnet in Write", saved to BACnet_Slave.xml on OK after validation.
class TFBACnetSlaveSetAccess : public QDialog {
    Q_OBJECT

public:
    explicit TFBACnetSlaveSetAccess(const project::Editor_Context& context,
                                    QWidget* parent = nullptr);

    void Set_Lang();
    /// Reloads both grids from the project files. False, after the error box, when the
    /// access file cannot be read: the dialog must not open then.
    bool FormShow();
    /// FormShow, then the modal dialog. Rejected when the file could not be read.
    int Execute();
    /// Execute on the page of @p table with the current cell on @p row (from 1) and grid
    /// @p column: where a problem of the table lies.
    int Execute_At(Access_Table table, int row, int column);
    /// Shows the page of @p table and makes the cell of @p row (from 1) and @p column current.
    void Select_Cell(Access_Table table, int row, int column);

    /// Validates both grids; shows the first failure and returns false, the failing
    /// cell then selected on its page.
    bool Controllo_dati();
    /// The OK button: validates, asks before rows below a table's end are dropped, saves and
    /// closes with OK; stays open on any failure or No.
    void bitbtn1Click();
    /// Cancel: closes at once when nothing changed, else only after the user agrees.
    void reject() override;
    /// Export CSV and Import CSV: ask for the point list's file, then Export_Csv or Import_Csv.
    /// Writes both grids as one point list to @p path; false after the error box.
    bool Export_Csv(const QString& path);
    /// Replaces the rows of both grids (not saved before OK) by the point list of @p path; a
    /// refused list leaves the grids as they were and its every failing line is shown.
    bool Import_Csv(const QString& path);
    /// Opens the unit picker on the Eng. Unit cell of @p row of the page shown.
    void Open_Unit_Picker(Access_Table table, int row);

    BACnet_Access_Model& Model(Access_Table table) const;
    sheet::Table_View* Grid_View(Access_Table table) const;
    /// The table of the page shown.
    Access_Table Shown_Table() const;
    TFBACnet_Eng_Unit* Unit_Picker() const { return unit_picker_; }

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QTabWidget* PC_BACnet = nullptr;
    QWidget* TS_BACnet_in_Read = nullptr;
    QWidget* TS_BACnet_in_Write = nullptr;
    sheet::Table_View* ACG_BACnet_in_Read = nullptr;
    sheet::Table_View* ACG_BACnet_in_Write = nullptr;
    /// The row buttons: the shared table editor acts on the grid shown.
    QPushButton* Btn_DelRow = nullptr;
    QPushButton* Btn_InsRow = nullptr;
    QPushButton* Btn_CopyRow = nullptr;
    QPushButton* Btn_PasteRow = nullptr;
    QPushButton* Btn_Export_Csv = nullptr;
    QPushButton* Btn_Import_Csv = nullptr;
    QPushButton* bitbtn1 = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    /// Block copy and paste, Clear, undo and Find in both grids.
    sheet::Sheet_Actions* Sheet = nullptr;

    /// Sizes of the data area for read and write objects, set at every showing.
    int NByte_IN = 0;
    int NByte_OUT = 0;
    /// 32-character object names: 1000 rows and objects instead of 2000.
    bool Desc_Lenght = false;
    /// A row was copied from the read (write) grid in this showing.
    bool Do_Copy_Read = false;
    bool Do_Copy_Write = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Takes a read point list into the grids (one undo step); its failing lines leave them.
    QList<project::Csv_Problem> Take_Csv(const QByteArray& bytes);
    sheet::Table_View* Make_Grid(Access_Table table, BACnet_Access_Model* model, const char* name);
    bool Confirm_Table_End();

    project::Editor_State& state_;
    project::User_Prompt& prompt_;
    BACnet_Access_Model* read_model_ = nullptr;
    BACnet_Access_Model* write_model_ = nullptr;
    TFBACnet_Eng_Unit* unit_picker_ = nullptr;
    /// Its tables: 0 the read grid, 1 the write grid.
    sheet::Table_Editor* editor_ = nullptr;
};

} // namespace bacnet
