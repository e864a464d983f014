/*
 * Drives the main configurator window end to end on real folders. Each test starts a session in a
 * temporary program folder and builds the window with a Scripted_Prompt, which collects errors,
 * warnings and informations in lists. Each modal dialog is answered through a callback registered
 * with When_Modal_Shows before the click that opens it. Tests check texts read from settings and
 * language files, pictures, tab order and measured sizes, and the project open and create dialogs.
 * They also check the EDE and report outputs and the guards around the updater and the image lock.
 * The shared dir_ keeps its files between tests, so tests writing its settings file overwrite each
 * other's.
 */
#include "app/line_label.h"
#include "app/main_window.h"
#include "app/message_box_prompt.h"
#include "app/new_project_dialog.h"
#include "app/open_project_dialog.h"
#include "app/projects.h"
#include "app/settings.h"
#include "image/image_files.h"
#include "report/report_job.h"
#include "report/report_writer.h"
#include "support/modal.h"
#include "support/scripted_prompt.h"
#include "support/stand_in_updater.h"
#include "support/temp_files.h"
#include "update/boot_dialog.h"
#include "update/program_launcher.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

/// A session started in a program folder of its own, nothing in it yet.
struct Fresh_Session {
    // The session starts in the constructor body, after dir exists, since members are built in
    // declaration order.
    Fresh_Session() { app::Start_Session(state, dir.path()); }
    QTemporaryDir dir;
    app::Session_State state;
};

/// The main window of a fresh session, answered by a scripted prompt.
struct Fresh_Window : Fresh_Session {
    Scripted_Prompt prompt;
    // Declared after prompt, so the window gets a built prompt and is destroyed before it.
    app::TFQuillonFirmWare window{state, prompt};
};

class Test_Main_Window : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    void project_steps_need_a_project() {
        app::Session_State state;
        // The settings name a last project whose folder was never created, so the window starts
        // with no project.
        QVERIFY(Write_Test_File(dir_.filePath("Quillon.xml"),
                                "<Conf_Settings><lastproj><projectname>Gone</projectname>"
                                "</lastproj></Conf_Settings>"));
        app::Start_Session(state, dir_.path());
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(state, prompt);
        QCOMPARE(window.L_Name_Conf->text(), QStringLiteral("None Configuration Opened "));
        QCOMPARE(window.L_Name_Conf_L2->text(),
                 QStringLiteral("Use Step1 to open or create new configuration"));
        QCOMPARE(window.windowTitle(),
                 QStringLiteral("Tolmex - Configurator VX20417 - BACnet Slave / HART Master "));
        // Each of the five steps that need a project must refuse with its own error, five in all.
        for (QToolButton* step :
             {window.Btn_Prm_Gen, window.Btn_HART_Variables, window.Btn_BACnet_SetAccess,
              window.Btn_BACnet_EDE_File, window.Btn_CreateBin})
            step->click();
        QCOMPARE(prompt.errors, QStringList(5, QStringLiteral("Error! Project not Valid")));
        QCOMPARE(window.Btn_BACnet_SetAccess->text(), QStringLiteral("Set BACnet Access"));
        QCOMPARE(window.Btn_Prm_Gen->text(), QStringLiteral("Set Communication"));
        // With no project, the update link and the step label at index 6 stay hidden, while the
        // one at index 5 shows.
        QVERIFY(!window.L_Step[6]->isVisibleTo(&window));
        QVERIFY(window.L_Step[5]->isVisibleTo(&window));
        QVERIFY(!window.LL_Update->isVisibleTo(&window));

        // Closing by the close box writes the settings, the lost project's name kept.
        window.show();
        // close() on the shown window takes the close-event path the close box uses.
        window.close();
        QVERIFY(Read_Test_File(dir_.filePath("Quillon.xml")).contains("<projectname>Gone<"));
    }

    void buttons_have_one_set_of_distinct_pictures() {
        Fresh_Window fresh;
        app::TFQuillonFirmWare& window = fresh.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<QToolButton*> buttons{window.Btn_Problems,
                                          window.Btn_Data_Area,
                                          window.Btn_Check_Device,
                                          window.Btn_Info,
                                          window.Btn_Opz,
                                          window.Btn_Close,
                                          window.Btn_Report,
                                          window.Btn_New,
                                          window.Btn_Open,
                                          window.Btn_Prm_Gen,
                                          window.Btn_HART_Variables,
                                          window.Btn_BACnet_SetAccess,
                                          window.Btn_BACnet_EDE_File,
                                          window.Btn_CreateBin};
        QList<QImage> pictures;
        for (QToolButton* button : buttons) {
            // Each icon rendered at 22 × 22 must exist and differ from every picture taken before
            // it, so no two buttons share an image.
            const QImage picture = button->icon().pixmap(QSize(22, 22)).toImage();
            QVERIFY2(!picture.isNull(), qPrintable(button->objectName()));
            for (int i = 0; i < pictures.size(); ++i)
                QVERIFY2(picture != pictures[i], qPrintable(button->objectName() + " looks like " +
                                                            buttons[i]->objectName()));
            pictures << picture;
        }
        // The step buttons leave room around picture and caption.
        for (QToolButton* step : buttons.mid(7))
            QVERIFY2(step->height() >= step->iconSize().height() + 10,
                     qPrintable(step->objectName()));
    }

    // Tab goes through the buttons as the eye reads the window: the header left to right,
    // then the steps from the top.
    void tab_order_follows_the_layout() {
        Fresh_Window fresh;
        app::TFQuillonFirmWare& window = fresh.window;
        // Btn_Report sits between Btn_Check_Device and Btn_Info here, unlike its place in the
        // pictures list.
        const QList<QToolButton*> expected{window.Btn_Problems,
                                           window.Btn_Data_Area,
                                           window.Btn_Check_Device,
                                           window.Btn_Report,
                                           window.Btn_Info,
                                           window.Btn_Opz,
                                           window.Btn_Close,
                                           window.Btn_New,
                                           window.Btn_Open,
                                           window.Btn_Prm_Gen,
                                           window.Btn_HART_Variables,
                                           window.Btn_BACnet_SetAccess,
                                           window.Btn_BACnet_EDE_File,
                                           window.Btn_CreateBin};
        QList<QToolButton*> order;
        QWidget* next = window.Btn_Problems;
        do {
            if (auto* button = qobject_cast<QToolButton*>(next))
                order << button;
            next = next->nextInFocusChain();
        } while (next != window.Btn_Problems && order.size() <= expected.size());
        QCOMPARE(order, expected);
    }

    // The window's labels measure their text once per text and font: they must ask for the
    // room a plain QLabel of that text and font asks for, also after the text, the font or the
    // margins changed.
    void labels_measure_as_plain_labels() {
        Fresh_Window fresh;
        app::TFQuillonFirmWare& window = fresh.window;
        // Builds a plain QLabel with the same text, format, font, alignment and both kinds of
        // margins, and compares what both ask for.
        const auto same_room = [](QLabel* label) {
            QLabel plain(label->text());
            plain.setTextFormat(label->textFormat());
            plain.setFont(label->font());
            plain.setAlignment(label->alignment());
            plain.setContentsMargins(label->contentsMargins());
            plain.setMargin(label->margin());
            const QByteArray name = label->objectName().toUtf8();
            // The project's name gives up its width to elide: its height counts.
            if (label->objectName() == QLatin1String("L_Name_Conf_L2")) {
                QCOMPARE(label->sizeHint().height(), plain.sizeHint().height());
                return;
            }
            QVERIFY2(label->sizeHint() == plain.sizeHint(), name.constData());
            QVERIFY2(label->minimumSizeHint() == plain.minimumSizeHint(), name.constData());
        };
        QList<QLabel*> labels;
        // Rich-text labels are left out; only plain-text ones are compared.
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->textFormat() == Qt::PlainText)
                labels << label;
        QVERIFY(labels.size() >= 12);
        for (QLabel* label : labels)
            same_room(label);
        // Each change of text, font and margins is checked right after it, so a size remembered
        // from before the change shows up as a mismatch.
        for (QLabel* label : labels) {
            label->setText(label->text() + QStringLiteral(" and a longer text\non two lines"));
            same_room(label);
            QFont larger = label->font();
            // One and a half times the point size, e.g. 9 pt becomes 13.5 pt.
            larger.setPointSizeF(larger.pointSizeF() * 1.5);
            label->setFont(larger);
            same_room(label);
            label->setContentsMargins(1, 2, 3, 4);
            label->setMargin(2);
            same_room(label);
        }
    }

    // The step buttons take their room from a style of their own instead of a style sheet's
    // padding: each must ask for the size and show the pixels a button under that style sheet
    // does, in every state a user sees.
    void step_buttons_look_as_under_their_padding() {
        Fresh_Window fresh;
        app::TFQuillonFirmWare& window = fresh.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (QToolButton* step : {window.Btn_New, window.Btn_Prm_Gen, window.Btn_CreateBin}) {
            // The reference button takes its padding from a style sheet and copies icon, text,
            // style, icon size and minimum width from the step.
            QToolButton padded(&window); // on the same window: the same background
            padded.setIcon(step->icon());
            padded.setText(step->text());
            padded.setToolButtonStyle(step->toolButtonStyle());
            padded.setIconSize(step->iconSize());
            padded.setMinimumWidth(step->minimumWidth());
            padded.setStyleSheet(QStringLiteral("QToolButton { padding: 5px 10px; }"));
            const QByteArray name = step->objectName().toUtf8();
            QVERIFY2(step->sizeHint() == padded.sizeHint(), name.constData());
            // Same size before grabbing, since pixels can only match at equal dimensions.
            padded.resize(step->size());
            const auto same_pixels = [&](const char* state_name) {
                QVERIFY2(step->grab().toImage() == padded.grab().toImage(),
                         (name + ", " + state_name).constData());
            };
            same_pixels("normal");
            // The states are set directly on both buttons, setDown for a press and WA_UnderMouse
            // for hover, so no real mouse is needed.
            for (QToolButton* button : {step, &padded})
                button->setDown(true);
            same_pixels("pressed");
            for (QToolButton* button : {step, &padded}) {
                button->setDown(false);
                button->setAttribute(Qt::WA_UnderMouse);
            }
            same_pixels("under the mouse");
            for (QToolButton* button : {step, &padded}) {
                button->setAttribute(Qt::WA_UnderMouse, false);
                button->setEnabled(false);
            }
            same_pixels("disabled");
            // Only the step is enabled again; the padded button is destroyed at the end of the
            // iteration.
            step->setEnabled(true);
        }
    }

    void language_file_sets_the_texts_at_start_up() {
        app::Session_State state;
        QVERIFY(Write_Test_File(dir_.filePath("Quillon.xml"),
                                "<Conf_Settings><lastlang><language>Italiano</language></lastlang>"
                                "</Conf_Settings>"));
        // Only two strings are given: STR15 lands on Btn_New and STR4 on the fourth step label,
        // L_Step[3]. The Set BACnet Access caption, absent from the file, keeps its built-in
        // English text.
        QVERIFY(Write_Test_File(dir_.filePath("LANGUAGE/Italiano.lng"),
                                "STR15 = Nuova Configurazione\nSTR4 = Passo 4"));
        app::Start_Session(state, dir_.path());
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(state, prompt);
        QCOMPARE(window.Btn_New->text(), QStringLiteral("Nuova Configurazione"));
        QCOMPARE(window.L_Step[3]->text(), QStringLiteral("Passo 4"));
        QCOMPARE(window.Btn_BACnet_SetAccess->text(), QStringLiteral("Set BACnet Access"));
    }

    void open_list_is_sorted_and_ede_proposes_the_project_name() {
        QTemporaryDir dir;
        app::Session_State state;
        app::Start_Session(state, dir.path());
        // Names mixing case and numbers: the expected list orders them without case and by number
        // value, so "Plant 9" comes before "plant 10".
        for (const char* name : {"plant 10", "Plant 9", "alpha", "Beta"})
            QVERIFY(QDir().mkpath(state.Projects_Folder + "/" + name));
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(state, prompt);
        QStringList listed;
        When_Modal_Shows([&](QWidget* modal) {
            auto* list = modal->findChild<QListWidget*>("ListBox1");
            for (int row = 0; row < list->count(); ++row)
                listed << list->item(row)->text();
            // Row 2 of the sorted list is "Plant 9", which becomes the active project.
            list->setCurrentRow(2);
            static_cast<QDialog*>(modal)->accept();
        });
        window.Btn_Open->click();
        QCOMPARE(listed, QStringList({"alpha", "Beta", "Plant 9", "plant 10"}));
        QCOMPARE(state.Project_Name, QStringLiteral("Plant 9"));

        QString proposed;
        When_Modal_Shows([&](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            QVERIFY(chooser);
            // The chooser is only read and rejected; the proposed name is the project's name plus
            // .csv, inside the project's folder.
            proposed = chooser->selectedFiles().value(0);
            chooser->reject();
        });
        window.Btn_BACnet_EDE_File->click();
        QCOMPARE(proposed, state.Projects_Folder + "/Plant 9/Plant 9.csv");
    }

    void create_then_open_through_the_dialogs() {
        QTemporaryDir dir;
        app::Session_State state;
        app::Start_Session(state, dir.path());
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(state, prompt);

        // Enter in the name box acts as OK; an existing name keeps the dialog open.
        QVERIFY(QDir().mkpath(state.Projects_Folder + "/Taken"));
        When_Modal_Shows([&](QWidget* modal) {
            auto* name = modal->findChild<QLineEdit*>("E_New_Proj");
            // keyClicks types "Taken", an existing folder, so Return must give one error and leave
            // the dialog open. The name is then replaced and Return accepts.
            QTest::keyClicks(name, "Taken");
            QTest::keyClick(name, Qt::Key_Return);
            QVERIFY(modal->isVisible());
            name->setText("Plant A");
            QTest::keyClick(name, Qt::Key_Return);
        });
        window.Btn_New->click();
        QCOMPARE(prompt.errors,
                 QStringList("Error! Name project is not valid because directory already exists"));
        QCOMPARE(window.L_Name_Conf->text(),
                 QStringLiteral("Opened Configuration of the Converter : "));
        QCOMPARE(window.L_Name_Conf_L2->text(), QStringLiteral("Plant A"));
        // Creating the project also creates its bin folder.
        QVERIFY(QFileInfo(state.Projects_Folder + "/Plant A/bin").isDir());

        // The open list preselects the active project, whatever the case of its letters.
        state.Project_Folder = state.Projects_Folder + "/plant a";
        When_Modal_Shows([](QWidget* modal) {
            auto* list = modal->findChild<QListWidget*>("ListBox1");
            QCOMPARE(list->currentItem()->text(), QStringLiteral("Plant A"));
            static_cast<QDialog*>(modal)->accept();
        });
        window.Btn_Open->click();
        QCOMPARE(state.Project_Name, QStringLiteral("Plant A"));

        // Enter in the list opens the selected project.
        QVERIFY(QDir().mkpath(state.Projects_Folder + "/Plant B"));
        When_Modal_Shows([](QWidget* modal) {
            auto* list = modal->findChild<QListWidget*>("ListBox1");
            const QList<QListWidgetItem*> found = list->findItems("Plant B", Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            list->setCurrentItem(found.first());
            // Return in the list must close the dialog, as accept does.
            QTest::keyClick(list, Qt::Key_Return);
            QVERIFY(!modal->isVisible());
        });
        window.Btn_Open->click();
        QCOMPARE(state.Project_Name, QStringLiteral("Plant B"));

        // Cancel changes nothing.
        When_Modal_Shows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        // Rejecting leaves the project opened by Enter in place.
        window.Btn_Open->click();
        QCOMPARE(state.Project_Folder, state.Projects_Folder + "/Plant B");
    }

    void folder_named_with_a_control_character_is_not_opened() {
        QTemporaryDir dir;
        app::Session_State state;
        app::Start_Session(state, dir.path());
        // \x1b is the escape control character, which makes the name invalid for opening.
        const QString name = QStringLiteral("Plant\x1b");
        QVERIFY(QDir().mkpath(state.Projects_Folder + "/" + name + "/bin"));
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(state, prompt);
        // Accepting the dialog as it stands must end in the invalid-name error and no active
        // project.
        When_Modal_Shows([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
        window.Btn_Open->click();
        QCOMPARE(prompt.errors, QStringList("Error! Name project is not valid"));
        QVERIFY(!state.Project_Active());
        // So the settings file written at close loads again.
        window.show();
        window.close();
        app::Session_State again;
        // An empty string from Start_Session means the settings file loaded without error.
        QCOMPARE(app::Start_Session(again, dir.path()), QString());
    }

    void long_project_name_keeps_the_window_size() {
        QTemporaryDir dir;
        app::Session_State state;
        app::Start_Session(state, dir.path());
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare plain(state, prompt);
        // 200 letters plus " end", far wider than the window, yet the window's size must equal
        // that of one built with no project.
        const QString name = QString(200, u'N') + QStringLiteral(" end");
        state.Project_Name = name;
        state.Project_Folder = state.Projects_Folder + "/" + name;
        // Built after the name is set, so this second window starts with the long project.
        app::TFQuillonFirmWare window(state, prompt);
        QCOMPARE(window.size(), plain.size());
        QCOMPARE(window.L_Name_Conf_L2->text(), name);
        // The full name goes to the tooltip; the window without a project has none on that label.
        QCOMPARE(window.L_Name_Conf_L2->toolTip(), name);
        QVERIFY(plain.L_Name_Conf_L2->toolTip().isEmpty());
        QCOMPARE(plain.Btn_Info->toolTip(), QStringLiteral("Information"));
    }

    void open_with_an_empty_list_leaves_no_project() {
        QTemporaryDir dir;
        app::Session_State state;
        app::Start_Session(state, dir.path());
        // The active project points at a folder that does not exist, so the open list is empty.
        state.Project_Name = "Old";
        state.Project_Folder = state.Projects_Folder + "/Old";
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(state, prompt);
        // Accepting an empty list clears the project rather than keeping "Old", and later steps
        // refuse.
        When_Modal_Shows([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
        window.Btn_Open->click();
        QVERIFY(!state.Project_Active());
        QCOMPARE(window.L_Name_Conf->text(), QStringLiteral("None Configuration Opened "));
        window.Btn_Prm_Gen->click();
        QCOMPARE(prompt.errors, QStringList("Error! Project not Valid"));
    }

    // The file type chosen in the save dialog gives the layout and the encoding.
    void ede_step_takes_the_chosen_file_type_data() {
        QTest::addColumn<int>("file_type"); // the caption's string id
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("companions");
        // The file type is picked by its filter caption, looked up by string id. The name column
        // shows ü as the single byte 0xFC in the single-byte rows and as 0xC3 0xBC in UTF-8.
        QTest::newRow("compact") << 1366 << QByteArray("PROJECT_NAME; Tolmex--Plant;")
                                 << QByteArray("K\xfc"
                                               "che")
                                 << false;
        QTest::newRow("full, UTF-8") << 1367 << QByteArray("#Engineering-Data-Exchange")
                                     << QByteArray("K\xc3\xbc"
                                                   "che")
                                     << true;
        QTest::newRow("full, Windows code page") << 1998 << QByteArray("#Engineering-Data-Exchange")
                                                 << QByteArray("K\xfc"
                                                               "che")
                                                 << true;
    }

    void ede_step_takes_the_chosen_file_type() {
        QFETCH(int, file_type);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, name);
        QFETCH(bool, companions);
        QTemporaryDir dir;
        app::Session_State state;
        app::Start_Session(state, dir.path());
        // Create_Project returns 0 for the new project. The ParGen and BACnet slave files it names
        // are then filled by hand.
        QCOMPARE(app::Create_Project(state, "Plant"), 0);
        QVERIFY(Write_Test_File(state.ParGen_File,
                                "<Par_Gen><BACnet_DEV_IDE>4</BACnet_DEV_IDE>"
                                "<BACnet_NAME_STA>plant</BACnet_NAME_STA></Par_Gen>"));
        // The mnemonic is stored as UTF-8 in the project file; only the output's encoding differs
        // by file type.
        QVERIFY(Write_Test_File(
            state.BACnet_Slave_File,
            "<BACnet_to_Modbus><BACnet_in_Read><row Data_Type=\"Analog Input\" Eng_Unit=\"62\" "
            "Mnemonic=\"K\xc3\xbc"
            "che\"/></BACnet_in_Read><BACnet_in_Write/></BACnet_to_Modbus>"));
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(state, prompt);
        const QString output = dir.filePath("objects.csv");
        When_Modal_Shows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            dialog->selectNameFilter(state.Text(file_type));
            dialog->selectFile(output);
            static_cast<QDialog*>(dialog)->accept();
        });
        window.Btn_BACnet_EDE_File->click();
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(u'\n')));
        // The user is told where the file went.
        QCOMPARE(prompt.informations,
                 QStringList("The EDE file was written to " + QDir::toNativeSeparators(output)));
        const QByteArray written = Read_Test_File(output);
        QVERIFY2(written.startsWith(start), written.constData());
        QVERIFY(written.contains(";" + name + ";"));
        // Only the full layouts write companion files such as objects_Units.csv next to the
        // output.
        QCOMPARE(QFileInfo::exists(dir.filePath("objects_Units.csv")), companions);
    }

    // "Report" proposes "<project> report.pdf" in the project folder and writes the file the
    // user chose, in the form of its name or filter.
    void report_is_written_where_the_user_chooses() {
        QTemporaryDir dir;
        app::Session_State state;
        app::Start_Session(state, dir.path());
        QCOMPARE(app::Create_Project(state, "Plant"), 0);
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(state, prompt);
        const QString output = dir.filePath("commissioning");
        QString proposed;
        When_Modal_Shows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            proposed = dialog->selectedFiles().value(0);
            // String 2293 selects the filter under which a name without extension gets .html
            // appended, as the checks below show.
            dialog->selectNameFilter(state.Text(2293));
            dialog->selectFile(output);
            static_cast<QDialog*>(dialog)->accept();
        });
        window.Btn_Report->click();
        // Written on a thread of its own: the user is told once the file is there.
        QTRY_VERIFY_WITH_TIMEOUT(!window.Running_Report(), 60000);
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(u'\n')));
        // The proposed path is checked for name and folder separately; the file actually written
        // follows the user's choice.
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("Plant report.pdf"));
        QCOMPARE(QFileInfo(proposed).absolutePath(),
                 QFileInfo(state.Project_Folder).absoluteFilePath());
        QVERIFY(Read_Test_File(output + ".html").startsWith("<!DOCTYPE html>"));
        QCOMPARE(prompt.informations, QStringList("The report was written to " +
                                                  QDir::toNativeSeparators(output + ".html")));
    }

    // A PDF is written while the window stays live: the progress bar comes up (at once here,
    // after a second for the user), counts the pages and goes when the file is written; a
    // second report is not started meanwhile.
    void report_shows_its_progress_and_keeps_the_window_live() {
        QTemporaryDir dir;
        app::Session_State state;
        app::Start_Session(state, dir.path());
        QCOMPARE(app::Create_Project(state, "Plant"), 0);
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(state, prompt);
        window.Report_Progress_Delay_Ms = 0;
        const QString pdf = dir.filePath("plant.pdf");
        window.Start_Report({pdf, false});
        report::Report_Job* job = window.Running_Report();
        QVERIFY(job);
        QSignalSpy pages(job, &report::Report_Job::Progress);
        // A second start while a job runs is ignored: the same job remains and second.pdf is never
        // written.
        window.Start_Report({dir.filePath("second.pdf"), false});
        QCOMPARE(window.Running_Report(), job);
        const QPointer<QDialog> progress = window.findChild<QDialog*>("Report_Progress");
        QVERIFY(progress);
        // Up on the event loop's first pass, long before the report is written.
        QTRY_VERIFY(progress && progress->isVisible());
        // The job must be gone before its signals are counted.
        QTRY_VERIFY_WITH_TIMEOUT(!window.Running_Report(), 60000);
        QVERIFY(!pages.isEmpty());
        // Each Progress signal carries the page done and the page count. The number of signals
        // equals the page count, and the last one reports the final page.
        const int count = pages.last().at(1).toInt();
        QCOMPARE(pages.size(), count);
        QCOMPARE(pages.last().at(0).toInt(), count);
        QVERIFY(Read_Test_File(pdf).startsWith("%PDF"));
        QVERIFY(!QFileInfo::exists(dir.filePath("second.pdf")));
        QCOMPARE(prompt.informations,
                 QStringList("The report was written to " + QDir::toNativeSeparators(pdf)));
        // The QPointer turns null once the progress window is deleted after the report ends.
        QTRY_VERIFY(!progress);
    }

    void no_update_while_an_earlier_updater_runs() {
        QTemporaryDir dir;
        app::Session_State state;
        app::Start_Session(state, dir.path());
        QCOMPARE(app::Create_Project(state, "Plant"), 0);
        // An updater that outlived its bound may still be reading the banks it was given.
        const QString updater = dir.filePath("Ethernet_Update.exe");
        QVERIFY(Write_Stand_In_Updater(dir.path(), "sleep 2"));
        update::Program_Launcher launcher;
        launcher.Set_Bound_Ms(50);
        QSignalSpy finished(&launcher, &update::Program_Launcher::Finished);
        launcher.Start_Program(updater, {}, 1);
        QVERIFY(finished.wait(10000));

        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(state, prompt);
        // The step must warn once and write no bank files while a program is left running.
        window.Btn_CreateBin->click();
        QCOMPARE(prompt.warnings.size(), 1);
        QVERIFY2(prompt.warnings.first().startsWith("The previous update program is still running"),
                 qPrintable(prompt.warnings.first()));
        QVERIFY(!QFileInfo::exists(state.Project_Folder + "/bin/bank1.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(update::Program_Launcher::Programs_Left_Running(), 0, 15000);
    }

    void update_step_and_image_lock() {
        QTemporaryDir dir;
        app::Session_State state;
        app::Start_Session(state, dir.path());
        QCOMPARE(app::Create_Project(state, "Plant"), 0);
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(state, prompt);

        // Another compile or update holds the image: the step says so at once, without
        // waiting for it with the window frozen, and opens nothing.
        {
            QString error;
            // The lock is held in this block only; leaving the block releases it for the next
            // part.
            const auto other =
                image::Image_Lock::Take(state.Project_Folder, 0, state.String_Table, error);
            QVERIFY(other);
            window.Btn_CreateBin->click();
            QCOMPARE(prompt.errors.size(), 1);
            QVERIFY2(prompt.errors.first().contains("in use by another compile or update"),
                     qPrintable(prompt.errors.first()));
            QVERIFY(!QFileInfo::exists(state.Project_Folder + "/bin/bank1.bin"));
        }

        // While the update dialog is open, the pair it sends stays locked.
        bool locked_while_open = false;
        // A zero timer fires inside the update dialog's modal loop, since the click does not
        // return while the dialog is open. There it tries the lock and presses Cancel.
        QTimer::singleShot(0, &window, [&] {
            QString error;
            locked_while_open =
                !image::Image_Lock::Take(state.Project_Folder, 0, state.String_Table, error);
            window.Boot_Dialog()->Btn_Cancel->click();
        });
        window.Btn_CreateBin->click();
        QVERIFY(locked_while_open);
        // Cancelling adds no error beyond the one from the first part.
        QCOMPARE(prompt.errors.size(), 1);
        QString error;
        // Once the dialog is closed, the lock can be taken again.
        QVERIFY(image::Image_Lock::Take(state.Project_Folder, 0, state.String_Table, error));
    }
};

QTEST_MAIN(Test_Main_Window)
#include "test_main_window.moc"
