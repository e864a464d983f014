/*
 * Checks project creation, name search, sorting and listing against a projects folder inside a
 * temporary directory. init runs before each test: it points the session's folders into that
 * directory, empties and remakes the projects folder, and opens the empty project so that no
 * project is active at the start. create takes its rows from create_data, where message is the
 * number Create_Project must return, 0 meaning the project was made. The sort and search tests
 * work on string lists alone and touch no folders.
 */
#include "app/projects.h"
#include "app/settings.h"

#include <QTemporaryDir>
#include <QTest>

class Test_Projects : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Shared by every test of this object; init resets its folders and open project before each
    // one, so a project made by one test does not carry into the next.
    app::Session_State state_;

private Q_SLOTS:
    void init() {
        QVERIFY(dir_.isValid());
        app::Init_Folders(state_, dir_.path());
        // dir_ lives as long as the test object and keeps one path, so removing and remaking the
        // folder is what clears the projects left by an earlier test.
        QDir(state_.Projects_Folder).removeRecursively();
        QDir().mkdir(state_.Projects_Folder);
        // An empty name closes any project the test before opened, as
        // open_empty_name_leaves_no_project checks.
        app::Open_Chosen_Project(state_, {});
    }

    void create_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("message");
        QTest::newRow("plain") << "Plant A" << 0;
        // 107 is expected for the empty name, 106 for a folder that already exists, and 105 for
        // each refused name below.
        QTest::newRow("empty") << "" << 107;
        QTest::newRow("exists") << "Existing" << 106;
        // Names with a separator, dot names and a path upward would not stay one entry directly
        // under the projects folder; names made only of blanks are refused as well.
        QTest::newRow("slash") << "Outer/Inner" << 105;
        QTest::newRow("backslash") << "Outer\\Inner" << 105;
        QTest::newRow("dot") << "." << 105;
        QTest::newRow("dot dot") << ".." << 105;
        QTest::newRow("escape") << "../Elsewhere" << 105;
        QTest::newRow("one blank") << " " << 105;
        QTest::newRow("blanks and a tab") << "  \t " << 105;
        // Blanks around a name are accepted, and the checks below look for the folder under the
        // name as given, blanks included.
        QTest::newRow("blanks around a name") << " Plant B " << 0;
        // The settings file and the update script could not keep these names.
        QTest::newRow("escape character") << "Plant\x1b[31m" << 105;
        QTest::newRow("start of heading") << "Plant\x01" << 105;
        QTest::newRow("form feed") << "Plant\x0c" << 105;
        QTest::newRow("next line (C1)") << QString("Plant") + QChar(0x85) << 105;
        QTest::newRow("U+FFFF") << QString("Plant") + QChar(0xFFFF) << 105;
        // Letters outside ASCII pass, so the refusals above come from the control and noncharacter
        // codes, not from non-ASCII text.
        QTest::newRow("accented letters are fine") << "\u00C9cole \u00E0 Z\u00FCrich" << 0;
    }

    void create() {
        QFETCH(QString, name);
        QFETCH(int, message);
        // Made for every row: Existing/keep lets a refused create show that an existing project is
        // left intact, and Outer lets the separator rows show that no nested folder appeared.
        QVERIFY(QDir().mkpath(state_.Projects_Folder + "/Existing/keep"));
        QVERIFY(QDir().mkpath(state_.Projects_Folder + "/Outer"));
        QCOMPARE(app::Create_Project(state_, name), message);
        if (message == 0) {
            QVERIFY(QFileInfo(state_.Projects_Folder + "/" + name + "/bin").isDir());
            QCOMPARE(state_.Project_Name, name);
            QVERIFY(state_.Project_Active());
            // On success the parameter file path follows the new project's folder.
            QCOMPARE(state_.ParGen_File, state_.Project_Folder + "/ParGen.xml");
        } else {
            QVERIFY(!state_.Project_Active());
            QVERIFY(QFileInfo(state_.Projects_Folder + "/Existing/keep").isDir());
            QVERIFY(!QFileInfo::exists(state_.Projects_Folder + "/Outer/Inner"));
            // Elsewhere would land beside the projects folder, in the temporary directory's root,
            // if the ../Elsewhere row got out.
            QVERIFY(!QFileInfo::exists(dir_.filePath("Elsewhere")));
            // Only Existing and Outer remain, so a refused name leaves no new folder of any
            // spelling.
            QCOMPARE(app::Load_Existing_Configuration(state_.Projects_Folder).size(), 2);
        }
    }

    void search_ignores_case_of_a_to_z_only() {
        const QStringList names{"Zeta", "Plant A", "\u00C9cole"};
        // The result is the index in the list, 1 here for either case; the accented É row gives -1
        // because only A to Z fold, and the empty name matches nothing.
        QCOMPARE(app::Search_Open_Conf(names, "plant a"), 1);
        QCOMPARE(app::Search_Open_Conf(names, "PLANT A"), 1);
        QCOMPARE(app::Search_Open_Conf(names, "\u00E9cole"), -1);
        QCOMPARE(app::Search_Open_Conf(names, ""), -1);
    }

    void names_sort_for_the_user_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("case ignored") << QStringList{"beta", "Alpha", "Gamma", "alpine"}
                                      << QStringList{"Alpha", "alpine", "beta", "Gamma"};
        // Digit runs compare by value, so 9 comes before 10, and the lower-case plant takes its
        // place by number.
        QTest::newRow("numbers by value")
            << QStringList{"Plant 10", "Plant 9", "plant 2", "Plant 1"}
            << QStringList{"Plant 1", "plant 2", "Plant 9", "Plant 10"};
        QTest::newRow("digits inside names")
            << QStringList{"Line10-B", "Line2-B", "Line2-a", "Line"}
            << QStringList{"Line", "Line2-a", "Line2-B", "Line10-B"};
        // Accented letters sort with their base letter: étage before nord, and Ölwerk after
        // Oberwerk as if it began with O.
        QTest::newRow("accented letters among their base letters")
            << QStringList{"Zulauf", QStringLiteral("\u00d6lwerk"), "Pumpe", "Oberwerk",
                           "nord",   QStringLiteral("\u00e9tage")}
            << QStringList{QStringLiteral("\u00e9tage"),  "nord",  "Oberwerk",
                           QStringLiteral("\u00d6lwerk"), "Pumpe", "Zulauf"};
        // P007 and P7 have one value and P007 is expected first; the 21-digit run is beyond any
        // 64-bit integer and is still expected last.
        QTest::newRow("leading zeros and large numbers")
            << QStringList{"P100000000000000000001", "P007", "P7", "P10"}
            << QStringList{"P007", "P7", "P10", "P100000000000000000001"};
    }

    void names_sort_for_the_user() {
        QFETCH(QStringList, names);
        app::Sort_Project_Names(names);
        QTEST(names, "sorted");
    }

    void list_holds_folders_only() {
        QVERIFY(QDir().mkpath(state_.Projects_Folder + "/One"));
        QVERIFY(QDir().mkpath(state_.Projects_Folder + "/Two"));
        QFile file(state_.Projects_Folder + "/note.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QStringList names = app::Load_Existing_Configuration(state_.Projects_Folder);
        // The listing's order is not under test, so it is sorted before the compare; note.txt must
        // not appear.
        names.sort();
        QCOMPARE(names, QStringList({"One", "Two"}));
    }

    void open_empty_name_leaves_no_project() {
        // No folder named Plant A exists after init, yet the project opens and is reported active.
        app::Open_Chosen_Project(state_, "Plant A");
        QVERIFY(state_.Project_Active());
        QCOMPARE(app::Active_Project_Folder_Name(state_), QStringLiteral("Plant A"));
        app::Open_Chosen_Project(state_, {});
        QVERIFY(!state_.Project_Active());
    }
};

QTEST_GUILESS_MAIN(Test_Projects)
#include "test_projects.moc"
