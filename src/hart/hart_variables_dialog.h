#pragma once

#include "project/csv.h"
#include "project/editor_context.h"
#include "project/user_prompt.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace sheet {
class Sheet_Actions;
class Table_Editor;
class Table_View;
} // namespace sheet

namespace hart {

class HART_Variables_Model;
class TFHART_Scan;
class Scan_Objects_Maker;

/// @brief "Definition of HART Variables List": the HART polling list of the project, edited in
/// a grid of 100 rows and saved to HART_Variables.xml on OK after validation.
class TFHARTVariables : public QDialog {
    Q_OBJECT

public:
    explicit TFHARTVariables(const project::Editor_Context& context, QWidget* parent = nullptr);

    void Set_Lang();
    /// Reloads the grid from the project file. False, after the error box, when the file
    /// cannot be read: the dialog must not open then.
    bool FormShow();
    /// FormShow, then the modal dialog. Rejected when the file could not be read.
    int Execute();
    /// Execute with the current cell on @p row (from 1) and grid @p column: where a problem
    /// of the table lies.
    int Execute_At(int row, int column);
    /// Makes the cell of @p row (from 1) and @p column current and visible.
    void Select_Cell(int row, int column);

    /// Validates the grid; shows the first failure and returns false, the failing
    /// cell then selected.
    bool Controllo_dati();
    /// Validates, asks before rows below the first empty address would be dropped, saves and
    /// closes with OK; stays open on any failure or a No.
    void Btn_OKClick();
    /// Cancel, Esc and the close box: asks before discarding changed rows.
    void reject() override;
    /// Fills the scan dialog's address from ParGen.xml, shows it and imports what it found.
    void Btn_ScanClick();
    /// Imports the ticked scan variables when the scan dialog closed with @p result OK after
    /// a scan that found devices; asks first whether to overwrite the table.
    void Import_Scan(int result);
    /// Ticked rows of the scan dialog's result grid.
    int HART_Scan_Count_Var() const;
    /// Export CSV and Import CSV: ask for the point list's file, then Export_Csv or Import_Csv.
    /// Writes the grid as a point list to @p path; false after the error box.
    bool Export_Csv(const QString& path);
    /// Replaces the grid's rows (not saved before OK) by the point list of @p path; a refused
    /// list leaves the grid as it was and its every failing line is shown.
    bool Import_Csv(const QString& path);

    HART_Variables_Model& Model() const { return *model_; }
    /// Lets a scan import create BACnet objects through @p maker (which outlives the dialog):
    /// the scan dialog then offers "Create BACnet objects".
    void Set_Scan_Objects_Maker(Scan_Objects_Maker* maker);

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    sheet::Table_View* ASG = nullptr;
    /// The row buttons: the shared table editor acts on the grid shown.
    QPushButton* Btn_Del_Row = nullptr;
    QPushButton* Btn_Ins_Row = nullptr;
    QPushButton* Btn_Copy_Row = nullptr;
    QPushButton* Btn_Paste_Row = nullptr;
    QPushButton* Btn_Scan = nullptr;
    QPushButton* Btn_Export_Csv = nullptr;
    QPushButton* Btn_Import_Csv = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    TFHART_Scan* Scan_Dialog = nullptr;
    /// Block copy and paste, Clear, undo and Find in the grid.
    sheet::Sheet_Actions* Sheet = nullptr;

    /// A row was copied in this showing; Paste refuses otherwise.
    bool Do_Copy = false;

private:
    Scan_Objects_Maker* objects_maker_ = nullptr;
    /// Saves the objects a scan import made once the table is saved.
    void Save_Scan_Objects();
    /// Takes a read point list into the grids (one undo step); its failing lines leave them.
    QList<project::Csv_Problem> Take_Csv(const QByteArray& bytes);
    void Init_Table();
    /// False when the user keeps rows that the save would drop: the empty row is then selected.
    bool Confirm_Table_End();

    project::Editor_State& state_;
    project::User_Prompt& prompt_;
    HART_Variables_Model* model_ = nullptr;
    sheet::Table_Editor* editor_ = nullptr;
};

} // namespace hart
