/*
 * Runs the check-device window, which drives three background jobs from its widgets: a checkout
 * run, a device discovery and periodic live reads. The checkout's result goes into a model, and
 * the grid shows it through a filter that can hide passed rows. The running_ flag covers both the
 * checkout and the discovery, and live_running_ covers the live reads. The job signal handlers
 * test these flags, so reports that arrive after Stop or after a hide are dropped. Show_Project
 * resets everything when the project changes. A result starts live reads only while the window is
 * visible.
 */
#include "checkout/check_device_window.h"

#include "checkout/checkout_model.h"
#include "checkout/saved_checkout.h"
#include "lang/language_events.h"
#include "lang/string_table.h"
#include "project/dialog_header.h"
#include "project/user_prompt.h"
#include "sheet/grid_delegate.h"
#include "sheet/table_view.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace checkout {

namespace {

// A window of its own type, not a dialog: the system would hold a dialog above every window of
// the program, the main window's steps included.
constexpr Qt::WindowFlags Plain_Window_Flags =
    Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// Indices into the string table. Set_Lang looks each one up again whenever the language changes.
constexpr int Str_Title = 2400;
constexpr int Str_Address = 2402;
constexpr int Str_Discover = 2403;
constexpr int Str_Write_Test = 2404;
constexpr int Str_Start = 2405;
constexpr int Str_Stop = 2406;
constexpr int Str_Failures_Only = 2407;
constexpr int Str_Save = 2408;
constexpr int Str_Save_As = 2409;
constexpr int Str_Close = 2410;
constexpr int Str_No_Devices_Yet = 2411;
constexpr int Str_Ask_Write_Test = 2418;
constexpr int Str_Checking = 2419;
constexpr int Str_Counts = 2420;
constexpr int Str_Stopped = 2421;
constexpr int Str_Failed = 2422;
constexpr int Str_Searching = 2423;
constexpr int Str_No_Device = 2424;
constexpr int Str_Search_Failed = 2425;
constexpr int Str_Devices_Found = 2426;
constexpr int Str_Device_Summary = 2427;
constexpr int Str_Saved = 2428;
constexpr int Str_Json_Files = 2429;
constexpr int Str_Save_Title = 2430;
constexpr int Str_Live_Failed = 2432;
constexpr int Str_No_Target = 2433;
constexpr int Str_No_Address = 2434;
constexpr int Str_Ready = 2435;
constexpr int Str_Write_Test_Hint = 2439;
using project::Str_Open_Folder;

/// The grid's cells, with the cells of failed checks on a red ground.
class Checkout_Delegate : public sheet::Grid_Delegate {
public:
    using Grid_Delegate::Grid_Delegate;

protected:
    // The base class fills in the option first, so the red background replaces whatever ground it
    // set.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        Grid_Delegate::initStyleOption(option, index);
        if (index.data(Checkout_Model::Failed_Role).toBool())
            option->backgroundBrush = QColor(0xf4, 0xb4, 0xb4);
    }
};

// The first arg fills %1. The two-string arg then fills %2 with the address and %3 with the name.
QString Device_Choice(const Device& device) {
    return QStringLiteral("%1  %2  %3").arg(device.instance).arg(device.address, device.name);
}

} // namespace

// The order is needed. The model and filter must exist before Build_Widgets gives the grid its
// model. The widgets must exist before Connect_Jobs, Set_Running and Set_Lang use them.
TFCheck_Device::TFCheck_Device(const lang::String_Table& texts, project::User_Prompt& prompt,
                               QWidget* parent)
    : QDialog(parent, Plain_Window_Flags), texts_(texts), prompt_(prompt) {
    setObjectName(QStringLiteral("TFCheck_Device"));
    model_ = new Checkout_Model(texts_, this);
    filter_ = new Failure_Filter(this);
    filter_->setSourceModel(model_);
    run_ = new Checkout_Run(texts_, this);
    discovery_ = new Discovery(texts_, this);
    live_ = new Live_Values(texts_, this);
    Build_Widgets();
    Connect_Jobs();
    project::Fit_To_Screen(this, QSize(1100, 600), QSize(640, 360));
    project::Show_Plain_Text(this);
    Set_Running(false);
    Set_Lang();
    connect(&lang::Language_Changes(), &lang::Language_Events::Changed, this,
            &TFCheck_Device::Set_Lang);
}

TFCheck_Device::~TFCheck_Device() = default;

void TFCheck_Device::Build_Widgets() {
    // With autoDefault off, no button becomes the dialog's default on focus, so Enter in the
    // address field does not press a button.
    const auto make_button = [this](QPushButton*& button, const char* name) {
        button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
    };
    L_Address = new QLabel(this);
    L_Address->setObjectName(QStringLiteral("L_Address"));
    E_Address = new QLineEdit(this);
    E_Address->setObjectName(QStringLiteral("E_Address"));
    E_Address->setMaxLength(64);
    L_Address->setBuddy(E_Address);
    make_button(Btn_Discover, "Btn_Discover");
    CB_Devices = new QComboBox(this);
    CB_Devices->setObjectName(QStringLiteral("CB_Devices"));
    CB_Devices->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CB_Devices->setMinimumContentsLength(30);
    CB_Write_Test = new QCheckBox(this);
    CB_Write_Test->setObjectName(QStringLiteral("CB_Write_Test"));
    make_button(Btn_Start, "Btn_Start");
    make_button(Btn_Stop, "Btn_Stop");
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    // A 0..1 range at 0 shows an empty bar. Discover uses 0..0 instead, which makes the bar busy.
    Progress->setRange(0, 1);
    Progress->setValue(0);
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setTextFormat(Qt::PlainText);
    L_Status->setWordWrap(true);
    L_Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CB_Failures_Only = new QCheckBox(this);
    CB_Failures_Only->setObjectName(QStringLiteral("CB_Failures_Only"));

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The grid shows the filter, so its row indexes are the filter's rows, not the model's.
    Grid->setModel(filter_);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    // Rows of one line of text: as many objects in view as the window holds.
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 8);
    Grid->horizontalHeader()->setStretchLastSection(true);
    // Columns fit what the first rows hold: measuring thousands of rows would stall the window.
    Grid->horizontalHeader()->setResizeContentsPrecision(100);
    Grid->setWordWrap(false);
    // A cut text shows whole as the cell's hint.
    Grid->setItemDelegate(new Checkout_Delegate(Grid));
    make_button(Btn_Save, "Btn_Save");
    make_button(Btn_Save_As, "Btn_Save_As");
    make_button(Btn_Close, "Btn_Close");

    auto* address = new QHBoxLayout;
    address->addWidget(L_Address);
    address->addWidget(E_Address);
    address->addWidget(Btn_Discover);
    address->addWidget(CB_Devices, 1);
    auto* run = new QHBoxLayout;
    run->addWidget(CB_Write_Test);
    run->addWidget(Progress, 1);
    run->addWidget(Btn_Start);
    run->addWidget(Btn_Stop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Btn_Save);
    buttons->addWidget(Btn_Save_As);
    buttons->addStretch(1);
    buttons->addWidget(Btn_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(address);
    layout->addLayout(run);
    layout->addWidget(L_Status);
    layout->addWidget(CB_Failures_Only);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
}

void TFCheck_Device::Connect_Jobs() {
    connect(Btn_Discover, &QPushButton::clicked, this, &TFCheck_Device::Discover);
    connect(Btn_Start, &QPushButton::clicked, this, &TFCheck_Device::Start_Checkout);
    connect(Btn_Stop, &QPushButton::clicked, this, &TFCheck_Device::Stop);
    connect(Btn_Save, &QPushButton::clicked, this, &TFCheck_Device::Save);
    connect(Btn_Save_As, &QPushButton::clicked, this, &TFCheck_Device::Save_As);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::close);
    connect(CB_Failures_Only, &QCheckBox::toggled, filter_, &Failure_Filter::Set_Failures_Only);
    connect(CB_Devices, &QComboBox::activated, this, &TFCheck_Device::Pick_Device);

    // A total of 0 would give a 0..0 range, which shows as busy. The floor of 1 keeps the bar
    // counting.
    connect(run_, &Checkout_Run::Progress, this, [this](int done, int total) {
        Progress->setRange(0, std::max(total, 1));
        Progress->setValue(done);
    });
    // What a job reports after Stop is not shown: the user ended it.
    connect(run_, &Checkout_Run::Finished, this, [this](const Result& result) {
        if (running_)
            Show_Result(result);
    });
    connect(run_, &Checkout_Run::Failed, this, [this](const QString& reason) {
        if (running_)
            Show_Failure(reason);
    });
    connect(discovery_, &Discovery::Finished, this, [this](const QList<Device>& devices) {
        if (running_)
            Show_Devices(devices);
    });
    connect(discovery_, &Discovery::Failed, this, [this](const QString& reason) {
        // Resets the same way a finished search does, but keeps the device list from the last
        // search.
        if (!running_)
            return;
        Set_Running(false);
        Progress->setRange(0, 1);
        L_Status->setText(texts_.Text(Str_Search_Failed).arg(reason));
    });
    // Live reports are tested against their own flag, because Stop_Live can end them while a
    // checkout is not running.
    connect(live_, &Live_Values::Values, this, [this](const QList<Live_Value>& values) {
        if (live_running_)
            Show_Live(values);
    });
    connect(live_, &Live_Values::Failed, this, [this](const QString& reason) {
        if (!live_running_)
            return;
        // The summary line stays, and the live error is added beneath it.
        L_Status->setText(Summary_Text() + u'\n' + texts_.Text(Str_Live_Failed).arg(reason));
    });
}

// Runs again on every language change. The status is rewritten only when a result is shown and no
// job runs; a running job's text keeps its old wording until the job reports.
void TFCheck_Device::Set_Lang() {
    Show_Title();
    L_Address->setText(texts_.Text(Str_Address));
    Btn_Discover->setText(texts_.Text(Str_Discover));
    CB_Devices->setPlaceholderText(texts_.Text(Str_No_Devices_Yet));
    CB_Write_Test->setText(texts_.Text(Str_Write_Test));
    project::Set_Hint(CB_Write_Test, texts_.Text(Str_Write_Test_Hint));
    Btn_Start->setText(texts_.Text(Str_Start));
    Btn_Stop->setText(texts_.Text(Str_Stop));
    CB_Failures_Only->setText(texts_.Text(Str_Failures_Only));
    Btn_Save->setText(texts_.Text(Str_Save));
    Btn_Save_As->setText(texts_.Text(Str_Save_As));
    Btn_Close->setText(texts_.Text(Str_Close));
    model_->Retranslate();
    if (model_->Has_Result() && !running_)
        L_Status->setText(Summary_Text());
}

void TFCheck_Device::Show_Title() {
    const QString caption = texts_.Text(Str_Title);
    setWindowTitle(name_.isEmpty() ? caption : caption + QStringLiteral(" - ") + name_);
}

// If the folder is the same and not empty, the result and address are kept and only the title and
// target are refreshed. Another folder, or none, stops every job and clears the result, the device
// list, the address and the target.
void TFCheck_Device::Show_Project(const QString& folder, const QString& name) {
    const bool other = folder != folder_;
    if (other || folder.isEmpty()) {
        Stop();
        Stop_Live();
        model_->Clear();
        devices_.clear();
        CB_Devices->clear();
        E_Address->clear();
        target_ = {};
    }
    folder_ = folder;
    name_ = folder.isEmpty() ? QString() : name;
    Show_Title();
    if (folder_.isEmpty()) {
        // Closing hides the window, and hideEvent calls Stop again; by then that call does
        // nothing.
        close();
        return;
    }
    Refresh();
}

void TFCheck_Device::Refresh() {
    if (folder_.isEmpty())
        return;
    // The old image address is kept before Read_Target replaces target_, so the field can be
    // compared with it.
    const QString previous = target_.address;
    Read_Target();
    // The address the image gave is followed; one the user typed or picked stays.
    if (E_Address->text().trimmed().isEmpty() || E_Address->text().trimmed() == previous)
        E_Address->setText(target_.address);
    // Re-enables Save to match the model, which Show_Project may just have cleared.
    Set_Running(running_); // Save follows the checkout shown, gone with another project
}

void TFCheck_Device::Read_Target() {
    target_ = Read_Project_Target(folder_, texts_);
    // While a job runs or a result is shown, the status line belongs to them.
    if (running_ || model_->Has_Result())
        return;
    L_Status->setText(target_.error.isEmpty() ? texts_.Text(Str_Ready)
                                              : texts_.Text(Str_No_Target).arg(target_.error));
}

void TFCheck_Device::Set_Discovery(const QString& target, int wait_ms) {
    discovery_target_ = target;
    discovery_wait_ms_ = wait_ms;
}

// Because both Start_Checkout and Discover refuse while running_ is set, at most one of the two
// jobs runs at a time.
void TFCheck_Device::Set_Running(bool running) {
    running_ = running;
    Btn_Start->setEnabled(!running);
    Btn_Discover->setEnabled(!running);
    Btn_Stop->setEnabled(running);
    E_Address->setReadOnly(running);
    Btn_Save->setEnabled(!running && model_->Has_Result());
    Btn_Save_As->setEnabled(!running && model_->Has_Result());
}

void TFCheck_Device::Discover() {
    if (running_)
        return;
    // Live reads are stopped during the search.
    Stop_Live();
    Set_Running(true);
    Progress->setRange(0, 0); // busy: a discovery has no steps to count
    L_Status->setText(texts_.Text(Str_Searching));
    discovery_->Start(discovery_target_, discovery_wait_ms_, timing_);
}

void TFCheck_Device::Show_Devices(const QList<Device>& devices) {
    Set_Running(false);
    Progress->setRange(0, 1);
    Progress->setValue(0);
    devices_ = devices;
    CB_Devices->clear();
    for (const Device& device : devices)
        CB_Devices->addItem(Device_Choice(device));
    // No entry is selected, so the placeholder shows until the user picks one.
    CB_Devices->setCurrentIndex(-1);
    L_Status->setText(devices.isEmpty() ? texts_.Text(Str_No_Device)
                                        : texts_.Text(Str_Devices_Found).arg(devices.size()));
    // When exactly one device answered, it is picked for the user.
    if (devices.size() == 1)
        Pick_Device(0);
}

// Also called by the combo's activated signal. An index outside the list, such as -1, is ignored.
void TFCheck_Device::Pick_Device(int index) {
    if (index < 0 || index >= devices_.size())
        return;
    CB_Devices->setCurrentIndex(index);
    E_Address->setText(devices_[index].address);
}

void TFCheck_Device::Start_Checkout() {
    if (running_ || folder_.isEmpty())
        return;
    const QString address = E_Address->text().trimmed();
    if (address.isEmpty()) {
        L_Status->setText(texts_.Text(Str_No_Address));
        return;
    }
    Options options;
    options.timing = timing_;
    // The write test moves real outputs: never without a Yes naming how many.
    if (CB_Write_Test->isChecked() && target_.write_objects > 0) {
        options.write_test =
            prompt_.Ask_Yes_No(texts_.Text(Str_Ask_Write_Test).arg(target_.write_objects));
        if (!options.write_test)
            CB_Write_Test->setChecked(false);
    }
    // Recorded before the run starts, so Last_Options reflects a run that later fails too.
    last_options_ = options;
    // Live values belong to the result being cleared, so their reads stop first.
    Stop_Live();
    model_->Clear();
    Set_Running(true);
    Progress->setRange(0, 1);
    Progress->setValue(0);
    L_Status->setText(texts_.Text(Str_Checking).arg(address));
    run_->Start(folder_, address, options);
}

// Stops both jobs, since running_ does not tell which one runs. Clearing running_ makes the signal
// handlers drop anything the stopped job still sends.
void TFCheck_Device::Stop() {
    if (!running_)
        return;
    run_->Stop();
    discovery_->Stop();
    Set_Running(false);
    Progress->setRange(0, 1);
    Progress->setValue(0);
    L_Status->setText(texts_.Text(Str_Stopped));
}

void TFCheck_Device::Show_Result(const Result& result) {
    model_->Set_Result(result);
    Set_Running(false);
    Progress->setRange(0, 1);
    Progress->setValue(1);
    L_Status->setText(Summary_Text());
    // Columns are measured from up to 100 rows, as the header was set up in Build_Widgets.
    Grid->resizeColumnsToContents();
    // A hidden window starts its live reads later, in showEvent.
    if (isVisible())
        Start_Live();
}

void TFCheck_Device::Show_Failure(const QString& reason) {
    Set_Running(false);
    Progress->setRange(0, 1);
    Progress->setValue(0);
    L_Status->setText(texts_.Text(Str_Failed).arg(reason));
}

void TFCheck_Device::Show_Live(const QList<Live_Value>& values) {
    model_->Set_Live(values);
}

QString TFCheck_Device::Summary_Text() const {
    const Result& result = model_->Shown();
    // The counts text fills the third placeholder of the device summary, after the device's name
    // and address.
    const QString counts = texts_.Text(Str_Counts)
                               .arg(result.summary.objects)
                               .arg(result.summary.checks)
                               .arg(result.summary.failed);
    return texts_.Text(Str_Device_Summary)
        .arg(result.device.instance)
        .arg(result.device.name, result.device.address, counts);
}

// Returns false when there is no result, no project folder, or the write fails.
bool TFCheck_Device::Save() {
    if (!model_->Has_Result() || folder_.isEmpty())
        return false;
    return Write_Checkout(Saved_Checkout_Path(folder_));
}

void TFCheck_Device::Save_As() {
    if (!model_->Has_Result())
        return;
    // The dialog opens at the project's default checkout path. Cancelling returns an empty name,
    // and nothing is written.
    const QString chosen =
        QFileDialog::getSaveFileName(this, texts_.Text(Str_Save_Title),
                                     Saved_Checkout_Path(folder_), texts_.Text(Str_Json_Files));
    if (!chosen.isEmpty())
        Write_Checkout(chosen);
}

bool TFCheck_Device::Write_Checkout(const QString& path) {
    const QString error = Save_Checkout(path, model_->Shown(), texts_);
    // A non-empty text from Save_Checkout is the error. It is shown, and nothing is reported as
    // written.
    if (!error.isEmpty()) {
        prompt_.Error(error);
        return false;
    }
    // The success message shows the path with native separators and offers to open its folder.
    prompt_.File_Written(texts_.Text(Str_Saved).arg(QDir::toNativeSeparators(path)),
                         QFileInfo(path).absolutePath(), texts_.Text(Str_Open_Folder));
    return true;
}

void TFCheck_Device::Start_Live() {
    const QList<Object_Ref> objects = model_->Watched_Objects();
    // With no watched objects or no answering address, live_running_ stays false and no reads
    // start.
    if (objects.isEmpty() || model_->Shown().device.address.isEmpty())
        return;
    live_->Start(model_->Shown().device.address, objects, live_interval_ms_, timing_);
    live_running_ = true;
}

void TFCheck_Device::Stop_Live() {
    if (!live_running_)
        return;
    live_->Stop();
    live_running_ = false;
}

void TFCheck_Device::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restarts the live reads after a hide, when a result is still shown.
    if (model_->Has_Result() && !live_running_)
        Start_Live();
}

void TFCheck_Device::hideEvent(QHideEvent* event) {
    // Nobody sees the values: the device is not asked for them. A window closed (not only
    // minimised) ends its checkout or search too.
    Stop_Live();
    // A spontaneous hide comes from the window system, as when minimising. A close() or hide() by
    // the program is not spontaneous, and only that ends the checkout or search.
    if (!event->spontaneous())
        Stop();
    QDialog::hideEvent(event);
}

} // namespace checkout
