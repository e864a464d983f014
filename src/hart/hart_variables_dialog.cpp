/*
 * Builds and runs the HART polling list dialog: a shared table editor supplies the header, row
 * buttons, CSV buttons and OK / Cancel around one grid bound to HART_Variables_Model. Each showing
 * starts in FormShow, which reloads the rows from the project file and drops scan objects left
 * from an earlier showing; Execute and Execute_At do not open the dialog when that load fails. OK
 * validates, confirms the table end and saves, and only then saves the scan objects; Cancel drops
 * them. Scan and CSV imports change the grid through the sheet history, one undo step each.
 */
#include "hart/hart_variables_dialog.h"

#include "hart/hart_csv.h"
#include "hart/hart_scan_dialog.h"
#include "hart/hart_variables.h"
#include "hart/hart_variables_model.h"
#include "hart/scan_import.h"
#include "lang/language_events.h"
#include "project/editor_dialog.h"
#include "sheet/sheet_actions.h"
#include "sheet/table_editor.h"
#include "sheet/table_view.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace hart {

namespace {

using Col = HART_Variables_Model::Column;

constexpr int Str_Caption = 1200; // subtitle, OK, Cancel and the row buttons follow
constexpr int Str_OK_Hint = 1208; // the hints of Cancel and the row buttons follow
constexpr int Str_Confirm_Delete = 1248;
constexpr int Str_Rows_Dropped = 1253; // file, rows in it, rows shown, rows dropped
constexpr int Str_Confirm_Table_End = 1260;
constexpr int Str_Confirm_Overwrite = 1249;
constexpr int Str_Not_Imported = 1254;
constexpr int Str_Scan_Hint = 1255;
constexpr int Str_Objects_Added = 1256;
constexpr int Str_Export_Csv = 1280; // then Import CSV
constexpr int Str_Export_Csv_Title = 1282;
constexpr int Str_Import_Csv_Title = 1283;
constexpr int Str_Csv_Filter = 1288;

// Widths that show the headers and the usual contents; the Mnemonic takes what is left.
constexpr std::array<int, HART_Variables_Model::Column_Count> Column_Widths{
    40, 55, 120, 105, 90, 110, 120, 65, 50, 70, 90, 75, 170};

// Gathers what the shared table editor needs: object names of the four row buttons, the first text
// id of the caption run, the hint ids, the confirmation texts and the column widths.
sheet::Table_Editor_Setup Editor_Setup() {
    sheet::Table_Editor_Setup setup;
    setup.button_names = {"Btn_Del_Row", "Btn_Ins_Row", "Btn_Copy_Row", "Btn_Paste_Row"};
    setup.first_text = Str_Caption;
    // Hints take consecutive ids from Str_OK_Hint, one per slot of button_hints, so the string
    // table must keep the hints of OK, Cancel and the row buttons in that order.
    for (size_t i = 0; i < setup.button_hints.size(); ++i)
        setup.button_hints[i] = Str_OK_Hint + int(i);
    setup.confirm_delete_text = Str_Confirm_Delete;
    setup.rows_dropped_text = Str_Rows_Dropped;
    setup.column_widths = Column_Widths;
    // Enough for the header, the row buttons, a few rows and OK / Cancel.
    setup.minimum_size = QSize(640, 420);
    return setup;
}

} // namespace

// Order matters: the editor creates the header and buttons first, the model must exist before
// Init_Table adds the grid on it, and Sheet is read only after Finish. Set_Lang runs once here and
// again on every language change.
TFHARTVariables::TFHARTVariables(const project::Editor_Context& context, QWidget* parent)
    : QDialog(parent), state_(context.State), prompt_(context.Prompt) {
    setObjectName(QStringLiteral("FHARTVariables"));
    editor_ = new sheet::Table_Editor(*this, Editor_Setup(), context);
    std::tie(L_SW_Code, L_SW_Desc) = editor_->Header();
    std::tie(Btn_Del_Row, Btn_Ins_Row, Btn_Copy_Row, Btn_Paste_Row) = editor_->Buttons();
    Btn_Scan = new QPushButton(QStringLiteral("Scan"), this);
    Btn_Scan->setObjectName(QStringLiteral("Btn_Scan"));
    Btn_Scan->setAutoDefault(false);
    Scan_Dialog = new TFHART_Scan(context, this);
    // The export and import lambdas read model_ and call Take_Csv only when a CSV button is used,
    // so model_ being created below is in time.
    std::tie(Btn_Export_Csv, Btn_Import_Csv) = editor_->Add_Csv_Buttons(
        {QStringLiteral("HART_Variables.csv"), Str_Export_Csv, Str_Export_Csv + 1,
         Str_Export_Csv_Title, Str_Import_Csv_Title, Str_Csv_Filter, Str_Csv_Refused,
         [this] { return Export_HART_Csv(model_->Rows()); },
         [this](const QByteArray& bytes) { return Take_Csv(bytes); }});
    editor_->Row_Buttons()->addWidget(Btn_Scan);

    model_ = new HART_Variables_Model(this);
    Init_Table();
    // Stretch factor 1 lets the grid take the spare height of the dialog.
    editor_->Layout().addWidget(ASG, 1);
    std::tie(Btn_OK, Btn_Cancel) = editor_->Add_OK_Cancel();

    connect(Btn_Scan, &QPushButton::clicked, this, &TFHARTVariables::Btn_ScanClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFHARTVariables::Btn_OKClick);
    editor_->Finish();
    Sheet = editor_->Sheet();
    Set_Lang();
    connect(&lang::Language_Changes(), &lang::Language_Events::Changed, this,
            &TFHARTVariables::Set_Lang);
}

// Sets up the grid ASG on the model: picking a Type choice recomputes the row's read-only marks.
// For example, choosing "Command" makes Params editable and locks Swap, Conv Int and Operations.
void TFHARTVariables::Init_Table() {
    sheet::Table_Setup table;
    table.name = "ASG";
    table.kind = project::Grid_Kind::String_Grid;
    table.copied = &Do_Copy;
    table.preset = true; // an emptied row stays enabled
    table.choice_made = [](QAbstractItemModel& model, const QModelIndex& index) {
        if (index.column() == Col::Col_Type)
            static_cast<HART_Variables_Model&>(model).Apply_Read_Only_Rule(index.row());
    };
    ASG = editor_->Add_Table(*model_, table);
    // The Params cell follows the row's Type each time its editor is about to open.
    ASG->Before_Edit = [this](const QModelIndex& index) {
        if (index.column() == Col::Col_Params)
            model_->Apply_Params_Rule(index.row());
    };
}

void TFHARTVariables::Set_Lang() {
    Btn_Scan->setToolTip(state_.Text(Str_Scan_Hint));
    model_->Set_Lang(state_.String_Table);
    editor_->Set_Lang();
}

// On Failed the error is shown and the model is left untouched. Otherwise Set_Rows pads the loaded
// rows with empty ones up to HART_Variables_Rows, and any objects an unsaved scan import made are
// dropped.
bool TFHARTVariables::FormShow() {
    const HART_Variables_Load load =
        Load_HART_Variables(state_.HART_Variables_File, state_.String_Table);
    if (load.status == project::Load_Status::Failed) {
        prompt_.Error(load.error);
        return false;
    }
    model_->Set_Rows(load.rows);
    if (objects_maker_)
        objects_maker_->Drop();
    L_SW_Code->setText(state_.SW_Code);
    // One dropped-row count per grid of the editor; this dialog has the single grid 0.
    const std::array<int, 1> dropped{load.dropped_rows};
    editor_->Loaded(QFileInfo(state_.HART_Variables_File).fileName(), HART_Variables_Rows, dropped);
    return true;
}

int TFHARTVariables::Execute() {
    if (!FormShow())
        return QDialog::Rejected;
    return exec();
}

int TFHARTVariables::Execute_At(int row, int column) {
    if (!FormShow())
        return QDialog::Rejected;
    // The cell is selected after FormShow, so the model reset done by Set_Rows does not undo the
    // selection.
    Select_Cell(row, column);
    return exec();
}

void TFHARTVariables::Select_Cell(int row, int column) {
    editor_->Select_Cell(0, row, column);
}

// First_HART_Variables_Failure gives the message and the cell together; an empty message means
// every visited row passed.
bool TFHARTVariables::Controllo_dati() {
    const project::Table_Failure failure =
        First_HART_Variables_Failure(model_->Rows(), state_.String_Table);
    if (failure.message.isEmpty())
        return true;
    prompt_.Error(failure.message);
    // The user is taken to the cell the message is about.
    ASG->Show_Cell(model_->index(failure.row, failure.column));
    return false;
}

// Save_Scan_Objects and accept run only when Validate_Then_Save reports success: validation
// failed, the table end refused, or a save error keep the dialog open with nothing saved.
void TFHARTVariables::Btn_OKClick() {
    if (project::Validate_Then_Save(
            prompt_, [this] { return Controllo_dati() && Confirm_Table_End(); },
            [this] {
                return Save_HART_Variables(state_.HART_Variables_File, model_->Rows(),
                                           state_.String_Table);
            })) {
        Save_Scan_Objects();
        accept();
    }
}

// Without a maker nothing happens. A save error is shown; otherwise an information box reports the
// count only when at least one object was added.
void TFHARTVariables::Save_Scan_Objects() {
    if (!objects_maker_)
        return;
    int added = 0;
    const QString error = objects_maker_->Save(model_->Rows(), added);
    if (!error.isEmpty())
        prompt_.Error(error);
    else if (added > 0)
        prompt_.Information(state_.Text(Str_Objects_Added).arg(added));
}

// Passing nullptr turns off the "Create BACnet objects" offer of the scan dialog.
void TFHARTVariables::Set_Scan_Objects_Maker(Scan_Objects_Maker* maker) {
    objects_maker_ = maker;
    Scan_Dialog->Offer_Objects(maker != nullptr);
}

bool TFHARTVariables::Confirm_Table_End() {
    // A row counts as empty by its trimmed Device_Address, the same test the save uses to stop
    // writing rows; the column given is the one selected on a refusal.
    return editor_->Confirm_Table_End(
        0, [this](int row) { return model_->Row(row).Device_Address.trimmed().isEmpty(); },
        Str_Confirm_Table_End, Col::Col_Device_Address);
}

// When Confirm_Cancel refuses, the dialog stays open and pending scan objects are kept; otherwise
// they are dropped before closing.
void TFHARTVariables::reject() {
    if (!editor_->Confirm_Cancel())
        return;
    if (objects_maker_)
        objects_maker_->Drop();
    QDialog::reject();
}

void TFHARTVariables::Btn_ScanClick() {
    // The scan dialog's current IP texts go in, Read_Scan_Address may replace them from
    // ParGen.xml, and they are written back before the scan dialog runs; on Failed the scan dialog
    // is not shown.
    comm::Octet_Texts octets;
    for (size_t i = 0; i < octets.size(); ++i)
        octets[i] = Scan_Dialog->E_Discovery_IP[i]->text();
    QString error;
    if (Read_Scan_Address(state_.ParGen_File, octets, error, state_.String_Table) ==
        project::Load_Status::Failed) {
        prompt_.Error(error);
        return;
    }
    for (size_t i = 0; i < octets.size(); ++i)
        Scan_Dialog->E_Discovery_IP[i]->setText(octets[i]);
    Import_Scan(Scan_Dialog->Execute());
}

int TFHARTVariables::HART_Scan_Count_Var() const {
    return int(Scan_Dialog->Model().Selected().size());
}

// Nothing is imported unless the scan dialog was accepted, found at least one device and has at
// least one ticked variable.
void TFHARTVariables::Import_Scan(int result) {
    if (result != QDialog::Accepted || Scan_Dialog->Num_Devices() <= 0 ||
        HART_Scan_Count_Var() <= 0)
        return;
    // The import works on a copy of the rows; the model changes only inside the history step
    // below. Answering No keeps existing rows and imports around them.
    QList<HART_Variable_Row> rows = model_->Rows();
    if (prompt_.Ask_Yes_No(state_.Text(Str_Confirm_Overwrite)))
        Clear_For_Import(rows);
    const QList<Scan_Variable> selected = Scan_Dialog->Model().Selected();
    const Scan_Import_Result imported = Import_Scan_Variables(rows, selected);
    QString objects_error;
    if (objects_maker_ && Scan_Dialog->Create_Objects())
        objects_error = objects_maker_->Make(rows, imported, selected.first(imported.imported));
    // The rows and their Positions are one step of the history. Each row's read-only cells
    // follow its Type: imported rows poll variables.
    Sheet->History().Record_Step([&] {
        // Set_Row signals only rows that changed, yet reapplies the read-only rule of every row.
        for (int row = 0; row < int(rows.size()); ++row)
            model_->Set_Row(row, rows[row]);
    });
    if (imported.not_imported > 0)
        prompt_.Information(state_.Text(Str_Not_Imported) + QString::number(imported.not_imported));
    if (!objects_error.isEmpty())
        prompt_.Information(objects_error);
}

// --- CSV point lists ----------------------------------------------------------------------------

bool TFHARTVariables::Export_Csv(const QString& path) {
    return editor_->Export_Csv(path);
}

bool TFHARTVariables::Import_Csv(const QString& path) {
    return editor_->Import_Csv(path);
}

// A point list with any problem leaves the grid as it was; the problems go back to the editor,
// which shows them.
QList<project::Csv_Problem> TFHARTVariables::Take_Csv(const QByteArray& bytes) {
    const HART_Csv_Import import = Import_HART_Csv(bytes, state_.String_Table);
    if (import.problems.isEmpty()) {
        // One step of the undo history, like any other change of the table.
        Sheet->History().Record_Step([&] { model_->Set_Rows(import.rows); });
    }
    return import.problems;
}

} // namespace hart
