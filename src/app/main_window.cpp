/*
 * Builds and drives the main window: a header with the software code, description, a hidden update
 * link and icon buttons, then one grid row per step. Every button click goes to Btn_Click, which
 * checks the buttons in a fixed order and calls one handler. Dialogs are built on first use by
 * accessor methods and kept as children of the window. The problems, data-area and device-check
 * windows are separate top-level windows owned through unique_ptr. Follow_Project and
 * Refresh_Open_Windows keep those side windows in step with the active project and with saved
 * dialogs. A timer drives the version check, and a single report job runs at a time.
 */
#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/line_label.h"
#include "app/new_project_dialog.h"
#include "app/open_project_dialog.h"
#include "app/options_dialog.h"
#include "app/projects.h"
#include "app/settings.h"
#include "app/step_icons.h"
#include "app/version_check.h"
#include "bacnet/bacnet_access_dialog.h"
#include "bacnet/ede_export.h"
#include "checkout/check_device_window.h"
#include "comm/pargen_dialog.h"
#include "data_area/data_area_view.h"
#include "data_area/problems.h"
#include "data_area/problems_window.h"
#include "data_area/scan_objects.h"
#include "hart/hart_variables_dialog.h"
#include "lang/language_events.h"
#include "lang/qt_translation.h"
#include "project/dialog_header.h"
#include "project/user_prompt.h"
#include "report/report.h"
#include "report/report_job.h"
#include "report/report_writer.h"
#include "update/boot_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

namespace {

// String-table indices for the messages after an EDE file or report is written and while a report
// is being written.
constexpr int Str_EDE_Written = 63;
constexpr int Str_Report_Written = 64;
constexpr int Str_Writing_Report = 2299;
using project::Str_Open_Folder;

// Returned as a QLabel but built as a Line_Label, so the header and step labels get the cached
// one-line measurement.
QLabel* Make_Label(QWidget* parent, const char* name) {
    auto* label = new Line_Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

Link_Label* Make_Link_Label(QWidget* parent, const char* name) {
    auto* label = new Link_Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

/// A label that shows as much of its text as fits, with "..." in the middle, so that a long
/// project name never widens the fixed-size window nor pushes the steps aside.
class Elided_Label : public Line_Label {
public:
    using Line_Label::Line_Label;
    // A width hint of zero lets the layout give the label any width; the height stays that of one
    // line of text.
    QSize sizeHint() const override { return {0, Line_Label::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, Line_Label::minimumSizeHint().height()}; }

protected:
    // Replaces QLabel's painting: the text is cut in the middle to the contents width on every
    // paint, so resizing needs no new text.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
        style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown,
                              foregroundRole());
    }
};

/// @brief The application's own style, with the room around a tool button's picture and caption
/// that a style sheet's padding of 5 px by 10 px gives it (that padding on either side, and the
/// 5 px a style sheet adds to any tool button), without a style sheet's cost at start. Only the
/// size differs: the button is drawn by the style itself, as under the style sheet.
class Padded_Tool_Button_Style : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type != CT_ToolButton)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // Adds 25 px to the width (10 px on each side plus 5) and 15 px to the height (5 px on
        // each side plus 5): contents of 100x22 become 125x37.
        return size + QSize(2 * 10 + 5, 2 * 5 + 5);
    }
};

/// The step buttons' style: one for the application, which owns it.
QStyle* Step_Button_Style() {
    // The style is parented to the application, so it lives as long as the application. The
    // QPointer turns null if it is deleted, and the next call then builds a new one around a fresh
    // copy of the current style, which QProxyStyle takes over.
    static QPointer<QStyle> style;
    if (!style) {
        style = new Padded_Tool_Button_Style(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

/// The window that shows how far a long report is: its text and a bar of the pages drawn,
/// modal to the main window, which stays live behind it.
QDialog* Make_Report_Progress(QWidget* parent, const QString& title, const QString& text) {
    auto* dialog = new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint);
    dialog->setObjectName(QStringLiteral("Report_Progress"));
    dialog->setWindowTitle(title);
    // Window-modal: it blocks input to the main window while it is shown, but the main window's
    // event loop keeps running, so the job's signals still arrive.
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(text, dialog);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto* bar = new QProgressBar(dialog);
    bar->setObjectName(QStringLiteral("Report_Progress_Bar"));
    // Equal minimum and maximum make Qt draw a busy bar; the first Progress signal sets a real
    // maximum.
    bar->setRange(0, 0); // busy
    bar->setMinimumWidth(320);
    layout->addWidget(bar);
    return dialog;
}

} // namespace

TFQuillonFirmWare::TFQuillonFirmWare(Session_State& state, project::User_Prompt& prompt,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      state_(state), prompt_(prompt) {
    setObjectName(QStringLiteral("FQuillonFirmWare"));
    // Qt's own buttons and dialogs speak the language of the texts from the start.
    lang::Install_Qt_Translation(state_.Language_Name);
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    grid->setContentsMargins(18, 14, 18, 18);
    Build_Header(grid);
    Build_Steps(grid);

    project::Show_Plain_Text(this);
    // The dialogs and the two windows beside this one are built when first opened: building
    // them all here made the start wait for windows the user may never open.
    checker_ = new Version_Checker(this);

    // Starts with the first-check period; Set_Update_Timer then starts it only if both the
    // internet and the update options are on.
    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    Timer_Update->setInterval(First_Update_Period_Ms);
    connect(Timer_Update, &QTimer::timeout, this, &TFQuillonFirmWare::Timer_UpdateTimer);
    Set_Update_Timer();

    setWindowTitle(state_.Window_Caption);
    // The texts are set before the size is fixed, so the fixed size fits the captions of the
    // starting language.
    Set_Lang();
    connect(&lang::Language_Changes(), &lang::Language_Events::Changed, this,
            &TFQuillonFirmWare::Set_Lang);
    setFixedSize(sizeHint());
    // Runs last, since every button it chains must already exist.
    Set_Tab_Order();
}

TFQuillonFirmWare::~TFQuillonFirmWare() = default;

// Each accessor builds its dialog once, parented to this window so Qt deletes it with the window.
// Later calls return the same instance, so a dialog keeps its state between showings.
TFNew_Project* TFQuillonFirmWare::New_Project_Dialog() {
    if (!new_project_)
        new_project_ = new TFNew_Project(state_, prompt_, this);
    return new_project_;
}

TFOpenConf* TFQuillonFirmWare::Open_Conf_Dialog() {
    if (!open_conf_)
        open_conf_ = new TFOpenConf(state_, this);
    return open_conf_;
}

comm::TFParGen* TFQuillonFirmWare::Par_Gen_Dialog() {
    if (!par_gen_)
        par_gen_ = new comm::TFParGen(project::Editor_Context{state_, prompt_}, this);
    return par_gen_;
}

hart::TFHARTVariables* TFQuillonFirmWare::HART_Variables_Dialog() {
    if (!hart_variables_) {
        // Only this dialog gets a scan-objects maker. The window owns it through scan_objects_,
        // and the dialog receives only a pointer.
        hart_variables_ = new hart::TFHARTVariables(project::Editor_Context{state_, prompt_}, this);
        scan_objects_ = std::make_unique<data_area::Project_Scan_Objects>(state_);
        hart_variables_->Set_Scan_Objects_Maker(scan_objects_.get());
    }
    return hart_variables_;
}

update::TFBoot* TFQuillonFirmWare::Boot_Dialog() {
    if (!boot_)
        boot_ = new update::TFBoot(project::Editor_Context{state_, prompt_}, this);
    return boot_;
}

TFSoftOptions* TFQuillonFirmWare::Options_Dialog() {
    if (!options_)
        options_ = new TFSoftOptions(state_, prompt_, *checker_, this);
    return options_;
}

TFAbout* TFQuillonFirmWare::About_Dialog() {
    if (!about_)
        about_ = new TFAbout(state_, this);
    return about_;
}

bacnet::TFBACnetSlaveSetAccess* TFQuillonFirmWare::BACnet_Access_Dialog() {
    if (!bacnet_access_)
        bacnet_access_ =
            new bacnet::TFBACnetSlaveSetAccess(project::Editor_Context{state_, prompt_}, this);
    return bacnet_access_;
}

// Windows of their own beside this one, never held above it: they would cover the steps.
data_area::TFProblems* TFQuillonFirmWare::Problems_Window() {
    // Built without a parent, so it is a top-level window that no Qt parent deletes; the
    // unique_ptr owns it. Its requests to open a problem's location go to Open_Location.
    if (!problems_) {
        problems_ = std::make_unique<data_area::TFProblems>(state_.String_Table);
        connect(problems_.get(), &data_area::TFProblems::Open_Requested, this,
                &TFQuillonFirmWare::Open_Location);
    }
    return problems_.get();
}

data_area::TFData_Area* TFQuillonFirmWare::Data_Area_Window() {
    if (!data_area_) {
        data_area_ = std::make_unique<data_area::TFData_Area>(state_.String_Table);
        connect(data_area_.get(), &data_area::TFData_Area::Open_Requested, this,
                &TFQuillonFirmWare::Open_Location);
    }
    return data_area_.get();
}
// Unlike the other two side windows, it also gets the prompt, and its open requests are not routed
// to Open_Location.
checkout::TFCheck_Device* TFQuillonFirmWare::Check_Device_Window() {
    if (!check_device_)
        check_device_ = std::make_unique<checkout::TFCheck_Device>(state_.String_Table, prompt_);
    return check_device_.get();
}

void TFQuillonFirmWare::Build_Header(QGridLayout* grid) {
    L_SW_Code = Make_Label(this, "L_SW_Code");
    L_SW_Code->setText(state_.SW_Code);
    QFont code_font = L_SW_Code->font();
    code_font.setPointSizeF(code_font.pointSizeF() * 2.6);
    code_font.setBold(true);
    L_SW_Code->setFont(code_font);
    // A grey palette colour on WindowText changes only the text colour.
    QPalette code_palette = L_SW_Code->palette(); // grey: a palette, not a costly style sheet
    code_palette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    L_SW_Code->setPalette(code_palette);
    L_SW_Desc = Make_Label(this, "L_SW_Desc");
    L_SW_Desc->setText(state_.SW_Desc);
    QFont desc_font = L_SW_Desc->font();
    desc_font.setBold(true);
    L_SW_Desc->setFont(desc_font);
    LL_Update = Make_Link_Label(this, "LL_Update");
    connect(LL_Update, &QLabel::linkActivated, this, &TFQuillonFirmWare::LL_UpdateLinkClick);
    // The header keeps the link's room, so the fixed-size window never has to grow for it.
    QSizePolicy link_policy = LL_Update->sizePolicy();
    // Hidden but still counted in the layout, so showing it when a newer version is found changes
    // no row heights.
    link_policy.setRetainSizeWhenHidden(true);
    LL_Update->setSizePolicy(link_policy);
    LL_Update->hide();

    auto* titles = new QVBoxLayout;
    titles->addWidget(L_SW_Code);
    titles->addWidget(L_SW_Desc);
    titles->addWidget(LL_Update);

    Btn_Info = Make_Icon_Button(QStringLiteral("Btn_Info"), Step_Icon::Information);
    Btn_Opz = Make_Icon_Button(QStringLiteral("Btn_Opz"), Step_Icon::Options);
    Btn_Close = Make_Icon_Button(QStringLiteral("Btn_Close"), Step_Icon::Close);
    Btn_Problems = Make_Icon_Button(QStringLiteral("Btn_Problems"), Step_Icon::Problems);
    Btn_Data_Area = Make_Icon_Button(QStringLiteral("Btn_Data_Area"), Step_Icon::Data_Area);
    Btn_Check_Device =
        Make_Icon_Button(QStringLiteral("Btn_Check_Device"), Step_Icon::Check_Device);
    Btn_Report = Make_Icon_Button(QStringLiteral("Btn_Report"), Step_Icon::Report);
    auto* icons = new QHBoxLayout;
    icons->addStretch();
    // These buttons show only their pictures, at a fixed 34x34, flat until hovered.
    for (QToolButton* button : {Btn_Problems, Btn_Data_Area, Btn_Check_Device, Btn_Report, Btn_Info,
                                Btn_Opz, Btn_Close}) {
        // A square of its own size, no caption to pad: no style sheet, which costs the start.
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(22, 22));
        button->setFixedSize(34, 34);
        button->setAutoRaise(true);
        icons->addWidget(button);
    }

    auto* top = new QHBoxLayout;
    top->addLayout(titles, 1);
    top->addLayout(icons);
    top->setAlignment(icons, Qt::AlignTop);
    // Grid rows: 0 holds the titles and icons across all three columns, 1 holds the rule, and 2
    // holds the start label and the active-project box; the steps begin at row 3.
    grid->addLayout(top, 0, 0, 1, 3);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    grid->addWidget(rule, 1, 0, 1, 3);

    L_Begin = Make_Label(this, "L_Begin");
    auto* active_box = new QFrame(this);
    active_box->setFrameShape(QFrame::StyledPanel);
    auto* active_layout = new QVBoxLayout(active_box);
    L_Name_Conf = Make_Label(active_box, "L_Name_Conf");
    // An Elided_Label, so a long project name is cut in the middle instead of widening the
    // fixed-size window.
    L_Name_Conf_L2 = new Elided_Label(active_box);
    L_Name_Conf_L2->setObjectName(QStringLiteral("L_Name_Conf_L2"));
    QFont name_font = L_Name_Conf_L2->font();
    name_font.setBold(true);
    L_Name_Conf_L2->setFont(name_font);
    active_layout->addWidget(L_Name_Conf);
    active_layout->addWidget(L_Name_Conf_L2);
    grid->addWidget(L_Begin, 2, 0, Qt::AlignVCenter);
    grid->addWidget(active_box, 2, 1, 1, 2);
}

QToolButton* TFQuillonFirmWare::Make_Icon_Button(const QString& name, Step_Icon icon) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(Make_Step_Icon(icon));
    // The lambda passes the button itself, so Btn_Click can tell the buttons apart by pointer
    // comparison.
    connect(button, &QToolButton::clicked, this, [this, button] { Btn_Click(button); });
    return button;
}

QToolButton* TFQuillonFirmWare::Make_Step_Button(const QString& name, Step_Icon icon) {
    auto* button = Make_Icon_Button(name, icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(22, 22));
    button->setMinimumWidth(190);
    // The shared padded style, not a style sheet, gives the step buttons their room; every step
    // button uses the same style object.
    button->setStyle(Step_Button_Style()); // room around the picture and the caption
    button->setAutoRaise(false);
    return button;
}

void TFQuillonFirmWare::Build_Steps(QGridLayout* grid) {
    // All eight labels are built and hidden, and Set_Lang gives all eight their texts; Build_Steps
    // shows only as many as there are rows.
    for (int i = 0; i < 8; ++i) {
        L_Step[i] = Make_Label(this, QStringLiteral("L_Step_%1").arg(i + 1).toLatin1().constData());
        QFont font = L_Step[i]->font();
        font.setBold(true);
        L_Step[i]->setFont(font);
        L_Step[i]->hide(); // steps 7 and 8 belong to other converter models
    }
    Btn_New = Make_Step_Button(QStringLiteral("Btn_New"), Step_Icon::New);
    Btn_Open = Make_Step_Button(QStringLiteral("Btn_Open"), Step_Icon::Open);
    Btn_Prm_Gen = Make_Step_Button(QStringLiteral("Btn_Prm_Gen"), Step_Icon::Communication);
    Btn_HART_Variables =
        Make_Step_Button(QStringLiteral("Btn_HART_Variables"), Step_Icon::HART_Variables);
    Btn_BACnet_SetAccess =
        Make_Step_Button(QStringLiteral("Btn_BACnet_SetAccess"), Step_Icon::BACnet_Access);
    Btn_BACnet_EDE_File =
        Make_Step_Button(QStringLiteral("Btn_BACnet_EDE_File"), Step_Icon::EDE_File);
    Btn_CreateBin = Make_Step_Button(QStringLiteral("Btn_CreateBin"), Step_Icon::Update);

    // Each inner list is one step, with its buttons in columns 1 and 2. Step index 2 (HART
    // variables), for example, goes to grid row 5, column 1. With six rows, L_Step[6] and
    // L_Step[7] stay hidden.
    const QList<QList<QToolButton*>> rows = {{Btn_New, Btn_Open},   {Btn_Prm_Gen},
                                             {Btn_HART_Variables},  {Btn_BACnet_SetAccess},
                                             {Btn_BACnet_EDE_File}, {Btn_CreateBin}};
    const int first_row = 3;
    for (int step = 0; step < rows.size(); ++step) {
        L_Step[step]->show();
        grid->addWidget(L_Step[step], first_row + step, 0);
        for (int b = 0; b < rows[step].size(); ++b)
            grid->addWidget(rows[step][b], first_row + step, 1 + b);
    }

    L_Tolmex = Make_Link_Label(this, "L_Tolmex"); // the maker's own link, nothing from outside
    L_Tolmex->Set_Link(Home_Page_Url(), QString::fromLatin1(Maker_Host));
    connect(L_Tolmex, &QLabel::linkActivated, this, &TFQuillonFirmWare::LL_UpdateLinkClick);
    // Row 8 is the last step's row: the link shares it with Btn_CreateBin and sits right-aligned
    // in column 2.
    grid->addWidget(L_Tolmex, first_row + 5, 2, Qt::AlignRight | Qt::AlignVCenter);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    grid->addWidget(separator, first_row + 6, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 80);
    // Column 2 takes the spare width, and column 0 keeps at least 80 px for the step labels.
    grid->setColumnStretch(2, 1);
}

void TFQuillonFirmWare::Set_Tab_Order() {
    // As the eye reads the window: the header's buttons left to right, then the steps.
    const QList<QWidget*> order{Btn_Problems,
                                Btn_Data_Area,
                                Btn_Check_Device,
                                Btn_Report,
                                Btn_Info,
                                Btn_Opz,
                                Btn_Close,
                                Btn_New,
                                Btn_Open,
                                Btn_Prm_Gen,
                                Btn_HART_Variables,
                                Btn_BACnet_SetAccess,
                                Btn_BACnet_EDE_File,
                                Btn_CreateBin};
    // Each setTabOrder call links one pair, so looping over neighbouring pairs chains the whole
    // list in order.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Runs at construction and on every language change. It ends with Show_Active_Configuration, so
// the project box also follows the new language.
void TFQuillonFirmWare::Set_Lang() {
    const auto& t = state_;
    L_Begin->setText(t.Text(0));
    for (int i = 0; i < 8; ++i)
        L_Step[i]->setText(t.Text(1 + i));
    project::Set_Hint(Btn_Info, t.Text(12));
    project::Set_Hint(Btn_Opz, t.Text(13));
    project::Set_Hint(Btn_Close, t.Text(14));
    project::Set_Hint(Btn_Problems, t.Text(1700) + QStringLiteral(": ") + t.Text(1701));
    project::Set_Hint(Btn_Data_Area, t.Text(1702) + QStringLiteral(": ") + t.Text(1703));
    project::Set_Hint(Btn_Check_Device, t.Text(2400) + QStringLiteral(": ") + t.Text(2401));
    project::Set_Hint(Btn_Report, t.Text(2270) + QStringLiteral(": ") + t.Text(2271));
    Btn_New->setText(t.Text(15));
    Btn_Open->setText(t.Text(16));
    Btn_CreateBin->setText(t.Text(17));
    Btn_Prm_Gen->setText(t.Text(20));
    project::Set_Hint(Btn_New, t.Text(22));
    project::Set_Hint(Btn_Open, t.Text(23));
    project::Set_Hint(Btn_Prm_Gen, t.Text(24));
    project::Set_Hint(Btn_CreateBin, t.Text(26));
    Btn_HART_Variables->setText(t.Text(27));
    project::Set_Hint(Btn_HART_Variables, t.Text(28));
    // These two captions are fixed: the BACnet side keeps its English names in every language.
    Btn_BACnet_SetAccess->setText(QStringLiteral("Set BACnet Access"));
    Btn_BACnet_EDE_File->setText(QStringLiteral("BACnet EDE File"));
    // The caption is set again on each language change, without showing the link: only
    // Show_Update_Link changes its visibility.
    LL_Update->Set_Link(Download_Page_Url(), t.Text(19));
    Show_Active_Configuration();
}

void TFQuillonFirmWare::Show_Active_Configuration() {
    if (state_.Project_Active()) {
        L_Name_Conf->setText(state_.Text(11));
        L_Name_Conf_L2->setText(state_.Project_Name);
        // The tooltip carries the full name, because the label may show it cut in the middle; in
        // the no-project case the tooltip is cleared, so no earlier name lingers.
        project::Set_Hint(L_Name_Conf_L2, state_.Project_Name); // the full name, when elided
    } else {
        L_Name_Conf->setText(state_.Text(9));
        L_Name_Conf_L2->setText(state_.Text(10));
        L_Name_Conf_L2->setToolTip(QString());
    }
}

// The order matters: New, Open, Close, Info and Options work without a project. Every button
// checked after the project test needs an active project; without one, the user sees text 18 and
// nothing opens. A sender matching no button does nothing.
void TFQuillonFirmWare::Btn_Click(QObject* sender) {
    if (sender == Btn_New)
        return Create_New_Project();
    if (sender == Btn_Open)
        return Open_Project();
    if (sender == Btn_Close) {
        close();
        return;
    }
    if (sender == Btn_Info)
        return Show_About();
    if (sender == Btn_Opz)
        return Show_Options();
    if (!state_.Project_Active()) {
        prompt_.Error(state_.Text(18));
        return;
    }
    if (sender == Btn_Prm_Gen)
        return Show_Communication_Settings();
    if (sender == Btn_HART_Variables)
        return Show_HART_Variables();
    if (sender == Btn_BACnet_SetAccess)
        return Show_BACnet_Access();
    if (sender == Btn_BACnet_EDE_File)
        return BACnet_EDE_File();
    if (sender == Btn_CreateBin)
        return Update_Device();
    if (sender == Btn_Problems)
        return Show_Problems();
    if (sender == Btn_Data_Area)
        return Show_Data_Area();
    if (sender == Btn_Check_Device)
        return Show_Check_Device();
    if (sender == Btn_Report)
        return Write_Report();
}

void TFQuillonFirmWare::Create_New_Project() {
    // FormShow prepares the same dialog instance before each exec; only an accepted dialog updates
    // the labels and side windows.
    New_Project_Dialog()->FormShow();
    if (New_Project_Dialog()->exec() != QDialog::Accepted)
        return;
    Show_Active_Configuration();
    Follow_Project();
}

void TFQuillonFirmWare::Open_Project() {
    Open_Conf_Dialog()->FormShow();
    if (Open_Conf_Dialog()->exec() != QDialog::Accepted)
        return;
    // A folder made by hand may bear a name no file of the program could keep.
    if (Unfit_Project_Name(Open_Conf_Dialog()->Name_Conf)) {
        prompt_.Error(state_.Text(105));
        return;
    }
    Open_Chosen_Project(state_, Open_Conf_Dialog()->Name_Conf);
    Show_Active_Configuration();
    Follow_Project();
}

// For each side window that exists: with no active project it is always told (the first comment
// says this closes it); with a project, only a visible one reloads now.
void TFQuillonFirmWare::Follow_Project() {
    // Without a project the windows close; an open one shows the new project at once, a
    // closed one reads it when it is opened again.
    // A window not built yet reads the project when it is first shown.
    if (problems_ && (!state_.Project_Active() || problems_->isVisible()))
        problems_->Show_Project(state_.Project_Folder, state_.Project_Name);
    if (data_area_ && (!state_.Project_Active() || data_area_->isVisible()))
        data_area_->Show_Project(state_.Project_Folder, state_.Project_Name);
    if (check_device_ && (!state_.Project_Active() || check_device_->isVisible()))
        check_device_->Show_Project(state_.Project_Folder, state_.Project_Name);
}

// Visible side windows reread their project, since a dialog may have just changed its files.
void TFQuillonFirmWare::Refresh_Open_Windows() {
    // What a dialog saved shows at once.
    if (problems_ && problems_->isVisible())
        problems_->Refresh();
    if (data_area_ && data_area_->isVisible())
        data_area_->Refresh();
    if (check_device_ && check_device_->isVisible())
        check_device_->Refresh();
}

void TFQuillonFirmWare::Show_Startup_Message(const QString& text) {
    if (!text.isEmpty())
        prompt_.Error(text);
}

// The side windows have no parent, so closing the main window would not close them; each one built
// is closed here. The settings are saved first, and any error text from the save is dropped.
void TFQuillonFirmWare::closeEvent(QCloseEvent* event) {
    // Closing must never be prevented: a settings file that cannot be written is lost quietly.
    static_cast<void>(Save_Setting(state_));
    if (problems_)
        problems_->close();
    if (data_area_)
        data_area_->close();
    if (check_device_)
        check_device_->close();
    event->accept();
}

// --- Steps connected to their dialogs -------------------------------------------------------

void TFQuillonFirmWare::Show_Communication_Settings() {
    Par_Gen_Dialog()->Show_For_Active_Project();
    Refresh_Open_Windows();
}

void TFQuillonFirmWare::Show_HART_Variables() {
    HART_Variables_Dialog()->Execute();
    Refresh_Open_Windows();
}

void TFQuillonFirmWare::Show_BACnet_Access() {
    BACnet_Access_Dialog()->Execute();
    Refresh_Open_Windows();
}

void TFQuillonFirmWare::BACnet_EDE_File() {
    // The compact layout comes first: it is the default, the full one is offered beside it, in
    // UTF-8 or in the Windows code page for the tools that read only that.
    const QString compact = state_.Text(1366);
    const QString full = state_.Text(1367);
    const QString full_windows = state_.Text(1998);
    QString filter;
    // The project's name is proposed as the file's, in the project's folder.
    const QString proposed =
        QDir(state_.Project_Folder).filePath(state_.Project_Name + QStringLiteral(".csv"));
    const QString chosen = QFileDialog::getSaveFileName(
        this, state_.Text(1368), proposed,
        QStringList{compact, full, full_windows}.join(QStringLiteral(";;")), &filter,
        QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return;
    const bacnet::EDE_Source source{state_.ParGen_File, state_.BACnet_Slave_File,
                                    state_.Project_Name};
    bacnet::EDE_Format format;
    // Only the two full captions set a format; the compact choice, or any other filter text, keeps
    // the default-constructed EDE_Format.
    if (filter == full)
        format = {bacnet::EDE_Layout::Full, bacnet::EDE_Encoding::UTF_8};
    else if (filter == full_windows)
        format = {bacnet::EDE_Layout::Full, bacnet::EDE_Encoding::Windows_1252};
    // The success message names the path that EDE_File_Name gives for the chosen path, not the
    // chosen path itself.
    if (bacnet::Export_EDE_Step(source, chosen, format, prompt_, state_.String_Table))
        Tell_File_Written(Str_EDE_Written, bacnet::EDE_File_Name(chosen));
}

// The message's placeholder gets the path with native separators. The prompt also gets the file's
// folder and the caption for opening that folder.
void TFQuillonFirmWare::Tell_File_Written(int message, const QString& path) {
    prompt_.File_Written(state_.Text(message).arg(QDir::toNativeSeparators(path)),
                         QFileInfo(path).absolutePath(), state_.Text(Str_Open_Folder));
}

// Steps in order: refuse while an updater runs, let the user stop over lint errors, compile the
// banks without waiting for their lock, show any compile error or skipped items, then open the
// boot dialog holding the lock.
void TFQuillonFirmWare::Update_Device() {
    // An updater left running after its time-out may still be reading the banks.
    if (const QString busy = update::Check_No_Updater_Left_Running(state_.String_Table);
        !busy.isEmpty()) {
        prompt_.Warning(busy);
        return;
    }
    if (!Update_Despite_Problems())
        return;
    // Compiled at every press, whatever follows: the updater must never send stale banks.
    // Another compile or update holding the image is reported at once, not waited for: the
    // window must not freeze.
    update::Banks_Compile compile;
    // A wait of 0 means a lock held elsewhere makes Compile_Banks return at once; that case then
    // ends here as an error.
    compile.Lock_Wait_Ms = 0;
    const QString error =
        update::Compile_Banks(state_.Project_Folder, state_.String_Table, &compile);
    if (!error.isEmpty()) {
        prompt_.Error(error);
        return;
    }
    if (!compile.Skipped.isEmpty())
        prompt_.Warning(compile.Skipped.join(u'\n'));
    Boot_Dialog()->BACnetType = update::Get_Type_BACnet(state_.ParGen_File);
    Boot_Dialog()->Form_Type = 1;
    // The banks stay locked while the dialog is open, so that every update sends this pair.
    Boot_Dialog()->Hold_Image_Lock(compile.Lock);
    // Once the dialog holds the lock, the compile's own hold is dropped, so the lock lasts exactly
    // as long as the dialog keeps it; Hold_Image_Lock({}) after Execute lets it go.
    compile.Lock.reset();
    Boot_Dialog()->Execute();
    Boot_Dialog()->Hold_Image_Lock({});
}

// --- Problems list, data-area map and device check ----------------------------------------------

void TFQuillonFirmWare::Show_Problems() {
    data_area::TFProblems* problems = Problems_Window();
    // The project is loaded before the window is shown; raise and activateWindow bring forward a
    // window that was already open behind others.
    problems->Show_Project(state_.Project_Folder, state_.Project_Name);
    problems->show();
    problems->raise();
    problems->activateWindow();
}

void TFQuillonFirmWare::Show_Data_Area() {
    data_area::TFData_Area* data_area = Data_Area_Window();
    data_area->Show_Project(state_.Project_Folder, state_.Project_Name);
    data_area->show();
    data_area->raise();
    data_area->activateWindow();
}

void TFQuillonFirmWare::Show_Check_Device() {
    checkout::TFCheck_Device* check_device = Check_Device_Window();
    check_device->Show_Project(state_.Project_Folder, state_.Project_Name);
    check_device->show();
    check_device->raise();
    check_device->activateWindow();
}

void TFQuillonFirmWare::Write_Report() {
    const QString pdf = state_.Text(2292);
    const QString html = state_.Text(2293);
    // The proposed file name is text 2298 with the project name filled in, placed in the project's
    // folder.
    const QString proposal =
        QDir(state_.Project_Folder).filePath(state_.Text(2298).arg(state_.Project_Name));
    QString filter;
    const QString chosen =
        QFileDialog::getSaveFileName(this, state_.Text(2270), proposal,
                                     QStringList{pdf, html}.join(QStringLiteral(";;")), &filter);
    if (chosen.isEmpty())
        return;
    // The html flag is set only when the HTML filter was chosen; every other filter gets the PDF
    // output.
    Start_Report(report::Output_File_For(chosen, filter == html));
}

void TFQuillonFirmWare::Start_Report(const report::Output_File& output) {
    // A second press while a job runs is ignored; report_job_ is cleared only when the job
    // finishes.
    if (report_job_)
        return; // one report at a time
    report_job_ = new report::Report_Job({state_.Project_Folder, state_.Project_Name,
                                          QDateTime::currentDateTime(), output.path, output.html},
                                         state_.String_Table, this);
    auto* progress = Make_Report_Progress(this, state_.Text(2270), state_.Text(Str_Writing_Report));
    auto* bar = progress->findChild<QProgressBar*>();
    // Shown only when the report takes longer than the delay; busy until the pages are known.
    QTimer::singleShot(Report_Progress_Delay_Ms, progress, &QWidget::show);
    // The bar is the context, so the connection ends with the bar; the maximum is set on every
    // signal, so the busy bar becomes a real one.
    connect(report_job_, &report::Report_Job::Progress, bar, [bar](int page, int pages) {
        bar->setMaximum(pages);
        bar->setValue(page);
    });
    connect(report_job_, &report::Report_Job::Finished, this,
            [this, progress, path = output.path](const QString& error) {
                // Both objects are deleted through deleteLater because this runs from the job's
                // own signal; clearing report_job_ lets the next report start.
                progress->deleteLater();
                report_job_->deleteLater();
                report_job_ = nullptr;
                if (!error.isEmpty())
                    prompt_.Error(error);
                else
                    Tell_File_Written(Str_Report_Written, path);
            });
    report_job_->Start();
}

bool TFQuillonFirmWare::Update_Despite_Problems() {
    const QList<data_area::Problem> problems =
        data_area::Lint_Project(state_.Project_Folder, state_.String_Table);
    const auto errors = std::count_if(problems.begin(), problems.end(), [](const auto& f) {
        return f.severity == data_area::Severity::Error;
    });
    // With no errors the update goes on. With errors, a yes opens the problems window and stops
    // the update, and a no goes on. For example, 3 errors and a yes return false.
    if (errors == 0 || !prompt_.Ask_Yes_No(state_.Text(1714).arg(errors)))
        return true;
    Show_Problems();
    return false;
}

void TFQuillonFirmWare::Open_Location(const data_area::Problem& location) {
    // Locations are ignored once no project is active, since the dialogs would have no project to
    // open.
    if (!state_.Project_Active())
        return;
    switch (location.file) {
    case data_area::Project_File::ParGen:
        Par_Gen_Dialog()->Show_At_Check(location.check);
        break;
    case data_area::Project_File::HART_Variables:
        HART_Variables_Dialog()->Execute_At(location.row, location.column);
        break;
    case data_area::Project_File::BACnet_Slave:
        // Only the write table of the project's BACnet tables opens the access dialog's write
        // side; any other table opens the read side.
        BACnet_Access_Dialog()->Execute_At(location.table ==
                                                   data_area::Project_Table::BACnet_in_Write
                                               ? bacnet::Access_Table::Write
                                               : bacnet::Access_Table::Read,
                                           location.row, location.column);
        break;
    }
    // Runs after any dialog, so the side windows show whatever the dialog changed.
    Refresh_Open_Windows();
}

void TFQuillonFirmWare::Show_About() {
    About_Dialog()->Execute();
}

void TFQuillonFirmWare::Show_Options() {
    // Only a confirmed dialog saves the settings and resets the timer. The timer is reset before
    // any save error is shown, so it follows the new options even when saving fails.
    if (Options_Dialog()->Execute() != QDialog::Accepted)
        return;
    const QString error = Save_Setting(state_);
    Set_Update_Timer();
    if (!error.isEmpty())
        prompt_.Error(error);
}

// --- Version check --------------------------------------------------------------------------

void TFQuillonFirmWare::Set_Update_Periods(int first_ms, int next_ms) {
    // Once the first check has run, the new next period takes effect at once; before that, the
    // first period stays in force.
    next_update_period_ms_ = next_ms;
    Timer_Update->setInterval(update_checked_ ? next_ms : first_ms);
}

void TFQuillonFirmWare::Set_Update_Timer() {
    // Stops the timer when either option is off; a timer already running is left alone, so its
    // countdown is not restarted.
    if (!(state_.Enable_Internet && state_.Enable_Update))
        Timer_Update->stop();
    else if (!Timer_Update->isActive())
        Timer_Update->start();
}

void TFQuillonFirmWare::Timer_UpdateTimer() {
    // The timer is stopped while the request is made, then restarted with the next period, so
    // every check after the first waits that period. Each check connects its own request's
    // Finished signal.
    Timer_Update->stop();
    // The answer comes later; the window goes on meanwhile.
    connect(checker_->Check_Version(), &Version_Request::Finished, this,
            &TFQuillonFirmWare::Show_Update_Link);
    update_checked_ = true;
    Timer_Update->setInterval(next_update_period_ms_);
    Timer_Update->start();
}

void TFQuillonFirmWare::Show_Update_Link(bool newer) {
    // A false answer hides the link again, so an older result does not linger.
    LL_Update->setVisible(newer);
}

void TFQuillonFirmWare::LL_UpdateLinkClick(const QString& link) {
    // Shared by the update link and the maker's link: each passes its own target, which opens in
    // the desktop's default handler.
    QDesktopServices::openUrl(QUrl(link));
}

} // namespace app
