/*
 * Builds and runs the BACnet access dialog: a read grid and a write grid, each backed by its own
 * BACnet_Access_Model, shown on two tab pages and driven by one shared sheet::Table_Editor that
 * owns the row buttons, the CSV buttons, OK and Cancel. The editor's tables are added read first,
 * so index 0 is the read grid and 1 the write grid everywhere, matching the tab order. FormShow
 * must run before the dialog is shown: it reads the description length, sizes both grids and loads
 * the access file. OK validates both grids, asks about rows past a table's end, then saves; a CSV
 * import replaces both grids in one undo step.
 */
#include "bacnet/bacnet_access_dialog.h"

#include "bacnet/bacnet_access.h"
#include "bacnet/bacnet_access_model.h"
#include "bacnet/bacnet_csv.h"
#include "bacnet/eng_unit_dialog.h"
#include "lang/language_events.h"
#include "project/editor_dialog.h"
#include "sheet/sheet_actions.h"
#include "sheet/table_editor.h"
#include "sheet/table_view.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bacnet {

namespace {

using Col = BACnet_Access_Model::Column;

constexpr int Str_Caption = 1300; // subtitle, OK, Cancel and the row buttons follow
constexpr int Str_Copy_Hint = 1314;
constexpr int Str_Paste_Hint = 1315;
constexpr int Str_Confirm_Delete = 1360;
constexpr int Str_Rows_Beyond_Table = 1364;
constexpr int Str_Confirm_Table_End = 1365;
constexpr int Str_Export_Csv = 1390; // then Import CSV
constexpr int Str_Export_Csv_Title = 1392;
constexpr int Str_Import_Csv_Title = 1393;
constexpr int Str_Csv_Filter = 1398;

// Widths that show the headers and the usual contents; the Mnemonic takes what is left.
// The Eng. Unit shows its number and name.
constexpr std::array<int, BACnet_Access_Model::Column_Count> Column_Widths{50, 170, 180, 80, 75,
                                                                           65, 50,  80,  220};

// Read first: the loops below visit the pages in the order of their table indices.
constexpr std::array<Access_Table, 2> Tables{Access_Table::Read, Access_Table::Write};

// Maps a table to its index in the editor and in the tab widget: Read 0, Write 1.
size_t Table_Index(Access_Table table) {
    return table == Access_Table::Read ? 0 : 1;
}

// Wraps a grid in a margin-free page so the grid fills the tab; the object name set here names the
// page, not the grid.
QWidget* Make_Page(QWidget* grid, const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return page;
}

// String id of the table's name, used for its tab and as the grid's name text.
int Page_Text(Access_Table table) {
    return table == Access_Table::Read ? Str_Read_Table : Str_Write_Table;
}

// Setup shared by both grids: the four row buttons take their names in this order, and of the six
// hint entries only the copy and paste hints are set.
sheet::Table_Editor_Setup Editor_Setup() {
    sheet::Table_Editor_Setup setup;
    setup.button_names = {"Btn_DelRow", "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow"};
    setup.first_text = Str_Caption;
    setup.button_hints = {0, 0, 0, 0, Str_Copy_Hint, Str_Paste_Hint};
    setup.confirm_delete_text = Str_Confirm_Delete;
    setup.rows_dropped_text = Str_Rows_Beyond_Table;
    setup.column_widths = Column_Widths;
    // Enough for the header, the row buttons, the tabs, a few rows and OK / Cancel.
    setup.minimum_size = QSize(640, 440);
    setup.frame_width = 16; // the tab page's frame
    return setup;
}

} // namespace

// The editor is created first because the header labels, the buttons and the grids all come from
// it; the CSV lambdas read read_model_ and write_model_, which are created below, and they run
// only when a CSV button is used.
TFBACnetSlaveSetAccess::TFBACnetSlaveSetAccess(const project::Editor_Context& context,
                                               QWidget* parent)
    : QDialog(parent), state_(context.State), prompt_(context.Prompt) {
    setObjectName(QStringLiteral("FBACnetSlaveSetAccess"));
    editor_ = new sheet::Table_Editor(*this, Editor_Setup(), context);
    std::tie(L_SW_Code, L_SW_Desc) = editor_->Header();
    std::tie(Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow) = editor_->Buttons();
    std::tie(Btn_Export_Csv, Btn_Import_Csv) = editor_->Add_Csv_Buttons(
        {QStringLiteral("BACnet_Slave.csv"), Str_Export_Csv, Str_Export_Csv + 1,
         Str_Export_Csv_Title, Str_Import_Csv_Title, Str_Csv_Filter, Str_Csv_Refused,
         [this] { return Export_BACnet_Csv(read_model_->Rows(), write_model_->Rows()); },
         [this](const QByteArray& bytes) { return Take_Csv(bytes); }});

    // The models are parented to the dialog, so they live as long as it does.
    read_model_ = new BACnet_Access_Model(Access_Table::Read, this);
    write_model_ = new BACnet_Access_Model(Access_Table::Write, this);
    PC_BACnet = new QTabWidget(this);
    PC_BACnet->setObjectName(QStringLiteral("PC_BACnet"));
    // Make_Grid calls Add_Table, so the read grid, added first, becomes the editor's table 0.
    ACG_BACnet_in_Read = Make_Grid(Access_Table::Read, read_model_, "ACG_BACnet_in_Read");
    ACG_BACnet_in_Write = Make_Grid(Access_Table::Write, write_model_, "ACG_BACnet_in_Write");
    // These callbacks let the editor ask for and change the shown page through table indices; they
    // hold because the tabs are added in the same order as the tables.
    editor_->Shown_Table = [this] { return int(Table_Index(Shown_Table())); };
    editor_->Show_Table = [this](int table) { PC_BACnet->setCurrentIndex(table); };
    TS_BACnet_in_Read = Make_Page(ACG_BACnet_in_Read, "TS_BACnet_in_Read");
    TS_BACnet_in_Write = Make_Page(ACG_BACnet_in_Write, "TS_BACnet_in_Write");
    PC_BACnet->addTab(TS_BACnet_in_Read, QString());
    PC_BACnet->addTab(TS_BACnet_in_Write, QString());
    editor_->Layout().addWidget(PC_BACnet, 1);
    std::tie(bitbtn1, Btn_Cancel) = editor_->Add_OK_Cancel();

    // One unit picker is kept for the dialog's whole life and reused by every double-click on an
    // Eng. Unit cell.
    unit_picker_ = new TFBACnet_Eng_Unit(context, this);

    connect(bitbtn1, &QPushButton::clicked, this, &TFBACnetSlaveSetAccess::bitbtn1Click);
    // Sheet is taken only after Finish, once both grids are in the editor.
    editor_->Finish();
    Sheet = editor_->Sheet();
    // Texts are set once now and again on every language change.
    Set_Lang();
    connect(&lang::Language_Changes(), &lang::Language_Events::Changed, this,
            &TFBACnetSlaveSetAccess::Set_Lang);
}

// Adds one grid for @p model to the editor and returns it; setup.copied points at this dialog's
// Do_Copy_Read or Do_Copy_Write flag, so the editor can record that a row was copied from that
// grid.
sheet::Table_View* TFBACnetSlaveSetAccess::Make_Grid(Access_Table table, BACnet_Access_Model* model,
                                                     const char* name) {
    sheet::Table_Setup setup;
    setup.name = name;
    setup.kind = project::Grid_Kind::Column_Grid;
    setup.copied = table == Access_Table::Read ? &Do_Copy_Read : &Do_Copy_Write;
    setup.name_text = Page_Text(table);
    // A Data Type picked from its drop-down may bring a Length preset; choices in other columns
    // change nothing else.
    setup.choice_made = [](QAbstractItemModel& changed, const QModelIndex& index) {
        if (index.column() == Col::Col_Data_Type)
            static_cast<BACnet_Access_Model&>(changed).Apply_Length_Preset(index.row());
    };
    sheet::Table_View* grid = editor_->Add_Table(*model, setup);
    // Fixed widths and heights: a 2000-row grid must never be measured as a whole.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The dialog watches the viewport, where mouse events arrive, to catch double-clicks on Eng.
    // Unit cells.
    grid->viewport()->installEventFilter(this);
    return grid;
}

// Tab texts go by index: 0 read, 1 write, as the tabs were added in the constructor.
void TFBACnetSlaveSetAccess::Set_Lang() {
    PC_BACnet->setTabText(0, state_.Text(Str_Read_Table));
    PC_BACnet->setTabText(1, state_.Text(Str_Write_Table));
    read_model_->Set_Lang(state_.String_Table);
    write_model_->Set_Lang(state_.String_Table);
    editor_->Set_Lang();
}

// Data_Area_Bytes, the description length and the row count are read again at each showing, so a
// changed ParGen file takes effect the next time the dialog opens. On a failed load the models
// keep their earlier rows and false is returned; otherwise each grid gets exactly rows rows,
// padded or cut by Set_Rows, and the editor is told how many rows did not fit.
bool TFBACnetSlaveSetAccess::FormShow() {
    NByte_IN = Data_Area_Bytes;
    NByte_OUT = Data_Area_Bytes;
    Desc_Lenght = Read_Desc_Lenght(state_.ParGen_File);
    const int rows = Table_Rows(Desc_Lenght);
    const BACnet_Access_Load load =
        Load_BACnet_Access(state_.BACnet_Slave_File, rows, state_.String_Table);
    if (load.status == project::Load_Status::Failed) {
        prompt_.Error(load.error);
        return false;
    }
    read_model_->Set_Rows(load.tables[0], rows);
    write_model_->Set_Rows(load.tables[1], rows);
    L_SW_Code->setText(state_.SW_Code);
    editor_->Loaded(QFileInfo(state_.BACnet_Slave_File).fileName(), rows, load.dropped_rows);
    return true;
}

// Rejected without ever showing the dialog when FormShow fails.
int TFBACnetSlaveSetAccess::Execute() {
    if (!FormShow())
        return QDialog::Rejected;
    return exec();
}

int TFBACnetSlaveSetAccess::Execute_At(Access_Table table, int row, int column) {
    if (!FormShow())
        return QDialog::Rejected;
    // The cell is selected only after FormShow, so the grids already hold their rows.
    Select_Cell(table, row, column);
    return exec();
}

// The editor gets the table as its index, 0 read or 1 write.
void TFBACnetSlaveSetAccess::Select_Cell(Access_Table table, int row, int column) {
    editor_->Select_Cell(int(Table_Index(table)), row, column);
}

BACnet_Access_Model& TFBACnetSlaveSetAccess::Model(Access_Table table) const {
    return table == Access_Table::Read ? *read_model_ : *write_model_;
}

sheet::Table_View* TFBACnetSlaveSetAccess::Grid_View(Access_Table table) const {
    return table == Access_Table::Read ? ACG_BACnet_in_Read : ACG_BACnet_in_Write;
}

// Any index other than 1 counts as the read page.
Access_Table TFBACnetSlaveSetAccess::Shown_Table() const {
    return PC_BACnet->currentIndex() == 1 ? Access_Table::Write : Access_Table::Read;
}

// An empty message means both grids passed. Otherwise only the first failure is reported, and its
// row and column are turned into a model index so the editor can switch to that page and select
// the cell.
bool TFBACnetSlaveSetAccess::Controllo_dati() {
    const Access_Failure failure = First_BACnet_Access_Failure(
        read_model_->Rows(), write_model_->Rows(), Desc_Lenght, state_.String_Table);
    if (failure.cell.message.isEmpty())
        return true;
    prompt_.Error(failure.cell.message);
    // The user is taken to the cell the message is about, on its page.
    const int table = int(Table_Index(failure.table));
    editor_->Show_Cell(table, Model(failure.table).index(failure.cell.row, failure.cell.column));
    return false;
}

// Asks for each table, read first, whether rows past the table's end may go; a row counts as
// unused when In_Use is false. The first refusal returns false at once, so after a No on the read
// table the write table is not asked about.
bool TFBACnetSlaveSetAccess::Confirm_Table_End() {
    for (const Access_Table table : Tables) {
        const BACnet_Access_Model& model = Model(table);
        if (!editor_->Confirm_Table_End(
                int(Table_Index(table)), [&model](int row) { return !model.Rows()[row].In_Use(); },
                Str_Confirm_Table_End, Col::Col_Data_Type))
            return false;
    }
    return true;
}

// Escape and closing the window also end here; the dialog closes only when the editor agrees.
void TFBACnetSlaveSetAccess::reject() {
    if (editor_->Confirm_Cancel())
        QDialog::reject();
}

// The && makes Confirm_Table_End run only after Controllo_dati passes, so no question is asked
// about grids that are going to fail. The dialog is accepted only when Validate_Then_Save returns
// true; otherwise it stays open with the user's edits.
void TFBACnetSlaveSetAccess::bitbtn1Click() {
    if (project::Validate_Then_Save(
            prompt_, [this] { return Controllo_dati() && Confirm_Table_End(); },
            [this] {
                return Save_BACnet_Access(state_.BACnet_Slave_File, read_model_->Rows(),
                                          write_model_->Rows(), state_.String_Table);
            }))
        accept();
}

// An invalid index, for a row outside the model, makes this a no-op. The picker opens on the
// stored unit number (the edit role, not the displayed number and name), and the chosen unit goes
// in through setData, as typing would.
void TFBACnetSlaveSetAccess::Open_Unit_Picker(Access_Table table, int row) {
    BACnet_Access_Model& model = Model(table);
    const QModelIndex cell = model.index(row, Col::Col_Eng_Unit);
    if (!cell.isValid())
        return;
    if (unit_picker_->Execute(cell.data(Qt::EditRole).toString()) == QDialog::Accepted)
        model.setData(cell, unit_picker_->E_Selected_EU->text(), Qt::EditRole);
}

// A double-click on an Eng. Unit cell of either grid makes that cell current and opens the picker;
// returning true stops the view from also opening its text editor. Every other event, and
// double-clicks elsewhere, go on to QDialog.
bool TFBACnetSlaveSetAccess::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (const Access_Table table : Tables) {
            sheet::Table_View* grid = Grid_View(table);
            if (watched != grid->viewport())
                continue;
            // MouseButtonDblClick events are QMouseEvents, which is what lets this cast hold.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex cell = grid->indexAt(mouse->position().toPoint());
            // The picker takes the place of the cell's text editor.
            if (cell.isValid() && cell.column() == Col::Col_Eng_Unit) {
                grid->setCurrentIndex(cell);
                Open_Unit_Picker(table, cell.row());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- CSV point lists ----------------------------------------------------------------------------

bool TFBACnetSlaveSetAccess::Export_Csv(const QString& path) {
    // Goes through the editor, which writes what the export lambda from the constructor builds:
    // both grids as one list.
    return editor_->Export_Csv(path);
}

// The editor reads the file and hands its bytes to Take_Csv.
bool TFBACnetSlaveSetAccess::Import_Csv(const QString& path) {
    return editor_->Import_Csv(path);
}

// Either every row is taken or none: a list with any problem returns those problems and leaves
// both grids untouched. Accepted tables are padded or cut to the grid's row count, and both
// Set_Rows calls form one step of the sheet's undo history, so a single undo restores both grids.
QList<project::Csv_Problem> TFBACnetSlaveSetAccess::Take_Csv(const QByteArray& bytes) {
    const BACnet_Csv_Import import = Import_BACnet_Csv(bytes, Desc_Lenght, state_.String_Table);
    if (!import.problems.isEmpty())
        return import.problems;
    const int rows = Table_Rows(Desc_Lenght);
    // One step of the undo history, both tables at once.
    Sheet->History().Record_Step([&] {
        read_model_->Set_Rows(import.tables[0], rows);
        write_model_->Set_Rows(import.tables[1], rows);
    });
    return {};
}

} // namespace bacnet
