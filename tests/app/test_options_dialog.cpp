/*
 * Drives the software options dialog through its public widgets and slots, against a session
 * started in a temporary program folder. Each test builds a Program, which writes the language
 * files, starts the session and aims the version checker at a local address. It then builds a
 * TFSoftOptions over that state, prompt and checker and calls FormShow before reading any widget,
 * since FormShow loads the check boxes, language pages and flags from the state. Changes reach the
 * session only through Btn_OK; Btn_Cancel and a later FormShow bring back what the state holds.
 * The last test opens the dialog modally from the main window and works it from a When_Modal_Shows
 * callback.
 */
#include "app/change_language.h"
#include "app/main_window.h"
#include "app/new_project_dialog.h"
#include "app/options_dialog.h"
#include "app/settings.h"
#include "app/version_check.h"
#include "support/http_test_server.h"
#include "support/modal.h"
#include "support/scripted_prompt.h"
#include "support/temp_files.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Writes a small picture of one colour, as the flag files are.
bool Write_Flag(const QString& path, QColor colour) {
    // The size and format only need to give a picture that saves as BMP; the fill makes every
    // pixel the same colour, so Flag_Colour may read any one of them.
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "BMP");
}

QRgb Flag_Colour(const QLabel* picture) {
    return picture->pixmap().toImage().pixel(0, 0);
}

// Counts the entries of L_L that are not hidden, which is how many slots the current language page
// fills.
int Visible_Slots(const app::TFSoftOptions& dialog) {
    int shown = 0;
    for (const QLabel* name : dialog.L_L)
        shown += name->isHidden() ? 0 : 1;
    return shown;
}

} // namespace

class Test_Options_Dialog : public QObject {
    Q_OBJECT

    // A program folder with the given language files and a session started in it.
    struct Program {
        QTemporaryDir dir;
        app::Session_State state;
        Scripted_Prompt prompt;
        app::Version_Checker checker;

        // The files are written before Start_Session, so the session finds them in its LANGUAGE
        // folder; each holds a single key, enough to count as a language.
        explicit Program(const QStringList& languages = {}) {
            for (const QString& name : languages)
                Write_Test_File(dir.filePath("LANGUAGE/" + name + ".lng"), "STR0 = x\n");
            app::Start_Session(state, dir.path());
            // Tests that need an answer point the checker at their own server; every other test
            // has it aimed at this local address.
            checker.Set_Server(QUrl("http://127.0.0.1:9")); // never the maker's server
        }
    };

private Q_SLOTS:
    void language_pages_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("slots");
        // Six slots make a page, so seven files give two pages (six, then one), while six files or
        // one fit on a single page.
        QTest::newRow("seven") << 7 << "Page 1 / 2" << false << true << 6;
        QTest::newRow("six") << 6 << "Page 1 / 1" << false << false << 6;
        QTest::newRow("one") << 1 << "Page 1 / 1" << false << false << 1;
        QTest::newRow("none") << 0 << "Page 1 / 0" << false << true << 0;
    }

    void language_pages() {
        QFETCH(int, files);
        QStringList names;
        for (int i = 0; i < files; ++i)
            names << QStringLiteral("Lang%1").arg(i + 1);
        Program program(names);
        // The dialog reads the state only in FormShow, so nothing is checked until that call.
        app::TFSoftOptions dialog(program.state, program.prompt, program.checker);
        dialog.FormShow();
        QTEST(dialog.L_Page_Lang->text(), "counter");
        QTEST(!dialog.Btn_Prev->isHidden(), "previous");
        QTEST(!dialog.Btn_Next->isHidden(), "next");
        QTEST(Visible_Slots(dialog), "slots");
        QCOMPARE(dialog.L_Sel_Lang->text(), QStringLiteral("Selected Language : English"));

        // Next goes no further than the last page; with no file it does nothing.
        dialog.Btn_Next->click();
        // With seven files the first click reaches page 2 and this second one must be ignored;
        // with fewer files both clicks must leave page 1 as it was.
        dialog.Btn_Next->click();
        if (files == 7) {
            QCOMPARE(dialog.L_Page_Lang->text(), QStringLiteral("Page 2 / 2"));
            QCOMPARE(Visible_Slots(dialog), 1);
            QCOMPARE(dialog.L_L[0]->text(), QStringLiteral("Lang7"));
            QVERIFY(!dialog.Btn_Prev->isHidden());
            QVERIFY(dialog.Btn_Next->isHidden());
            dialog.Btn_Prev->click();
            QCOMPARE(dialog.L_L[5]->text(), QStringLiteral("Lang6"));
        }
        // Every row must end on page 1: the seven-file row comes back through Prev, the others
        // never leave it.
        QCOMPARE(dialog.Show_Page, 1);
        QTEST(dialog.L_Page_Lang->text(), "counter");
    }

    void flag_pictures() {
        // The languages are written as English, Deutsch, Italiano, yet the checks below expect
        // Deutsch in slot 0, English in slot 1 and Italiano in slot 2.
        Program program({"English", "Deutsch", "Italiano"});
        const QString folder = program.state.Language_Folder;
        QVERIFY(Write_Flag(folder + "/English.bmp", Qt::blue));
        QVERIFY(Write_Test_File(folder + "/Italiano.bmp", "not a picture"));
        app::TFSoftOptions dialog(program.state, program.prompt, program.checker);

        // Without a default flag, a language without its own shows only its name.
        dialog.FormShow();
        QCOMPARE(dialog.L_L[0]->text(), QStringLiteral("Deutsch"));
        QVERIFY(dialog.I_L[0]->isHidden());
        QVERIFY(!dialog.L_L[0]->isHidden());
        QCOMPARE(Flag_Colour(dialog.I_L[1]), QColor(Qt::blue).rgb());
        QVERIFY(dialog.I_L[2]->isHidden()); // unreadable counts as missing

        // FormShow loads the flags again, so the default written now fills both the language with
        // no flag and the one whose flag cannot be read, while English keeps its own.
        QVERIFY(Write_Flag(folder + "/DefaultFlag.bmp", Qt::green));
        dialog.FormShow();
        QVERIFY(!dialog.I_L[0]->isHidden());
        QCOMPARE(Flag_Colour(dialog.I_L[0]), QColor(Qt::green).rgb());
        QCOMPARE(Flag_Colour(dialog.I_L[1]), QColor(Qt::blue).rgb());
        QCOMPARE(Flag_Colour(dialog.I_L[2]), QColor(Qt::green).rgb());
    }

    void check_box_rules_data() {
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("update_enabled");
        QTest::addColumn<bool>("button_enabled");
        QTest::newRow("both") << true << true << true << true;
        // A check on demand needs only the Internet, not the periodic check.
        QTest::newRow("internet only") << true << false << true << true;
        QTest::newRow("update kept while disabled") << false << true << false << false;
        QTest::newRow("neither") << false << false << false << false;
    }

    void check_box_rules() {
        QFETCH(bool, internet);
        QFETCH(bool, update);
        Program program;
        // Both options start on, so each row only has to turn off what it tests.
        program.state.Enable_Internet = true;
        program.state.Enable_Update = true;
        app::TFSoftOptions dialog(program.state, program.prompt, program.checker);
        dialog.FormShow();
        if (!internet)
            dialog.CB_En_Con->click();
        if (!update) {
            // Unlike click, setChecked does not emit clicked, so CB_En_ConClick is called directly
            // to work out the enable rules again with the update box cleared.
            dialog.CB_Update->setChecked(false);
            dialog.CB_En_ConClick();
        }
        QTEST(dialog.CB_Update->isEnabled(), "update_enabled");
        QTEST(dialog.Btn_Check_Update->isEnabled(), "button_enabled");
        QCOMPARE(dialog.CB_Update->isChecked(), update);

        // OK saves the check marks as they stand, disabled or not.
        dialog.Btn_OK->click();
        QCOMPARE(program.state.Enable_Internet, internet);
        QCOMPARE(program.state.Enable_Update, update);
    }

    void cancel_forgets_the_check_boxes() {
        // A fresh session starts with these options off, so each click below turns one on.
        Program program;
        app::TFSoftOptions dialog(program.state, program.prompt, program.checker);
        dialog.FormShow();
        dialog.CB_En_Con->click();
        dialog.CB_Soft_Set_Jump_Table->click();
        dialog.CB_DoubleClick_Auto_Size->click();
        dialog.Btn_Cancel->click();
        QVERIFY(!program.state.Enable_Internet && !program.state.Enable_Jump_Field_Tables);
        // FormShow reloads the boxes from the state, which Cancel left untouched.
        dialog.FormShow();
        QVERIFY(!dialog.CB_En_Con->isChecked());
        QVERIFY(!dialog.CB_Soft_Set_Jump_Table->isChecked());

        // After the reload, these clicks turn the two boxes from their saved off to on, and OK
        // must store both.
        dialog.CB_Soft_Set_Jump_Table->click();
        dialog.CB_DoubleClick_Auto_Size->click();
        dialog.Btn_OK->click();
        QVERIFY(program.state.Enable_Jump_Field_Tables && program.state.Double_Click_Auto_Size);
    }

    void manual_version_check() {
        Http_Test_Server server;
        // The test expects this version to count as newer than the program's and 1.002, further
        // down, not to.
        server.body = "VER. 1.003";
        Program program;
        program.state.Enable_Internet = program.state.Enable_Update = true;
        program.checker.Set_Server(server.Url());
        app::TFSoftOptions dialog(program.state, program.prompt, program.checker);
        dialog.FormShow();
        QVERIFY(dialog.LL_Check_Update->isHidden());
        // The dialog is shown on its connection tab so that the layout gives the button its real
        // size.
        dialog.show();
        dialog.PC_Options->setCurrentWidget(dialog.TS_Con_Options);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The layout is activated before each reading, so a size change caused by new button text
        // would be seen at once.
        const auto button_size = [&dialog] {
            dialog.TS_Con_Options->layout()->activate();
            return dialog.Btn_Check_Update->size();
        };
        const QSize size = button_size();

        // The window stays responsive: the button shows the check is busy until it ends.
        dialog.Btn_Check_Update->click();
        // The check runs without blocking: right after the click it is still busy, and the QTRY
        // checks below process events until the answer arrives.
        QVERIFY(dialog.Checking());
        QVERIFY(!dialog.Btn_Check_Update->isEnabled());
        QCOMPARE(dialog.Btn_Check_Update->text(), QStringLiteral("Checking..."));
        QCOMPARE(button_size(), size);
        QTRY_VERIFY(!dialog.LL_Check_Update->isHidden());
        QVERIFY(dialog.Btn_Check_Update->isEnabled());
        QCOMPARE(dialog.Btn_Check_Update->text(), QStringLiteral("Check Available Update"));
        QCOMPARE(dialog.LL_Check_Update->text(),
                 app::Link_Html(app::Download_Page_Url(),
                                "New Version Available. Click Here for more Details"));
        // The answer beside the button leaves it as it was.
        QCOMPARE(button_size(), size);

        server.body = "VER. 1.002";
        dialog.Btn_Check_Update->click();
        QTRY_VERIFY(!dialog.Checking());
        QCOMPARE(dialog.LL_Check_Update->text(), QStringLiteral("No Update Available"));
        // The answer shown follows a change of language.
        QVERIFY(Write_Test_File(program.state.Language_Folder + "/Italiano.lng",
                                "STR315 = Nessun Aggiornamento Disponibile\n"));
        // Changing the language must rewrite the answer already shown, from the new file's text
        // 315.
        app::Change_Language(program.state, "Italiano");
        QCOMPARE(dialog.LL_Check_Update->text(),
                 QStringLiteral("Nessun Aggiornamento Disponibile"));
        // Back to English, so the messages checked later are compared in English.
        app::Change_Language(program.state, "English");

        // No answer is not "no update": the check could not be made.
        server.status = 500;
        dialog.Btn_Check_Update->click();
        QTRY_VERIFY(!dialog.Checking());
        QCOMPARE(dialog.LL_Check_Update->text(),
                 QStringLiteral("The Check could not be made: no Answer from the Server"));

        // A new showing hides the last result.
        dialog.FormShow();
        QVERIFY(dialog.LL_Check_Update->isHidden());
    }

    void language_change_follows_at_once_and_ok_keeps_it() {
        Program program({"English", "Italiano"});
        // The file has CR LF line ends and must still be read. The expected texts below show the
        // dialog putting the language name into STR304 and the page numbers into STR305, at the
        // escaped character that ends each of them.
        QVERIFY(Write_Test_File(
            program.state.Language_Folder + "/Italiano.lng",
            "\xEF\xBB\xBFSTR15 = Nuova Configurazione\r\n"
            "STR100 = Crea Nuova Configurazione\r\n"
            "STR300 = Opzioni Software\r\nSTR304 = Lingua Selezionata : \xC2\xB6\r\n"
            "STR305 = Pagina \xC2\xB6\r\n"));
        // The main window shares the session and the scripted prompt, so its questions are
        // recorded in program.prompt; it gets its own checker, aimed at the local address.
        app::TFQuillonFirmWare window(program.state, program.prompt);
        window.Checker().Set_Server(QUrl("http://127.0.0.1:9"));
        // The settings file must not exist until a change is confirmed with OK.
        const QString settings = app::Settings_File(program.state);

        // No keeps everything; the question names both languages.
        When_Modal_Shows([&](QWidget* modal) {
            auto* dialog = qobject_cast<app::TFSoftOptions*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->L_L[1]->text(), QStringLiteral("Italiano"));
            // The prompt has no answers queued here, and the title staying in English shows the
            // change was refused.
            QTest::mouseClick(dialog->L_L[1], Qt::LeftButton);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Software Options"));
            // Yes: every window follows at once, the dialog stays open.
            program.prompt.answers = {true};
            // Clicking the flag picture asks the same question as clicking the name, as the two
            // recorded questions below show.
            QTest::mouseClick(dialog->I_L[1], Qt::LeftButton);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Opzioni Software"));
            QCOMPARE(dialog->L_Sel_Lang->text(), QStringLiteral("Lingua Selezionata : Italiano"));
            QCOMPARE(dialog->L_Page_Lang->text(), QStringLiteral("Pagina 1 / 1"));
            QCOMPARE(window.Btn_New->text(), QStringLiteral("Nuova Configurazione"));
            QCOMPARE(window.New_Project_Dialog()->windowTitle(),
                     QStringLiteral("Crea Nuova Configurazione"));
            dialog->Btn_Cancel->click();
        });
        // The click returns only once the modal dialog has closed, so the checks after it see what
        // Cancel left.
        window.Btn_Opz->click();
        QCOMPARE(program.prompt.questions,
                 QStringList({"Do you want to change the Language from English to Italiano?",
                              "Do you want to change the Language from English to Italiano?"}));
        // Cancel: the windows go back to the language the settings keep, which did not change.
        QCOMPARE(program.state.Language_Name, QStringLiteral("English"));
        QVERIFY(!QFileInfo::exists(settings));
        QCOMPARE(window.Btn_New->text(), QStringLiteral("New Configuration"));
        // The options dialog kept by the window must also be retranslated back to English.
        QCOMPARE(window.Options_Dialog()->windowTitle(), QStringLiteral("Software Options"));

        // Next showing starts from the saved language again; a change confirmed by OK is saved.
        When_Modal_Shows([&](QWidget* modal) {
            auto* dialog = qobject_cast<app::TFSoftOptions*>(modal);
            QCOMPARE(dialog->L_Sel_Lang->text(), QStringLiteral("Selected Language : English"));
            program.prompt.answers = {true};
            QTest::mouseClick(dialog->L_L[1], Qt::LeftButton);
            dialog->Btn_OK->click();
        });
        window.Btn_Opz->click();
        QCOMPARE(program.state.Language_Name, QStringLiteral("Italiano"));
        QVERIFY(Read_Test_File(settings).contains("<language>Italiano</language>"));
        // Saving with OK must leave the main window's update timer stopped here.
        QVERIFY(!window.Timer_Update->isActive());

        // And back to English.
        When_Modal_Shows([&](QWidget* modal) {
            auto* dialog = qobject_cast<app::TFSoftOptions*>(modal);
            program.prompt.answers = {true};
            // Slot 0 holds English, the first of the two languages on the page.
            QTest::mouseClick(dialog->L_L[0], Qt::LeftButton);
            dialog->Btn_OK->click();
        });
        window.Btn_Opz->click();
        QCOMPARE(window.Btn_New->text(), QStringLiteral("New Configuration"));
        QCOMPARE(program.state.Language_Name, QStringLiteral("English"));
    }
};

QTEST_MAIN(Test_Options_Dialog)
#include "test_options_dialog.moc"
