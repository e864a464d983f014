/*
 * Drives the Ethernet update dialog TFBoot, and the main window's update step that opens it,
 * against a real temporary program folder. Session_Fixture lays out the folders and the master
 * images, and writes a shell script as the updater that leaves ran.txt and copies the update
 * script, so each test can tell whether the updater started. Execute_With gives the dialog a
 * Scripted_Echo_Sender and short timing, clicks Execute and waits for Update_Finished.
 * Reachability, file checks and the updater's exit therefore all end in one Update_Outcome. The
 * tests then read the messages from the Scripted_Prompt and the values stored in the session.
 */
#include "app/main_window.h"
#include "app/settings.h"
#include "image/image_fixtures.h"
#include "scripted_echo.h"
#include "support/scripted_prompt.h"
#include "support/stand_in_updater.h"
#include "update/boot_dialog.h"
#include "update/sent_pair.h"
#include "update/update_wait_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using update::Echo_Result;
using update::TFBoot;
using update::Update_Outcome;

namespace {

// The same two echo timing values as the echo check tests, plus a last value of 2000;
// stop_waiting_leaves_the_updater_running builds its own timing with 20000 there instead.
constexpr update::Update_Timing Short{{50, 300}, 2000};

/// A program folder with a started session, an open project "Plant", MASTER's images and a
/// stand-in updater.
struct Session_Fixture {
    QTemporaryDir dir;
    app::Session_State state;

    Session_Fixture() {
        app::Start_Session(state, dir.path());
        // Start_Session has filled the folder fields from dir; the project is then named and
        // placed by hand, and its bin folder is made so that bank files can be written into it.
        QDir(state.Projects_Folder).mkpath("Plant/bin");
        state.Project_Name = QStringLiteral("Plant");
        state.Project_Folder = QDir(state.Projects_Folder).filePath("Plant");
        app::Set_Files(state);
        // The contents are arbitrary bytes; missing_firmware_stops_before_the_updater deletes the
        // first file to see the update refuse to start.
        Write_Test_File(QDir(state.Master_Folder).filePath("Sim20417.sim"), "firmware");
        Write_Test_File(QDir(state.Master_Folder).filePath("web_files_hart.bin"), "web pages");
        // Its result is not checked here; tests that need another ending write the script again
        // over this one.
        Write_Stand_In_Updater(state.Exe_Folder);
    }

    QString In_Project(const QString& file) const {
        return QDir(state.Project_Folder).filePath(file);
    }
    // Both look in the root of dir. The updater script writes ran.txt beside itself in Exe_Folder
    // and copies Ethernet_Update.xml from there, so these checks rely on Start_Session putting
    // Exe_Folder at the program folder.
    bool Updater_Ran() const { return QFileInfo::exists(dir.filePath("ran.txt")); }
    bool Script_Written() const { return QFileInfo::exists(dir.filePath("Ethernet_Update.xml")); }
};

QStringList Boxes(const TFBoot& dialog) {
    return {dialog.E_IP1->text(), dialog.E_IP2->text(), dialog.E_IP3->text(), dialog.E_IP4->text()};
}

// parts needs at least four entries; each box is set directly, without key events.
void Type_Address(TFBoot& dialog, const QStringList& parts) {
    QLineEdit* boxes[] = {dialog.E_IP1, dialog.E_IP2, dialog.E_IP3, dialog.E_IP4};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setText(parts[i]);
}

/// Presses Execute with a scripted echo and waits until the update has ended.
Update_Outcome Execute_With(TFBoot& dialog, Echo_Result echo) {
    // With an empty script the sender answers every echo with echo; the dialog takes ownership of
    // it through the unique_ptr.
    auto sender = std::make_unique<Scripted_Echo_Sender>();
    sender->then = echo;
    dialog.Set_Echo_Sender(std::move(sender));
    dialog.Set_Timing(Short);
    // The spy exists before the click so that no emission of Update_Finished is missed.
    QSignalSpy finished(&dialog, &TFBoot::Update_Finished);
    dialog.Btn_Update->click();
    // qFatal ends the whole run, so a hung update cannot block the next test.
    if (!finished.wait(10000))
        qFatal("the update did not end");
    // The outcome is the first argument of the first emission, taken out of its QVariant.
    return finished.first().first().value<Update_Outcome>();
}

} // namespace

class Test_Boot_Dialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Four parts from 0 to 255 are needed. Blanks around the parts are dropped, while three parts,
    // a 256 or an empty address leave the boxes at their initial zeros.
    void form_show_fills_the_boxes_from_the_session_data() {
        QTest::addColumn<QString>("last_ip");
        QTest::addColumn<QStringList>("boxes");
        const QStringList initial{"0", "0", "0", "0"};
        QTest::newRow("valid") << "10.1.2.3" << QStringList{"10", "1", "2", "3"};
        QTest::newRow("blanks") << " 10 . 1.2.3 " << QStringList{"10", "1", "2", "3"};
        QTest::newRow("three parts") << "10.1.2" << initial;
        QTest::newRow("256") << "10.1.2.256" << initial;
        QTest::newRow("empty") << "" << initial;
    }

    void form_show_fills_the_boxes_from_the_session() {
        QFETCH(QString, last_ip);
        QFETCH(QStringList, boxes);
        Session_Fixture fixture;
        Scripted_Prompt prompt;
        TFBoot dialog({fixture.state, prompt});
        // The session is changed after the dialog is built, so these checks show that FormShow
        // reads it at each showing and not at construction.
        fixture.state.Last_IP_Address = last_ip;
        fixture.state.Update_Option = 2;
        fixture.state.Read_Back = false;
        dialog.FormShow();
        QCOMPARE(Boxes(dialog), boxes);
        // Option 2 selects the third entry, whose text is Configuration.
        QCOMPARE(dialog.CB_Update_Options->currentIndex(), 2);
        QCOMPARE(dialog.CB_Update_Options->currentText(), QStringLiteral("Configuration"));
        QVERIFY(!dialog.CB_Update_Option_Read_Back->isChecked());
        QCOMPARE(dialog.focusWidget(), dialog.E_IP1);
    }

    void texts_follow_the_table_at_each_showing() {
        Session_Fixture fixture;
        Scripted_Prompt prompt;
        TFBoot dialog({fixture.state, prompt});
        // Only these two entries are replaced, and the other texts checked below keep their
        // built-in English. With option 1 the update button takes entry 1520 as it stands, not
        // Execute Update Firmware.
        fixture.state.String_Table.Set(1520, QStringLiteral("Aggiorna"));
        fixture.state.String_Table.Set(1516, QStringLiteral("Solo firmware"));
        fixture.state.Update_Option = 1; // the firmware alone
        dialog.FormShow();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
        QCOMPARE(dialog.L_SW_Desc->text(), QStringLiteral("Update Device Using the Ethernet Port"));
        QCOMPARE(dialog.L_SW_Code->text(), QStringLiteral("VX20417"));
        QCOMPARE(dialog.Btn_Update->text(), QStringLiteral("Aggiorna"));
        QCOMPARE(dialog.CB_Update_Options->itemText(1), QStringLiteral("Solo firmware"));
        QCOMPARE(dialog.CB_Update_Options->count(), 3);
        QCOMPARE(dialog.Btn_Cancel->text(), QStringLiteral("Cancel"));
        // This is compared with the session's own lookup, so it holds whatever the table says.
        QCOMPARE(dialog.E_IP1->toolTip(), fixture.state.Text(1521));
    }

    // The update button says what the chosen option sends.
    void update_button_names_what_it_sends_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("caption");
        QTest::newRow("firmware + configuration")
            << 0 << QStringLiteral("Execute Update Firmware + Configuration");
        QTest::newRow("firmware") << 1 << QStringLiteral("Execute Update Firmware");
        QTest::newRow("configuration") << 2 << QStringLiteral("Execute Update Configuration");
    }
    void update_button_names_what_it_sends() {
        QFETCH(int, option);
        QFETCH(QString, caption);
        Session_Fixture fixture;
        Scripted_Prompt prompt;
        TFBoot dialog({fixture.state, prompt});
        fixture.state.Update_Option = option;
        dialog.FormShow();
        QCOMPARE(dialog.Btn_Update->text(), caption);
        // Choosing another option renames it at once.
        dialog.CB_Update_Options->setCurrentIndex((option + 1) % 3);
        QVERIFY(dialog.Btn_Update->text() != caption);
        // Going back restores the first caption, so the text follows the current index and not the
        // number of changes.
        dialog.CB_Update_Options->setCurrentIndex(option);
        QCOMPARE(dialog.Btn_Update->text(), caption);
    }

    void dot_moves_through_the_boxes() {
        Session_Fixture fixture;
        Scripted_Prompt prompt;
        TFBoot dialog({fixture.state, prompt});
        fixture.state.Last_IP_Address = QStringLiteral("1.2.3.4");
        dialog.FormShow();
        // Key clicks reach a box only when it has the focus in an active window, so the dialog is
        // shown and activated first.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* const boxes[] = {dialog.E_IP1, dialog.E_IP2, dialog.E_IP3, dialog.E_IP4};
        // Each round types 5 and then a dot. The dot moves the focus to the next box and is not
        // inserted, which the focus check of the following round confirms. The first round relies
        // on FormShow putting the focus on E_IP1.
        for (int i = 0; i < 4; ++i) {
            boxes[i]->clear();
            QCOMPARE(QApplication::focusWidget(), boxes[i]);
            QTest::keyClick(boxes[i], Qt::Key_5);
            QTest::keyClick(boxes[i], Qt::Key_Period);
        }
        QCOMPARE(QApplication::focusWidget(), dialog.E_IP4); // the last box keeps the focus
        QCOMPARE(Boxes(dialog), QStringList(4, "5"));        // no dot typed
    }

    // Echo results travel as int and are cast back in the test. A silent address gives only a
    // warning; a box that is not a number gives only an error, even though the echo would answer.
    void failed_check_changes_nothing_data() {
        QTest::addColumn<int>("echo");
        QTest::addColumn<QStringList>("address");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("error");
        QTest::newRow("silent") << int(Echo_Result::No_Reply) << QStringList{"127", "0", "0", "1"}
                                << "Device Not Found!" << QString();
        QTest::newRow("not an address")
            << int(Echo_Result::Reply) << QStringList{"127", "0", "0", "x"} << QString()
            << "Error!!! Check the Ip Address";
    }

    void failed_check_changes_nothing() {
        QFETCH(int, echo);
        QFETCH(QStringList, address);
        QFETCH(QString, warning);
        QFETCH(QString, error);
        Session_Fixture fixture;
        Scripted_Prompt prompt;
        TFBoot dialog({fixture.state, prompt});
        dialog.FormShow();
        Type_Address(dialog, address);
        dialog.CB_Update_Options->setCurrentIndex(1);
        dialog.CB_Update_Option_Read_Back->setChecked(false);
        Execute_With(dialog, Echo_Result(echo));
        // An empty expected text means no message of that kind at all.
        QCOMPARE(prompt.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(prompt.errors, error.isEmpty() ? QStringList() : QStringList{error});
        // These are the values Start_Session left. The address, option 1 and the cleared read-back
        // chosen in the dialog are not stored after a failed check.
        QCOMPARE(fixture.state.Last_IP_Address, QStringLiteral("192.168.2.205"));
        QCOMPARE(fixture.state.Update_Option, 0);
        QVERIFY(fixture.state.Read_Back);
        // Neither the update script nor the updater is touched, and the button is enabled again.
        QVERIFY(!fixture.Script_Written());
        QVERIFY(!fixture.Updater_Ran());
        QVERIFY(dialog.Btn_Update->isEnabled()); // ready for another try
    }

    void answered_check_runs_the_updater_and_keeps_the_values() {
        Session_Fixture fixture;
        // The updater now sleeps half a second, so it is still running while the wait window is
        // open.
        QVERIFY(Write_Stand_In_Updater(fixture.state.Exe_Folder, "sleep 0.5"));
        QVERIFY(Write_Test_File(fixture.In_Project("bin/bank1.bin"), "bank 1"));
        QVERIFY(Write_Test_File(fixture.In_Project("bin/bank2.bin"), "bank 2"));
        Scripted_Prompt prompt;
        TFBoot dialog({fixture.state, prompt});
        // This is set before FormShow; with BACnetType 1 the written script must carry the
        // Protection element checked below.
        dialog.BACnetType = 1;
        dialog.FormShow();
        dialog.show();
        Type_Address(dialog, {"127", "0", "0", "1"});
        dialog.CB_Update_Options->setCurrentIndex(2);
        dialog.CB_Update_Option_Read_Back->setChecked(false);
        bool waited_in_window = false;
        // The flag records that the wait window was closed, through QDialog::finished, during the
        // update.
        connect(dialog.Wait_Window, &QDialog::finished, this, [&] { waited_in_window = true; });
        QCOMPARE(Execute_With(dialog, Echo_Result::Reply), Update_Outcome::Updater_Ended);
        QVERIFY(prompt.errors.isEmpty());
        QVERIFY(fixture.Updater_Ran());
        QVERIFY(waited_in_window);
        QVERIFY(!dialog.Wait_Window->isVisible());
        QVERIFY(dialog.isVisible()); // stays open after the updater ended
        // Once the updater has run, the address, option and read-back chosen in the dialog are
        // stored in the session, unlike in failed_check_changes_nothing.
        QCOMPARE(fixture.state.Last_IP_Address, QStringLiteral("127.0.0.1"));
        QCOMPARE(fixture.state.Update_Option, 2);
        QVERIFY(!fixture.state.Read_Back);
        const QByteArray script = Read_Test_File(fixture.dir.filePath("Ethernet_Update.xml"));
        QVERIFY(script.contains("<Protection>0x201</Protection>"));
        // With read-back unchecked, both Ope_Read_Back elements of the script hold 0.
        QCOMPARE(script.count("<Ope_Read_Back>0</Ope_Read_Back>"), 2);
    }

    void how_the_updater_ended_reaches_the_user_data() {
        QTest::addColumn<QByteArray>("updater_then");
        QTest::addColumn<QString>("information");
        QTest::addColumn<QString>("error");
        QTest::newRow("success") << QByteArray("echo all sent; exit 0")
                                 << "Update completed: the update program ended with status 0."
                                 << QString();
        // Only the last five lines that are not blank, the error channel's too, in order.
        QTest::newRow("failure")
            << QByteArray("printf 'line %s\\n' 1 2 3 4 5; echo; sleep 0.2\n"
                          "echo 'transfer failed' >&2; exit 1")
            << QString()
            << "Update failed! The update program ended with status 1\n\n"
               "Last lines of the update program:\nline 2\nline 3\nline 4\nline 5\n"
               "transfer failed";
    }

    void how_the_updater_ended_reaches_the_user() {
        QFETCH(QByteArray, updater_then);
        QFETCH(QString, information);
        QFETCH(QString, error);
        Session_Fixture fixture;
        QVERIFY(Write_Stand_In_Updater(fixture.state.Exe_Folder, updater_then));
        QVERIFY(Write_Test_File(fixture.In_Project("bin/bank1.bin"), "bank 1"));
        QVERIFY(Write_Test_File(fixture.In_Project("bin/bank2.bin"), "bank 2"));
        Scripted_Prompt prompt;
        TFBoot dialog({fixture.state, prompt});
        dialog.FormShow();
        Type_Address(dialog, {"127", "0", "0", "1"});
        // The session starts at option 0 (firmware + configuration). A nonzero exit still counts
        // as Updater_Ended and shows up only in the message.
        QCOMPARE(Execute_With(dialog, Echo_Result::Reply), Update_Outcome::Updater_Ended);
        QCOMPARE(prompt.informations,
                 information.isEmpty() ? QStringList() : QStringList{information});
        QCOMPARE(prompt.errors, error.isEmpty() ? QStringList() : QStringList{error});
    }

    void update_dialog_says_what_the_update_changes_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("kept");
        // The enum values are used as combo box indices.
        QTest::newRow("configuration sent") << int(update::Configuration_Only) << true;
        QTest::newRow("firmware only") << int(update::Firmware_Only) << false;
    }

    void update_dialog_says_what_the_update_changes() {
        QFETCH(int, option);
        QFETCH(bool, kept);
        Session_Fixture fixture;
        // The two projects differ only in BACnet_PORT, which gives the one change the summary
        // should list.
        const auto project = [](const char* port) {
            return Project_Fixture{Par_Gen({{"BACnet_Type", "0"}, {"BACnet_PORT", port}}),
                                   {},
                                   BACnet_Slave({Object_Row("Analog Input", "T1")}, {})};
        };
        project("47808").Write_To(fixture.state.Project_Folder);
        // An empty string means the banks compiled without error.
        QCOMPARE(update::Compile_Banks(fixture.state.Project_Folder, Built_In_Texts()), QString());
        Scripted_Prompt prompt;
        TFBoot dialog({fixture.state, prompt});
        dialog.FormShow();
        // Nothing has been sent yet, so the summary reports a first update.
        QVERIFY(dialog.M_Update_Changes->toPlainText().startsWith("First update"));

        Type_Address(dialog, {"127", "0", "0", "1"});
        dialog.CB_Update_Options->setCurrentIndex(option);
        QCOMPARE(Execute_With(dialog, Echo_Result::Reply), Update_Outcome::Updater_Ended);
        QVERIFY(prompt.warnings.isEmpty());
        // Only an update that sent the configuration leaves a pair to compare with.
        QCOMPARE(QFileInfo(update::Sent_Pair_Folder(fixture.state.Project_Folder)).isDir(), kept);

        // The port changes to 47809 and the banks are rebuilt, so the next FormShow compares them
        // with the pair kept by the update, if there is one.
        project("47809").Write_To(fixture.state.Project_Folder);
        QCOMPARE(update::Compile_Banks(fixture.state.Project_Folder, Built_In_Texts()), QString());
        dialog.FormShow();
        const QString summary = dialog.M_Update_Changes->toPlainText();
        if (kept)
            QCOMPARE(summary, QStringLiteral("This update changes on the Device:\n"
                                             "settings BACnet port: 47808 -> 47809"));
        else
            QVERIFY(summary.startsWith("First update"));
    }

    void stop_waiting_leaves_the_updater_running() {
        Session_Fixture fixture;
        // The updater sleeps 3 s and exits with 1; the last timing value below is raised to 20000
        // from Short's 2000.
        QVERIFY(Write_Stand_In_Updater(fixture.state.Exe_Folder, "sleep 3; exit 1"));
        QVERIFY(Write_Test_File(fixture.In_Project("bin/bank1.bin"), "bank 1"));
        QVERIFY(Write_Test_File(fixture.In_Project("bin/bank2.bin"), "bank 2"));
        Scripted_Prompt prompt;
        TFBoot dialog({fixture.state, prompt});
        dialog.FormShow();
        dialog.show();
        Type_Address(dialog, {"127", "0", "0", "1"});
        // A default sender answers every echo, so the updater gets started.
        auto sender = std::make_unique<Scripted_Echo_Sender>();
        dialog.Set_Echo_Sender(std::move(sender));
        dialog.Set_Timing({{50, 300}, 20000});
        QSignalSpy finished(&dialog, &TFBoot::Update_Finished);
        dialog.Btn_Update->click();
        // QTRY_VERIFY keeps the event loop running until the wait window appears after the echoes.
        QTRY_VERIFY(dialog.Wait_Window->isVisible());
        QCOMPARE(dialog.Wait_Window->Btn_Stop_Waiting->text(), QStringLiteral("Stop Waiting"));

        // No: the wait goes on.
        dialog.Wait_Window->Btn_Stop_Waiting->click();
        // With no answer queued, the prompt answers the question with no, so the wait goes on.
        QCOMPARE(prompt.questions.size(), 1);
        QVERIFY(prompt.questions.first().contains("may still be writing"));
        QVERIFY(dialog.Updating());
        QVERIFY(dialog.Wait_Window->isVisible());

        // Yes: back to the dialog at once, nothing more to say; the updater runs on.
        prompt.answers = {true};
        dialog.Wait_Window->Btn_Stop_Waiting->click();
        // Update_Finished came synchronously inside the click, so no wait is needed.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().value<Update_Outcome>(), Update_Outcome::Wait_Stopped);
        QVERIFY(!dialog.Wait_Window->isVisible());
        QVERIFY(dialog.Btn_Update->isEnabled());
        QVERIFY(prompt.errors.isEmpty() && prompt.informations.isEmpty());
        // The updater is still running and is counted as left running.
        QCOMPARE(update::Program_Launcher::Programs_Left_Running(), 1);

        // A second update is refused while it runs, with the warning the main window's
        // update step shows for it too.
        dialog.Btn_Update->click();
        // The refusal may arrive through the event loop, so the spy is polled.
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(finished.last().first().value<Update_Outcome>(), Update_Outcome::Updater_Busy);
        QCOMPARE(prompt.warnings, QStringList{fixture.state.Text(1544)});
        QVERIFY(prompt.errors.isEmpty());
        // This waits up to 15 s for the 3 s updater to end, so that it does not outlive the test.
        QTRY_COMPARE_WITH_TIMEOUT(update::Program_Launcher::Programs_Left_Running(), 0, 15000);
    }

    void missing_firmware_stops_before_the_updater() {
        Session_Fixture fixture;
        // Only the firmware image is removed; web_files_hart.bin stays.
        QVERIFY(QFile::remove(QDir(fixture.state.Master_Folder).filePath("Sim20417.sim")));
        Scripted_Prompt prompt;
        TFBoot dialog({fixture.state, prompt});
        dialog.FormShow();
        Type_Address(dialog, {"127", "0", "0", "1"});
        // Even with an answering echo the update ends as File_Missing, with one error that ends in
        // the native path of the absent file.
        QCOMPARE(Execute_With(dialog, Echo_Result::Reply), Update_Outcome::File_Missing);
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors.first().endsWith(
            QDir::toNativeSeparators(QDir(fixture.state.Master_Folder).filePath("Sim20417.sim"))));
        // The check comes before the update script is written or the updater is started.
        QVERIFY(!fixture.Updater_Ran());
        QVERIFY(!fixture.Script_Written());
    }

    // Btn_CreateBin opens the dialog modally, so the click does not return until the dialog
    // closes. The zero timer fires inside that modal loop to inspect the dialog and cancel it.
    void update_step_compiles_even_when_cancelled() {
        Session_Fixture fixture;
        // BACnet_Type 1 in ParGen.xml must reach the dialog as BACnetType.
        QVERIFY(Write_Test_File(fixture.In_Project("ParGen.xml"),
                                "<Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>"));
        // A five-byte stale bank shows that the step rebuilds the banks; the sizes checked below
        // are those of the compiled files, even though the dialog was cancelled.
        QVERIFY(Write_Test_File(fixture.In_Project("bin/bank1.bin"), "stale"));
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(fixture.state, prompt);
        bool shown = false;
        QTimer::singleShot(0, &window, [&] {
            TFBoot* boot = window.Boot_Dialog();
            shown = QApplication::activeModalWidget() == boot;
            QCOMPARE(boot->Form_Type, 1);
            QCOMPARE(boot->BACnetType, 1);
            boot->Btn_Cancel->click();
        });
        window.Btn_CreateBin->click();
        QVERIFY(shown);
        QVERIFY(prompt.errors.isEmpty());
        QCOMPARE(QFileInfo(fixture.In_Project("bin/bank1.bin")).size(), 2048);
        QCOMPARE(QFileInfo(fixture.In_Project("bin/bank2.bin")).size(), 67620);
    }

    void update_step_stops_when_the_banks_fail_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Malformed XML in ParGen.xml makes compilation fail with a message naming that file. A
        // plain file named bin where the bank folder belongs makes the writing fail.
        QTest::newRow("compile aborts")
            << "ParGen.xml" << QByteArray("<Par_Gen>\n<A>1</B>") << "ParGen.xml";
        QTest::newRow("banks cannot be written")
            << "bin" << QByteArray("a file where the folder belongs")
            << "Error!!! The configuration files cannot be written: ";
    }

    void update_step_stops_when_the_banks_fail() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        Session_Fixture fixture;
        // The bin folder is removed so that the second row can put a file of that name in its
        // place.
        QDir(fixture.In_Project("bin")).removeRecursively();
        QVERIFY(Write_Test_File(fixture.In_Project(file), content));
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(fixture.state, prompt);
        bool opened = false;
        // This sets the flag only if the dialog came up, and it rejects the dialog so that a wrong
        // run cannot hang in the modal loop. When the step stops first, the timer fires after the
        // click and finds no modal widget.
        QTimer::singleShot(0, &window, [&] {
            if (QApplication::activeModalWidget() == window.Boot_Dialog()) {
                opened = true;
                window.Boot_Dialog()->reject();
            }
        });
        window.Btn_CreateBin->click();
        QVERIFY(!opened);
        QCOMPARE(prompt.errors.size(), 1);
        // QVERIFY2 prints the actual error text when the check fails.
        QVERIFY2(prompt.errors.first().contains(message), qPrintable(prompt.errors.first()));
    }
};

// QTEST_MAIN builds a QApplication, which the dialogs and the main window need.
QTEST_MAIN(Test_Boot_Dialog)
#include "test_boot_dialog.moc"
