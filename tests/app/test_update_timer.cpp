/*
 * Drives the main window with a session in a temporary folder to test the timer that asks for a
 * newer version, the link that shows the answer, and the links that open the browser. Program
 * bundles what a window needs and starts its session before setting the two flags, so the flags
 * given override whatever Start_Session read. Version checks go to a local test server or to port
 * 9 of the local host. Modal dialogs are answered by the callback given to When_Modal_Shows before
 * the click that opens them.
 */
#include "app/about_dialog.h"
#include "app/line_label.h"
#include "app/main_window.h"
#include "app/options_dialog.h"
#include "app/settings.h"
#include "app/version_check.h"
#include "support/http_test_server.h"
#include "support/modal.h"
#include "support/scripted_prompt.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

/// Stands in for the default browser: records the addresses handed to it.
class Browser : public QObject {
    Q_OBJECT

public:
    // Every URL handed to the handlers, in the order opened.
    QList<QUrl> opened;
    // With both schemes registered, QDesktopServices::openUrl calls Open instead of the system
    // browser; Open is found by name, which is why it is Q_INVOKABLE.
    Browser() {
        QDesktopServices::setUrlHandler("https", this, "Open");
        QDesktopServices::setUrlHandler("http", this, "Open");
    }
    // Removing the handlers lets later tests in the same run open links the usual way.
    ~Browser() override {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    Q_INVOKABLE void Open(const QUrl& url) { opened << url; }
};

class Test_Update_Timer : public QObject {
    Q_OBJECT

    struct Program {
        QTemporaryDir dir;
        app::Session_State state;
        Scripted_Prompt prompt;

        Program(bool internet, bool update) {
            app::Start_Session(state, dir.path());
            state.Enable_Internet = internet;
            state.Enable_Update = update;
        }
    };

private Q_SLOTS:
    void timer_runs_only_with_both_flags_data() {
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("update");
        QTest::newRow("both") << true << true;
        QTest::newRow("internet only") << true << false;
        QTest::newRow("update only") << false << true;
    }

    void timer_runs_only_with_both_flags() {
        QFETCH(bool, internet);
        QFETCH(bool, update);
        Program program(internet, update);
        app::TFQuillonFirmWare window(program.state, program.prompt);
        window.Checker().Set_Server(QUrl("http://127.0.0.1:9"));
        // The timer runs only when both flags are on, and its period is 60000 ms in every row,
        // stopped or not.
        QCOMPARE(window.Timer_Update->isActive(), internet && update);
        QCOMPARE(window.Timer_Update->interval(), 60000);
    }

    void periodic_checks_show_and_hide_the_link() {
        Http_Test_Server server;
        server.body = "VER. 1.003";
        Program program(true, true);
        app::TFQuillonFirmWare window(program.state, program.prompt);
        window.Checker().Set_Server(server.Url());
        // 50 ms before the first check and 400 ms between later ones, so each wait below ends well
        // within a second.
        window.Set_Update_Periods(50, 400);
        QVERIFY(window.LL_Update->isHidden());

        // The first check comes after the first period, the next ones after the second.
        QTRY_VERIFY(!window.LL_Update->isHidden());
        QCOMPARE(window.Timer_Update->interval(), 400);
        QVERIFY(window.Timer_Update->isActive());
        QCOMPARE(window.LL_Update->text(), "New Version Available. Click Here for more Details");
        QCOMPARE(window.LL_Update->Target(), app::Download_Page_Url());

        // The server now gives the program's own version, so the next check hides the link.
        server.body = "VER. 1.002";
        QTRY_VERIFY(window.LL_Update->isHidden());
        QCOMPARE(window.Timer_Update->interval(), 400);

        // Disabled and enabled again, the timer waits the long period, not the first one.
        program.state.Enable_Update = false;
        // Set_Update_Timer reads the flags from the session state, so changing them there and
        // calling it again stops or starts the timer.
        window.Set_Update_Timer();
        QVERIFY(!window.Timer_Update->isActive());
        program.state.Enable_Update = true;
        window.Set_Update_Timer();
        QCOMPARE(window.Timer_Update->interval(), 400);
    }

    void enabling_a_running_timer_keeps_its_period() {
        Program program(true, true);
        app::TFQuillonFirmWare window(program.state, program.prompt);
        window.Checker().Set_Server(QUrl("http://127.0.0.1:9"));
        window.Set_Update_Periods(3000, 20000);
        // Once part of the first period has gone, enabling again must not start it anew: a
        // restart would leave the whole 3000 ms again.
        QTRY_VERIFY(window.Timer_Update->remainingTime() <= 2500);
        // Read after the wait, so left may already be below 2500; the check only needs the
        // remaining time not to grow.
        const int left = window.Timer_Update->remainingTime();
        window.Set_Update_Timer();
        QVERIFY(window.Timer_Update->remainingTime() <= left);
    }

    void options_ok_starts_the_timer() {
        Program program(false, false);
        app::TFQuillonFirmWare window(program.state, program.prompt);
        window.Checker().Set_Server(QUrl("http://127.0.0.1:9"));
        // The callback must be set before the click, since the options dialog runs modally inside
        // Btn_Opz's click.
        When_Modal_Shows([](QWidget* modal) {
            auto* dialog = qobject_cast<app::TFSoftOptions*>(modal);
            QVERIFY(dialog);
            // Clicking both boxes turns them on from the off state Program gave.
            dialog->CB_En_Con->click();
            dialog->CB_Update->click();
            dialog->Btn_OK->click();
        });
        window.Btn_Opz->click();
        QVERIFY(window.Timer_Update->isActive());
        QCOMPARE(window.Timer_Update->interval(), 60000);
        // OK saves the settings, so the file now exists.
        QVERIFY(QFileInfo::exists(app::Settings_File(program.state)));
        QVERIFY(program.prompt.errors.isEmpty());
    }

    void links_open_in_the_browser() {
        Browser browser;
        Program program(false, false);
        app::TFQuillonFirmWare window(program.state, program.prompt);
        // The slot is called directly with the download page's address, the first entry in opened.
        window.LL_UpdateLinkClick(app::Download_Page_Url().toString());
        QCOMPARE(browser.opened,
                 QList<QUrl>({QUrl("https://www.tolmex.com/Home/download/download.asp#VD20417")}));
        // The maker's link in the window's corner.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.L_Tolmex, Qt::LeftButton);

        // The Information button shows the about box; its address and logo open the home page.
        When_Modal_Shows([&program](QWidget* modal) {
            auto* about = qobject_cast<app::TFAbout*>(modal);
            QVERIFY(about);
            QCOMPARE(about->windowTitle(), QStringLiteral("About..."));
            QCOMPARE(about->Label2->text(),
                     QStringLiteral("BACnet Slave / HART Master - Converter"));
            QCOMPARE(about->Label9->text(), QStringLiteral("VX20417"));
            QCOMPARE(about->Label10->text(), QStringLiteral("1.002"));
            QCOMPARE(about->Label12->text(), QStringLiteral("VM20417"));
            // The program folder in use: an installed program's is the user's own.
            QCOMPARE(about->L_Folder->text(), QStringLiteral("Program Folder :"));
            // Shown with the platform's separators.
            QCOMPARE(about->L_Folder_Path->text(),
                     QDir::toNativeSeparators(program.state.Exe_Folder));
            QTest::mouseClick(about->Label4, Qt::LeftButton);
            QTest::mouseClick(about->Image2, Qt::LeftButton);
            about->Btn_OK->click();
        });
        window.Btn_Info->click();
        const QUrl home("https://www.tolmex.com/HOME/default.asp?frompg=VX20417");
        // After the download page, the corner label, the about box's address and its logo each add
        // one home page entry.
        QCOMPARE(browser.opened.mid(1), QList<QUrl>({home, home, home}));
    }
};

QTEST_MAIN(Test_Update_Timer)
#include "test_update_timer.moc"
