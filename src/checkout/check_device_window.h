#pragma once

#include "checkout/checkout_run.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace lang {
class String_Table;
}

namespace project {
class User_Prompt;
}

namespace checkout {

class Checkout_Model;
class Failure_Filter;

/// @brief "Check Device": reads the converter back over BACnet/IP and compares it with the
/// open project, object by object. The address comes from the project's image or from a
/// discovery; the checkout runs in the event loop with a progress bar and Stop; the objects
/// show expected and served side by side, failed cells marked, and their present values and
/// status flags are read again every second while the window is shown. A checkout is saved
/// as JSON in the project's folder, where the commissioning report finds it.
class TFCheck_Device : public QDialog {
    Q_OBJECT

public:
    TFCheck_Device(const lang::String_Table& texts, project::User_Prompt& prompt,
                   QWidget* parent = nullptr);
    ~TFCheck_Device() override;

    void Set_Lang();
    /// Shows the project @p name of @p folder with the address its image gives. An empty folder
    /// (no project open) stops every job and closes the window.
    void Show_Project(const QString& folder, const QString& name);
    /// Reads the project's target again after a dialog saved it; an address the user typed
    /// stays.
    void Refresh();

    /// Searches the network for devices; the list offers those that answer.
    void Discover();
    /// Checks the device at the address shown; asks first when the write test is ticked.
    void Start_Checkout();
    /// Ends a running checkout or discovery at once.
    void Stop();
    /// Saves the checkout shown as the project's last one (its folder's checkout.json). False
    /// when nothing was written.
    bool Save();
    /// Saves the checkout shown to a file the user chooses.
    void Save_As();

    /// What the jobs report, shown.
    void Show_Result(const checkout::Result& result);
    void Show_Failure(const QString& reason);
    void Show_Devices(const QList<checkout::Device>& devices);
    void Show_Live(const QList<checkout::Live_Value>& values);

    bool Running() const { return running_; }
    /// The options of the last checkout started.
    const Options& Last_Options() const { return last_options_; }
    const Project_Target& Target() const { return target_; }
    QString Project_Folder() const { return folder_; }
    Checkout_Model& Model() const { return *model_; }
    Failure_Filter& Filter() const { return *filter_; }

    /// Time limits, the live period and where a discovery asks: tests shorten and aim them.
    void Set_Timing(const Timing& timing) { timing_ = timing; }
    void Set_Live_Interval(int interval_ms) { live_interval_ms_ = interval_ms; }
    void Set_Discovery(const QString& target, int wait_ms);

    QLabel* L_Address = nullptr;
    QLineEdit* E_Address = nullptr;
    QPushButton* Btn_Discover = nullptr;
    QComboBox* CB_Devices = nullptr;
    QCheckBox* CB_Write_Test = nullptr;
    QPushButton* Btn_Start = nullptr;
    QPushButton* Btn_Stop = nullptr;
    QProgressBar* Progress = nullptr;
    QLabel* L_Status = nullptr;
    QCheckBox* CB_Failures_Only = nullptr;
    QTableView* Grid = nullptr;
    QPushButton* Btn_Save = nullptr;
    QPushButton* Btn_Save_As = nullptr;
    QPushButton* Btn_Close = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Build_Widgets();
    void Connect_Jobs();
    void Show_Title();
    void Set_Running(bool running);
    void Read_Target();
    void Pick_Device(int index);
    /// The result's line: the device that answered and the counts.
    QString Summary_Text() const;
    bool Write_Checkout(const QString& path);
    void Start_Live();
    void Stop_Live();

    const lang::String_Table& texts_;
    project::User_Prompt& prompt_;
    Checkout_Model* model_ = nullptr;
    Failure_Filter* filter_ = nullptr;
    Checkout_Run* run_ = nullptr;
    Discovery* discovery_ = nullptr;
    Live_Values* live_ = nullptr;
    QString folder_;
    QString name_;
    Project_Target target_;
    QList<Device> devices_;
    Options last_options_;
    Timing timing_;
    int live_interval_ms_ = 1000;
    QString discovery_target_; // empty: the local broadcast
    int discovery_wait_ms_ = 3000;
    bool running_ = false;
    bool live_running_ = false;
};

} // namespace checkout
