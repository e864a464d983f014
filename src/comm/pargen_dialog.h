#pragma once

#include "comm/pargen_record.h"
#include "project/dialog_header.h"
#include "project/editor_context.h"
#include "project/user_prompt.h"

#include <QDialog>
#include <QList>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace comm {

class Category_Panel;

using Octet_Boxes = std::array<QLineEdit*, 4>;

/// @brief The communication settings dialog: edits `ParGen.xml` of the active project in
/// five collapsible panels, validates on OK and saves. Created once, reloaded at every showing.
class TFParGen : public QDialog {
    Q_OBJECT

public:
    explicit TFParGen(const project::Editor_Context& context, QWidget* parent = nullptr);

    /// Loads the project's file and shows the dialog modally. An unreadable file is reported
    /// and the dialog does not open (Rejected).
    int Show_For_Active_Project();
    /// Show_For_Active_Project with the field of the check @p message (its message id)
    /// unfolded and focused: where a problem of the settings lies.
    int Show_At_Check(int message);

    /// Applies the string table: the caption, the numbered panel titles, captions and hints.
    void Set_Lang();
    /// Loads the file into the controls; false (with @p error set) when it cannot be read.
    bool FormShow(QString& error);
    /// Visibility and enabling by the BACnet type and the cable DHCP flag.
    void Move_GroupBoxs();
    /// Validates the controls; shows the first failing message and returns false.
    bool Controllo_Dati();
    void Btn_OKClick();
    void Btn_CancelClick();
    /// Cancel, Esc and the title-bar close box: changed values close only after the user
    /// agrees to lose them.
    void reject() override;
    /// Scrolls the panel group by the wheel's own step: a full notch (120) scrolls the system's
    /// wheel lines, the small steps of a touchpad add up to the same (upwards when positive).
    void Wheel_Scroll(int angle_delta);
    /// Unfolds the panel that holds @p field, scrolls it into sight and gives it the focus.
    void Show_Field(QWidget* field);

    void Record_To_Controls(const ParGen_Record& record);
    ParGen_Record Controls_To_Record() const;

    /// The controls of the record's fields, each looked up by its member (every member has
    /// one; asking for a member by the wrong kind of control stops the program).
    QLineEdit* Text_Box(QString ParGen_Record::*member) const;
    QCheckBox* Check_Box(QString ParGen_Record::*member) const;
    QComboBox* Drop_Down(QString ParGen_Record::*member) const;
    Octet_Boxes Address_Boxes(Octet_Texts ParGen_Record::*member) const;
    Category_Panel* Panel(ParGen_Panel panel) const { return panels_[size_t(panel)]; }

    bool Is_Change = false;

    QScrollArea* Panel_Group = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void Build_Fields();
    /// Builds the row of @p field (with the check box that captions it) and returns its control.
    QWidget* Build_Row(const ParGen_Field& field);
    void Build_Buttons(QVBoxLayout* layout);
    void Watch_Changes();
    void Watch_Wheel(QWidget* root);
    /// The control named @p name of this dialog's own fields (stops the program when missing).
    template <class Widget> Widget* Control(const QString& name) const;
    template <class Widget> Widget* Control_Of(const ParGen_Field* field) const;
    /// The field a failing check's message id is about, or null.
    QWidget* Checked_Field(int message) const;

    QLabel* New_Label();
    /// The control of @p field, named, hinted and limited as the field says.
    QWidget* New_Control(const ParGen_Field& field);
    QWidget* Add_Row(Category_Panel* panel, QWidget* caption, QWidget* control);

    project::Editor_State& state_;
    project::User_Prompt& prompt_;
    project::Dialog_Header header_;

    // Captions by string id, applied by Set_Lang.
    QList<std::pair<QWidget*, int>> captions_;
    QList<std::pair<QWidget*, int>> hints_;

    // Wheel scrolling not yet applied: less than a pixel, kept for the next step.
    double wheel_pending_ = 0;

    std::array<Category_Panel*, 5> panels_{};
    /// The rows shown for one BACnet type only.
    QList<QWidget*> bacnet_ip_rows_;
    QList<QWidget*> bacnet_mstp_rows_;
};

} // namespace comm
