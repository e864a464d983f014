/*
 * Lets the user pick a BACnet engineering unit through a find box that filters a category list and
 * a unit list, and keeps the chosen number in E_Selected_EU, which alone decides whether OK is
 * enabled. Execute runs Prepare (sets the text and its label), then FormShow (quietly empties the
 * find box, refills the categories and highlights the current unit), then the modal loop. The
 * lists are always refilled with their signals blocked, so a refill never writes E_Selected_EU by
 * itself. Only the user-driven slots take the highlighted unit, through an explicit call to
 * Btn_Select_Eng_UnitClick.
 */
#include "bacnet/eng_unit_dialog.h"

#include "bacnet/eng_units.h"
#include "lang/language_events.h"
#include "project/dialog_header.h"
#include "project/editor_context.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace bacnet {

namespace {

// Ids of the texts that Set_Lang looks up through state_.Text; each id labels one widget or the
// window title.
constexpr int Str_Caption = 1400;
constexpr int Str_Subtitle = 1401;
constexpr int Str_OK = 1402;
constexpr int Str_Cancel = 1403;
constexpr int Str_Selected_EU = 1404;
constexpr int Str_Select_New = 1405;
constexpr int Str_Select_Type = 1406;
constexpr int Str_Select_Unit = 1407;
constexpr int Str_Select_Button = 1408;
constexpr int Str_Find_Unit = 1490;

// Text for Label5: "-> " plus the standard name. For example, 62 gives "-> degrees-Celsius", while
// -1 or any number outside the catalogue gives "-> unknown".
QString Unit_Label(int number) {
    return QStringLiteral("-> ") + Desc_Unit(number);
}

// The widget is created with the dialog as its Qt parent, which owns and deletes it, and its
// object name equals the member it is stored in.
template <class Widget> Widget* Named(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// state_ is a reference to context.State, so that Editor_State must outlive the dialog.
TFBACnet_Eng_Unit::TFBACnet_Eng_Unit(const project::Editor_Context& context, QWidget* parent)
    : QDialog(parent), state_(context.State) {
    setObjectName(QStringLiteral("FBACnet_Eng_Unit"));
    auto* layout = new QVBoxLayout(this);
    const project::Dialog_Header header = project::Add_Dialog_Header(this, layout, state_.SW_Code);
    L_SW_Code = header.L_SW_Code;
    L_SW_Desc = header.L_SW_Desc;

    L_Selected_EU = Named<QLabel>(this, "L_Selected_EU");
    E_Selected_EU = Named<QLineEdit>(this, "E_Selected_EU");
    Label5 = Named<QLabel>(this, "Label5");
    auto* selected = new QFormLayout;
    selected->addRow(L_Selected_EU, E_Selected_EU);
    selected->addRow(QString(), Label5);
    layout->addLayout(selected);

    L_Select_New = Named<QLabel>(this, "L_Select_New");
    L_Find_Unit = Named<QLabel>(this, "L_Find_Unit");
    E_Find_Unit = Named<QLineEdit>(this, "E_Find_Unit");
    E_Find_Unit->setClearButtonEnabled(true);
    L_Select_Type = Named<QLabel>(this, "L_Select_Type");
    CB_Select_Type = Named<QComboBox>(this, "CB_Select_Type");
    L_Select_Unit = Named<QLabel>(this, "L_Select_Unit");
    CB_Select_Unit = Named<QComboBox>(this, "CB_Select_Unit");
    Btn_Select_Eng_Unit = Named<QPushButton>(this, "Btn_Select_Eng_Unit");
    Btn_Select_Eng_Unit->setAutoDefault(false);
    auto* choose = new QFormLayout;
    choose->addRow(L_Find_Unit, E_Find_Unit);
    choose->addRow(L_Select_Type, CB_Select_Type);
    choose->addRow(L_Select_Unit, CB_Select_Unit);
    choose->addRow(QString(), Btn_Select_Eng_Unit);
    layout->addWidget(L_Select_New);
    layout->addLayout(choose);

    const project::Dialog_Buttons buttons = project::Add_Dialog_Buttons(this, layout);
    Btn_OK = buttons.Btn_OK;
    Btn_Cancel = buttons.Btn_Cancel;

    // activated fires only on a user's choice, not on setCurrentIndex, so the programmatic refills
    // below never trigger a reselection.
    connect(CB_Select_Type, &QComboBox::activated, this, &TFBACnet_Eng_Unit::CB_Select_TypeSelect);
    // The highlighted unit is the selected one (the lists refill with their signals blocked).
    connect(CB_Select_Unit, &QComboBox::currentIndexChanged, this,
            &TFBACnet_Eng_Unit::Btn_Select_Eng_UnitClick);
    connect(E_Find_Unit, &QLineEdit::textChanged, this, &TFBACnet_Eng_Unit::E_Find_UnitChange);
    connect(Btn_Select_Eng_Unit, &QPushButton::clicked, this,
            &TFBACnet_Eng_Unit::Btn_Select_Eng_UnitClick);
    // OK follows E_Selected_EU, including a number the user types there by hand.
    connect(E_Selected_EU, &QLineEdit::textChanged, this, &TFBACnet_Eng_Unit::Update_OK);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    project::Show_Plain_Text(this);
    // Fill_Units reads the current category, so the categories must be filled first.
    Fill_Categories(); // "Acceleration" first
    Fill_Units();
    Set_Lang();
    connect(&lang::Language_Changes(), &lang::Language_Events::Changed, this,
            &TFBACnet_Eng_Unit::Set_Lang);
}

void TFBACnet_Eng_Unit::Set_Lang() {
    setWindowTitle(state_.Text(Str_Caption));
    L_SW_Desc->setText(state_.Text(Str_Subtitle));
    Btn_OK->setText(state_.Text(Str_OK));
    Btn_Cancel->setText(state_.Text(Str_Cancel));
    L_Selected_EU->setText(state_.Text(Str_Selected_EU));
    L_Select_New->setText(state_.Text(Str_Select_New));
    L_Select_Type->setText(state_.Text(Str_Select_Type));
    L_Select_Unit->setText(state_.Text(Str_Select_Unit));
    Btn_Select_Eng_Unit->setText(state_.Text(Str_Select_Button));
    L_Find_Unit->setText(state_.Text(Str_Find_Unit));
}

// Text that is not a decimal number parses to -1, so its label reads "-> unknown".
void TFBACnet_Eng_Unit::Prepare(const QString& unit_text) {
    E_Selected_EU->setText(unit_text);
    Label5->setText(Unit_Label(Unit_Number(unit_text)));
    Update_OK();
}

void TFBACnet_Eng_Unit::Update_OK() {
    // Text made only of whitespace counts as empty.
    Btn_OK->setEnabled(!E_Selected_EU->text().trimmed().isEmpty());
}

// Every path to accept, not only the OK button, is refused while nothing is selected.
void TFBACnet_Eng_Unit::accept() {
    if (Btn_OK->isEnabled()) // nothing selected: nothing to take
        QDialog::accept();
}

void TFBACnet_Eng_Unit::FormShow() {
    L_SW_Code->setText(state_.SW_Code);
    {
        // Blocked so that E_Find_UnitChange does not run; it would overwrite E_Selected_EU with
        // whatever happens to be highlighted before the current unit is found.
        const QSignalBlocker quiet(E_Find_Unit);
        E_Find_Unit->clear();
    }
    Fill_Categories();
    // Highlight fails for a number in no category, such as -1 from non-numeric text. The units of
    // the last chosen category are then listed, and E_Selected_EU is left unchanged because
    // Fill_Units blocks the unit list's signals.
    if (!Highlight(Unit_Number(E_Selected_EU->text())))
        Fill_Units();
    // The keyboard starts in the find box.
    E_Find_Unit->setFocus();
}

int TFBACnet_Eng_Unit::Execute(const QString& unit_text) {
    Prepare(unit_text);
    FormShow();
    return exec();
}

void TFBACnet_Eng_Unit::Fill_Categories() {
    const QSignalBlocker quiet(CB_Select_Type);
    // The category is remembered by its data, its index into Unit_Categories, rather than by its
    // row, because the rows shift as the filter drops categories.
    const QVariant shown = CB_Select_Type->currentData();
    CB_Select_Type->clear();
    const QString filter = E_Find_Unit->text();
    const std::span<const Unit_Category> categories = Unit_Categories();
    // With an empty find box, Unit_Matches accepts every unit, so every category that has units is
    // listed.
    for (size_t category = 0; category < categories.size(); ++category)
        if (std::ranges::any_of(categories[category].units,
                                [&filter](int unit) { return Unit_Matches(unit, filter); }))
            CB_Select_Type->addItem(QString::fromLatin1(categories[category].name),
                                    static_cast<int>(category));
    // The category chosen stays chosen while it has units to show.
    CB_Select_Type->setCurrentIndex(std::max(0, CB_Select_Type->findData(shown)));
}

void TFBACnet_Eng_Unit::Fill_Units() {
    // Blocked so that refilling does not write E_Selected_EU; each caller decides whether to take
    // the selection.
    const QSignalBlocker quiet(CB_Select_Unit);
    CB_Select_Unit->clear();
    Btn_Select_Eng_Unit->setEnabled(false);
    const QVariant category = CB_Select_Type->currentData();
    // Invalid when the find box matched nothing and the category list is empty.
    if (!category.isValid())
        return;
    const QString filter = E_Find_Unit->text();
    for (const int unit : Unit_Categories()[static_cast<size_t>(category.toInt())].units)
        if (Unit_Matches(unit, filter))
            CB_Select_Unit->addItem(Desc_Unit(unit), unit);
    // On an empty list the index stays -1, so Highlighted_Unit returns -1 and the button stays
    // disabled.
    CB_Select_Unit->setCurrentIndex(0);
    Btn_Select_Eng_Unit->setEnabled(CB_Select_Unit->count() > 0);
}

bool TFBACnet_Eng_Unit::Highlight(int number) {
    const Unit_Place place = Find_Unit_Place(number);
    // A unit that passes Unit_Matches makes its own category pass Fill_Categories too, so after
    // this check findData always finds the category.
    if (place.category < 0 || !Unit_Matches(number, E_Find_Unit->text()))
        return false;
    {
        const QSignalBlocker quiet(CB_Select_Type);
        CB_Select_Type->setCurrentIndex(CB_Select_Type->findData(place.category));
    }
    Fill_Units();
    const QSignalBlocker quiet(CB_Select_Unit);
    // Quiet, so that FormShow can highlight without touching E_Selected_EU; E_Find_UnitChange
    // takes the unit itself afterwards.
    CB_Select_Unit->setCurrentIndex(CB_Select_Unit->findData(number));
    return true;
}

int TFBACnet_Eng_Unit::Highlighted_Unit() const {
    const QVariant unit = CB_Select_Unit->currentData();
    return unit.isValid() ? unit.toInt() : -1;
}

void TFBACnet_Eng_Unit::CB_Select_TypeSelect() {
    Fill_Units();
    Btn_Select_Eng_UnitClick();
}

void TFBACnet_Eng_Unit::E_Find_UnitChange() {
    // Read before the lists are cleared by the refill, so the same unit can be highlighted again
    // if it still matches.
    const int highlighted = Highlighted_Unit();
    Fill_Categories();
    if (!Highlight(highlighted))
        Fill_Units();
    // Takes whatever is highlighted now; when nothing is listed this empties E_Selected_EU and so
    // disables OK.
    Btn_Select_Eng_UnitClick();
}

// Also connected to the unit list's index change, so browsing the units alone updates the
// selection.
void TFBACnet_Eng_Unit::Btn_Select_Eng_UnitClick() {
    const int number = Highlighted_Unit();
    // With nothing listed nothing is selected: a unit found before and no longer shown must
    // not be taken by OK.
    E_Selected_EU->setText(number < 0 ? QString() : QString::number(number));
    Label5->setText(number < 0 ? QString() : Unit_Label(number));
}

} // namespace bacnet
