/*
 * Checks how the program decides where its folders are: beside the executable when that folder is
 * portable and writable, or in a per-user data folder when the folder is read-only or lies in a
 * packaged usr/bin and usr/share/quillon layout. Resolve_Program_Folders takes the executable
 * folder and a Folder_Probe, a data folder plus a writability test, which the tests replace with a
 * fixed answer. Make_Program_Folders then creates the folders and, for a per-user layout, copies
 * the demo plant once. Start_Session ties this together, reading the shipped language files and
 * the user's settings from the resolved folders.
 */
#include "app/program_folders.h"
#include "app/settings.h"
#include "support/temp_files.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// An installation as the package lays it out: usr/bin beside usr/share/quillon.
QString Make_Installation(const QTemporaryDir& root) {
    const QString share = root.filePath("usr/share/quillon");
    Write_Test_File(share + "/LANGUAGE/Italiano.lng", "STR13 = Opzioni\n");
    Write_Test_File(share + "/LANGUAGE/English.lng", "STR13 = Options\n");
    Write_Test_File(share + "/MASTER/README.txt", "images\n");
    Write_Test_File(share + "/examples/Demo Plant/ParGen.xml", "<ParGen/>");
    // Only the owner may read the shipped file, so the copy test can check that the user's copy
    // becomes writable.
    QFile::setPermissions(share + "/examples/Demo Plant/ParGen.xml", QFileDevice::ReadOwner);
    QDir().mkpath(root.filePath("usr/bin"));
    // The bin folder is what the program would see as its executable folder.
    return root.filePath("usr/bin");
}

app::Folder_Probe Probe(const QTemporaryDir& home, bool writable) {
    // The fixed answer lets a test act out a read-only folder without needing one.
    return {home.filePath("data"), [writable](const QString&) { return writable; }};
}

} // namespace

class Test_Program_Folders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void portable_folder_keeps_everything_beside_the_program() {
        QTemporaryDir exe, home;
        const app::Program_Folders folders =
            app::Resolve_Program_Folders(exe.path(), Probe(home, true));
        QVERIFY(!folders.Per_User);
        QCOMPARE(folders.Program_Folder, exe.path());
        QCOMPARE(folders.Master_Folder, exe.filePath("MASTER"));
        QCOMPARE(folders.Projects_Folder, exe.filePath("PROJECTS"));
        QCOMPARE(folders.Language_Folder, exe.filePath("LANGUAGE"));
        QCOMPARE(folders.Shipped_Language_Folder, folders.Language_Folder);
        app::Make_Program_Folders(folders);
        for (const char* name : {"MASTER", "PROJECTS", "LANGUAGE"})
            QVERIFY(QFileInfo(exe.filePath(name)).isDir());
        // A portable layout must not create anything in the per-user data folder.
        QVERIFY(!QFileInfo::exists(home.filePath("data")));
    }

    void real_probe_finds_a_writable_folder_writable() {
        QTemporaryDir exe;
        QVERIFY(!app::Resolve_Program_Folders(exe.path()).Per_User);
        // The real writability probe must leave no file behind, hidden ones included.
        QCOMPARE(QDir(exe.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void read_only_folder_gives_a_per_user_folder() {
        QTemporaryDir exe, home;
        const app::Program_Folders folders =
            app::Resolve_Program_Folders(exe.path(), Probe(home, false));
        QVERIFY(folders.Per_User);
        QCOMPARE(folders.Program_Folder, home.filePath("data/quillon"));
        QCOMPARE(folders.Projects_Folder, home.filePath("data/quillon/PROJECTS"));
        QCOMPARE(folders.Language_Folder, home.filePath("data/quillon/LANGUAGE"));
        // A per-user layout still reads pictures and shipped languages from beside the executable.
        QCOMPARE(folders.Master_Folder, exe.filePath("MASTER"));
        QCOMPARE(folders.Shipped_Language_Folder, exe.filePath("LANGUAGE"));
        app::Make_Program_Folders(folders);
        QVERIFY(QFileInfo(folders.Projects_Folder).isDir());
        QVERIFY(QFileInfo(folders.Language_Folder).isDir());
        QVERIFY(!QFileInfo::exists(exe.filePath("PROJECTS")));
    }

    // Root may write anywhere: an installation is recognised by its layout, not by permissions.
    void installation_is_never_written_to() {
        QTemporaryDir root, home;
        const QString bin = Make_Installation(root);
        // The probe answers writable, yet the layout alone makes the folders per-user.
        const app::Program_Folders folders = app::Resolve_Program_Folders(bin, Probe(home, true));
        QVERIFY(folders.Per_User);
        QCOMPARE(folders.Master_Folder, root.filePath("usr/share/quillon/MASTER"));
        QCOMPARE(folders.Shipped_Language_Folder, root.filePath("usr/share/quillon/LANGUAGE"));
        QCOMPARE(folders.Program_Folder, home.filePath("data/quillon"));
    }

    void first_start_copies_the_demo_plant_once() {
        QTemporaryDir root, home;
        const app::Program_Folders folders =
            app::Resolve_Program_Folders(Make_Installation(root), Probe(home, true));
        app::Make_Program_Folders(folders);
        const QString demo = folders.Projects_Folder + "/Demo Plant";
        QCOMPARE(Read_Test_File(demo + "/ParGen.xml"), QByteArray("<ParGen/>"));
        QVERIFY(QFileInfo(demo + "/bin").isDir());
        // The user's copy can be saved, though the installed file is read-only.
        QVERIFY(QFileInfo(demo + "/ParGen.xml").permissions() & QFileDevice::WriteOwner);

        // Once the copy is removed, a later start must not copy the demo plant again.
        QVERIFY(QDir(demo).removeRecursively());
        app::Make_Program_Folders(folders);
        QVERIFY(!QFileInfo::exists(demo));
    }

    void platform_data_folder_follows_xdg_data_home() {
        QTemporaryDir root, data;
        // The variable is restored right after resolving, so the other tests see it as before;
        // with no probe given, the platform data folder is used.
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        const app::Program_Folders folders = app::Resolve_Program_Folders(Make_Installation(root));
        qputenv("XDG_DATA_HOME", saved);
        QCOMPARE(folders.Program_Folder, data.filePath("quillon"));
    }

    void installed_session_reads_shipped_texts_and_writes_per_user_settings() {
        QTemporaryDir root, home;
        const QString bin = Make_Installation(root);
        app::Session_State state;
        QVERIFY(Write_Test_File(home.filePath("data/quillon/Quillon.xml"),
                                "<Conf_Settings><lastlang><language>Italiano</language>"
                                "</lastlang></Conf_Settings>"));
        // Start_Session and Save_Setting return an empty string on success.
        QCOMPARE(app::Start_Session(state, bin, Probe(home, true)), QString());
        QVERIFY(state.Per_User_Folder);
        QCOMPARE(state.Exe_Folder, home.filePath("data/quillon"));
        QCOMPARE(state.Language_Name, QStringLiteral("Italiano"));
        QCOMPARE(state.Text(13), QStringLiteral("Opzioni"));
        QCOMPARE(app::Save_Setting(state), QString());
        QVERIFY(Read_Test_File(home.filePath("data/quillon/Quillon.xml")).contains("Italiano"));
        // Settings are written only to the per-user folder, never beside the executable.
        QVERIFY(!QFileInfo::exists(bin + "/Quillon.xml"));

        // The user's own file of the same name wins over the shipped one.
        QVERIFY(Write_Test_File(home.filePath("data/quillon/LANGUAGE/Italiano.lng"),
                                "STR13 = Le mie opzioni\n"));
        app::Session_State again;
        // A new session reads the user's language file in place of the shipped one of the same
        // name.
        app::Start_Session(again, bin, Probe(home, true));
        QCOMPARE(again.Text(13), QStringLiteral("Le mie opzioni"));
    }
};

QTEST_GUILESS_MAIN(Test_Program_Folders)
#include "test_program_folders.moc"
