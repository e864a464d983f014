/*
 * Tests how a compiled image is written into a project's bin folder and how compiles guard it.
 * initTestCase compiles one small project and keeps its banks as new_pair_. Most cases then call
 * image::Write_Image_Files on a prepared folder and check the bank pair, what else survives, and
 * the error text. Some cases replace Folder_Swap to force the exchange result or make chosen
 * renames fail, and the lock cases plant lock files or age a held one. The last two cases run the
 * command-line compiler as separate processes, killed at random or four at once, and require one
 * whole pair in bin.
 */
#include "image_fixtures.h"
#include "project/save_file.h"
#include "support/built_in_texts.h"
#include "support/cli_runner.h"
#include "support/kill_seed.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSysInfo>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <array>
#include <memory>
#include <sys/stat.h>

namespace {

// The two bank files as read back. The defaulted == compares both, so two pairs are equal only
// when neither bank differs.
struct Pair {
    QByteArray bank1;
    QByteArray bank2;
    bool operator==(const Pair&) const = default;
};

// Reads bank1.bin and bank2.bin from any folder, such as the aside folder, not only bin.
Pair Read_Folder_Pair(const QString& folder) {
    return {Read_Test_File(QDir(folder).filePath("bank1.bin")),
            Read_Test_File(QDir(folder).filePath("bank2.bin"))};
}

// Reads the pair from the bin folder that Project_Paths gives for the project.
Pair Read_Pair(const QString& project) {
    return Read_Folder_Pair(project::Project_Paths::In_Folder(project).Bin_Folder);
}

// Writes both files, stopping at the first that fails.
bool Write_Pair(const QString& folder, const Pair& pair) {
    return Write_Test_File(QDir(folder).filePath("bank1.bin"), pair.bank1) &&
           Write_Test_File(QDir(folder).filePath("bank2.bin"), pair.bank2);
}

/// A project large enough that its compile takes a while; @p tag changes every object name.
Project_Fixture Large_Project(char tag,
                              const QString& object_type = QStringLiteral("Analog Value")) {
    // 2047 objects, the number of record slots in bank 2 when long names are off.
    QStringList objects;
    for (int i = 0; i < 2047; ++i)
        objects << Object_Row(object_type, QStringLiteral("%1 object %2").arg(tag).arg(i));
    QStringList hart;
    // 100 HART rows, each with 200 hex digits, that is 100 request bytes, made from the tag
    // followed by A. So tags A and B also differ in bank 2's request bytes.
    for (int i = 0; i < 100; ++i)
        hart << QStringLiteral(R"(Enable="Y" Device_Address="%1" Var_Cmd_Type="Command" )"
                               R"(Cmd_Params="%2" Position="%3")")
                    .arg(i + 1)
                    .arg(QString(QStringLiteral("%1A").arg(tag)).repeated(100))
                    .arg(i);
    // The station name is the tag as well, so bank 1 differs between tags too.
    return {Par_Gen({{"BACnet_NAME_STA", QString(tag)}}), Hart_Variables(hart),
            BACnet_Slave(objects, {})};
}

/// Rewrites the project files atomically, so that a compile running meanwhile reads whole files.
void Replace_Project(const QString& folder, const Project_Fixture& fixture) {
    const QDir dir(folder);
    // Each file must save with an empty error. A QCOMPARE failure here returns from this helper
    // and marks the running test failed.
    QCOMPARE(project::Save_File_Atomically(dir.filePath("ParGen.xml"), fixture.par_gen,
                                           Built_In_Texts()),
             QString());
    QCOMPARE(project::Save_File_Atomically(dir.filePath("HART_Variables.xml"), fixture.hart,
                                           Built_In_Texts()),
             QString());
    QCOMPARE(project::Save_File_Atomically(dir.filePath("BACnet_Slave.xml"), fixture.bacnet,
                                           Built_In_Texts()),
             QString());
}

Pair Expected(const Project_Fixture& fixture) {
    // The pair an in-process compile of the fixture gives, used as the reference for what the
    // command-line compile writes.
    const Compiled compiled = Compile(fixture);
    return {compiled.bank1, compiled.bank2};
}

/// Every entry of @p folder, hidden ones included, in byte order.
QStringList Entries(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end());
    return names;
}

/// Nothing but the project files and the image folder: no staging folder, lock or temporary.
// Compared as one text, so that a failure names what was left behind.
void Verify_No_Leftovers(const QString& project) {
    QCOMPARE(Entries(project).join(QStringLiteral(", ")),
             QStringLiteral("BACnet_Slave.xml, HART_Variables.xml, ParGen.xml, bin"));
    QCOMPARE(
        Entries(project::Project_Paths::In_Folder(project).Bin_Folder).join(QStringLiteral(", ")),
        QStringLiteral("bank1.bin, bank2.bin"));
}

/// The way the system swaps, with its exchange result forced and renames to the listed names
/// failing, each once for every time it is listed.
image::Folder_Swap Failing_Swap(std::optional<bool> exchange, const QStringList& failing_targets) {
    // Starts from the system swap, so that only exchange and rename are replaced.
    image::Folder_Swap swap = image::Folder_Swap::System();
    // An empty optional tells the writer no exchange exists, and it then uses renames. false
    // stands for an exchange that failed.
    swap.exchange = [exchange](const QString&, const QString&) { return exchange; };
    // Shared, so every copy of the rename function draws on one list. removeOne consumes one
    // listing per failed rename, so a name listed twice fails twice.
    const auto failing = std::make_shared<QStringList>(failing_targets);
    swap.rename = [failing](const QString& from, const QString& to) {
        // A listed target fails before any rename is tried; other renames go to QDir::rename.
        return !failing->removeOne(QFileInfo(to).fileName()) && QDir().rename(from, to);
    };
    return swap;
}

} // namespace

class Test_Image_Files : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Compiles a one-element ParGen once. state_ and new_pair_ then serve every later case,
        // and each case writes into its own temporary folder.
        state_ = std::make_unique<image::Image_State>();
        Project_Fixture{Par_Gen({{"BACnet_NAME_STA", "new"}}), {}, {}}.Write_To(source_.path());
        QCOMPARE(image::Compile_Image(project::Project_Paths::In_Folder(source_.path()), *state_,
                                      Built_In_Texts()),
                 QString());
        new_pair_ = {QByteArray(reinterpret_cast<const char*>(state_->Bank1_Bytes().data()),
                                qsizetype(state_->Bank1_Bytes().size())),
                     QByteArray(reinterpret_cast<const char*>(state_->Bank2_Bytes().data()),
                                qsizetype(state_->Bank2_Bytes().size()))};
    }

    // Starts from a messy project: bank1.bin is a link to a file outside bin, user files sit in
    // bin and a subfolder, and a stray temporary sits beside bank2.bin.
    void links_replaced_other_files_kept_leftovers_cleared() {
        QTemporaryDir dir;
        const QDir project(dir.path());
        QVERIFY(Write_Test_File(project.filePath("outside.bin"), "not a bank"));
        QVERIFY(Write_Test_File(project.filePath("bin/notes.txt"), "notes"));
        QVERIFY(Write_Test_File(project.filePath("bin/sub/readme"), "readme"));
        QVERIFY(Write_Test_File(project.filePath("bin/bank2.bin"), "old bank 2"));
        QVERIFY(Write_Test_File(project.filePath("bin/bank2.bin.Xa12bC"), "stray temporary"));
        QVERIFY(QFile::link(project.filePath("outside.bin"), project.filePath("bin/bank1.bin")));
        // An interrupted compile left its staging folder, and its mark.
        QVERIFY(Write_Test_File(project.filePath(".bin-new/bank1.bin"), "half written"));
        QVERIFY(Write_Test_File(project.filePath("compile.staging"), ""));

        // The write must replace the link with a regular file, keep the link target and the user's
        // files, and remove the stray temporary, the staging folder and its mark.
        QCOMPARE(image::Write_Image_Files(*state_, dir.path(), Built_In_Texts()), QString());
        QCOMPARE(Read_Pair(dir.path()), new_pair_);
        QVERIFY(!QFileInfo(project::Project_Paths::In_Folder(dir.path()).Bank1_File).isSymLink());
        QCOMPARE(Read_Test_File(project.filePath("outside.bin")), QByteArray("not a bank"));
        QCOMPARE(Read_Test_File(project.filePath("bin/notes.txt")), QByteArray("notes"));
        QCOMPARE(Read_Test_File(project.filePath("bin/sub/readme")), QByteArray("readme"));
        QCOMPARE(Entries(dir.path()), (QStringList{"bin", "outside.bin"}));
        QCOMPARE(Entries(project.filePath("bin")),
                 (QStringList{"bank1.bin", "bank2.bin", "notes.txt", "sub"}));
    }

    void users_folders_under_staging_names_are_kept_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow(".bin-old") << ".bin-old";
        QTest::newRow(".bin-new") << ".bin-new";
    }

    void users_folders_under_staging_names_are_kept() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QDir project(dir.path());
        const Pair old{"old bank 1", "old bank 2"};
        QVERIFY(Write_Pair(project.filePath("bin"), old));
        // No compile left this folder (it has no staging mark): it is the user's.
        QVERIFY(Write_Test_File(project.filePath(name + "/keep.txt"), "the user's"));
        // A .bin-old or .bin-new folder without a compile.staging mark beside it is refused, not
        // removed. The error names its path, and neither it nor the old pair changes.
        const QString error = image::Write_Image_Files(*state_, dir.path(), Built_In_Texts());
        QVERIFY2(error.contains(QDir::toNativeSeparators(project.filePath(name))) &&
                     error.contains("not left by a compile"),
                 qPrintable(error));
        QCOMPARE(Read_Test_File(project.filePath(name + "/keep.txt")), QByteArray("the user's"));
        QCOMPARE(Read_Pair(dir.path()), old);
        QCOMPARE(Entries(dir.path()), (QStringList{name, "bin"}));
    }

    void special_files_in_bin_are_left_out() {
        QTemporaryDir dir;
        const QDir project(dir.path());
        QVERIFY(Write_Test_File(project.filePath("bin/notes.txt"), "notes"));
        QVERIFY(QDir().mkpath(project.filePath("bin/sub")));
        // mkfifo runs as an external program, one pipe directly in bin and one in a subfolder.
        for (const char* fifo : {"bin/notes.fifo", "bin/sub/deep.fifo"})
            QCOMPARE(QProcess::execute("mkfifo", {project.filePath(fifo)}), 0);
        // Gives a file's device and inode, or (0, 0) when stat fails. Equal values before and
        // after mean the same file stayed, rather than a copy.
        const auto identity = [](const QString& path) {
            struct stat status {};
            return ::stat(QFile::encodeName(path).constData(), &status) == 0
                       ? qMakePair(quint64(status.st_dev), quint64(status.st_ino))
                       : qMakePair(quint64(0), quint64(0));
        };
        const auto notes = identity(project.filePath("bin/notes.txt"));
        // A pipe would block a copy for ever: the compile must end, and say what it left out.
        const Cli_Result result = Run_Cli({"compile", dir.path()});
        QCOMPARE(result.exit_code, 0);
        for (const char* fifo : {"bin/notes.fifo", "bin/sub/deep.fifo"})
            QVERIFY2(result.err.contains(QDir::toNativeSeparators(project.filePath(fifo)).toUtf8() +
                                         " is not carried over"),
                     result.err.constData());
        QCOMPARE(Read_Pair(dir.path()).bank1.size(), 2048);
        QCOMPARE(Entries(project.filePath("bin")),
                 (QStringList{"bank1.bin", "bank2.bin", "notes.txt", "sub"}));
        QCOMPARE(Read_Test_File(project.filePath("bin/notes.txt")), QByteArray("notes"));
        // A regular file goes along as the same file, however large: nothing is copied.
        QCOMPARE(identity(project.filePath("bin/notes.txt")), notes);
        QCOMPARE(Entries(dir.path()), QStringList{"bin"});
    }

    void lock_held_for_minutes_stays_held() {
        QTemporaryDir dir;
        QString error;
        // held stays alive to the end of the case, so its holder keeps renewing the lock.
        const auto held = image::Image_Lock::Take(dir.path(), 0, Built_In_Texts(), error, 20);
        QVERIFY(held);
        // As if an update had held it for an hour: its holder renews it, so no compile takes
        // it for a stale one.
        const QString lock_path = image::Image_Lock_File(dir.path());
        QFile lock_file(lock_path);
        QVERIFY(lock_file.open(QIODevice::ReadOnly));
        const QDateTime hour_ago = QDateTime::currentDateTimeUtc().addSecs(-3600);
        // Sets the lock file's modification time an hour back, so it looks stale.
        QVERIFY(lock_file.setFileTime(hour_ago, QFileDevice::FileModificationTime));
        lock_file.close();
        // QTRY_VERIFY polls until the holder has moved the time more than a minute past the aged
        // value, and fails after its default timeout.
        QTRY_VERIFY(QFileInfo(lock_path).lastModified().toUTC() > hour_ago.addSecs(60));
        // A second Take must still fail, because a renewed lock is not taken for a stale one.
        QVERIFY(!image::Image_Lock::Take(dir.path(), 0, Built_In_Texts(), error));
        QVERIFY2(error.contains("in use by another compile or update"), qPrintable(error));
    }

    // A compile killed while it held the lock, or while it cleared a dead holder's lock, leaves
    // its files beside the project: the next compile gets through and clears them.
    void lock_files_of_a_killed_compile_are_cleared_data() {
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("empty");
        QTest::newRow("lock") << QStringList{"compile.lock"} << false;
        QTest::newRow("lock and its removal lock")
            << QStringList{"compile.lock", "compile.lock.rmlock"} << false;
        QTest::newRow("removal lock") << QStringList{"compile.lock.rmlock"} << false;
        // The same file, left empty, as when the kill came before anything was written into it.
        QTest::newRow("removal lock killed before it was written")
            << QStringList{"compile.lock.rmlock"} << true;
    }
    void lock_files_of_a_killed_compile_are_cleared() {
        QFETCH(QStringList, left);
        QFETCH(bool, empty);
        QTemporaryDir dir;
        QProcess gone;
        // Starts a short process and waits for it to end, so its id names a process that has
        // ended.
        gone.start("true");
        QVERIFY(gone.waitForStarted());
        const qint64 dead_pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        for (const QString& name : left) {
            QFile file(QDir(dir.path()).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each lock file holds a pid, a program name and the host name, one per line.
            if (!empty)
                file.write(QByteArray::number(dead_pid) + "\nquillon-cli\n" +
                           QSysInfo::machineHostName().toUtf8() + "\n");
            // Old enough to be stale whatever it holds.
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        }
        // The write must get past the dead holder's files and leave nothing but bin.
        QCOMPARE(image::Write_Image_Files(*state_, dir.path(), Built_In_Texts()), QString());
        QCOMPARE(Read_Pair(dir.path()), new_pair_);
        QCOMPARE(Entries(dir.path()), QStringList{"bin"});
    }

    void file_in_the_folder_place_is_kept() {
        QTemporaryDir dir;
        // A file named bin stands where the folder should be. The error must say a file holds the
        // name, and the file must stay as it was.
        QVERIFY(Write_Test_File(project::Project_Paths::In_Folder(dir.path()).Bin_Folder,
                                "not a folder"));
        const QString error = image::Write_Image_Files(*state_, dir.path(), Built_In_Texts());
        QVERIFY2(error.contains("a file holds the name"), qPrintable(error));
        QCOMPARE(Read_Test_File(project::Project_Paths::In_Folder(dir.path()).Bin_Folder),
                 QByteArray("not a folder"));
        QCOMPARE(Entries(dir.path()), QStringList{"bin"});
    }

    void failed_swap_keeps_the_old_pair_data() {
        QTest::addColumn<std::optional<bool>>("exchange");
        QTest::addColumn<QStringList>("failing_renames");
        QTest::addColumn<QString>("message");
        // A failed exchange, or with no exchange a failed rename of the new folder into bin or of
        // bin aside to .bin-old, must each keep the old pair and leave only bin.
        QTest::newRow("exchange fails")
            << std::optional<bool>(false) << QStringList{} << "cannot be exchanged";
        QTest::newRow("no exchange, new folder cannot take the place")
            << std::optional<bool>() << QStringList{"bin"} << "the previous image is kept";
        QTest::newRow("no exchange, old folder cannot go aside")
            << std::optional<bool>() << QStringList{".bin-old"} << "cannot be renamed";
    }

    void failed_swap_keeps_the_old_pair() {
        QFETCH(std::optional<bool>, exchange);
        QFETCH(QStringList, failing_renames);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const Pair old{"old bank 1", "old bank 2"};
        QVERIFY(Write_Pair(project::Project_Paths::In_Folder(dir.path()).Bin_Folder, old));
        const QString error = image::Write_Image_Files(*state_, dir.path(), Built_In_Texts(),
                                                       Failing_Swap(exchange, failing_renames));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(Read_Pair(dir.path()), old);
        QCOMPARE(Entries(dir.path()), QStringList{"bin"});
    }

    void failed_restore_is_reported_and_mended_by_the_next_write() {
        QTemporaryDir dir;
        const Pair old{"old bank 1", "old bank 2"};
        QVERIFY(Write_Pair(project::Project_Paths::In_Folder(dir.path()).Bin_Folder, old));
        // Neither the new folder nor the old one can take the place of "bin".
        const QString stuck_error = image::Write_Image_Files(*state_, dir.path(), Built_In_Texts(),
                                                             Failing_Swap({}, {"bin", "bin"}));
        const QString aside = QDir::toNativeSeparators(QDir(dir.path()).filePath(".bin-old"));
        QVERIFY2(stuck_error.contains("could not be put back") && stuck_error.contains(aside),
                 qPrintable(stuck_error));
        QVERIFY(!QFileInfo::exists(project::Project_Paths::In_Folder(dir.path()).Bin_Folder));
        QCOMPARE(Read_Folder_Pair(QDir(dir.path()).filePath(".bin-old")), old);

        // Whatever comes next first puts the old pair back, so a failed write changes nothing.
        QVERIFY(!image::Write_Image_Files(*state_, dir.path(), Built_In_Texts(),
                                          Failing_Swap(false, {}))
                     .isEmpty());
        // That write failed at its exchange, but it first moved .bin-old back to bin.
        QCOMPARE(Read_Pair(dir.path()), old);
        // A normal write then replaces the restored pair and leaves only bin.
        QCOMPARE(image::Write_Image_Files(*state_, dir.path(), Built_In_Texts()), QString());
        QCOMPARE(Read_Pair(dir.path()), new_pair_);
        QCOMPARE(Entries(dir.path()), QStringList{"bin"});
    }

    void renames_replace_the_pair_where_no_exchange_exists() {
        QTemporaryDir dir;
        QVERIFY(Write_Pair(project::Project_Paths::In_Folder(dir.path()).Bin_Folder,
                           {"old bank 1", "old bank 2"}));
        // With no exchange and no failing rename, renames alone replace the pair and clear the
        // aside folder.
        QCOMPARE(
            image::Write_Image_Files(*state_, dir.path(), Built_In_Texts(), Failing_Swap({}, {})),
            QString());
        QCOMPARE(Read_Pair(dir.path()), new_pair_);
        QCOMPARE(Entries(dir.path()), QStringList{"bin"});
    }

    void random_kills_leave_both_old_or_both_new() {
        QTemporaryDir dir;
        // Two large projects alternate while 60 compiles are killed at random points. After each
        // kill, bin must hold one whole pair, old or new.
        const std::array<Project_Fixture, 2> projects = {Large_Project('A'), Large_Project('B')};
        const std::array<Pair, 2> expected = {Expected(projects[0]), Expected(projects[1])};
        QVERIFY(expected[0].bank1 != expected[1].bank1 && expected[0].bank2 != expected[1].bank2);
        Replace_Project(dir.path(), projects[0]);
        QElapsedTimer timer;
        timer.start();
        // One uninterrupted run measures how long a compile takes, in microseconds, to scale the
        // kill delays.
        QCOMPARE(Run_Cli({"compile", dir.path()}).exit_code, 0);
        const qint64 compile_us = timer.nsecsElapsed() / 1000;
        QCOMPARE(Read_Pair(dir.path()), expected[0]);

        // current is the project whose pair bin holds now. A kill that landed after the swap makes
        // the next project current.
        int current = 0;
        int became_new = 0;
        QRandomGenerator random = Kill_Random();
        for (int kill = 0; kill < 60; ++kill) {
            const int next = 1 - current;
            Replace_Project(dir.path(), projects[next]);
            QProcess process;
            // The command-line program comes from an environment variable.
            process.start(qEnvironmentVariable("QUILLON_CLI"), {"compile", dir.path()});
            QVERIFY(process.waitForStarted());
            // Half of the kills aim at the end of the compile, where the banks are written.
            const qint64 from = kill % 2 ? compile_us / 2 : 0;
            // The delay is a random amount up to 60% of the measured compile, plus half the
            // compile on odd kills. A 1000000 us compile gives 0 to 600000 us on even kills and
            // 500000 to 1100000 us on odd ones.
            QThread::usleep(static_cast<unsigned long>(
                from + random.bounded(static_cast<qint64>(compile_us * 0.6) + 1)));
            // On Unix kill sends SIGKILL, so the compiler gets no chance to clean up.
            process.kill();
            process.waitForFinished();
            const Pair found = Read_Pair(dir.path());
            if (found == expected[next]) {
                current = next;
                ++became_new;
            } else {
                QVERIFY2(found == expected[current],
                         qPrintable(QStringLiteral("kill %1 left a mixed pair").arg(kill)));
            }
        }
        qInfo("%d of 60 killed compiles had replaced the pair", became_new);
        // The next compile clears whatever the kills left behind.
        Replace_Project(dir.path(), projects[1 - current]);
        const Cli_Result last = Run_Cli({"compile", dir.path()});
        QVERIFY2(last.exit_code == 0, last.err.constData());
        QCOMPARE(Read_Pair(dir.path()), expected[1 - current]);
        Verify_No_Leftovers(dir.path());
    }

    void concurrent_compiles_never_mix_the_pair() {
        QTemporaryDir dir;
        // The two projects differ in BACnet_Slave.xml alone (object types, so the counts of
        // bank 1 differ too): a compile reads that file once, whole, even while the next
        // compile's version replaces it, so a mixed pair can only come from the writers.
        const Project_Fixture a = Large_Project('A');
        // Analog Input objects instead of Analog Value change the per-type counts in bank 1 as
        // well as bank 2.
        Project_Fixture b = Large_Project('B', QStringLiteral("Analog Input"));
        b.par_gen = a.par_gen;
        b.hart = a.hart;
        const std::array<Project_Fixture, 2> projects = {a, b};
        const std::array<Pair, 2> expected = {Expected(projects[0]), Expected(projects[1])};
        QVERIFY(expected[0].bank1 != expected[1].bank1 && expected[0].bank2 != expected[1].bank2);
        Replace_Project(dir.path(), projects[0]);
        const QString bacnet_file = QDir(dir.path()).filePath("BACnet_Slave.xml");
        // Four rounds of four compiles, started one after another. BACnet_Slave.xml is switched
        // before each start, so the runs overlap while the file changes.
        for (int round = 0; round < 4; ++round) {
            std::array<QProcess, 4> processes;
            for (size_t i = 0; i < processes.size(); ++i) {
                QCOMPARE(project::Save_File_Atomically(bacnet_file, projects[i % 2].bacnet,
                                                       Built_In_Texts()),
                         QString());
                processes[i].start(qEnvironmentVariable("QUILLON_CLI"), {"compile", dir.path()});
                QVERIFY(processes[i].waitForStarted());
            }
            for (QProcess& process : processes) {
                // Each compile gets up to two minutes and must exit with 0.
                QVERIFY(process.waitForFinished(120000));
                QCOMPARE(process.exitCode(), 0);
            }
            const Pair found = Read_Pair(dir.path());
            // Whichever compile swapped in last decides the pair, but the pair must be whole.
            QVERIFY2(found == expected[0] || found == expected[1], "mixed pair");
            Verify_No_Leftovers(dir.path());
        }
    }

private:
    // Folder of the project compiled in initTestCase, kept for the whole run.
    QTemporaryDir source_;
    // The compiled image that every Write_Image_Files case writes.
    std::unique_ptr<image::Image_State> state_;
    // The banks of state_, the pair a successful write must leave in bin.
    Pair new_pair_;
};

QTEST_GUILESS_MAIN(Test_Image_Files)
#include "test_image_files.moc"
