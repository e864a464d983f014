/*
 * Drives the configurator's windows from code and saves PNG pictures of them. Take_All runs each
 * picture step in turn. Dialog steps go through Through_Modal, which queues its work on a timer
 * before clicking the button that opens a modal dialog, so the work runs inside that dialog's
 * event loop and ends by closing it. Wait_For pumps short event loops until a condition holds. The
 * scan and checkout steps start the simulator on loopback with the one simulator_ process, read
 * the port it prints, and stop it again.
 */
#include "screenshot_run.h"

#include "app/main_window.h"
#include "checkout/check_device_window.h"
#include "checkout/checkout_model.h"
#include "hart/hart_scan_dialog.h"
#include "hart/hart_variables_dialog.h"
#include "lang/string_table.h"
#include "update/update_device.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace shots {

namespace {

/// Time for what a showing defers (layouts, column sizes, the first paint) before a picture.
constexpr int Settle_Ms = 300;
// Time a modal dialog has to appear and be exposed before Wait_For_Modal gives up.
constexpr int Modal_Timeout_Ms = 10000;
/// The converter takes a while to search its network; the simulator answers in seconds.
constexpr int Scan_Timeout_Ms = 60000;
constexpr int Checkout_Timeout_Ms = 30000;
/// Long enough for a round of live values after the checkout.
constexpr int Live_Round_Ms = 1500;

// A condition that never holds turns Wait_For into a plain pump of events for Settle_Ms.
void Settle() {
    Wait_For([] { return false; }, Settle_Ms);
}

// Visibility is set before the platform window is exposed, so exposure is also required before the
// window counts as laid out.
bool Is_Laid_Out(const QWidget* widget) {
    return widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed();
}

/// The modal dialog shown above @p below, once it is up; null when none came in time.
QDialog* Wait_For_Modal(const QWidget* below) {
    QDialog* dialog = nullptr;
    Wait_For(
        [&] {
            // The dialog is re-read on every check, so the one returned is the one that was active
            // when the condition held.
            dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return dialog && dialog != below && Is_Laid_Out(dialog);
        },
        Modal_Timeout_Ms);
    // Checked again because Wait_For may have ended on its timeout with another dialog, or with
    // none.
    return dialog && dialog != below && Is_Laid_Out(dialog) ? dialog : nullptr;
}

/// The picture of @p widget, no larger than the README takes: the window is first made
/// smaller where its minimum size allows, what is left over is cropped.
QPixmap Bounded_Picture(QWidget& widget) {
    // boundedTo shrinks width and height separately, so only the dimension over the limit gets
    // smaller. The minimum size may still keep the window larger.
    if (widget.width() > Largest_Picture.width() || widget.height() > Largest_Picture.height()) {
        widget.resize(widget.size().boundedTo(Largest_Picture));
        Settle();
    }
    const QPixmap picture = widget.grab();
    // Crops from the top-left corner, dropping the right and bottom parts that the minimum size
    // kept.
    return picture.copy(QRect(QPoint(0, 0), picture.size().boundedTo(Largest_Picture)));
}

bool Scan_Address_Is_Loopback(const hart::TFHART_Scan& scan) {
    QStringList octets;
    for (const QLineEdit* box : scan.E_Discovery_IP)
        octets << box->text().trimmed();
    return octets.join(u'.') == QStringLiteral("127.0.0.1");
}

} // namespace

// Checks done every 10 ms, running a short local event loop in between so timers, paints and
// sockets keep working. Returns false once timeout_ms has passed. done is checked first, so a
// condition that already holds returns at once without processing events.
bool Wait_For(const std::function<bool()>& done, int timeout_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeout_ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

Screenshot_Run::Screenshot_Run(app::TFQuillonFirmWare& window, const QString& output_folder,
                               const QString& simulator)
    : window_(window), output_folder_(output_folder), simulator_path_(simulator) {}

Screenshot_Run::~Screenshot_Run() {
    Stop_Simulator();
}

// Each step is called before && all, so a failed step does not skip the later ones. With no
// simulator path, the checkout step counts as a success.
bool Screenshot_Run::Take_All() {
    // Each picture on its own: one failure leaves the others to be made and reported.
    bool all = Main_Window();
    all = Communication() && all;
    all = HART_Variables_And_Scan() && all;
    all = BACnet_Access() && all;
    all = (simulator_path_.isEmpty() || Check_Device()) && all;
    return all;
}

// Kills the process, then waits up to 5 s for it to end. Returns at once when nothing runs.
void Screenshot_Run::Stop_Simulator() {
    if (simulator_.state() == QProcess::NotRunning)
        return;
    simulator_.kill();
    simulator_.waitForFinished(5000);
}

bool Screenshot_Run::Main_Window() {
    if (!Wait_For([this] { return Is_Laid_Out(&window_); }, Modal_Timeout_Ms)) {
        qWarning() << "the main window did not show";
        return false;
    }
    Settle();
    return Save_Picture(window_, QStringLiteral("main-window.png"));
}

bool Screenshot_Run::Communication() {
    return Through_Modal(
        &window_, [this] { window_.Btn_Click(window_.Btn_Prm_Gen); },
        [this](QDialog& dialog) {
            return Save_Picture(dialog, QStringLiteral("communication.png"));
        });
}

bool Screenshot_Run::HART_Variables_And_Scan() {
    return Through_Modal(
        &window_, [this] { window_.Btn_Click(window_.Btn_HART_Variables); },
        [this](QDialog& dialog) {
            const bool table = Save_Picture(dialog, QStringLiteral("hart-variables.png"));
            // The table picture is taken before the scan changes anything. Without a simulator,
            // the scan counts as done.
            const bool scan =
                simulator_path_.isEmpty() || Scan(static_cast<hart::TFHARTVariables&>(dialog));
            return table && scan;
        });
}

bool Screenshot_Run::Scan(hart::TFHARTVariables& variables) {
    // 0 means the simulator did not start or did not report a port.
    const quint16 port = Start_Simulator();
    if (port == 0)
        return false;
    hart::TFHART_Scan& scan = *variables.Scan_Dialog;
    // Only the port is redirected before the dialog opens. The address still comes from the
    // project and is checked below.
    scan.Options.port = port;
    const bool made = Through_Modal(
        &variables, [&variables] { variables.Btn_Scan->click(); },
        [this, &scan](QDialog&) {
            // The address comes from the project; only the simulator on this machine is asked.
            if (!Scan_Address_Is_Loopback(scan)) {
                qWarning() << "the demo's converter address is not 127.0.0.1: no scan";
                return false;
            }
            scan.Btn_StartScan->click();
            // Waits until the dialog leaves its waiting view. Only the results view with at least
            // one device counts as success; a timeout that is still waiting fails.
            Wait_For([&scan] { return scan.Current_View() != hart::TFHART_Scan::View_Waiting; },
                     Scan_Timeout_Ms);
            if (scan.Current_View() != hart::TFHART_Scan::View_Results || scan.Num_Devices() <= 0) {
                qWarning() << "the scan found no devices (view" << scan.Current_View() << ")";
                return false;
            }
            Settle();
            return Save_Picture(scan, QStringLiteral("hart-scan.png"));
        });
    // Stopped whether or not the picture was made, so Check_Device can start the process again.
    Stop_Simulator();
    return made;
}

bool Screenshot_Run::BACnet_Access() {
    return Through_Modal(
        &window_, [this] { window_.Btn_Click(window_.Btn_BACnet_SetAccess); },
        [this](QDialog& dialog) {
            return Save_Picture(dialog, QStringLiteral("bacnet-access.png"));
        });
}

bool Screenshot_Run::Check_Device() {
    // The checkout window is not taken through Through_Modal. It is fetched from the main window
    // after the click.
    window_.Btn_Click(window_.Btn_Check_Device);
    checkout::TFCheck_Device* check = window_.Check_Device_Window();
    const QString folder = check->Project_Folder();
    // The banks are compiled in the project folder before the simulator is given its bin folder as
    // --image. A compile error skips the start.
    const QString error = update::Compile_Banks(folder, lang::String_Table());
    const quint16 port =
        error.isEmpty() ? Start_Virtual_Converter(QDir(folder).filePath(QStringLiteral("bin"))) : 0;
    if (port == 0) {
        qWarning().noquote() << "no virtual converter to check" << error;
        check->close();
        return false;
    }
    // The address box takes host:port, here set to the BACnet port the simulator reported.
    check->E_Address->setText(QStringLiteral("127.0.0.1:%1").arg(port));
    check->Btn_Start->click();
    // A timeout is not treated as an error here; Has_Result decides success.
    Wait_For([check] { return !check->Running(); }, Checkout_Timeout_Ms);
    const bool checked = check->Model().Has_Result();
    if (!checked)
        qWarning().noquote() << "the checkout gave no result:" << check->L_Status->text();
    // Pumps events for Live_Round_Ms so the picture shows live values after the checkout.
    Wait_For([] { return false; }, Live_Round_Ms);
    const bool saved = checked && Save_Picture(*check, QStringLiteral("check-device.png"));
    check->close();
    Stop_Simulator();
    return saved;
}

// open() blocks in the dialog's exec, so the work must be queued before it. A zero-time timer
// fires inside that loop, finds the dialog, runs action and calls done, and done lets open()
// return. guard is declared after the flags, so it is destroyed first and the lambda never writes
// to them once they are gone.
bool Screenshot_Run::Through_Modal(QWidget* below, const std::function<void()>& open,
                                   const std::function<bool(QDialog&)>& action) {
    bool reached = false;
    bool succeeded = false;
    // Runs inside the dialog's own event loop; dropped with the guard when no loop ever ran.
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
        QDialog* dialog = Wait_For_Modal(below);
        // When no dialog came up in time but another modal widget holds the screen, closing it
        // ends its loop so that open() can return.
        if (!dialog) {
            // Something else holds the screen: close it, so the run goes on.
            if (QWidget* other = QApplication::activeModalWidget(); other && other != below)
                other->close();
            return;
        }
        reached = true;
        Settle();
        succeeded = action(*dialog);
        // Closed as the window's close box would, without the questions of Cancel.
        dialog->done(QDialog::Rejected);
    });
    open();
    // reached stays false when the timer never fired or found no dialog.
    if (!reached)
        qWarning() << "no dialog came up";
    return reached && succeeded;
}

bool Screenshot_Run::Save_Picture(QWidget& widget, const QString& file_name) {
    const QString path = QDir(output_folder_).filePath(file_name);
    const QPixmap picture = Bounded_Picture(widget);
    QSaveFile file(path);
    // A null picture counts as a failure. The PNG goes through QSaveFile, so a failed save leaves
    // no partial file.
    if (picture.isNull() || !file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") ||
        !file.commit()) {
        qWarning().noquote() << "cannot write" << path << file.errorString();
        return false;
    }
    qInfo().noquote() << QStringLiteral("%1 (%2x%3)")
                             .arg(QDir::toNativeSeparators(path))
                             .arg(picture.width())
                             .arg(picture.height());
    return true;
}

quint16 Screenshot_Run::Start_Simulator() {
    // Loopback only, on a port the system chooses: a converter on the network is never asked.
    simulator_.start(simulator_path_, {QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                                       QStringLiteral("--port"), QStringLiteral("0")});
    if (simulator_.waitForStarted(10000)) {
        // Loops until a whole line is ready or a 10 s wait runs out. After a timeout, readLine
        // gives an empty line, which the prefix check below rejects.
        while (!simulator_.canReadLine() && simulator_.waitForReadyRead(10000)) {
        }
        const QByteArray line = simulator_.readLine().trimmed();
        // "converter-sim listening on 127.0.0.1:PORT ..."
        const qsizetype colon = line.lastIndexOf(':');
        const quint16 port =
            quint16(line.mid(colon + 1, line.indexOf(' ', colon) - colon - 1).toUInt());
        if (line.startsWith("converter-sim listening on") && port != 0)
            return port;
        qWarning().noquote() << "converter-sim said:" << line;
    }
    // Reached after a failed start and after a bad first line alike, so the process is stopped on
    // every path that returns 0.
    qWarning().noquote() << "converter-sim did not start:" << simulator_.errorString();
    Stop_Simulator();
    return 0;
}

quint16 Screenshot_Run::Start_Virtual_Converter(const QString& bin) {
    // Loopback only, both sides on ports the system chooses.
    simulator_.start(simulator_path_,
                     {QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                      QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--image"), bin,
                      QStringLiteral("--bacnet-address"), QStringLiteral("127.0.0.1"),
                      QStringLiteral("--bacnet-port"), QStringLiteral("0")});
    if (simulator_.waitForStarted(10000)) {
        // "converter-sim listening on ...", then "BACnet/IP on 127.0.0.1:PORT device ..."
        for (int line_number = 0; line_number < 2; ++line_number) {
            while (!simulator_.canReadLine() && simulator_.waitForReadyRead(10000)) {
            }
            const QByteArray line = simulator_.readLine().trimmed();
            if (!line.startsWith("BACnet/IP on "))
                continue;
            // The first colon is the one after the address. The port ends at the space before
            // "device".
            const qsizetype colon = line.indexOf(':');
            const quint16 port =
                quint16(line.mid(colon + 1, line.indexOf(' ', colon) - colon - 1).toUInt());
            if (port != 0)
                return port;
        }
    }
    // Adds whatever the simulator wrote to stderr to the process error text.
    qWarning().noquote() << "converter-sim did not serve the image:" << simulator_.errorString()
                         << simulator_.readAllStandardError();
    Stop_Simulator();
    return 0;
}

} // namespace shots
