/*
 * Runs the Ethernet device update dialog over the shared Editor_State. FormCreate builds the
 * widgets once. Set_Lang gives them their texts again at each language change, and FormShow loads
 * the IP address and options the session kept. The update button snapshots the controls into
 * Update_Script_Values and starts a fresh Update_Sequence on the echo sender, timing and image
 * lock. That sequence's signals drive the rest: Echo_Answered stores the choices in the session,
 * Updater_Started opens the wait window, and Finished reaches Update_Done, while Set_Busy locks
 * the controls in between.
 */
#include "update/boot_dialog.h"

#include "image/ip_address.h"
#include "lang/language_events.h"
#include "project/ip_address_edit.h"
#include "update/sent_pair.h"
#include "update/update_wait_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace update {

namespace {

constexpr int Str_Caption = 1502;
constexpr int Str_Subtitle = 1503;
constexpr int Str_IP_Label = 1506;
constexpr int Str_Options_Label = 1514;
// Set_Lang adds the option texts from this number upward, so combo index i shows the text
// Str_First_Option + i.
constexpr int Str_First_Option = 1515; // 1515..1517, in the order of Update_Option_Index
constexpr int Str_Read_Back = 1518;
constexpr int Str_Cancel = 1519;
constexpr int Str_Update = 1520; // the firmware alone
constexpr int Str_Update_Both = 1525;
constexpr int Str_Update_Configuration = 1526;
// Set_Lang pairs box i, E_IP1 first, with the hint Str_First_IP_Hint + i.
constexpr int Str_First_IP_Hint = 1521; // 1521..1524, one per box
constexpr int Str_Options_Hint = 1532;
constexpr int Str_Read_Back_Hint = 1533;
constexpr int Str_Cancel_Hint = 1534;
constexpr int Str_Update_Hint = 1535;
constexpr int Option_Count = 3;

} // namespace

TFBoot::TFBoot(const project::Editor_Context& context, QWidget* parent)
    : QDialog(parent), state_(context.State), prompt_(context.Prompt),
      echo_(Make_System_Echo_Sender()) {
    FormCreate();
}

TFBoot::~TFBoot() = default;

void TFBoot::FormCreate() {
    setObjectName(QStringLiteral("FBoot"));
    auto* layout = new QVBoxLayout(this);
    const project::Dialog_Header header = project::Add_Dialog_Header(this, layout, state_.SW_Code);
    L_SW_Code = header.L_SW_Code;
    L_SW_Desc = header.L_SW_Desc;
    layout->addWidget(P_IP = Build_IP_Panel());
    layout->addWidget(P_Options = Build_Options_Panel());
    M_Update_Changes = new QPlainTextEdit(this);
    M_Update_Changes->setObjectName(QStringLiteral("M_Update_Changes"));
    M_Update_Changes->setReadOnly(true);
    M_Update_Changes->setMaximumHeight(140);
    layout->addWidget(M_Update_Changes);
    layout->addStretch(1);

    Btn_Update = new QPushButton(this);
    Btn_Update->setObjectName(QStringLiteral("Btn_Update"));
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {Btn_Update, Btn_Cancel}) {
        button->setAutoDefault(false); // Enter in an IP box must not start an update
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBoot::reject);

    project::Show_Plain_Text(this);
    // The wait window is a child of this dialog; its stop request goes through Stop_Waiting, which
    // asks the user before anything is stopped.
    Wait_Window = new TFUpdate_Wait(state_.String_Table, this);
    connect(Wait_Window, &TFUpdate_Wait::Stop_Waiting_Requested, this, &TFBoot::Stop_Waiting);
    setMinimumWidth(440);
    Set_Lang();
    // Texts follow language changes for as long as the dialog lives, not only when it is shown.
    connect(&lang::Language_Changes(), &lang::Language_Events::Changed, this, &TFBoot::Set_Lang);
}

QWidget* TFBoot::Build_IP_Panel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_IP"));
    auto* layout = new QVBoxLayout(panel);
    L_IP = new QLabel(panel);
    L_IP->setObjectName(QStringLiteral("L_IP"));
    IP_Boxes = new project::IP_Address_Edit(QStringLiteral("E_IP"), panel);
    // Every box starts at "0" until FormShow puts in the session's last address.
    IP_Boxes->Set_Octet_Texts({"0", "0", "0", "0"});
    // E_IP1 .. E_IP4 only alias the boxes that IP_Boxes owns; the address sent is read back
    // through IP_Boxes->Address().
    const project::IP_Address_Edit::Boxes& boxes = IP_Boxes->Octets();
    E_IP1 = boxes[0];
    E_IP2 = boxes[1];
    E_IP3 = boxes[2];
    E_IP4 = boxes[3];
    layout->addWidget(L_IP);
    layout->addWidget(IP_Boxes, 0, Qt::AlignLeft);
    return panel;
}

QWidget* TFBoot::Build_Options_Panel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Options"));
    auto* layout = new QVBoxLayout(panel);
    L_Update_Options = new QLabel(panel);
    L_Update_Options->setObjectName(QStringLiteral("L_Update_Options"));
    CB_Update_Options = new QComboBox(panel);
    CB_Update_Options->setObjectName(QStringLiteral("CB_Update_Options"));
    CB_Update_Option_Read_Back = new QCheckBox(panel);
    CB_Update_Option_Read_Back->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
    layout->addWidget(L_Update_Options);
    layout->addWidget(CB_Update_Options);
    layout->addWidget(CB_Update_Option_Read_Back);
    // The button says what it sends.
    connect(CB_Update_Options, &QComboBox::currentIndexChanged, this, &TFBoot::Show_Update_Caption);
    return panel;
}

void TFBoot::Show_Update_Caption() {
    // Index 0 sends both, 1 the firmware, 2 the configuration; while the combo is empty, as during
    // Set_Lang's refill, the index is -1 and the plain update caption is shown.
    constexpr int Captions[Option_Count] = {Str_Update_Both, Str_Update, Str_Update_Configuration};
    const int option = CB_Update_Options->currentIndex();
    Btn_Update->setText(
        state_.Text(option >= 0 && option < Option_Count ? Captions[option] : Str_Update));
}

void TFBoot::Set_Lang() {
    const auto& t = state_;
    setWindowTitle(t.Text(Str_Caption));
    L_SW_Code->setText(t.SW_Code);
    L_SW_Desc->setText(t.Text(Str_Subtitle));
    L_IP->setText(t.Text(Str_IP_Label));
    L_Update_Options->setText(t.Text(Str_Options_Label));
    // Refilling the combo in the new language loses its choice, so the index is kept first; on the
    // first call the combo is empty, chosen is -1 and qMax selects option 0.
    const int chosen = CB_Update_Options->currentIndex();
    CB_Update_Options->clear();
    for (int i = 0; i < Option_Count; ++i)
        CB_Update_Options->addItem(t.Text(Str_First_Option + i));
    CB_Update_Options->setCurrentIndex(qMax(chosen, 0));
    CB_Update_Option_Read_Back->setText(t.Text(Str_Read_Back));
    Btn_Cancel->setText(t.Text(Str_Cancel));
    Show_Update_Caption();
    QLineEdit* const boxes[] = {E_IP1, E_IP2, E_IP3, E_IP4};
    for (int i = 0; i < 4; ++i)
        project::Set_Hint(boxes[i], t.Text(Str_First_IP_Hint + i));
    project::Set_Hint(CB_Update_Options, t.Text(Str_Options_Hint));
    project::Set_Hint(CB_Update_Option_Read_Back, t.Text(Str_Read_Back_Hint));
    project::Set_Hint(Btn_Cancel, t.Text(Str_Cancel_Hint));
    project::Set_Hint(Btn_Update, t.Text(Str_Update_Hint));
}

void TFBoot::FormShow() {
    Set_Lang();
    P_IP->show();
    P_Options->show();
    image::IP_Parts parts;
    if (!state_.Last_IP_Address.isEmpty() && image::Split_IP_Address(state_.Last_IP_Address, parts))
        IP_Boxes->Set_Octet_Texts(parts);
    CB_Update_Options->setCurrentIndex(state_.Update_Option);
    CB_Update_Option_Read_Back->setChecked(state_.Read_Back);
    Show_Update_Changes();
    E_IP1->setFocus(Qt::OtherFocusReason);
}

void TFBoot::Show_Update_Changes() {
    const lang::String_Table& texts = state_.String_Table;
    // The change list is rebuilt on each showing and after each successful configuration send, so
    // it always compares against the pair kept last.
    M_Update_Changes->setPlainText(
        Update_Changes_Text(Changes_Since_Sent(state_.Project_Folder, texts), texts));
}

void TFBoot::Keep_Pair_Sent() {
    // A firmware-only update sends no configuration, so the pair kept from the last send stays the
    // reference.
    if (sequence_->Values().Update_Option == Firmware_Only)
        return;
    const QString error = Keep_Sent_Pair(state_.Project_Folder, state_.String_Table);
    // Failing to keep the pair is only a warning, as the update itself has succeeded; the change
    // list is refreshed either way.
    if (!error.isEmpty())
        prompt_.Warning(error);
    Show_Update_Changes();
}

int TFBoot::Execute() {
    FormShow();
    return exec();
}

void TFBoot::Set_Echo_Sender(std::unique_ptr<Echo_Sender> sender) {
    // The running sequence holds the current echo sender, so the sender cannot be swapped while an
    // update is under way.
    if (Updating())
        return;
    sequence_.reset(); // it listens to the old echo
    echo_ = std::move(sender);
}

int TFBoot::ping_res() const {
    // Ping_None until the first update creates a sequence; after that, the last sequence's echo
    // result, even once it has ended.
    return sequence_ ? sequence_->Ping_Res() : Ping_None;
}

void TFBoot::Btn_UpdateClick() {
    if (Updating())
        return;
    // The values are taken once, at the click; Set_Busy then disables the controls, so they cannot
    // drift during the update.
    Update_Script_Values values;
    values.IP_Address = IP_Boxes->Address();
    values.Update_Option = CB_Update_Options->currentIndex();
    values.Read_Back = CB_Update_Option_Read_Back->isChecked();
    values.BACnet_Type = BACnetType;
    values.Master_Folder = state_.Master_Folder;
    values.Project_Folder = state_.Project_Folder;

    // Each click builds a new sequence; replacing the old one destroys it with its connections, so
    // an earlier sequence cannot signal into this dialog again.
    sequence_ = std::make_unique<Update_Sequence>(*echo_, state_.String_Table, timing_);
    connect(sequence_.get(), &Update_Sequence::Echo_Answered, this, &TFBoot::Keep_Dialog_Values);
    connect(sequence_.get(), &Update_Sequence::Updater_Started, Wait_Window, &TFUpdate_Wait::Start);
    connect(sequence_.get(), &Update_Sequence::Finished, this,
            [this](Update_Outcome outcome, const QString& message, int exit_code) {
                Update_Done(outcome, exit_code, message);
            });
    Set_Busy(true);
    sequence_->Execute(values, state_.Exe_Folder, image_lock_);
}

void TFBoot::Stop_Waiting() {
    // The updater may end while the question is up: then there is nothing left to stop.
    if (prompt_.Ask_Yes_No(state_.Text(update_text::Stop_Waiting_Question)) && Updating())
        sequence_->Stop_Waiting();
}

void TFBoot::Keep_Dialog_Values() {
    // Only an address that answered is remembered, with the choices made for it.
    state_.Last_IP_Address = sequence_->Values().IP_Address;
    // The controls are disabled while busy, so they still hold the choices that went into the
    // sequence's values.
    state_.Update_Option = CB_Update_Options->currentIndex();
    state_.Read_Back = CB_Update_Option_Read_Back->isChecked();
}

void TFBoot::Update_Done(Update_Outcome outcome, int exit_code, const QString& message) {
    // The wait window closes and the controls come back before any message is shown.
    Wait_Window->Stop();
    Set_Busy(false);
    // A warning, as the update step of the main window shows the same busy message.
    if (outcome == Update_Outcome::Device_Not_Found || outcome == Update_Outcome::Updater_Busy)
        prompt_.Warning(message);
    else if (outcome == Update_Outcome::Updater_Ended && exit_code == 0) {
        prompt_.Information(message);
        Keep_Pair_Sent();
    } else if (!message.isEmpty()) // a stopped wait was the user's own choice: nothing to say
        prompt_.Error(message);
    Q_EMIT Update_Finished(outcome);
}

void TFBoot::Set_Busy(bool busy) {
    // Cancel is disabled too, and reject turns down Esc, so the dialog stays open until
    // Update_Done.
    Btn_Update->setEnabled(!busy);
    Btn_Cancel->setEnabled(!busy);
    P_IP->setEnabled(!busy);
    P_Options->setEnabled(!busy);
    if (!busy)
        E_IP1->setFocus(Qt::OtherFocusReason);
}

void TFBoot::reject() {
    if (!Updating()) // an update under way finishes in front of the user
        QDialog::reject();
}

} // namespace update
