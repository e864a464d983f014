#pragma once

#include "hart/scan_records.h"
#include "hart/scan_worker.h"
#include "project/editor_context.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace hart {

/// @brief "HART Scan": has the converter search its HART network, shows the progress, lists
/// the variables found and lets the user tick those to import. Each showing runs its own
/// scan thread, stopped when the dialog closes. The result grid and the device count of the
/// last scan stay readable after the dialog has closed.
class TFHART_Scan : public QDialog {
    Q_OBJECT

public:
    enum View { View_Parameters = 1, View_Waiting = 2, View_Results = 3, View_Failed = 4 };

    explicit TFHART_Scan(const project::Editor_Context& context, QWidget* parent = nullptr);
    ~TFHART_Scan() override;

    void Set_Lang();
    /// Starts this showing's scan thread and shows the parameters.
    void FormShow();
    /// Stops and destroys the scan thread.
    void FormClose();
    /// FormShow, then the modal dialog.
    int Execute();

    void Btn_StartScanClick();
    void Btn_ScanAgainClick();
    /// Stops the scan under way (its thread is replaced by a fresh one) and shows the
    /// parameters again; the grid and the last count stay as they were.
    void Btn_StopClick();
    void Btn_SelectAllClick(bool checked);
    void Show_Form(int status);
    /// Lists the variables of the first @p num_devices records.
    void Show_Vars(const QList<Device_Record>& records, int num_devices);
    /// Resets the grid to one empty row.
    void Init_Table(bool init);

    /// Devices the last scan found (0 until a scan succeeds).
    int Num_Devices() const { return num_devices_; }
    int Current_View() const { return view_; }
    Scan_Result_Model& Model() const { return *model_; }
    /// The user asked for BACnet objects of the imported variables.
    bool Create_Objects() const;
    /// The worker of this showing's scan thread, which polls the converter (null without one).
    QPointer<QObject> Scan_Poller() const;

    /// Port and tick of the scan; tests point them to a simulator.
    Scan_Options Options;
    /// Milliseconds on a steady clock, for the elapsed time shown while waiting; tests step it.
    std::function<qint64()> Clock;
    /// How often the elapsed time is shown anew.
    int Elapsed_Refresh_Ms = 1000;

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QWidget* P_Parameters = nullptr;
    QWidget* P_Wait = nullptr;
    QWidget* P_Result = nullptr;
    QLabel* L_IP_Address = nullptr;
    std::array<QLineEdit*, 4> E_Discovery_IP{};
    QLabel* L_Discovery_NumDevs = nullptr;
    QComboBox* CB_Discovery_NumDevs = nullptr;
    QLabel* L_Wait = nullptr;
    QLabel* L_Discovery_Result = nullptr;
    /// While waiting: the time since Start Scan against the longest a scan may take.
    QLabel* L_Elapsed = nullptr;
    /// After a failed scan: the text of the phase that failed.
    QLabel* L_Failed_Phase = nullptr;
    /// After a failed scan: what the scan was doing and what to check.
    QLabel* L_Failed_Advice = nullptr;
    QProgressBar* PB_Read_Device = nullptr;
    QTableView* ASG = nullptr;
    QPushButton* Btn_StartScan = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_ScanAgain = nullptr;
    QPushButton* Btn_SelectAll = nullptr;
    QPushButton* Btn_UnSelectAll = nullptr;
    QPushButton* Btn_Stop = nullptr;
    /// "Create BACnet objects" for the imported variables; off by default, shown with the
    /// results only where the import can make objects (Offer_Objects).
    QCheckBox* CB_Create_Objects = nullptr;
    void Offer_Objects(bool offered);

    void done(int result) override;

private:
    bool objects_offered_ = false;
    QWidget* Build_Parameters();
    QWidget* Build_Wait();
    QWidget* Build_Result();
    QPushButton* Make_Button(const char* name);
    void Show_Record_Progress(int index, int count);
    void Show_Status(const QString& text);
    void Show_Failure();
    void Show_Elapsed();
    /// The sentence naming what the failed scan was doing, from its failure text.
    QString Failed_Phase_Text(const QString& failure) const;

    project::Editor_State& state_;
    Scan_Result_Model* model_ = nullptr;
    std::unique_ptr<Scan_Thread> TR_HART_Scan;
    int num_devices_ = 0;
    int view_ = View_Parameters;
    QString previous_status_; // the status text before the current one
    QString scan_address_;    // where the scan under way sends its requests
    int record_index_ = 0;    // the record the scan read last
    qint64 scan_started_ms_ = 0;
    QTimer* elapsed_timer_ = nullptr;
};

} // namespace hart
