/*
 * Checks that an atomic save replaces a missing or regular file with the new bytes but refuses a
 * symbolic link, a pipe or a folder. On refusal the error names the path in native separators and
 * gives the reason, and the entry at the path keeps its type. File_Type reads that type without
 * following links, so the before and after check sees the link itself.
 */
#include "project/save_file.h"
#include "support/built_in_texts.h"
#include "support/temp_files.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Returns only the type bits of the entry itself, because lstat does not follow a symbolic link,
// so a link reports S_IFLNK. Returns 0 when the entry does not exist or cannot be read, as in the
// "none" row.
mode_t File_Type(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

} // namespace

class Test_Save_File : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only a regular file is ever replaced: a link would be written through to another
    // program's file, and a pipe or a device node (as the superuser, /dev/null itself) would be
    // replaced by a regular file.
    void only_a_regular_file_is_replaced_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: saved
        QTest::newRow("none") << "none" << QString();
        QTest::newRow("regular file") << "file" << QString();
        QTest::newRow("symbolic link") << "link"
                                       << "it is a symbolic link, which is never written through";
        const QString not_regular = QStringLiteral(
            "it is not a regular file (a pipe, a device or a folder), which is never replaced");
        QTest::newRow("pipe") << "pipe" << not_regular;
        QTest::newRow("folder") << "folder" << not_regular;
    }

    void only_a_regular_file_is_replaced() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("list.csv");
        const QByteArray path_bytes = QFile::encodeName(path);
        if (kind == "file")
            QVERIFY(Write_Test_File(path, "old"));
        else if (kind == "link")
            QVERIFY(QFile::link(dir.filePath("other.csv"), path));
        else if (kind == "pipe")
            QCOMPARE(::mkfifo(path_bytes.constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        // This is recorded so that a refused save can be shown to leave the same kind of entry
        // behind.
        const mode_t before = File_Type(path);

        const QString error = project::Save_File_Atomically(path, "new", Built_In_Texts());
        if (reason.isEmpty()) {
            QCOMPARE(error, QString());
            QCOMPARE(Read_Test_File(path), QByteArray("new"));
            return;
        }
        QCOMPARE(error,
                 QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason));
        QCOMPARE(File_Type(path), before);
        // If the save had written through the link, the link's target would now exist.
        QVERIFY(!QFile::exists(dir.filePath("other.csv")));
    }
};

QTEST_GUILESS_MAIN(Test_Save_File)
#include "test_save_file.moc"
