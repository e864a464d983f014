/*
 * Tests the start of a session and the saving of settings, each in a fresh temporary directory
 * used as the program folder. Start_Session reads the settings file from that folder and returns a
 * warning text, empty when it read cleanly; Save_Setting writes the file back and returns an error
 * text, empty on success. Settings_Xml builds a settings document around chosen flag elements and
 * an ip element, so each row varies only what it tests. Most tests start a second session on the
 * same folder to show what a save leaves for the next start.
 */
#include "app/settings.h"
#include "support/temp_files.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

// ip is the whole ipaddress element, not its value: an empty string drops the element, while an
// element with no text keeps it present and empty; flags goes inside lastinternet as given.
QByteArray Settings_Xml(const QByteArray& flags,
                        const QByteArray& ip = "<ipaddress>10.0.0.9</ipaddress>") {
    return "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj>"
           "<lastipadd>" +
           ip +
           "</lastipadd><lastlang><language>English</language></lastlang>"
           "<lastinternet>" +
           flags + "</lastinternet></Conf_Settings>";
}

} // namespace

class Test_Settings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void first_start_creates_folders_and_writes_defaults() {
        QTemporaryDir dir;
        app::Session_State state;
        // A folder with no settings file is a first start: the three folders are made, no warning
        // comes back, and no project opens.
        QCOMPARE(app::Start_Session(state, dir.path()), QString());
        for (const char* folder : {"MASTER", "PROJECTS", "LANGUAGE"})
            QVERIFY(QFileInfo(dir.filePath(folder)).isDir());
        // Starting a session alone writes no settings file; only the save below does.
        QVERIFY(!QFileInfo::exists(dir.filePath("Quillon.xml")));
        QVERIFY(!state.Project_Active());
        QCOMPARE(state.SW_Code, QStringLiteral("VX20417"));
        QCOMPARE(state.Window_Caption,
                 QStringLiteral("Tolmex - Configurator VX20417 - BACnet Slave / HART Master "));

        QCOMPARE(app::Save_Setting(state), QString());
        app::Session_State again;
        app::Start_Session(again, dir.path());
        QCOMPARE(again.Project_Name, QString());
        QCOMPARE(again.Last_IP_Address, QStringLiteral("192.168.2.205"));
        QCOMPARE(again.Language_Name, QStringLiteral("English"));
        const QByteArray saved = Read_Test_File(dir.filePath("Quillon.xml"));
        QVERIFY(saved.startsWith("<Conf_Settings>"));
        // Each flag is written once, as 0 when off.
        QCOMPARE(saved.count("<enable_internet>0<"), 1);
        QCOMPARE(saved.count("<Double_Click_Auto_Size>0<"), 1);
    }

    // Every close saves the settings: unchanged, the file is not written again (its time stays);
    // changed, it is.
    void an_unchanged_save_leaves_the_file_alone() {
        QTemporaryDir dir;
        app::Session_State state;
        app::Start_Session(state, dir.path());
        QCOMPARE(app::Save_Setting(state), QString());
        // The path the save writes to, taken from the session so the test does not assume the file
        // name.
        const QString path = app::Settings_File(state);
        // A fixed old time in UTC: after a save that skips writing, the modification time must
        // still equal it exactly.
        const QDateTime long_ago(QDate(2001, 2, 3), QTime(4, 5, 6), QTimeZone::utc());
        // setFileTime needs an open file, hence ReadWrite; QVERIFY inside the lambda returns only
        // from the lambda, so a failure there is recorded and the test goes on.
        const auto set_long_ago = [&] {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(long_ago, QFileDevice::FileModificationTime));
        };
        set_long_ago();

        // Same state, same content: the file is left as it is, so its time stays the old one.
        QCOMPARE(app::Save_Setting(state), QString());
        QCOMPARE(QFileInfo(path).lastModified(), long_ago);

        // A changed address makes the content differ, so this save writes and the time moves.
        state.Last_IP_Address = QStringLiteral("10.1.2.3");
        QCOMPARE(app::Save_Setting(state), QString());
        QVERIFY(QFileInfo(path).lastModified() != long_ago);
        QVERIFY(Read_Test_File(path).contains("<ipaddress>10.1.2.3</ipaddress>"));

        // A file that differs, even only in its length, is written whole again.
        set_long_ago();
        // Guards against an empty or tiny file, where the appended blank would prove little.
        QVERIFY(Read_Test_File(path).size() > 10);
        Write_Test_File(path, Read_Test_File(path) + " ");
        QCOMPARE(app::Save_Setting(state), QString());
        // The blank is gone, so the save rewrote the file whole rather than keeping the extra
        // byte.
        QVERIFY(!Read_Test_File(path).endsWith(' '));
    }

    void flags_and_values_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<QString>("ip");
        QTest::newRow("all on")
            << Settings_Xml("<enable_internet>1</enable_internet><enable_update>1</enable_update>"
                            "<enable_jump_field_tables>1</enable_jump_field_tables>"
                            "<Double_Click_Auto_Size>1</Double_Click_Auto_Size>")
            << QList<bool>{true, true, true, true} << "10.0.0.9";
        // The text true and 1 with a leading blank both read as false, and the absent
        // Double_Click_Auto_Size element gives false too.
        QTest::newRow("only exactly 1 is true")
            << Settings_Xml(
                   "<enable_internet>true</enable_internet><enable_update> 1</enable_update>"
                   "<enable_jump_field_tables>1</enable_jump_field_tables>")
            << QList<bool>{false, false, true, false} << "10.0.0.9";
        // One missing element reads as false while the others in the same block keep their values.
        QTest::newRow("missing enable_update only")
            << Settings_Xml("<enable_internet>1</enable_internet>"
                            "<enable_jump_field_tables>1</enable_jump_field_tables>"
                            "<Double_Click_Auto_Size>1</Double_Click_Auto_Size>")
            << QList<bool>{true, false, true, true} << "10.0.0.9";
        // An ipaddress element that is present but empty stays empty; only the row below, with no
        // element at all, gets the default address.
        QTest::newRow("empty ipaddress stays empty")
            << Settings_Xml("", "<ipaddress></ipaddress>")
            << QList<bool>{false, false, false, false} << "";
        QTest::newRow("missing ipaddress takes default")
            << Settings_Xml("", "") << QList<bool>{false, false, false, false} << "192.168.2.205";
    }

    void flags_and_values() {
        QFETCH(QByteArray, xml);
        QFETCH(QList<bool>, flags);
        QFETCH(QString, ip);
        QTemporaryDir dir;
        QVERIFY(Write_Test_File(dir.filePath("Quillon.xml"), xml));
        app::Session_State state;
        QCOMPARE(app::Start_Session(state, dir.path()), QString());
        // The four flags are compared in one list, in the order of the flags column.
        QCOMPARE((QList<bool>{state.Enable_Internet, state.Enable_Update,
                              state.Enable_Jump_Field_Tables, state.Double_Click_Auto_Size}),
                 flags);
        QCOMPARE(state.Last_IP_Address, ip);
    }

    void last_project_reopened_only_when_its_folder_exists() {
        QTemporaryDir dir;
        QVERIFY(Write_Test_File(dir.filePath("Quillon.xml"), Settings_Xml("")));
        app::Session_State state;
        // The settings name Plant A but its folder does not exist: the name is kept though no
        // project opens, and the save writes it back unchanged.
        app::Start_Session(state, dir.path());
        QVERIFY(!state.Project_Active());
        QCOMPARE(state.Project_Name, QStringLiteral("Plant A"));
        QCOMPARE(app::Save_Setting(state), QString());
        QVERIFY(Read_Test_File(dir.filePath("Quillon.xml")).contains("<projectname>Plant A<"));

        QVERIFY(QDir().mkpath(dir.filePath("PROJECTS/Plant A")));
        // Once the folder exists, a new start on the same state opens it, and the project's file
        // paths sit under its folder.
        app::Start_Session(state, dir.path());
        QCOMPARE(state.Project_Folder, QDir(dir.filePath("PROJECTS")).filePath("Plant A"));
        QCOMPARE(state.BACnet_Slave_File,
                 state.Project_Folder + QStringLiteral("/BACnet_Slave.xml"));
    }

    // Each name would lead out of PROJECTS; the test makes PROJECTS/a and x so that some of these
    // paths point at real folders.
    void project_names_that_leave_projects_are_no_last_project_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("parent folders") << QByteArray("../../x");
        QTest::newRow("absolute path") << QByteArray("/tmp");
        QTest::newRow("parent") << QByteArray("..");
        QTest::newRow("backslash") << QByteArray("a\\..\\..\\x");
    }

    void project_names_that_leave_projects_are_no_last_project() {
        QFETCH(QByteArray, name);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("PROJECTS/a")));
        QVERIFY(QDir().mkpath(dir.filePath("x")));
        QVERIFY(Write_Test_File(dir.filePath("Quillon.xml"),
                                "<Conf_Settings><lastproj><projectname>" + name +
                                    "</projectname></lastproj></Conf_Settings>"));
        app::Session_State state;
        QCOMPARE(app::Start_Session(state, dir.path()), QString());
        // Such a name is dropped whole, unlike a missing folder's name, which is kept.
        QCOMPARE(state.Project_Name, QString());
        QVERIFY(!state.Project_Active());
    }

    // The file declares ISO-8859-1, so the byte E4 reads as ä; the folder exists, so the project
    // opens, and after a save the next session reads the same name back.
    void latin1_project_name_survives_the_next_close() {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("PROJECTS/Pl\u00E4nt")));
        QVERIFY(Write_Test_File(dir.filePath("Quillon.xml"),
                                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Conf_Settings>"
                                "<lastproj><projectname>Pl\xE4nt</projectname></lastproj>"
                                "</Conf_Settings>"));
        app::Session_State state;
        QCOMPARE(app::Start_Session(state, dir.path()), QString());
        QCOMPARE(state.Project_Name, QStringLiteral("Pl\u00E4nt"));
        QVERIFY(state.Project_Active());
        QCOMPARE(app::Save_Setting(state), QString());
        app::Session_State again;
        QCOMPARE(app::Start_Session(again, dir.path()), QString());
        QCOMPARE(again.Project_Name, QStringLiteral("Pl\u00E4nt"));
    }

    void undeclared_latin1_is_refused_and_kept() {
        QTemporaryDir dir;
        const QByteArray latin1 =
            "<Conf_Settings><lastproj><projectname>Pl\xE4nt</projectname></lastproj>"
            "</Conf_Settings>";
        QVERIFY(Write_Test_File(dir.filePath("Quillon.xml"), latin1));
        app::Session_State state;
        const QString warning = app::Start_Session(state, dir.path());
        QVERIFY2(warning.contains("line 1, column 41"), qPrintable(warning));
        QCOMPARE(app::Save_Setting(state), QString());
        // After the save, the .bak file beside the settings file holds the refused bytes
        // unchanged.
        QCOMPARE(Read_Test_File(dir.filePath("Quillon.xml.bak")), latin1);
    }

    void unreadable_settings_use_defaults_and_are_kept() {
        QTemporaryDir dir;
        const QByteArray broken = "<Conf_Settings><lastproj>";
        QVERIFY(Write_Test_File(dir.filePath("Quillon.xml"), broken));
        // A language file whose one entry gives the text the warning must start with.
        QVERIFY(Write_Test_File(dir.filePath("LANGUAGE/English.lng"), "STR60 = Settings lost"));
        app::Session_State state;
        const QString warning = app::Start_Session(state, dir.path());
        // The warning reads in the language just loaded.
        QVERIFY(warning.startsWith("Settings lost\n"));
        QVERIFY(warning.contains("Quillon.xml"));
        // Nothing in the broken document was used, so the defaults stand.
        QCOMPARE(state.Last_IP_Address, QStringLiteral("192.168.2.205"));
        QCOMPARE(app::Save_Setting(state), QString());
        // The save keeps the broken bytes in the .bak file and writes a new settings file.
        QCOMPARE(Read_Test_File(dir.filePath("Quillon.xml.bak")), broken);
        QVERIFY(Read_Test_File(dir.filePath("Quillon.xml")).startsWith("<Conf_Settings>"));
    }
};

QTEST_GUILESS_MAIN(Test_Settings)
#include "test_settings.moc"
