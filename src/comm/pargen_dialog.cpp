/*
 * Builds and runs the communication settings dialog from the field table. FormCreate makes one row
 * per field in five Category_Panels inside a scroll area, then wires change tracking, wheel
 * handling, visibility and texts, all of which need the controls to exist first. Every showing
 * goes through FormShow, which loads the record into the controls by field kind and clears the
 * change flag afterwards. OK validates a record rebuilt from the controls and then saves it;
 * Cancel, Esc and the close box all go through reject's discard question. Controls are found by
 * the object names in the field table, and a missing one stops the program.
 */
#include "comm/pargen_dialog.h"

#include "base/converter_facts.h"
#include "comm/category_panel.h"
#include "comm/pargen_validation.h"
#include "lang/language_events.h"
#include "project/editor_dialog.h"
#include "project/ip_address_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QValidator>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace comm {

namespace {

using R = ParGen_Record;

// The width is made fixed by setFixedWidth; the height is only the starting size and can be
// changed.
constexpr int Dialog_Width = 600;
constexpr int Dialog_Height = 640;
// The shared width of caption labels and of check boxes standing as captions, so that the controls
// of all rows line up.
constexpr int Caption_Width = 200;
constexpr int Drop_Down_Width = 160;

/// BACnet device names are typed in lower case: letters are lowered as they are entered.
class Lower_Case_Validator : public QValidator {
public:
    using QValidator::QValidator;
    // Lowers the whole text on every edit and accepts anything, so no keystroke is ever refused;
    // the length limit is left to setMaxLength.
    State validate(QString& input, int&) const override {
        input = input.toLower();
        return Acceptable;
    }
};

// A caption widget is either a label or a check box; any other widget gets no text.
void Set_Caption(QWidget* widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* check = qobject_cast<QCheckBox*>(widget))
        check->setText(text);
}

// Flags are kept as "1" or "0" texts. Set_Flag checks for "1" only, so any other stored text,
// including an empty one, leaves the box unchecked.
QString Flag(const QCheckBox* check) {
    return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void Set_Flag(QCheckBox* check, const QString& text) {
    check->setChecked(text == u'1');
}

void Set_Enabled(const Octet_Boxes& boxes, bool enabled) {
    for (QLineEdit* box : boxes)
        box->setEnabled(enabled);
}

/// Panel titles by ParGen_Panel.
constexpr std::array<int, 5> Panel_Titles{919, 406, 725, 913, 438};

/// The boxes whose texts want another width than the row gives them.
struct Control_Width {
    const char* control;
    int minimum;
    int fixed;
};
// A zero minimum or zero fixed width leaves that limit unset.
constexpr Control_Width Widths[] = {
    {"E_EthConn_Device_Name", 260, 0},   // a host name of up to 63 characters
    {"E_HART_Master_Diagnostic", 0, 80}, // a data-area position
};

// Matches by object name, so it must run after setObjectName; a control whose name is not listed
// keeps the size its layout gives it.
void Set_Width(QWidget* control) {
    for (const Control_Width& width : Widths) {
        if (control->objectName() != QLatin1String(width.control))
            continue;
        if (width.minimum > 0)
            control->setMinimumWidth(width.minimum);
        if (width.fixed > 0)
            control->setFixedWidth(width.fixed);
    }
}

/// The check box that enables @p field and stands as its caption, or null.
const ParGen_Field* Captioning_Flag(const ParGen_Field& field) {
    // A field with no caption id whose check is enabled by a flag takes that flag's check box as
    // its caption. For example, Ethernet_GAT has caption 0 and only_if Ethernet_EN_GAT, so its row
    // starts with the gateway check box.
    return field.caption == 0 && field.check.only_if ? Field_Of(field.check.only_if) : nullptr;
}

/// True for a check box that stands as the caption of another field's row.
bool Captions_A_Row(const ParGen_Field& flag) {
    // Compares addresses, so @p flag must be an entry of the table itself, which is how
    // Build_Fields calls it.
    return std::ranges::any_of(ParGen_Fields(), [&](const ParGen_Field& field) {
        return Captioning_Flag(field) == &flag;
    });
}

} // namespace

// The state and prompt are held by reference, so both must outlive the dialog.
TFParGen::TFParGen(const project::Editor_Context& context, QWidget* parent)
    : QDialog(parent), state_(context.State), prompt_(context.Prompt) {
    FormCreate();
}

void TFParGen::FormCreate() {
    setObjectName(QStringLiteral("FParGen"));
    auto* layout = new QVBoxLayout(this);
    header_ = project::Add_Dialog_Header(this, layout, state_.SW_Code);

    auto* group = new QWidget;
    auto* group_layout = new QVBoxLayout(group);
    group_layout->setSpacing(6);
    // The titles are numbered and follow a language change like every other text (Set_Lang).
    for (Category_Panel*& panel : panels_) {
        panel = new Category_Panel(QString(), group);
        group_layout->addWidget(panel);
    }
    // The stretch keeps the panels packed at the top when some of them are folded.
    group_layout->addStretch(1);
    // Must come after the panels exist, because Build_Row indexes panels_ by each field's panel.
    Build_Fields();

    Panel_Group = new QScrollArea(this);
    Panel_Group->setObjectName(QStringLiteral("Panel_Group"));
    Panel_Group->setWidgetResizable(true);
    Panel_Group->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Panel_Group->setWidget(group);
    layout->addWidget(Panel_Group, 1);

    project::Show_Plain_Text(this);
    Build_Buttons(layout);

    // Connects only the controls that exist at this moment, so this has to follow Build_Fields and
    // Build_Buttons.
    Watch_Changes();
    // The filter goes on the scroll area and on every widget already inside it; widgets added
    // later are not filtered.
    Watch_Wheel(Panel_Group);

    setFixedWidth(Dialog_Width);
    resize(Dialog_Width, Dialog_Height);
    // Applies the defaults' visibility once; FormShow repeats this after loading a file.
    Move_GroupBoxs();
    Set_Lang();
    // Reruns Set_Lang on every language change, so all texts come from the string table ids
    // gathered while building.
    connect(&lang::Language_Changes(), &lang::Language_Events::Changed, this, &TFParGen::Set_Lang);
}

// --- Building the rows -----------------------------------------------------------------------

void TFParGen::Build_Fields() {
    std::vector<const ParGen_Field*> fields;
    for (const ParGen_Field& field : ParGen_Fields())
        fields.push_back(&field);
    // Rows are built in place order, not table order. For example, BACnet_Ser_NAME_STA (place 20)
    // is listed after BACnet_Ser_ID (place 21) but its row comes first.
    std::ranges::sort(fields, {}, &ParGen_Field::place);

    // previous is updated only for rows actually built, so a skipped captioning flag never breaks
    // a chain.
    const ParGen_Field* previous = nullptr;
    project::IP_Address_Edit* previous_address = nullptr;
    for (const ParGen_Field* field : fields) {
        // A flag that captions another row is built by that row's Build_Row, so it appears exactly
        // once.
        if (Captions_A_Row(*field))
            continue; // built with the row it captions
        QWidget* control = Build_Row(*field);
        auto* address = qobject_cast<project::IP_Address_Edit*>(control);
        // "." after an address's last byte moves on to the next address of the same panel.
        if (address && previous_address && previous->panel == field->panel)
            previous_address->Chain_To(address);
        previous = field;
        previous_address = address;
    }
}

QWidget* TFParGen::Build_Row(const ParGen_Field& field) {
    // The caption is the captioning flag's check box when there is one, otherwise a label for any
    // non-flag field; a plain flag row has none, because its check box carries its own text.
    QWidget* caption = nullptr;
    if (const ParGen_Field* flag = Captioning_Flag(field))
        caption = New_Control(*flag);
    else if (field.kind != Field_Kind::Flag)
        caption = New_Label();
    // Only a label can be registered here. A captioning flag implies field.caption is 0, and the
    // flag's own New_Control already registered its caption.
    if (field.caption != 0 && caption)
        captions_ << std::pair{caption, field.caption};

    QWidget* control = New_Control(field);
    // The cast assumes the panel value is 0 to 4, the size of panels_.
    QWidget* row = Add_Row(panels_[size_t(field.panel)], caption, control);
    // Rows for any network are not collected, so Move_GroupBoxs never hides them.
    if (field.network == For_Network::BACnet_IP)
        bacnet_ip_rows_ << row;
    else if (field.network == For_Network::BACnet_MSTP)
        bacnet_mstp_rows_ << row;
    // Returns the control, not the row, so Build_Fields can recognise address edits.
    return control;
}

QLabel* TFParGen::New_Label() {
    auto* label = new QLabel(this);
    label->setFixedWidth(Caption_Width);
    return label;
}

QWidget* TFParGen::New_Control(const ParGen_Field& field) {
    const QString name = QLatin1String(field.control);
    // The address edit is named by its constructor and returns early, so it skips Set_Width and
    // the general hint. Its four boxes get hints field.hint to field.hint+3; Ethernet_IP with hint
    // 440 gives 440, 441, 442, 443.
    if (field.kind == Field_Kind::Octets) {
        auto* address = new project::IP_Address_Edit(name, this);
        for (int i = 0; i < 4; ++i)
            hints_ << std::pair{address->Octets()[size_t(i)], field.hint + i};
        return address;
    }
    QWidget* control = nullptr;
    if (field.kind == Field_Kind::Text) {
        auto* edit = new QLineEdit(this);
        // A max_length of 0 sets no limit; HART_Master_Diagnostic gives 8.
        if (field.max_length > 0)
            edit->setMaxLength(field.max_length);
        if (field.check.kind == Check_Kind::Device_Name)
            edit->setValidator(new Lower_Case_Validator(edit));
        control = edit;
    } else if (field.kind == Field_Kind::Flag) {
        auto* check = new QCheckBox(this);
        // A flag's caption is its own check box text, registered even when the flag captions
        // another row.
        captions_ << std::pair{check, field.caption};
        control = check;
    } else {
        auto* combo = new QComboBox(this);
        combo->addItems(field.items());
        combo->setMinimumWidth(Drop_Down_Width);
        control = combo;
    }
    // Set_Width, Control and Record_To_Controls all find the control by this name.
    control->setObjectName(name);
    Set_Width(control);
    hints_ << std::pair{control, field.hint};
    return control;
}

QWidget* TFParGen::Add_Row(Category_Panel* panel, QWidget* caption, QWidget* control) {
    auto* row = new QWidget(panel->Content());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (caption) {
        // Labels already got this width in New_Label; a captioning check box gets it here.
        if (qobject_cast<QCheckBox*>(caption))
            caption->setFixedWidth(Caption_Width);
        layout->addWidget(caption);
    }
    layout->addWidget(control);
    // The stretch keeps the controls left-aligned instead of spread across the row.
    layout->addStretch(1);
    panel->Content_Layout()->addWidget(row);
    return row;
}

void TFParGen::Build_Buttons(QVBoxLayout* layout) {
    const project::Dialog_Buttons buttons = project::Add_Dialog_Buttons(this, layout);
    Btn_OK = buttons.Btn_OK;
    Btn_Cancel = buttons.Btn_Cancel;
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);
    hints_ << std::pair{Btn_OK, 404} << std::pair{Btn_Cancel, 405};
}

void TFParGen::Watch_Changes() {
    // Loading a file fires these same signals, so FormShow clears Is_Change again after loading.
    auto changed = [this] { Is_Change = true; };
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, changed);
    for (QComboBox* combo : findChildren<QComboBox*>())
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    for (QCheckBox* check : findChildren<QCheckBox*>())
        connect(check, &QCheckBox::toggled, this, changed);
    connect(Drop_Down(&R::BACnet_Type), &QComboBox::currentIndexChanged, this,
            &TFParGen::Move_GroupBoxs);
    // clicked fires only on the user's clicks, not on setChecked, so loading does not reach
    // Move_GroupBoxs through here; FormShow calls it itself.
    for (QCheckBox* dhcp : {Check_Box(&R::Eth_Conn_DHCP_Cable), Check_Box(&R::Eth_Conn_DHCP_WiFi)})
        connect(dhcp, &QCheckBox::clicked, this, &TFParGen::Move_GroupBoxs);
}

void TFParGen::Watch_Wheel(QWidget* root) {
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>())
        child->installEventFilter(this);
}

// --- Behaviour -------------------------------------------------------------------------------

void TFParGen::Set_Lang() {
    setWindowTitle(state_.Text(400));
    header_.L_SW_Desc->setText(state_.Text(401));
    Btn_OK->setText(state_.Text(402));
    Btn_Cancel->setText(state_.Text(403));
    // Panel 0 with text 919 is titled "1. " followed by that text.
    for (size_t i = 0; i < panels_.size(); ++i)
        panels_[i]->Set_Title(QString::number(i + 1) + QStringLiteral(". ") +
                              state_.Text(Panel_Titles[i]));
    for (const auto& [widget, id] : captions_)
        Set_Caption(widget, state_.Text(id));
    for (const auto& [widget, id] : hints_)
        project::Set_Hint(widget, state_.Text(id));
}

void TFParGen::Move_GroupBoxs() {
    Check_Box(&R::Eth_Conn_DHCP_WiFi)->setEnabled(false); // this model has no Wi-Fi
    const bool by_dhcp = Check_Box(&R::Eth_Conn_DHCP_Cable)->isChecked();
    // Index 0 is BACnet/IP; any other index counts as MS/TP. BACnet_Type_Position maps a stored
    // "1" to index 1 and anything else to 0.
    const bool mstp = Drop_Down(&R::BACnet_Type)->currentIndex() != 0;
    for (QWidget* row : bacnet_ip_rows_)
        row->setVisible(!mstp);
    for (QWidget* row : bacnet_mstp_rows_)
        row->setVisible(mstp);
    // DHCP gives the converter its own addresses; the DNS servers stay as typed.
    for (auto member : {&R::BACnet_IP, &R::BACnet_SM, &R::BACnet_GAT, &R::Ethernet_IP,
                        &R::Ethernet_SM, &R::Ethernet_GAT})
        Set_Enabled(Address_Boxes(member), !by_dhcp);
    // The gateway flag follows the cable DHCP flag, like the address boxes.
    Check_Box(&R::Ethernet_EN_GAT)->setEnabled(!by_dhcp);
    // The device's own Ethernet addresses matter only for MS/TP; BACnet/IP brings its own.
    Panel(ParGen_Panel::Ethernet)->setVisible(mstp);
}

template <class Widget> Widget* TFParGen::Control(const QString& name) const {
    // findChild searches all descendants by name and type; qFatal ends the program when nothing
    // matches.
    auto* control = findChild<Widget*>(name);
    if (!control)
        qFatal("The communication dialog has no control %s of that kind", qPrintable(name));
    return control;
}

template <class Widget> Widget* TFParGen::Control_Of(const ParGen_Field* field) const {
    // A null field means the member appears in no table entry.
    if (!field)
        qFatal("The communication dialog was asked for a member that is no field");
    return Control<Widget>(QLatin1String(field->control));
}

QLineEdit* TFParGen::Text_Box(QString ParGen_Record::*member) const {
    return Control_Of<QLineEdit>(Field_Of(member));
}

QCheckBox* TFParGen::Check_Box(QString ParGen_Record::*member) const {
    return Control_Of<QCheckBox>(Field_Of(member));
}

QComboBox* TFParGen::Drop_Down(QString ParGen_Record::*member) const {
    return Control_Of<QComboBox>(Field_Of(member));
}

Octet_Boxes TFParGen::Address_Boxes(Octet_Texts ParGen_Record::*member) const {
    // The four octet boxes of the member's address edit.
    return Control_Of<project::IP_Address_Edit>(Field_Of(member))->Octets();
}

void TFParGen::Record_To_Controls(const ParGen_Record& r) {
    for (const ParGen_Field& field : ParGen_Fields()) {
        const QString name = QLatin1String(field.control);
        switch (field.kind) {
        case Field_Kind::Text:
            Control<QLineEdit>(name)->setText(r.*field.text);
            break;
        case Field_Kind::Flag:
            Set_Flag(Control<QCheckBox>(name), r.*field.text);
            break;
        case Field_Kind::Octets:
            Control<project::IP_Address_Edit>(name)->Set_Octet_Texts(r.*field.octets);
            break;
        case Field_Kind::Item_Text:
        case Field_Kind::Item_Index:
            // item_of turns the stored text into an index. Stored_Position uses toInt, so a
            // non-number gives index 0.
            Control<QComboBox>(name)->setCurrentIndex(field.item_of(r.*field.text));
            break;
        }
    }
    Check_Box(&R::Eth_Conn_DHCP_WiFi)->setChecked(false); // this model has no Wi-Fi
}

ParGen_Record TFParGen::Controls_To_Record() const {
    // A member that no field names keeps the value of a default-constructed record.
    ParGen_Record r;
    for (const ParGen_Field& field : ParGen_Fields()) {
        const QString name = QLatin1String(field.control);
        switch (field.kind) {
        case Field_Kind::Text:
            r.*field.text = Control<QLineEdit>(name)->text();
            break;
        case Field_Kind::Flag:
            r.*field.text = Flag(Control<QCheckBox>(name));
            break;
        case Field_Kind::Octets:
            r.*field.octets = Control<project::IP_Address_Edit>(name)->Octet_Texts();
            break;
        case Field_Kind::Item_Text:
            // Item_Text stores the shown choice itself; Item_Index stores its position as a
            // decimal, such as "1".
            r.*field.text = Control<QComboBox>(name)->currentText();
            break;
        case Field_Kind::Item_Index:
            r.*field.text = QString::number(Control<QComboBox>(name)->currentIndex());
            break;
        }
    }
    return r;
}

QWidget* TFParGen::Checked_Field(int message) const {
    const QString name = Check_Control(message);
    // An empty name from Check_Control gives null, and Show_Field then does nothing.
    return name.isEmpty() ? nullptr : Control<QWidget>(name);
}

bool TFParGen::FormShow(QString& error) {
    ParGen_Record record;
    // Only Failed stops the showing; any other load status goes on with the record as loaded.
    if (Load_ParGen(state_.ParGen_File, record, error, state_.String_Table) ==
        project::Load_Status::Failed)
        return false;
    Record_To_Controls(record);
    // Cleared after Record_To_Controls, whose setText and setChecked calls set Is_Change through
    // Watch_Changes.
    Is_Change = false;
    // Needed after loading because the DHCP flag is watched by clicked only.
    Move_GroupBoxs();
    Panel_Group->verticalScrollBar()->setValue(0);
    // Drops any leftover wheel fraction from the last showing.
    wheel_pending_ = 0;
    return true;
}

int TFParGen::Show_For_Active_Project() {
    QString error;
    if (!FormShow(error)) {
        prompt_.Error(error);
        // The dialog is never executed when loading fails.
        return QDialog::Rejected;
    }
    return exec();
}

int TFParGen::Show_At_Check(int message) {
    QString error;
    if (!FormShow(error)) {
        prompt_.Error(error);
        return QDialog::Rejected;
    }
    // Runs after FormShow, so the panels are laid out by the loaded values before a field is
    // unfolded.
    Show_Field(Checked_Field(message));
    return exec();
}

bool TFParGen::Controllo_Dati() {
    const ParGen_Record record = Controls_To_Record();
    // The message text alone decides pass or fail; First_Failing_Check only finds the field to
    // show. The field is focused before the message box appears.
    const QString message = comm::Controllo_Dati(record, state_.String_Table);
    if (message.isEmpty())
        return true;
    if (const std::optional<int> failed = First_Failing_Check(record))
        Show_Field(Checked_Field(*failed));
    prompt_.Error(message);
    return false;
}

void TFParGen::Show_Field(QWidget* field) {
    if (!field)
        return;
    // The Ethernet panel is hidden with BACnet/IP, yet its addresses are checked: shown for
    // the correction (the next layout refresh hides it again), or the user could never reach
    // the field the message names.
    for (QWidget* parent = field->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* panel = qobject_cast<Category_Panel*>(parent)) {
            panel->setVisible(true);
            panel->Set_Collapsed(false);
        }
    // The unfolded panel must be laid out before the group can scroll to the field in it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    Panel_Group->ensureWidgetVisible(field);
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

void TFParGen::Btn_OKClick() {
    if (project::Validate_Then_Save(
            prompt_, [this] { return Controllo_Dati(); },
            [this] {
                // The record is rebuilt from the controls here, separately from the one
                // Controllo_Dati checked.
                return Save_ParGen(Controls_To_Record(), state_.ParGen_File, state_.String_Table);
            }))
        accept();
}

void TFParGen::Btn_CancelClick() {
    reject();
}

void TFParGen::reject() {
    // When Confirm_Discard returns false, the dialog stays open with its edits intact.
    if (project::Confirm_Discard(prompt_, Is_Change, state_.Text(911)))
        QDialog::reject();
}

void TFParGen::Wheel_Scroll(int angle_delta) {
    QScrollBar* bar = Panel_Group->verticalScrollBar();
    // A notch of a mouse wheel is 120; a touchpad sends many small deltas that add up to it.
    constexpr double Notch = 120.0;
    // One notch with 3 wheel lines and a 20-pixel single step subtracts 60, scrolling 60 pixels
    // up. A touchpad delta of 1 subtracts 0.5, which truncates to 0 and is kept for later.
    wheel_pending_ -= angle_delta / Notch * QApplication::wheelScrollLines() * bar->singleStep();
    const int pixels = static_cast<int>(wheel_pending_);
    // The cast truncates toward zero, so the kept remainder keeps the sign of the scroll.
    wheel_pending_ -= pixels;
    if (pixels != 0)
        bar->setValue(bar->value() + pixels);
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        // Over the panel group the wheel scrolls the group, never a drop-down's choice.
        Wheel_Scroll(static_cast<QWheelEvent*>(event)->angleDelta().y());
        // Returning true keeps the event from the widget under the pointer, including line edits
        // and drop-downs.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFParGen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Btn_CancelClick(); // Esc is the Cancel button, with its question
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace comm
