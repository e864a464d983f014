#include "comm/pargen_dialog.h"

#include "comm/category_panel.h"
#include "comm/pargen_validation.h"
#include "lang/language_events.h"
#include "project/converter_facts.h"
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

#include <array>
#include <utility>

namespace comm {

namespace {

constexpr int Dialog_Width = 600;
constexpr int Dialog_Height = 640;
constexpr int Caption_Width = 200;

/// BACnet device names are typed in lower case: letters are lowered as they are entered.
class Lower_Case_Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toLower();
        return Acceptable;
    }
};

void Set_Caption(QWidget* widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* check = qobject_cast<QCheckBox*>(widget))
        check->setText(text);
}

QString Flag(const QCheckBox* check) {
    return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void Set_Flag(QCheckBox* check, const QString& text) {
    check->setChecked(text == u'1');
}

void Set_Octets(const Octet_Boxes& boxes, const Octet_Texts& texts) {
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(texts[i]);
}

Octet_Texts Octets(const Octet_Boxes& boxes) {
    Octet_Texts texts;
    for (size_t i = 0; i < boxes.size(); ++i)
        texts[i] = boxes[i]->text();
    return texts;
}

void Set_Enabled(const Octet_Boxes& boxes, bool enabled) {
    for (QLineEdit* box : boxes)
        box->setEnabled(enabled);
}

} // namespace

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
    CP_Ethernet_Connection = new Category_Panel(QString(), group);
    CP_HART_Master = new Category_Panel(QString(), group);
    CP_BACnet_Slave = new Category_Panel(QString(), group);
    CP_Web_Pages = new Category_Panel(QString(), group);
    CP_Ethernet = new Category_Panel(QString(), group);
    for (Category_Panel* panel :
         {CP_Ethernet_Connection, CP_HART_Master, CP_BACnet_Slave, CP_Web_Pages, CP_Ethernet})
        group_layout->addWidget(panel);
    group_layout->addStretch(1);

    Build_Ethernet_Connection();
    Build_HART_Master();
    Build_BACnet_Slave();
    Build_Web_Pages();
    Build_Ethernet();

    Panel_Group = new QScrollArea(this);
    Panel_Group->setObjectName(QStringLiteral("Panel_Group"));
    Panel_Group->setWidgetResizable(true);
    Panel_Group->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Panel_Group->setWidget(group);
    layout->addWidget(Panel_Group, 1);

    project::Show_Plain_Text(this);
    Build_Buttons(layout);

    Watch_Changes();
    Watch_Wheel(Panel_Group);

    setFixedWidth(Dialog_Width);
    resize(Dialog_Width, Dialog_Height);
    Move_GroupBoxs();
    Set_Lang();
    connect(&lang::Language_Changes(), &lang::Language_Events::Changed, this, &TFParGen::Set_Lang);
}

// --- Building blocks -------------------------------------------------------------------------

QLabel* TFParGen::New_Label() {
    auto* label = new QLabel(this);
    label->setFixedWidth(Caption_Width);
    return label;
}

QLineEdit* TFParGen::New_Edit(const QString& name, int max_length) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    if (max_length > 0)
        edit->setMaxLength(max_length);
    return edit;
}

QCheckBox* TFParGen::New_Check(const QString& name) {
    auto* check = new QCheckBox(this);
    check->setObjectName(name);
    return check;
}

QComboBox* TFParGen::New_Combo(const QString& name, const QStringList& items) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(name);
    combo->addItems(items);
    combo->setMinimumWidth(160);
    return combo;
}

project::IP_Address_Edit* TFParGen::New_Octets(const QString& base, Octet_Boxes& boxes) {
    auto* address = new project::IP_Address_Edit(base, this);
    boxes = address->Octets();
    return address;
}

TFParGen::Address_Chain TFParGen::New_Address_Chain(const QString& prefix,
                                                    std::array<Octet_Boxes*, 3> boxes) {
    const std::array<QString, 3> names{QStringLiteral("IP"), QStringLiteral("SM"),
                                       QStringLiteral("GAT")};
    Address_Chain chain{};
    for (size_t i = 0; i < chain.size(); ++i) {
        chain[i] = New_Octets(prefix + names[i], *boxes[i]);
        if (i > 0)
            chain[i - 1]->Chain_To(chain[i]);
    }
    return chain;
}

QWidget* TFParGen::Add_Row(Category_Panel* panel, QWidget* caption, const QList<QWidget*>& fields) {
    auto* row = new QWidget(panel->Content());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (caption) {
        if (qobject_cast<QCheckBox*>(caption))
            caption->setFixedWidth(Caption_Width);
        layout->addWidget(caption);
    }
    for (QWidget* field : fields)
        layout->addWidget(field);
    layout->addStretch(1);
    panel->Content_Layout()->addWidget(row);
    return row;
}

QWidget* TFParGen::Add_Octet_Row(Category_Panel* panel, QWidget* caption,
                                 project::IP_Address_Edit* address) {
    return Add_Row(panel, caption ? caption : New_Label(), {address});
}

// --- Panels ----------------------------------------------------------------------------------

void TFParGen::Build_Ethernet_Connection() {
    Category_Panel* panel = CP_Ethernet_Connection;
    E_EthConn_Device_Name =
        New_Edit(QStringLiteral("E_EthConn_Device_Name"), project::Host_Name_Chars);
    E_EthConn_Device_Name->setMinimumWidth(260);
    QLabel* name = New_Label();
    Add_Row(panel, name, {E_EthConn_Device_Name});
    CB_EthConn_En_DHCP_Cable = New_Check(QStringLiteral("CB_EthConn_En_DHCP_Cable"));
    Add_Row(panel, nullptr, {CB_EthConn_En_DHCP_Cable});
    CB_EthConn_En_DHCP_WiFi = New_Check(QStringLiteral("CB_EthConn_En_DHCP_WiFi"));
    Add_Row(panel, nullptr, {CB_EthConn_En_DHCP_WiFi});
    CB_EthConn_Enable_DNS = New_Check(QStringLiteral("CB_EthConn_Enable_DNS"));
    Add_Row(panel, nullptr, {CB_EthConn_Enable_DNS});
    auto* primary_dns = New_Octets(QStringLiteral("E_EthConn_Pri_DNS_IP"), E_EthConn_Pri_DNS);
    QLabel* primary = New_Label();
    Add_Octet_Row(panel, primary, primary_dns);
    auto* secondary_dns = New_Octets(QStringLiteral("E_EthConn_Sec_DNS_IP"), E_EthConn_Sec_DNS);
    QLabel* secondary = New_Label();
    Add_Octet_Row(panel, secondary, secondary_dns);
    primary_dns->Chain_To(secondary_dns);

    captions_ << std::pair{name, 920} << std::pair{CB_EthConn_En_DHCP_Cable, 922}
              << std::pair{CB_EthConn_En_DHCP_WiFi, 924} << std::pair{CB_EthConn_Enable_DNS, 926}
              << std::pair{primary, 928} << std::pair{secondary, 933};
    hints_ << std::pair{E_EthConn_Device_Name, 921} << std::pair{CB_EthConn_En_DHCP_Cable, 923}
           << std::pair{CB_EthConn_En_DHCP_WiFi, 925} << std::pair{CB_EthConn_Enable_DNS, 927};
    for (int i = 0; i < 4; ++i)
        hints_ << std::pair{E_EthConn_Pri_DNS[size_t(i)], 929 + i}
               << std::pair{E_EthConn_Sec_DNS[size_t(i)], 934 + i};
}

void TFParGen::Build_HART_Master() {
    Category_Panel* panel = CP_HART_Master;
    CB_HART_Master_Address =
        New_Combo(QStringLiteral("CB_HART_Master_Address"), Master_Address_Items());
    QLabel* address = New_Label();
    Add_Row(panel, address, {CB_HART_Master_Address});
    CB_HART_Master_RetryLimit =
        New_Combo(QStringLiteral("CB_HART_Master_RetryLimit"), Retry_Limit_Items());
    QLabel* retry = New_Label();
    Add_Row(panel, retry, {CB_HART_Master_RetryLimit});
    CB_HART_Master_Diagnostic = New_Check(QStringLiteral("CB_HART_Master_Diagnostic"));
    E_HART_Master_Diagnostic = New_Edit(QStringLiteral("E_HART_Master_Diagnostic"), 8);
    E_HART_Master_Diagnostic->setFixedWidth(80);
    Add_Row(panel, CB_HART_Master_Diagnostic, {E_HART_Master_Diagnostic});

    captions_ << std::pair{address, 407} << std::pair{retry, 409}
              << std::pair{CB_HART_Master_Diagnostic, 978};
    hints_ << std::pair{CB_HART_Master_Address, 408} << std::pair{CB_HART_Master_RetryLimit, 410}
           << std::pair{CB_HART_Master_Diagnostic, 979} << std::pair{E_HART_Master_Diagnostic, 980};
}

void TFParGen::Build_BACnet_Slave() {
    Category_Panel* panel = CP_BACnet_Slave;
    auto labelled = [&](QWidget* field, int caption, int hint) {
        QLabel* label = New_Label();
        captions_ << std::pair{label, caption};
        hints_ << std::pair{field, hint};
        return Add_Row(panel, label, {field});
    };
    CB_BACnet_Slave_Type = New_Combo(QStringLiteral("CB_BACnet_Slave_Type"), BACnet_Type_Items());
    labelled(CB_BACnet_Slave_Type, 726, 727);

    // BACnet/IP rows.
    const Address_Chain addresses =
        New_Address_Chain(QStringLiteral("E_BACnet_IP_Slave_"),
                          {&E_BACnet_IP_Slave_IP, &E_BACnet_IP_Slave_SM, &E_BACnet_IP_Slave_GAT});
    CB_BACnet_IP_Slave_GAT = New_Check(QStringLiteral("CB_BACnet_IP_Slave_GAT"));
    QLabel* ip = New_Label();
    QLabel* mask = New_Label();
    bacnet_ip_rows_ << Add_Octet_Row(panel, ip, addresses[0])
                    << Add_Octet_Row(panel, mask, addresses[1])
                    << Add_Octet_Row(panel, CB_BACnet_IP_Slave_GAT, addresses[2]);
    captions_ << std::pair{ip, 728} << std::pair{mask, 733}
              << std::pair{CB_BACnet_IP_Slave_GAT, 738};
    hints_ << std::pair{CB_BACnet_IP_Slave_GAT, 739};
    for (int i = 0; i < 4; ++i)
        hints_ << std::pair{E_BACnet_IP_Slave_IP[size_t(i)], 729 + i}
               << std::pair{E_BACnet_IP_Slave_SM[size_t(i)], 734 + i}
               << std::pair{E_BACnet_IP_Slave_GAT[size_t(i)], 740 + i};
    E_BACnet_IP_Slave_Port = New_Edit(QStringLiteral("E_BACnet_IP_Slave_Port"));
    E_BACnet_IP_Slave_Device_Name =
        New_Edit(QStringLiteral("E_BACnet_IP_Slave_Device_Name"), project::Device_Name_Chars);
    E_BACnet_IP_Slave_Device_Identifier =
        New_Edit(QStringLiteral("E_BACnet_IP_Slave_Device_Identifier"));
    bacnet_ip_rows_ << labelled(E_BACnet_IP_Slave_Port, 744, 745)
                    << labelled(E_BACnet_IP_Slave_Device_Name, 746, 747)
                    << labelled(E_BACnet_IP_Slave_Device_Identifier, 748, 749);

    // BACnet MS/TP rows, shown in the place of the IP rows.
    CB_BACnet_MSTP_Slave_Baudrate =
        New_Combo(QStringLiteral("CB_BACnet_MSTP_Slave_Baudrate"), Baudrate_Items());
    CB_BACnet_MSTP_Slave_Parity =
        New_Combo(QStringLiteral("CB_BACnet_MSTP_Slave_Parity"), Parity_Items());
    E_BACnet_MSTP_Slave_Device_Name =
        New_Edit(QStringLiteral("E_BACnet_MSTP_Slave_Device_Name"), project::Device_Name_Chars);
    E_BACnet_MSTP_Slave_MAC_Address = New_Edit(QStringLiteral("E_BACnet_MSTP_Slave_MAC_Address"));
    E_BACnet_MSTP_Slave_Max_Master = New_Edit(QStringLiteral("E_BACnet_MSTP_Slave_Max_Master"), 15);
    E_BACnet_MSTP_Slave_Max_Info_Frame =
        New_Edit(QStringLiteral("E_BACnet_MSTP_Slave_Max_Info_Frame"));
    E_BACnet_MSTP_Slave_Device_Instance =
        New_Edit(QStringLiteral("E_BACnet_MSTP_Slave_Device_Instance"), 15);
    E_BACnet_MSTP_Slave_Network = New_Edit(QStringLiteral("E_BACnet_MSTP_Slave_Network"));
    bacnet_mstp_rows_ << labelled(CB_BACnet_MSTP_Slave_Baudrate, 750, 751)
                      << labelled(CB_BACnet_MSTP_Slave_Parity, 752, 753)
                      << labelled(E_BACnet_MSTP_Slave_Device_Name, 754, 755)
                      << labelled(E_BACnet_MSTP_Slave_MAC_Address, 756, 757)
                      << labelled(E_BACnet_MSTP_Slave_Max_Master, 758, 759)
                      << labelled(E_BACnet_MSTP_Slave_Max_Info_Frame, 760, 761)
                      << labelled(E_BACnet_MSTP_Slave_Device_Instance, 762, 763)
                      << labelled(E_BACnet_MSTP_Slave_Network, 764, 765);

    for (QLineEdit* name : {E_BACnet_IP_Slave_Device_Name, E_BACnet_MSTP_Slave_Device_Name})
        name->setValidator(new Lower_Case_Validator(name));

    CB_BACnet_Slave_Desc_32_Chars = New_Check(QStringLiteral("CB_BACnet_Slave_Desc_32_Chars"));
    Add_Row(panel, nullptr, {CB_BACnet_Slave_Desc_32_Chars});
    captions_ << std::pair{CB_BACnet_Slave_Desc_32_Chars, 766};
    hints_ << std::pair{CB_BACnet_Slave_Desc_32_Chars, 767};
}

void TFParGen::Build_Web_Pages() {
    E_WebPages_User = New_Edit(QStringLiteral("E_WebPages_User"), project::Web_Pages_Login_Chars);
    E_WebPages_Password =
        New_Edit(QStringLiteral("E_WebPages_Password"), project::Web_Pages_Login_Chars);
    QLabel* user = New_Label();
    QLabel* password = New_Label();
    Add_Row(CP_Web_Pages, user, {E_WebPages_User});
    Add_Row(CP_Web_Pages, password, {E_WebPages_Password});
    captions_ << std::pair{user, 914} << std::pair{password, 916};
    hints_ << std::pair{E_WebPages_User, 915} << std::pair{E_WebPages_Password, 917};
}

void TFParGen::Build_Ethernet() {
    const Address_Chain addresses = New_Address_Chain(
        QStringLiteral("E_Ethernet_"), {&E_Ethernet_IP, &E_Ethernet_SM, &E_Ethernet_GAT});
    CB_Ethernet_En_GAT = New_Check(QStringLiteral("CB_Ethernet_En_GAT"));
    QLabel* ip = New_Label();
    QLabel* mask = New_Label();
    Add_Octet_Row(CP_Ethernet, ip, addresses[0]);
    Add_Octet_Row(CP_Ethernet, mask, addresses[1]);
    Add_Octet_Row(CP_Ethernet, CB_Ethernet_En_GAT, addresses[2]);
    captions_ << std::pair{ip, 439} << std::pair{mask, 444} << std::pair{CB_Ethernet_En_GAT, 449};
    hints_ << std::pair{CB_Ethernet_En_GAT, 450};
    for (int i = 0; i < 4; ++i)
        hints_ << std::pair{E_Ethernet_IP[size_t(i)], 440 + i}
               << std::pair{E_Ethernet_SM[size_t(i)], 445 + i}
               << std::pair{E_Ethernet_GAT[size_t(i)], 451 + i};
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
    auto changed = [this] { Is_Change = true; };
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, changed);
    for (QComboBox* combo : findChildren<QComboBox*>())
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    for (QCheckBox* check : findChildren<QCheckBox*>())
        connect(check, &QCheckBox::toggled, this, changed);
    connect(CB_BACnet_Slave_Type, &QComboBox::currentIndexChanged, this, &TFParGen::Move_GroupBoxs);
    for (QCheckBox* dhcp : {CB_EthConn_En_DHCP_Cable, CB_EthConn_En_DHCP_WiFi})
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
    const std::array<std::pair<Category_Panel*, int>, 5> panels{{{CP_Ethernet_Connection, 919},
                                                                 {CP_HART_Master, 406},
                                                                 {CP_BACnet_Slave, 725},
                                                                 {CP_Web_Pages, 913},
                                                                 {CP_Ethernet, 438}}};
    for (size_t i = 0; i < panels.size(); ++i)
        panels[i].first->Set_Title(QString::number(i + 1) + QStringLiteral(". ") +
                                   state_.Text(panels[i].second));
    for (const auto& [widget, id] : captions_)
        Set_Caption(widget, state_.Text(id));
    for (const auto& [widget, id] : hints_)
        project::Set_Hint(widget, state_.Text(id));
}

void TFParGen::Move_GroupBoxs() {
    CB_EthConn_En_DHCP_WiFi->setEnabled(false);
    const bool by_dhcp = CB_EthConn_En_DHCP_Cable->isChecked();
    const bool mstp = CB_BACnet_Slave_Type->currentIndex() != 0;
    for (QWidget* row : bacnet_ip_rows_)
        row->setVisible(!mstp);
    for (QWidget* row : bacnet_mstp_rows_)
        row->setVisible(mstp);
    for (const Octet_Boxes& boxes :
         {E_BACnet_IP_Slave_IP, E_BACnet_IP_Slave_SM, E_BACnet_IP_Slave_GAT, E_Ethernet_IP,
          E_Ethernet_SM, E_Ethernet_GAT})
        Set_Enabled(boxes, !by_dhcp);
    CB_Ethernet_En_GAT->setEnabled(!by_dhcp);
    // The device's own Ethernet addresses matter only for MS/TP; BACnet/IP brings its own.
    CP_Ethernet->setVisible(mstp);
}

Octet_Boxes TFParGen::Octet_Controls(const ParGen_Field& field) const {
    Octet_Boxes boxes{};
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = Control<QLineEdit>(QLatin1String(field.control) + QString::number(i + 1));
    return boxes;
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
            Set_Octets(Octet_Controls(field), r.*field.octets);
            break;
        case Field_Kind::Item_Text:
        case Field_Kind::Item_Index:
            Control<QComboBox>(name)->setCurrentIndex(field.item_of(r.*field.text));
            break;
        }
    }
    CB_EthConn_En_DHCP_WiFi->setChecked(false); // this model has no Wi-Fi
}

ParGen_Record TFParGen::Controls_To_Record() const {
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
            r.*field.octets = Octets(Octet_Controls(field));
            break;
        case Field_Kind::Item_Text:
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
    return name.isEmpty() ? nullptr : Control<QWidget>(name);
}

bool TFParGen::FormShow(QString& error) {
    ParGen_Record record;
    if (Load_ParGen(state_.ParGen_File, record, error, state_.String_Table) ==
        project::Load_Status::Failed)
        return false;
    Record_To_Controls(record);
    Is_Change = false;
    Move_GroupBoxs();
    Panel_Group->verticalScrollBar()->setValue(0);
    wheel_pending_ = 0;
    return true;
}

int TFParGen::Show_For_Active_Project() {
    QString error;
    if (!FormShow(error)) {
        prompt_.Error(error);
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
    Show_Field(Checked_Field(message));
    return exec();
}

bool TFParGen::Controllo_Dati() {
    const ParGen_Record record = Controls_To_Record();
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
                return Save_ParGen(Controls_To_Record(), state_.ParGen_File, state_.String_Table);
            }))
        accept();
}

void TFParGen::Btn_CancelClick() {
    reject();
}

void TFParGen::reject() {
    if (project::Confirm_Discard(prompt_, Is_Change, state_.Text(911)))
        QDialog::reject();
}

void TFParGen::Wheel_Scroll(int angle_delta) {
    QScrollBar* bar = Panel_Group->verticalScrollBar();
    // A notch of a mouse wheel is 120; a touchpad sends many small deltas that add up to it.
    constexpr double Notch = 120.0;
    wheel_pending_ -= angle_delta / Notch * QApplication::wheelScrollLines() * bar->singleStep();
    const int pixels = static_cast<int>(wheel_pending_);
    wheel_pending_ -= pixels;
    if (pixels != 0)
        bar->setValue(bar->value() + pixels);
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        // Over the panel group the wheel scrolls the group, never a drop-down's choice.
        Wheel_Scroll(static_cast<QWheelEvent*>(event)->angleDelta().y());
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
