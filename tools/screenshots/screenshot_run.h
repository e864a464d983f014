#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace app {
class TFQuillonFirmWare;
}

namespace hart {
class TFHARTVariables;
}

namespace shots {

/// The largest picture the README takes; a bigger window is resized, then cropped.
inline constexpr QSize Largest_Picture{1200, 800};

/// @brief Walks a main window with an open project through its steps, the way a user would
/// press them, and writes a PNG of each window once it is shown and laid out.
class Screenshot_Run {
public:
    /// @p simulator is the converter-sim executable for the scan picture (empty: no scan).
    Screenshot_Run(app::TFQuillonFirmWare& window, const QString& output_folder,
                   const QString& simulator);
    ~Screenshot_Run();

    Screenshot_Run(const Screenshot_Run&) = delete;
    Screenshot_Run& operator=(const Screenshot_Run&) = delete;

    /// Every picture in turn; false when one of them could not be made (reasons on stderr).
    bool Take_All();
    /// Stops the simulator, if running: the last word of a run that has to be abandoned.
    void Stop_Simulator();

private:
    bool Main_Window();
    bool Communication();
    bool HART_Variables_And_Scan();
    bool Scan(hart::TFHARTVariables& variables);
    bool BACnet_Access();
    /// Compiles the project, serves its image with the simulator and checks it in Check Device.
    bool Check_Device();

    /// Calls @p open, which must show a modal dialog over @p below, and runs @p action on that
    /// dialog once it is laid out; the dialog is then closed without saving. False when no
    /// dialog came up or @p action failed.
    bool Through_Modal(QWidget* below, const std::function<void()>& open,
                       const std::function<bool(QDialog&)>& action);
    /// Writes the picture of @p widget as @p file_name in the output folder.
    bool Save_Picture(QWidget& widget, const QString& file_name);
    /// Starts converter-sim on 127.0.0.1 and a free port; 0 when it did not come up.
    quint16 Start_Simulator();
    /// Starts converter-sim serving the image in @p bin over BACnet/IP on 127.0.0.1 and a free
    /// port; its BACnet/IP port, 0 when it did not come up.
    quint16 Start_Virtual_Converter(const QString& bin);

    app::TFQuillonFirmWare& window_;
    QString output_folder_;
    QString simulator_path_;
    QProcess simulator_;
};

/// Runs the event loop until @p done holds or @p timeout_ms has passed; returns done().
bool Wait_For(const std::function<bool()>& done, int timeout_ms);

} // namespace shots
