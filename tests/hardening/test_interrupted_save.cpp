// A save interrupted half-way never leaves a half-written project file: the file is always the
// whole previous version or the whole new one, and a save refused by the folder keeps it.

#include "hart/hart_variables.h"
#include "hostile_files.h"
#include "save_tables.h"
#include "support/built_in_texts.h"
#include "support/kill_seed.h"
#include "update/update_device.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Kills a child that saves in a loop, and makes folders read-only. It then checks that the file on
// disk is always one whole version and that nothing is left behind.
class Test_Interrupted_Save : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void Killed_While_Saving_Leaves_A_Whole_File();
    void Read_Only_Folder_Keeps_The_Previous_File();
    void Read_Only_Image_Folders_Are_Refused_data();
    void Read_Only_Image_Folders_Are_Refused();
};

void Test_Interrupted_Save::Killed_While_Saving_Leaves_A_Whole_File() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HART_Variables.xml"));
    const QString version_b = dir.filePath(QStringLiteral("B.xml"));
    // Version B is saved through the same function to its own file, so its exact bytes are known
    // for the comparison.
    QVERIFY(hart::Save_HART_Variables(version_b, Large_Table('B'), Built_In_Texts()).isEmpty());
    QVERIFY(hart::Save_HART_Variables(path, Large_Table('A'), Built_In_Texts()).isEmpty());
    const QByteArray whole_a = Read_Test_File(path);
    const QByteArray whole_b = Read_Test_File(version_b);
    // At over 150000 bytes, a save lasts long enough for the kill to have a chance of landing
    // inside it.
    QVERIFY(whole_a.size() > 150000);

    QRandomGenerator random = Kill_Random();
    int saw_b = 0;
    for (int round = 0; round < 20; ++round) {
        QProcess child;
        child.start(QStringLiteral(SAVE_CHILD), {path});
        // Waits for the child's first output, the line it prints before its loop, so the kill
        // never comes before saving has begun.
        QVERIFY(child.waitForReadyRead(30000));
        // bounded(5, 200) gives 5 to 199 milliseconds, so the kill lands at varied points of the
        // alternating A and B saves.
        QTest::qWait(int(random.bounded(5, 200)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QByteArray now = Read_Test_File(path);
        QVERIFY2(now == whole_a || now == whole_b,
                 qPrintable(QStringLiteral("round %1: a file of %2 bytes, neither version")
                                .arg(round)
                                .arg(now.size())));
        saw_b += now == whole_b;
        // Beyond matching bytes, the file must also load with the full row count.
        const hart::HART_Variables_Load load = hart::Load_HART_Variables(path, Built_In_Texts());
        QCOMPARE(load.status, project::Load_Status::Loaded);
        QCOMPARE(load.rows.size(), hart::HART_Variables_Rows);
    }
    // This is only reported: with random timing, B may win any number of rounds, zero included.
    qInfo("the new version had replaced the old in %d of 20 rounds", saw_b);
}

void Test_Interrupted_Save::Read_Only_Folder_Keeps_The_Previous_File() {
    QTemporaryDir dir;
    SKIP_UNLESS_PERMISSIONS_ENFORCED(dir.path());
    const QString folder = dir.filePath(QStringLiteral("Project"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("HART_Variables.xml"));
    QVERIFY(hart::Save_HART_Variables(path, Large_Table('A'), Built_In_Texts()).isEmpty());
    const QByteArray whole_a = Read_Test_File(path);
    const auto read_only = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    // With owner read and search only, the old file can still be read, but nothing can be created,
    // renamed or removed in the folder.
    QVERIFY(QFile::setPermissions(folder, read_only));

    const QString error = hart::Save_HART_Variables(path, Large_Table('B'), Built_In_Texts());
    // Write is given back before any check, so a failing check still leaves a folder the temporary
    // directory can delete.
    QFile::setPermissions(folder, read_only | QFileDevice::WriteOwner);
    QVERIFY2(error.contains(QStringLiteral("HART_Variables.xml")), qPrintable(error));
    QCOMPARE(Read_Test_File(path), whole_a);
    // Only the one file remains: a refused save leaves no other file beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             QStringList{QStringLiteral("HART_Variables.xml")});
}

void Test_Interrupted_Save::Read_Only_Image_Folders_Are_Refused_data() {
    QTest::addColumn<QString>("read_only"); // under the project folder
    QTest::addColumn<QString>("message");
    // Replacing a read-only "bin" would leave the old one behind where no compile can remove it.
    QTest::newRow("bin") << "bin"
                         << "the folder is read-only";
    // The lock file cannot be made: that is no other compile at work.
    QTest::newRow("project folder") << "."
                                    << "cannot be created: no permission";
}

void Test_Interrupted_Save::Read_Only_Image_Folders_Are_Refused() {
    QFETCH(QString, read_only);
    QFETCH(QString, message);
    QTemporaryDir dir;
    SKIP_UNLESS_PERMISSIONS_ENFORCED(dir.path());
    const QString project = dir.filePath(QStringLiteral("Project"));
    // Two old images stand in bin, and the first must survive the refused compile unchanged.
    QVERIFY(Write_Test_File(QDir(project).filePath(QStringLiteral("bin/bank1.bin")), "old 1"));
    QVERIFY(Write_Test_File(QDir(project).filePath(QStringLiteral("bin/bank2.bin")), "old 2"));
    // "." makes the project folder itself read-only, while "bin" makes only the image folder
    // read-only.
    const QString folder = QDir(project).filePath(read_only);
    const auto read_only_permissions =
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(folder, read_only_permissions));

    const QString error = update::Compile_Banks(project, Built_In_Texts());
    QFile::setPermissions(folder, read_only_permissions | QFileDevice::WriteOwner);
    // The error must carry the message column's text for this row.
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(Read_Test_File(QDir(project).filePath(QStringLiteral("bin/bank1.bin"))),
             QByteArray("old 1"));
    // Nothing is left that only hand cleaning ends: once writable, the next compile works.
    QCOMPARE(QDir(project).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("bin")});
    // Once write is restored, the same compile succeeds and writes a 2048-byte first bank.
    QCOMPARE(update::Compile_Banks(project, Built_In_Texts()), QString());
    QCOMPARE(QFileInfo(QDir(project).filePath(QStringLiteral("bin/bank1.bin"))).size(), 2048);
}

QTEST_GUILESS_MAIN(Test_Interrupted_Save)
#include "test_interrupted_save.moc"
