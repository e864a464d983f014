#pragma once

#include "app/session_state.h"
#include "app/step_icons.h"
#include "hart/scan_import.h"
#include "project/user_prompt.h"

#include <QWidget>

#include <memory>

class QFrame;
class QGridLayout;
class QLabel;
class QTimer;
class QToolButton;

namespace comm {
class TFParGen;
}

namespace hart {
class TFHARTVariables;
}

namespace update {
class TFBoot;
}

namespace bacnet {
class TFBACnetSlaveSetAccess;
}

namespace checkout {
class TFCheck_Device;
}
namespace report {
struct Output_File;
class Report_Job;
} // namespace report

namespace data_area {
struct Problem;
class TFData_Area;
class TFProblems;
} // namespace data_area

namespace app {

class Link_Label;
class TFAbout;
class TFNew_Project;
class TFOpenConf;
class TFSoftOptions;
class Version_Checker;

/// @brief The main window: the active project and the numbered steps of a configuration.
/// Holds no project data; every step opens its own dialog, which reads and writes its file.
class TFQuillonFirmWare : public QWidget {
    Q_OBJECT

public:
    TFQuillonFirmWare(Session_State& state, project::User_Prompt& prompt,
                      QWidget* parent = nullptr);
    ~TFQuillonFirmWare() override;

    /// Applies the texts of the string table and the active-configuration labels.
    void Set_Lang();
    /// The one click handler of the step and header buttons.
    void Btn_Click(QObject* sender);

    void Create_New_Project();
    void Open_Project();

    /// Shows a message the start-up produced (an unreadable settings file) once the window is up.
    void Show_Startup_Message(const QString& text);

    /// First version check this long after the timer is enabled, later ones this far apart.
    static constexpr int First_Update_Period_Ms = 60 * 1000;
    static constexpr int Next_Update_Period_Ms = 2 * 60 * 60 * 1000;
    /// Tests shorten the periods; the first one applies only while no check was made yet.
    void Set_Update_Periods(int first_ms, int next_ms);
    /// Runs when both Enable_Internet and Enable_Update are set, else stops. A running timer
    /// keeps its period.
    void Set_Update_Timer();
    /// One periodic version check: LL_Update shows the download link when a newer version exists.
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick(const QString& link);

    QTimer* Timer_Update = nullptr;

    /// Writes the commissioning report to @p output on a thread of its own; a progress bar
    /// shows when it takes longer than Report_Progress_Delay_Ms (tests shorten it). The user is
    /// told at the end where the file went, or why it could not be written.
    void Start_Report(const report::Output_File& output);
    int Report_Progress_Delay_Ms = 1000;
    /// The report being written, or null.
    report::Report_Job* Running_Report() const { return report_job_; }

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    Link_Label* LL_Update = nullptr;
    QToolButton* Btn_Info = nullptr;
    QToolButton* Btn_Opz = nullptr;
    QToolButton* Btn_Close = nullptr;
    QToolButton* Btn_Problems = nullptr;
    QToolButton* Btn_Data_Area = nullptr;
    QToolButton* Btn_Check_Device = nullptr;
    QToolButton* Btn_Report = nullptr;
    QLabel* L_Begin = nullptr;
    QLabel* L_Name_Conf = nullptr;
    QLabel* L_Name_Conf_L2 = nullptr;
    QLabel* L_Step[8] = {};
    QToolButton* Btn_New = nullptr;
    QToolButton* Btn_Open = nullptr;
    QToolButton* Btn_Prm_Gen = nullptr;
    QToolButton* Btn_HART_Variables = nullptr;
    QToolButton* Btn_BACnet_SetAccess = nullptr;
    QToolButton* Btn_BACnet_EDE_File = nullptr;
    QToolButton* Btn_CreateBin = nullptr;
    Link_Label* L_Tolmex = nullptr;

    // The dialogs and windows of the steps, each built when first asked for.
    TFNew_Project* New_Project_Dialog();
    TFOpenConf* Open_Conf_Dialog();
    comm::TFParGen* Par_Gen_Dialog();
    hart::TFHARTVariables* HART_Variables_Dialog();
    update::TFBoot* Boot_Dialog();
    TFSoftOptions* Options_Dialog();
    TFAbout* About_Dialog();
    Version_Checker& Checker() const { return *checker_; }
    bacnet::TFBACnetSlaveSetAccess* BACnet_Access_Dialog();
    data_area::TFProblems* Problems_Window();
    data_area::TFData_Area* Data_Area_Window();
    checkout::TFCheck_Device* Check_Device_Window();

    /// Opens the dialog of @p location's file at its row and column, on its page.
    void Open_Location(const data_area::Problem& location);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build_Header(QGridLayout* grid);
    void Build_Steps(QGridLayout* grid);
    /// A button with @p icon that reports its click; a step button adds its caption's room.
    QToolButton* Make_Icon_Button(const QString& name, Step_Icon icon);
    QToolButton* Make_Step_Button(const QString& name, Step_Icon icon);
    void Set_Tab_Order();
    void Show_Active_Configuration();
    /// The problems list, the map and the device check follow the project just created or
    /// opened.
    void Follow_Project();
    /// Reads the project again into whichever of those windows is open.
    void Refresh_Open_Windows();
    void Show_Update_Link(bool newer);

    // The steps behind a project. Each opens its dialog, modal.
    void Show_Communication_Settings();
    void Show_HART_Variables();
    void Show_BACnet_Access();
    void BACnet_EDE_File();
    void Update_Device();
    /// Says where the step wrote its file (message @p message, "%1" the file), with a button
    /// that opens its folder.
    void Tell_File_Written(int message, const QString& path);
    void Show_About();
    void Show_Options();
    void Show_Problems();
    void Show_Data_Area();
    void Show_Check_Device();
    /// "Report": asks where to write the commissioning report (PDF, or HTML) and writes it.
    void Write_Report();
    /// Before an update: offers the problems list when the project has errors. False when
    /// the user chose to see them (the update does not start then).
    bool Update_Despite_Problems();

    Session_State& state_;
    project::User_Prompt& prompt_;
    TFNew_Project* new_project_ = nullptr;
    TFOpenConf* open_conf_ = nullptr;
    comm::TFParGen* par_gen_ = nullptr;
    hart::TFHARTVariables* hart_variables_ = nullptr;
    /// The BACnet objects a scan import in HART Variables makes.
    std::unique_ptr<hart::Scan_Objects_Maker> scan_objects_;
    update::TFBoot* boot_ = nullptr;
    TFAbout* about_ = nullptr;
    TFSoftOptions* options_ = nullptr;
    Version_Checker* checker_ = nullptr;
    int next_update_period_ms_ = Next_Update_Period_Ms;
    bool update_checked_ = false;
    bacnet::TFBACnetSlaveSetAccess* bacnet_access_ = nullptr;
    std::unique_ptr<data_area::TFProblems> problems_;
    std::unique_ptr<data_area::TFData_Area> data_area_;
    std::unique_ptr<checkout::TFCheck_Device> check_device_;
    report::Report_Job* report_job_ = nullptr;
};

} // namespace app
