/*
 * Builds the HART Scan dialog as three panels (parameters, waiting and results), and Show_Form
 * shows one of them at a time with the buttons that belong to it. Execute calls FormShow, which
 * makes a fresh Scan_Thread and connects its status, record progress, success and failure signals
 * to this dialog; done and Stop destroy that thread through FormClose. Start Scan reads the four
 * address octets and the device count, switches to the waiting view and starts a timer that
 * redraws the elapsed time from Clock. Success fills Scan_Result_Model and shows the results.
 * Failure shows the phase that failed, using the status text kept from before the last one.
 */
#include "hart/hart_scan_dialog.h"

#include "base/converter_facts.h"
#include "lang/language_events.h"
#include "project/dialog_header.h"
#include "project/ip_address_edit.h"
#include "sheet/grid_delegate.h"
#include "sheet/table_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace hart {

namespace {

using Col = Scan_Result_Model::Column;

// These are ids in the language's string table, read through state_.Text. Set_Lang takes each
// button's tooltip from the id after its caption, and the four octet hints from Str_First_IP_Hint
// onwards, so those ids must stay consecutive.
constexpr int Str_Caption = 1600;
constexpr int Str_Subtitle = 1601;
constexpr int Str_IP_Address = 1602;
constexpr int Str_First_IP_Hint = 1603;
constexpr int Str_Select_All = 1607;
constexpr int Str_Unselect_All = 1608;
constexpr int Str_Start_Scan = 1615;
constexpr int Str_OK = 1617;
constexpr int Str_Cancel = 1619;
constexpr int Str_Scan_Again = 1621;
constexpr int Str_Waiting = 1623;
constexpr int Str_Num_Devices = 1642;
constexpr int Str_Num_Devices_Hint = 1643;
constexpr int Str_Elapsed = 1644;
constexpr int Str_Failed_Search = 1645;
constexpr int Str_Failed_Status = 1646;
constexpr int Str_Failed_Record = 1647;
constexpr int Str_Check_Address = 1648;
// The failure texts of the scan's three phases.
constexpr int Str_Stop = 1698;           // 1699: its hint
constexpr int Str_Create_Objects = 1650; // 1651: its hint

// These are given to Fit_To_Screen in the constructor as the wished size and the least size of the
// window.
constexpr QSize Preferred_Size(1040, 560);
constexpr QSize Minimum_Size(560, 380);

// The default address is split into one text per octet box. Build_Parameters reads one entry per
// box with at(), so the default address must have as many dot-separated parts as there are boxes.
const QStringList Default_IP =
    QString::fromLatin1(base::Default_Scan_Address).split(QLatin1Char('.'));
constexpr int Max_Num_Devs = base::Scan_Max_Devices;
// The device counts open as a short scrolling list, not as a menu as tall as the screen.
constexpr int Visible_Num_Devs = 12;

// "m:ss" of a duration in milliseconds.
QString Minutes_Seconds(qint64 ms) {
    // Negative spans clamp to zero and the seconds pad to two digits: 125400 ms gives 125 s, shown
    // as "2:05", and -300 ms gives "0:00".
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// There is one starting width per result column, in column order; Fit_Columns_To_Titles gets them
// in Set_Lang and in Init_Table(true).
constexpr std::array<int, Scan_Result_Model::Column_Count> Column_Widths{40,  60,  120, 110,
                                                                         260, 150, 150, 200};

/// Paints the rows of one device in the shade of that device; check boxes and cut texts as
/// in the table editors.
class Shade_Delegate final : public sheet::Grid_Delegate {
public:
    using sheet::Grid_Delegate::Grid_Delegate;

protected:
    // The base delegate's options are taken first and only the background is overridden. A
    // Shade_Role of 0 gets one colour and any other value gets the other; rows with no shade keep
    // the default background.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        sheet::Grid_Delegate::initStyleOption(option, index);
        const QVariant shade = index.data(Scan_Result_Model::Shade_Role);
        if (shade.isValid())
            option->backgroundBrush =
                shade.toInt() == 0 ? QColor(0xE6, 0xEF, 0xFA) : QColor(0xFB, 0xF1, 0xDE);
    }
};

} // namespace

TFHART_Scan::TFHART_Scan(const project::Editor_Context& context, QWidget* parent)
    : QDialog(parent), state_(context.State) {
    setObjectName(QStringLiteral("FHART_Scan"));
    // The timer lives in a shared_ptr captured by the lambda, so it outlives the constructor for
    // as long as Clock holds it. Tests may swap Clock for a stepped one.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    Clock = [clock] { return clock->elapsed(); };
    // The timer ticks only in the waiting view: Btn_StartScanClick starts it, and Show_Form and
    // FormClose stop it.
    elapsed_timer_ = new QTimer(this);
    elapsed_timer_->setObjectName(QStringLiteral("Elapsed_Timer"));
    connect(elapsed_timer_, &QTimer::timeout, this, &TFHART_Scan::Show_Elapsed);
    auto* layout = new QVBoxLayout(this);
    // The title keeps the dialog's own name rather than the software code.
    const project::Dialog_Header header = project::Add_Dialog_Header(this, layout, QString());
    L_SW_Code = header.L_SW_Code;
    L_SW_Desc = header.L_SW_Desc;

    P_Parameters = Build_Parameters();
    P_Wait = Build_Wait();
    P_Result = Build_Result();
    layout->addWidget(P_Parameters, 1);
    layout->addWidget(P_Wait, 1);
    layout->addWidget(P_Result, 1);

    Btn_SelectAll = Make_Button("Btn_SelectAll");
    Btn_UnSelectAll = Make_Button("Btn_UnSelectAll");
    Btn_ScanAgain = Make_Button("Btn_ScanAgain");
    Btn_Stop = Make_Button("Btn_Stop");
    auto* result_buttons = new QHBoxLayout;
    result_buttons->addWidget(Btn_SelectAll);
    result_buttons->addWidget(Btn_UnSelectAll);
    CB_Create_Objects = new QCheckBox(this);
    CB_Create_Objects->setObjectName(QStringLiteral("CB_Create_Objects"));
    result_buttons->addWidget(CB_Create_Objects);
    result_buttons->addStretch(1);
    result_buttons->addWidget(Btn_ScanAgain);
    result_buttons->addWidget(Btn_Stop);
    layout->addLayout(result_buttons);
    const project::Dialog_Buttons buttons = project::Add_Dialog_Buttons(this, layout);
    Btn_OK = buttons.Btn_OK;
    Btn_Cancel = buttons.Btn_Cancel;

    // These connects must follow the builders: Btn_StartScan only exists after Build_Parameters,
    // and Btn_OK and Btn_Cancel only after Add_Dialog_Buttons.
    connect(Btn_StartScan, &QPushButton::clicked, this, &TFHART_Scan::Btn_StartScanClick);
    connect(Btn_ScanAgain, &QPushButton::clicked, this, &TFHART_Scan::Btn_ScanAgainClick);
    connect(Btn_Stop, &QPushButton::clicked, this, &TFHART_Scan::Btn_StopClick);
    // Both selection buttons share one slot, and the lambda tells it whether to tick or untick
    // every row.
    connect(Btn_SelectAll, &QPushButton::clicked, this, [this] { Btn_SelectAllClick(true); });
    connect(Btn_UnSelectAll, &QPushButton::clicked, this, [this] { Btn_SelectAllClick(false); });
    // OK and Cancel go through accept and reject, which end in the overridden done, so the scan
    // thread is torn down either way.
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    project::Show_Plain_Text(this);
    // This empties the grid and sizes its columns before the first captions are set.
    Init_Table(true);
    // The dialog starts in the parameters view. No scan thread exists yet, so Start Scan does
    // nothing until FormShow runs.
    Show_Form(View_Parameters);
    // The grid scrolls: the window, with its buttons, stays on a small screen.
    project::Fit_To_Screen(this, Preferred_Size, Minimum_Size);
    // Set_Lang comes last because it writes text into every widget built above, and it runs again
    // on each language change.
    Set_Lang();
    connect(&lang::Language_Changes(), &lang::Language_Events::Changed, this,
            &TFHART_Scan::Set_Lang);
}

TFHART_Scan::~TFHART_Scan() = default;

// Auto-default is off so that none of these buttons becomes the dialog's default when it gets
// focus and is pressed by Enter.
QPushButton* TFHART_Scan::Make_Button(const char* name) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QWidget* TFHART_Scan::Build_Parameters() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Parameters"));
    auto* grid = new QGridLayout(panel);
    L_IP_Address = new QLabel(panel);
    grid->addWidget(L_IP_Address, 0, 0);
    auto* address = new project::IP_Address_Edit(QStringLiteral("E_Discovery_IP"), panel);
    // The edit's own line edits are kept here so that Btn_StartScanClick can join their texts and
    // Set_Lang can give each its hint.
    E_Discovery_IP = address->Octets();
    for (size_t i = 0; i < E_Discovery_IP.size(); ++i)
        E_Discovery_IP[i]->setText(Default_IP.at(static_cast<qsizetype>(i)));
    grid->addWidget(address, 0, 1, Qt::AlignLeft);
    L_Discovery_NumDevs = new QLabel(panel);
    grid->addWidget(L_Discovery_NumDevs, 1, 0);
    CB_Discovery_NumDevs = new QComboBox(panel);
    CB_Discovery_NumDevs->setObjectName(QStringLiteral("CB_Discovery_NumDevs"));
    // The counts run from 1 to Max_Num_Devs, zero-padded to two digits, so 1 becomes "01". The
    // chosen text is passed as it stands to HART_Discovery.
    for (int count = 1; count <= Max_Num_Devs; ++count)
        CB_Discovery_NumDevs->addItem(QString::number(count).rightJustified(2, u'0'));
    // The last entry, the largest count, is the default.
    CB_Discovery_NumDevs->setCurrentIndex(Max_Num_Devs - 1);
    // Without this style sheet, some styles open the list as a full-height popup and ignore
    // setMaxVisibleItems.
    CB_Discovery_NumDevs->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    CB_Discovery_NumDevs->setMaxVisibleItems(Visible_Num_Devs);
    grid->addWidget(CB_Discovery_NumDevs, 1, 1, Qt::AlignLeft);
    Btn_StartScan = Make_Button("Btn_StartScan");
    grid->addWidget(Btn_StartScan, 2, 1, Qt::AlignLeft);
    // Row 3 and column 1 take the spare space, keeping the fields packed at the top left.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    return panel;
}

// This panel serves both the waiting view and the failed view, and Show_Form picks which labels
// show. The status, elapsed and failure labels are set to plain text, so scan and table texts are
// not read as rich text.
QWidget* TFHART_Scan::Build_Wait() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Wait"));
    auto* column = new QVBoxLayout(panel);
    L_Wait = new QLabel(panel);
    L_Wait->setObjectName(QStringLiteral("L_Wait"));
    L_Discovery_Result = new QLabel(panel);
    L_Discovery_Result->setObjectName(QStringLiteral("L_Discovery_Result"));
    L_Discovery_Result->setTextFormat(Qt::PlainText);
    L_Elapsed = new QLabel(panel);
    L_Elapsed->setObjectName(QStringLiteral("L_Elapsed"));
    L_Elapsed->setTextFormat(Qt::PlainText);
    L_Failed_Phase = new QLabel(panel);
    L_Failed_Phase->setObjectName(QStringLiteral("L_Failed_Phase"));
    L_Failed_Phase->setTextFormat(Qt::PlainText);
    L_Failed_Phase->setWordWrap(true);
    L_Failed_Advice = new QLabel(panel);
    L_Failed_Advice->setObjectName(QStringLiteral("L_Failed_Advice"));
    L_Failed_Advice->setTextFormat(Qt::PlainText);
    L_Failed_Advice->setWordWrap(true);
    PB_Read_Device = new QProgressBar(panel);
    PB_Read_Device->setObjectName(QStringLiteral("PB_Read_Device"));
    // The bar shows, for example, "3 / 8": the record read last and the record count.
    PB_Read_Device->setFormat(QStringLiteral("%v / %m"));
    column->addWidget(L_Wait);
    column->addWidget(L_Discovery_Result);
    column->addWidget(L_Elapsed);
    column->addWidget(L_Failed_Phase);
    column->addWidget(L_Failed_Advice);
    column->addWidget(PB_Read_Device);
    column->addStretch(1);
    return panel;
}

QWidget* TFHART_Scan::Build_Result() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Result"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    // The model is owned by the dialog, not by the panel, so Model() stays readable after a scan
    // for as long as the dialog exists.
    model_ = new Scan_Result_Model(this);
    ASG = new QTableView(panel);
    ASG->setObjectName(QStringLiteral("ASG"));
    ASG->setModel(model_);
    // The view parents the delegate.
    ASG->setItemDelegate(new Shade_Delegate(ASG));
    ASG->verticalHeader()->hide();
    ASG->setSelectionBehavior(QAbstractItemView::SelectRows);
    ASG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    column->addWidget(ASG);
    return panel;
}

// Set_Lang sets every caption and tooltip from the current string table. The model's column titles
// are set too, and the columns are refitted afterwards because the title widths change with the
// language.
void TFHART_Scan::Set_Lang() {
    setWindowTitle(state_.Text(Str_Caption));
    L_SW_Code->setText(state_.Text(Str_Caption));
    // The texts double an ampersand that must show as one.
    L_SW_Desc->setText(state_.Text(Str_Subtitle).replace(QLatin1String("&&"), QLatin1String("&")));
    L_IP_Address->setText(state_.Text(Str_IP_Address));
    for (size_t i = 0; i < E_Discovery_IP.size(); ++i)
        E_Discovery_IP[i]->setToolTip(state_.Text(Str_First_IP_Hint + int(i)));
    L_Discovery_NumDevs->setText(state_.Text(Str_Num_Devices));
    CB_Discovery_NumDevs->setToolTip(state_.Text(Str_Num_Devices_Hint));
    L_Wait->setText(state_.Text(Str_Waiting));
    // Each of these five buttons takes its caption from its id and its tooltip from the next id:
    // Start Scan uses 1615 and 1616, and Stop uses 1698 and 1699.
    const std::array<std::pair<QPushButton*, int>, 5> captioned{{{Btn_StartScan, Str_Start_Scan},
                                                                 {Btn_OK, Str_OK},
                                                                 {Btn_Cancel, Str_Cancel},
                                                                 {Btn_ScanAgain, Str_Scan_Again},
                                                                 {Btn_Stop, Str_Stop}}};
    for (const auto& [button, id] : captioned) {
        button->setText(state_.Text(id));
        button->setToolTip(state_.Text(id + 1));
    }
    Btn_SelectAll->setText(state_.Text(Str_Select_All));
    Btn_UnSelectAll->setText(state_.Text(Str_Unselect_All));
    CB_Create_Objects->setText(state_.Text(Str_Create_Objects));
    CB_Create_Objects->setToolTip(state_.Text(Str_Create_Objects + 1));
    model_->Set_Lang(state_.String_Table);
    sheet::Fit_Columns_To_Titles(*ASG, Column_Widths);
}

// Both calls empty the model; only init true also sizes the columns.
void TFHART_Scan::Init_Table(bool init) {
    model_->Set_Variables({});
    if (!init)
        return;
    sheet::Fit_Columns_To_Titles(*ASG, Column_Widths);
}

void TFHART_Scan::FormShow() {
    // The thread is made with the Options as they are now, so options set after construction but
    // before Execute are used by this showing.
    TR_HART_Scan = std::make_unique<Scan_Thread>(state_.String_Table, Options);
    connect(TR_HART_Scan.get(), &Scan_Thread::Status_Changed, this, &TFHART_Scan::Show_Status);
    connect(TR_HART_Scan.get(), &Scan_Thread::Record_Progress, this,
            &TFHART_Scan::Show_Record_Progress);
    connect(TR_HART_Scan.get(), &Scan_Thread::Scan_Succeeded, this,
            [this](const QList<Device_Record>& records, int num_devices) {
                Show_Vars(records, num_devices);
                Show_Form(View_Results);
            });
    connect(TR_HART_Scan.get(), &Scan_Thread::Scan_Failed, this, &TFHART_Scan::Show_Failure);
    Show_Form(View_Parameters);
}

QPointer<QObject> TFHART_Scan::Scan_Poller() const {
    // A QPointer lets the holder see null once the worker is deleted. The result is also null
    // while no thread exists.
    return TR_HART_Scan ? TR_HART_Scan->Worker() : nullptr;
}

void TFHART_Scan::FormClose() {
    // Stopping the timer first keeps Show_Elapsed from firing for a scan that is gone. Resetting
    // the unique_ptr destroys the thread, which is what stops the scan, and does nothing when
    // there is none.
    elapsed_timer_->stop();
    TR_HART_Scan.reset();
}

int TFHART_Scan::Execute() {
    FormShow();
    return exec();
}

void TFHART_Scan::done(int result) {
    // Whatever closes the window, the scan stops with it.
    FormClose();
    QDialog::done(result);
}

// Every panel and view-specific button is hidden first, then the set for status is shown. An
// unknown status leaves them all hidden but is still stored in view_.
void TFHART_Scan::Show_Form(int status) {
    for (QWidget* widget : std::initializer_list<QWidget*>{
             P_Parameters, P_Wait, P_Result, Btn_StartScan, Btn_OK, Btn_Cancel, Btn_ScanAgain,
             Btn_SelectAll, Btn_UnSelectAll, Btn_Stop, CB_Create_Objects})
        widget->hide();
    view_ = status;
    if (status != View_Waiting)
        elapsed_timer_->stop();
    switch (status) {
    case View_Parameters:
        P_Parameters->show();
        Btn_StartScan->show();
        break;
    case View_Waiting:
    case View_Failed:
        P_Wait->show();
        // The progress bar reappears only when Show_Record_Progress reports a record.
        PB_Read_Device->hide();
        // Once failed, "Waiting..." is no longer true: the failing phase says what happened.
        L_Wait->setVisible(status == View_Waiting);
        L_Elapsed->setVisible(status == View_Waiting);
        L_Failed_Phase->setVisible(status == View_Failed);
        L_Failed_Advice->setVisible(status == View_Failed);
        (status == View_Failed ? Btn_ScanAgain : Btn_Stop)->show();
        break;
    case View_Results:
        P_Result->show();
        for (QPushButton* button :
             {Btn_OK, Btn_Cancel, Btn_SelectAll, Btn_UnSelectAll, Btn_ScanAgain})
            button->show();
        // The objects box appears only if Offer_Objects allowed it.
        CB_Create_Objects->setVisible(objects_offered_);
        break;
    default:
        break;
    }
}

bool TFHART_Scan::Create_Objects() const {
    // Both conditions are required, so a tick left from an earlier offer reads false once the
    // offer is withdrawn.
    return objects_offered_ && CB_Create_Objects->isChecked();
}

void TFHART_Scan::Offer_Objects(bool offered) {
    objects_offered_ = offered;
    // The box shows at once only while the results view is up; otherwise the next
    // Show_Form(View_Results) applies the flag.
    CB_Create_Objects->setVisible(offered && view_ == View_Results);
}

void TFHART_Scan::Btn_StartScanClick() {
    // With no thread, which is the case before FormShow or after FormClose, the click does
    // nothing.
    if (!TR_HART_Scan)
        return;
    L_Discovery_Result->clear();
    // This is cleared so that a failure before any new status shows no phase left over from the
    // last scan.
    previous_status_.clear();
    record_index_ = 0;
    Show_Form(View_Waiting);
    // The last scan's count is dropped, so Num_Devices reads 0 until this scan succeeds.
    num_devices_ = 0;
    QStringList octets;
    for (const QLineEdit* box : E_Discovery_IP)
        octets << box->text();
    scan_address_ = octets.join(u'.');
    // The scan ends by itself within its bound: the user sees how far it has come.
    scan_started_ms_ = Clock();
    Show_Elapsed();
    elapsed_timer_->start(Elapsed_Refresh_Ms);
    TR_HART_Scan->HART_Discovery(scan_address_, CB_Discovery_NumDevs->currentText());
}

void TFHART_Scan::Show_Elapsed() {
    // Str_Elapsed takes two arguments: the time since Start Scan and the scan's bound. For
    // example, 65000 ms against a bound of 180000 ms gives "1:05" and "3:00".
    L_Elapsed->setText(state_.Text(Str_Elapsed)
                           .arg(Minutes_Seconds(Clock() - scan_started_ms_),
                                Minutes_Seconds(Options.timing.Bound_Ms)));
}

void TFHART_Scan::Btn_ScanAgainClick() {
    Show_Form(View_Parameters);
}

void TFHART_Scan::Btn_StopClick() {
    // The thread stops when destroyed; the next Start Scan runs on a fresh one.
    FormClose();
    FormShow();
}

void TFHART_Scan::Show_Status(const QString& text) {
    // Each new status moves the shown one into previous_status_, so after the closing failure
    // status it holds the text of the phase that failed.
    previous_status_ = L_Discovery_Result->text();
    L_Discovery_Result->setText(text);
}

void TFHART_Scan::Show_Failure() {
    // The closing "Search Finish with Errors" follows the text of the phase that failed.
    L_Failed_Phase->setText(previous_status_);
    // A scan fails when the converter does not answer as it should: most often the address
    // or the port is not the converter's.
    QStringList advice{
        Failed_Phase_Text(previous_status_),
        state_.Text(Str_Check_Address).arg(scan_address_, QString::number(Options.port))};
    // An unrecognised phase yields an empty sentence, which is removed so the advice does not open
    // with a blank line.
    advice.removeAll(QString());
    L_Failed_Advice->setText(advice.join(u'\n'));
    Show_Form(View_Failed);
}

QString TFHART_Scan::Failed_Phase_Text(const QString& failure) const {
    // The exact text the thread sent is compared with the three phase errors in the current
    // language. The record phase names record_index_, the index from the last progress report.
    if (failure == state_.Text(Str_Error_Search_Started))
        return state_.Text(Str_Failed_Search);
    if (failure == state_.Text(Str_Error_Status))
        return state_.Text(Str_Failed_Status);
    if (failure == state_.Text(Str_Error_Record))
        return state_.Text(Str_Failed_Record).arg(record_index_);
    return {};
}

void TFHART_Scan::Btn_SelectAllClick(bool checked) {
    model_->Select_All(checked);
}

void TFHART_Scan::Show_Vars(const QList<Device_Record>& records, int num_devices) {
    num_devices_ = num_devices;
    // A count of zero or less empties the grid without decoding any record.
    model_->Set_Variables(num_devices > 0 ? Decode_Scan_Records(records, num_devices)
                                          : QList<Scan_Variable>());
}

void TFHART_Scan::Show_Record_Progress(int index, int count) {
    record_index_ = index;
    // A range of 0 to 0 would turn the bar into a busy indicator, so a count of 0 still gives a
    // range of 0 to 1.
    PB_Read_Device->setRange(0, std::max(count, 1));
    PB_Read_Device->setValue(index);
    PB_Read_Device->show();
}

} // namespace hart
