#pragma once

#include "project/dialog_header.h"
#include "project/editor_context.h"
#include "project/user_prompt.h"
#include "update/update_device.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace project {
class IP_Address_Edit;
}

namespace update {

class TFUpdate_Wait;

/// @brief The device update dialog in its Ethernet form: the converter's IP address, what to
/// send and Read Back. Execute checks that the converter answers, writes the updater's script
/// and runs the updater, then says how it ended; the window keeps painting all along and
/// stays open afterwards. The user may stop waiting for the updater, which then runs on.
class TFBoot : public QDialog {
    Q_OBJECT

public:
    explicit TFBoot(const project::Editor_Context& context, QWidget* parent = nullptr);
    ~TFBoot() override;

    /// Texts, the IP address and the options from the session; focus on the first IP box.
    void FormShow();
    /// FormShow, then the modal dialog.
    int Execute();
    void Set_Lang();
    /// Execute: echo check, then script and updater (asynchronous; Update_Finished follows).
    void Btn_UpdateClick();
    /// `ping_res` of the last echo check.
    int ping_res() const;
    bool Updating() const { return sequence_ && sequence_->Running(); }
    /// Cancel and Esc: refused while an update is under way.
    void reject() override;

    /// The echo the checks use (the system's by default); tests script it.
    void Set_Echo_Sender(std::unique_ptr<Echo_Sender> sender);
    /// Bounds of the echo check and of the wait for the updater; tests shorten them.
    void Set_Timing(const Update_Timing& timing) { timing_ = timing; }
    /// The image lock of the compile that wrote the banks: each update holds it until its
    /// updater has ended. The update step sets it before showing the dialog, clears it after.
    void Hold_Image_Lock(std::shared_ptr<image::Image_Lock> lock) { image_lock_ = std::move(lock); }

    /// 1: the Ethernet form, the only one this converter uses.
    int Form_Type = 1;
    /// The project's BACnet type: 0 BACnet/IP, 1 BACnet MS/TP.
    int BACnetType = 0;

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QWidget* P_IP = nullptr;
    QLabel* L_IP = nullptr;
    /// The converter's address; E_IP1 .. E_IP4 are its boxes.
    project::IP_Address_Edit* IP_Boxes = nullptr;
    QLineEdit* E_IP1 = nullptr;
    QLineEdit* E_IP2 = nullptr;
    QLineEdit* E_IP3 = nullptr;
    QLineEdit* E_IP4 = nullptr;
    QWidget* P_Options = nullptr;
    QLabel* L_Update_Options = nullptr;
    QComboBox* CB_Update_Options = nullptr;
    QCheckBox* CB_Update_Option_Read_Back = nullptr;
    /// What this update changes on the converter compared with the pair sent last.
    QPlainTextEdit* M_Update_Changes = nullptr;
    QPushButton* Btn_Update = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    TFUpdate_Wait* Wait_Window = nullptr;

Q_SIGNALS:
    /// An Execute has ended (after its message, if any, was shown).
    void Update_Finished(update::Update_Outcome outcome);

private:
    void FormCreate();
    QWidget* Build_IP_Panel();
    QWidget* Build_Options_Panel();
    void Keep_Dialog_Values();
    /// "Stop Waiting": after the user confirmed, the updater is left running on its own.
    void Stop_Waiting();
    void Update_Done(update::Update_Outcome outcome, int exit_code, const QString& message);
    void Set_Busy(bool busy);
    void Show_Update_Changes();
    /// The update button names what the chosen option sends.
    void Show_Update_Caption();
    /// After an update that sent the configuration and ended well: keep the pair sent.
    void Keep_Pair_Sent();

    project::Editor_State& state_;
    project::User_Prompt& prompt_;
    std::unique_ptr<Echo_Sender> echo_;
    std::unique_ptr<Update_Sequence> sequence_;
    Update_Timing timing_;
    std::shared_ptr<image::Image_Lock> image_lock_;
};

} // namespace update
