/*
 * Checks the language-file helpers against real files made in temporary directories. It covers
 * which .lng files are offered and in what order, and how a user folder and a shipped folder
 * merge. It also covers which folder a language is read from, which flag bitmaps are tried, and
 * how languages are split into pages of six with an index per slot.
 */
#include "app/language_list.h"
#include "support/temp_files.h"

#include <QTemporaryDir>
#include <QTest>

class Test_Language_List : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only the four regular .lng files are expected, ordered without regard to case, so "italiano"
    // follows "Français". The text file, the bitmap, the directory named like a language, the link
    // and the owner-read-only file are all absent from the list.
    void plain_lng_files_sorted_without_case() {
        QTemporaryDir dir;
        for (const char* name : {"italiano.lng", "English.lng", "Deutsch.lng", "notes.txt",
                                 "English.bmp", "Français.lng"})
            QVERIFY(Write_Test_File(dir.filePath(name), "STR0 = x\n"));
        QVERIFY(QDir(dir.path()).mkdir("Folder.lng"));
        QVERIFY(QFile::link(dir.filePath("English.lng"), dir.filePath("Link.lng")));
        QVERIFY(Write_Test_File(dir.filePath("Locked.lng"), "STR0 = x\n"));
        QVERIFY(QFile::setPermissions(dir.filePath("Locked.lng"), QFileDevice::ReadOwner));
        QCOMPARE(app::Create_Lang_List(dir.path()),
                 QStringList({"Deutsch.lng", "English.lng", "Français.lng", "italiano.lng"}));
        // A folder that does not exist gives an empty list rather than an error.
        QCOMPARE(app::Create_Lang_List(dir.filePath("missing")), QStringList());
    }

    // An installation's shipped files and the user's own: each name once, the user's flag first.
    void user_and_shipped_folders() {
        QTemporaryDir user, shipped;
        for (const char* name : {"Deutsch.lng", "Italiano.lng", "Italiano.bmp"})
            QVERIFY(Write_Test_File(user.filePath(name), "STR0 = x\n"));
        for (const char* name : {"English.lng", "Italiano.lng", "Italiano.bmp", "DefaultFlag.bmp"})
            QVERIFY(Write_Test_File(shipped.filePath(name), "STR0 = x\n"));
        // Installed files are read-only and still offered.
        QVERIFY(QFile::setPermissions(shipped.filePath("English.lng"), QFileDevice::ReadOwner));
        // Italiano.lng exists in both folders yet is listed once, and no bitmap is listed.
        QCOMPARE(app::Create_Lang_List(user.path(), shipped.path()),
                 QStringList({"Deutsch.lng", "English.lng", "Italiano.lng"}));
        QCOMPARE(app::Create_Lang_List(user.path(), user.path()),
                 QStringList({"Deutsch.lng", "Italiano.lng"}));
        // The user's folder wins when it holds the language; otherwise the shipped one is used.
        // With no shipped folder, the user's folder is returned anyway.
        QCOMPARE(app::Language_File_Folder(user.path(), shipped.path(), "Italiano"), user.path());
        QCOMPARE(app::Language_File_Folder(user.path(), shipped.path(), "English"), shipped.path());
        QCOMPARE(app::Language_File_Folder(user.path(), {}, "English"), user.path());
        // Flags in the order tried: the user's own, the shipped one of the same name, then the
        // shipped default.
        QCOMPARE(app::Flag_Files(user.path(), "Italiano", shipped.path()),
                 QStringList({user.filePath("Italiano.bmp"), shipped.filePath("Italiano.bmp"),
                              shipped.filePath("DefaultFlag.bmp")}));
    }

    void paging_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("shown");
        // Six languages per page: seven fill page 1 with six and leave one for page 2. None gives
        // zero pages and nothing shown, even on page 1.
        QTest::newRow("seven, first page") << 7 << 1 << 2 << 6;
        QTest::newRow("seven, second page") << 7 << 2 << 2 << 1;
        QTest::newRow("six") << 6 << 1 << 1 << 6;
        QTest::newRow("one") << 1 << 1 << 1 << 1;
        QTest::newRow("none") << 0 << 1 << 0 << 0;
        QTest::newRow("twelve, second page") << 12 << 2 << 2 << 6;
        QTest::newRow("thirteen, third page") << 13 << 3 << 3 << 1;
    }

    void paging() {
        QFETCH(int, count);
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(int, shown);
        QCOMPARE(app::Lang_Pages(count), pages);
        QCOMPARE(app::Langs_On_Page(count, page), shown);
    }

    void slot_index_and_name() {
        QCOMPARE(app::Lang_Index(1, 1), 0);
        QCOMPARE(app::Lang_Index(2, 1), 6);
        // Page 2, slot 6 gives (2 − 1) × 6 + 6 − 1 = 11, a zero-based index across all pages.
        QCOMPARE(app::Lang_Index(2, 6), 11);
        QCOMPARE(app::Lang_Name("Italiano.lng"), QStringLiteral("Italiano"));
        // The extension is dropped whatever its case.
        QCOMPARE(app::Lang_Name("Italiano.LNG"), QStringLiteral("Italiano"));
    }

    void flag_falls_back_to_the_default() {
        QTemporaryDir dir;
        // With no bitmap at all the list is empty. The default enters only once it exists, and the
        // language's own flag then goes before it.
        QCOMPARE(app::Flag_Files(dir.path(), "Italiano"), QStringList());
        QVERIFY(Write_Test_File(dir.filePath("DefaultFlag.bmp"), "BM"));
        QCOMPARE(app::Flag_Files(dir.path(), "Italiano"),
                 QStringList({dir.filePath("DefaultFlag.bmp")}));
        QVERIFY(Write_Test_File(dir.filePath("Italiano.bmp"), "BM"));
        QCOMPARE(app::Flag_Files(dir.path(), "Italiano"),
                 QStringList({dir.filePath("Italiano.bmp"), dir.filePath("DefaultFlag.bmp")}));
    }
};

QTEST_GUILESS_MAIN(Test_Language_List)
#include "test_language_list.moc"
