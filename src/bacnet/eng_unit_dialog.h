#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace project {
struct Editor_Context;
struct Editor_State;
} // namespace project

namespace bacnet {

/// @brief "Select the BACnet Engineering Unit": picks a unit by category and name.
/// Calling contract: put the current number text into E_Selected_EU and "-> " plus its name
/// into Label5 (Prepare does both), show modally, and on OK take the text of E_Selected_EU.
/// The unit highlighted in the lists is the selected one: every change of the highlight
/// (a category, a unit, the find box) writes it into E_Selected_EU, so OK takes what the
/// user sees; a number typed into E_Selected_EU afterwards wins. When the find box leaves no
/// unit listed, nothing is selected: E_Selected_EU is emptied, and OK stays disabled while
/// E_Selected_EU is empty. The picker opens on the current unit; for a number outside the
/// catalogue the category stays as last chosen.
class TFBACnet_Eng_Unit : public QDialog {
    Q_OBJECT

public:
    explicit TFBACnet_Eng_Unit(const project::Editor_Context& context, QWidget* parent = nullptr);

    void Set_Lang();
    /// Fills E_Selected_EU with @p unit_text and Label5 with the name of that unit.
    void Prepare(const QString& unit_text);
    /// Empties the find box and highlights the unit of E_Selected_EU (else the first unit of
    /// the category chosen), without changing E_Selected_EU.
    void FormShow();
    /// Prepare, FormShow, then the modal dialog.
    int Execute(const QString& unit_text);

    /// A category was chosen: its (found) units are listed and the first one is selected.
    void CB_Select_TypeSelect();
    /// Takes the highlighted unit into E_Selected_EU and Label5 (both empty when none is).
    void Btn_Select_Eng_UnitClick();
    /// The find box changed: only the categories and units that match stay listed, the
    /// highlighted unit stays when it matches, else the first match is selected.
    void E_Find_UnitChange();

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QLabel* L_Selected_EU = nullptr;
    QLineEdit* E_Selected_EU = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* L_Select_New = nullptr;
    QLabel* L_Find_Unit = nullptr;
    QLineEdit* E_Find_Unit = nullptr;
    QLabel* L_Select_Type = nullptr;
    QComboBox* CB_Select_Type = nullptr;
    QLabel* L_Select_Unit = nullptr;
    QComboBox* CB_Select_Unit = nullptr;
    QPushButton* Btn_Select_Eng_Unit = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

    /// Closes with OK only while OK is enabled (a unit is selected).
    void accept() override;

private:
    /// OK is enabled exactly when E_Selected_EU holds something.
    void Update_OK();
    /// Lists the categories with a unit matching the find box.
    void Fill_Categories();
    /// Lists the matching units of the category shown.
    void Fill_Units();
    /// Highlights unit @p number when it is listed (its category first); false otherwise.
    bool Highlight(int number);
    /// The unit number of the highlighted row, or -1.
    int Highlighted_Unit() const;

    const project::Editor_State& state_;
};

} // namespace bacnet
