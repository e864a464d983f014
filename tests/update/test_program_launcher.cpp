#include "support/stand_in_updater.h"
#include "update/program_launcher.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using update::Launch_Outcome;
using update::Program_Launcher;

namespace {

QString Updater(const QTemporaryDir& dir) {
    return dir.filePath("Ethernet_Update.exe");
}

} // namespace

class Test_Program_Launcher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void waits_until_the_program_ends_data() {
        QTest::addColumn<QByteArray>("then");
        QTest::addColumn<int>("exit_code");
        QTest::newRow("status 0") << QByteArray("sleep 0.3; exit 0") << 0;
        QTest::newRow("status 3") << QByteArray("exit 3") << 3;
        // The shell kills itself with SIGKILL, so the program crashes instead of exiting, and the
        // launcher is expected to report -1 as the exit code.
        QTest::newRow("crash") << QByteArray("kill -9 $$") << -1;
    }

    void waits_until_the_program_ends() {
        QFETCH(QByteArray, then);
        QFETCH(int, exit_code);
        QTemporaryDir dir;
        QVERIFY(Write_Stand_In_Updater(dir.path(), then));
        Program_Launcher launcher;
        QSignalSpy started(&launcher, &Program_Launcher::Started);
        QSignalSpy finished(&launcher, &Program_Launcher::Finished);
        launcher.Start_Program(Updater(dir), QString(), 0);
        QVERIFY(launcher.Waiting()); // Start_Program returns at once: the event loop runs
        // QSignalSpy::wait spins the event loop for up to 10 s, which is what lets the launcher
        // notice that the program ended.
        QVERIFY(finished.wait(10000));
        QCOMPARE(started.size(), 1);
        // Even the crash row counts as Ended: the program ran and stopped on its own, unlike the
        // Timed_Out case.
        QCOMPARE(finished.first()[0].value<Launch_Outcome>(), Launch_Outcome::Ended);
        QCOMPARE(finished.first()[1].toInt(), exit_code);
        QVERIFY(!launcher.Waiting());
        // No parameters, started in its own folder.
        QCOMPARE(QString::fromUtf8(Read_Test_File(dir.filePath("ran.txt"))),
                 QStringLiteral("0\n%1\n").arg(QDir(dir.path()).canonicalPath()));
    }

    // The printf output holds a CRLF line, an empty line, a padded line and a 300-character line,
    // since %0300d pads 7 with 299 zeros.
    void last_lines_of_what_it_printed() {
        QTemporaryDir dir;
        // Windows line ends, blank lines and blanks around are dropped; a long line is cut.
        QVERIFY(Write_Stand_In_Updater(dir.path(), "printf 'first\\r\\n\\n  second  \\n'\n"
                                                   "printf '%0300d\\n' 7"));
        Program_Launcher launcher;
        QSignalSpy finished(&launcher, &Program_Launcher::Finished);
        launcher.Start_Program(Updater(dir), QString(), 0);
        QVERIFY(finished.wait(10000));
        // The 300-character line is kept to its first 200 characters, all zeros, followed by
        // "...".
        const QString cut = QString(200, u'0') + QStringLiteral("...");
        // With no count, all three kept lines come back; with a count of 2, only the last two come
        // back, in printed order.
        QCOMPARE(launcher.Last_Lines(), (QStringList{"first", "second", cut}));
        QCOMPARE(launcher.Last_Lines(2), (QStringList{"second", cut}));
    }

    // The program sleeps 1 s, but the bound is 200 ms, so Finished arrives while the program is
    // still running.
    void hanging_program_hits_the_bound_and_keeps_running() {
        QTemporaryDir dir;
        QVERIFY(Write_Stand_In_Updater(dir.path(), "sleep 1; touch \"$here/done\""));
        Program_Launcher launcher;
        launcher.Set_Bound_Ms(200);
        QSignalSpy finished(&launcher, &Program_Launcher::Finished);
        launcher.Start_Program(Updater(dir), QString(), 0);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first()[0].value<Launch_Outcome>(), Launch_Outcome::Timed_Out);
        // Right after the timeout, "done" must not exist yet, which shows that Finished did not
        // wait for the program.
        QVERIFY(!QFileInfo::exists(dir.filePath("done")));
        // Never killed: it may be writing the converter's flash.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.filePath("done")), 5000);
        // The program's real end, after the timeout, must not emit a second Finished.
        QCOMPARE(finished.size(), 1);
    }

    // For the second row, Write_Test_File writes a script rather than Write_Stand_In_Updater, and
    // the launcher is expected to fail to run it.
    void program_that_cannot_start_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not executable") << QByteArray("#!/bin/sh\nexit 0\n");
    }

    void program_that_cannot_start() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        if (!content.isEmpty())
            QVERIFY(Write_Test_File(Updater(dir), content));
        Program_Launcher launcher;
        QSignalSpy started(&launcher, &Program_Launcher::Started);
        QSignalSpy finished(&launcher, &Program_Launcher::Finished);
        launcher.Start_Program(Updater(dir), QString(), 0);
        // Failing to start still ends in one Finished signal, so callers need only one path for
        // every ending.
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first()[0].value<Launch_Outcome>(), Launch_Outcome::Not_Started);
        // Index 2 carries the reason the start failed, and it is never empty.
        QVERIFY(!finished.first()[2].toString().isEmpty());
        QCOMPARE(started.size(), 0);
    }
};

// Creates a QCoreApplication with no GUI, so the event loop that QSignalSpy::wait and the launcher
// rely on is available.
QTEST_GUILESS_MAIN(Test_Program_Launcher)
#include "test_program_launcher.moc"
