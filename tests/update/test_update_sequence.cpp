#include "image/image_fixtures.h"
#include "lang/string_table.h"
#include "scripted_echo.h"
#include "support/cli_runner.h"
#include "support/stand_in_updater.h"
#include "update/update_device.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using update::Echo_Result;
using update::Update_Outcome;
using update::Update_Sequence;

namespace {

/// A program folder with MASTER, a project with its two bank files and a stand-in updater.
struct Program_Fixture {
    // The folder and everything in it are removed when the fixture goes out of scope.
    QTemporaryDir dir;

    Program_Fixture() {
        for (const char* file : {"MASTER/Sim20417.sim", "MASTER/web_files_hart.bin",
                                 "PROJECTS/Plant/bin/bank1.bin", "PROJECTS/Plant/bin/bank2.bin"})
            Write_Test_File(dir.filePath(file), "image");
        Write_Stand_In_Updater(dir.path());
    }

    update::Update_Script_Values Values() const {
        update::Update_Script_Values values;
        values.IP_Address = QStringLiteral("127.0.0.1");
        values.Master_Folder = dir.filePath("MASTER");
        values.Project_Folder = dir.filePath("PROJECTS/Plant");
        return values;
    }

    bool Updater_Ran() const { return QFileInfo::exists(dir.filePath("ran.txt")); }
    bool Script_Written() const { return QFileInfo::exists(dir.filePath("Ethernet_Update.xml")); }
};

struct Outcome {
    Update_Outcome outcome;
    QString message;
    int exit_code;
};

// The spy is attached before Execute, so a Finished emitted early is still caught. qFatal ends the
// whole test program, because a QVERIFY could not return from a function that returns a value.
Outcome Run(Update_Sequence& sequence, const Program_Fixture& fixture,
            const update::Update_Script_Values& values) {
    QSignalSpy finished(&sequence, &Update_Sequence::Finished);
    sequence.Execute(values, fixture.dir.path());
    if (!finished.wait(15000))
        qFatal("the update did not finish");
    const QList<QVariant> args = finished.first();
    return {args[0].value<Update_Outcome>(), args[1].toString(), args[2].toInt()};
}

// Timings kept short so that the rows expecting a timeout end quickly.
// updater_reads_the_pair_of_its_compile raises Updater_Bound_Ms on a copy.
constexpr update::Update_Timing Short{{50, 300}, 300};

} // namespace

class Test_Update_Sequence : public QObject {
    Q_OBJECT

    const lang::String_Table texts_;

private Q_SLOTS:
    // cleanup runs after every case and waits up to 15 s for Programs_Left_Running to reach 0.
    void cleanup() {
        // A timed-out updater of one case must not refuse the next case's update.
        QTRY_COMPARE_WITH_TIMEOUT(update::Program_Launcher::Programs_Left_Running(), 0, 15000);
    }

    void answered_check_runs_the_updater_with_its_script() {
        Program_Fixture fixture;
        Scripted_Echo_Sender sender;
        Update_Sequence sequence(sender, texts_, Short);
        QSignalSpy answered(&sequence, &Update_Sequence::Echo_Answered);
        QSignalSpy started(&sequence, &Update_Sequence::Updater_Started);
        const Outcome result = Run(sequence, fixture, fixture.Values());
        QCOMPARE(result.outcome, Update_Outcome::Updater_Ended);
        QCOMPARE(result.exit_code, 0);
        // The success message is taken from texts_, so the check does not depend on the wording.
        QCOMPARE(result.message, texts_.Text(update::update_text::Update_Succeeded));
        // Exactly one echo and one start take place per Execute.
        QCOMPARE(answered.size(), 1);
        QCOMPARE(started.size(), 1);
        // The updater found the finished script when it started.
        const QByteArray script = Read_Test_File(fixture.dir.filePath("Ethernet_Update.xml"));
        QVERIFY(script.contains("<IP_Address_Dev>127.0.0.1</IP_Address_Dev>"));
        QCOMPARE(Read_Test_File(fixture.dir.filePath("seen.xml")), script);
    }

    void script_names_the_address_the_echo_checked_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("form feed") << "127.0.0.1\f";
        QTest::newRow("vertical tab") << "127.0.0.1\v";
        QTest::newRow("no-break space") << QString("127.0.0.1") + QChar(0xA0);
        QTest::newRow("next line") << QString("127.0.0.1") + QChar(0x85);
        QTest::newRow("blanks around dots") << "127 . 0 . 0 . 1";
        QTest::newRow("leading zeros") << "127.00.0.01";
    }

    void script_names_the_address_the_echo_checked() {
        QFETCH(QString, typed);
        Program_Fixture fixture;
        Scripted_Echo_Sender sender;
        Update_Sequence sequence(sender, texts_, Short);
        update::Update_Script_Values values = fixture.Values();
        values.IP_Address = typed;
        QCOMPARE(Run(sequence, fixture, values).outcome, Update_Outcome::Updater_Ended);
        // sender.addresses records what was echoed; the first one must be the tidied address.
        QCOMPARE(sender.addresses.first(), QStringLiteral("127.0.0.1"));
        const QByteArray script = Read_Test_File(fixture.dir.filePath("Ethernet_Update.xml"));
        QVERIFY(script.contains("<IP_Address_Dev>127.0.0.1</IP_Address_Dev>"));
        // Values() reports the tidied address too, so the echo, the script and the sequence all
        // agree.
        QCOMPARE(sequence.Values().IP_Address, QStringLiteral("127.0.0.1"));
    }

    void failures_data() {
        // Every echo the sender answers gives this result for the whole run.
        QTest::addColumn<int>("echo");       // what every echo gives
        QTest::addColumn<QString>("remove"); // a file removed from the fixture
        QTest::addColumn<QByteArray>("updater_then");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("script_written");
        QTest::addColumn<bool>("updater_ran");

        // Every row past the echo failures needs a device that replies, so the run goes on to the
        // file checks.
        const int reply = int(Echo_Result::Reply);
        QTest::newRow("device not found")
            << int(Echo_Result::No_Reply) << QString() << QByteArray("exit 0")
            << int(Update_Outcome::Device_Not_Found) << "Device Not Found!" << false << false;
        QTest::newRow("no echo result")
            << int(Echo_Result::Unusable) << QString() << QByteArray("exit 0")
            << int(Update_Outcome::Address_Unusable) << "Error!!! Check the Ip Address" << false
            << false;
        QTest::newRow("no permission for echoes")
            << int(Echo_Result::Not_Permitted) << QString() << QByteArray("exit 0")
            << int(Update_Outcome::Echo_Not_Permitted)
            << "Error!!! This computer does not let the program send ICMP echoes" << false << false;
        QTest::newRow("firmware missing")
            << reply << "MASTER/Sim20417.sim" << QByteArray("exit 0")
            << int(Update_Outcome::File_Missing) << "Error!!! File not found: " << false << false;
        // The script is already written when the launch fails, so the script is written before the
        // updater is started.
        QTest::newRow("updater missing")
            << reply << "Ethernet_Update.exe" << QByteArray("exit 0")
            << int(Update_Outcome::Not_Started)
            << "Error!!! The update program cannot be started: " << true << false;
        // sleep 2 outlasts the short timings, so the run reports Timed_Out even though the updater
        // did run.
        QTest::newRow("updater hangs")
            << reply << QString() << QByteArray("sleep 2") << int(Update_Outcome::Timed_Out)
            << "The update program is still running" << true << true;
    }

    void failures() {
        QFETCH(int, echo);
        QFETCH(QString, remove);
        QFETCH(QByteArray, updater_then);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        QFETCH(bool, script_written);
        QFETCH(bool, updater_ran);

        Program_Fixture fixture;
        QVERIFY(Write_Stand_In_Updater(fixture.dir.path(), updater_then));
        if (!remove.isEmpty())
            QVERIFY(QFile::remove(fixture.dir.filePath(remove)));
        Scripted_Echo_Sender sender;
        sender.then = Echo_Result(echo);
        Update_Sequence sequence(sender, texts_, Short);
        const Outcome result = Run(sequence, fixture, fixture.Values());
        QCOMPARE(int(result.outcome), outcome);
        QVERIFY2(result.message.startsWith(message), qPrintable(result.message));
        if (!remove.isEmpty())
            QVERIFY(result.message.contains(QDir::toNativeSeparators(remove)));
        // QTRY_COMPARE retries until the value matches or its default timeout runs out.
        QTRY_COMPARE(fixture.Updater_Ran(), updater_ran);
        QCOMPARE(fixture.Script_Written(), script_written);
    }

    void no_second_update_while_a_timed_out_updater_runs() {
        Program_Fixture fixture;
        QVERIFY(Write_Stand_In_Updater(fixture.dir.path(), "sleep 2"));
        Scripted_Echo_Sender sender;
        Update_Sequence sequence(sender, texts_, Short);
        // This first run leaves a timed-out updater still sleeping.
        QCOMPARE(Run(sequence, fixture, fixture.Values()).outcome, Update_Outcome::Timed_Out);

        // The first updater may still be writing the flash: a second one must not start.
        QVERIFY(QFile::remove(fixture.dir.filePath("ran.txt")));
        QSignalSpy started(&sequence, &Update_Sequence::Updater_Started);
        const Outcome refused = Run(sequence, fixture, fixture.Values());
        QCOMPARE(refused.outcome, Update_Outcome::Updater_Busy);
        QVERIFY2(refused.message.startsWith("The previous update program is still running"),
                 qPrintable(refused.message));
        QCOMPARE(started.size(), 0);

        // Once it has ended, the next update runs.
        QTRY_VERIFY_WITH_TIMEOUT(update::Check_No_Updater_Left_Running(texts_).isEmpty(), 15000);
        // The refused run never started a program.
        QVERIFY(!fixture.Updater_Ran());
        QVERIFY(Write_Stand_In_Updater(fixture.dir.path()));
        QCOMPARE(Run(sequence, fixture, fixture.Values()).outcome, Update_Outcome::Updater_Ended);
        // The spy has counted since before the refusal, so 1 means that only this last run started
        // the updater.
        QCOMPARE(started.size(), 1);
    }

    void updater_reads_the_pair_of_its_compile() {
        Program_Fixture fixture;
        const QDir project(fixture.Values().Project_Folder);
        // The banks are removed so that the only pair is the one the compile below writes.
        QVERIFY(QFile::remove(project.filePath("bin/bank1.bin")) &&
                QFile::remove(project.filePath("bin/bank2.bin")));
        // The updater reads bank 1, then bank 2 a while later, as a slow transfer does.
        const QByteArray bin = QFile::encodeName(project.filePath("bin"));
        QVERIFY(Write_Stand_In_Updater(fixture.dir.path(), "cp '" + bin +
                                                               "/bank1.bin' \"$here/sent1.bin\"\n"
                                                               "touch \"$here/read1\"\nsleep 3\n"
                                                               "cp '" +
                                                               bin +
                                                               "/bank2.bin' \"$here/sent2.bin\""));
        update::Banks_Compile compile;
        // The compile fills compile.Lock, which is then moved into Execute so that the sequence
        // holds it while the updater runs.
        QCOMPARE(update::Compile_Banks(project.path(), texts_, &compile), QString());
        QVERIFY(compile.Lock);
        const QByteArray bank1 = Read_Test_File(project.filePath("bin/bank1.bin"));
        const QByteArray bank2 = Read_Test_File(project.filePath("bin/bank2.bin"));

        Scripted_Echo_Sender sender;
        update::Update_Timing timing = Short;
        // Raised to 30 s so that the updater's 3 s sleep does not count as a timeout.
        timing.Updater_Bound_Ms = 30000;
        Update_Sequence sequence(sender, texts_, timing);
        QSignalSpy finished(&sequence, &Update_Sequence::Finished);
        sequence.Execute(fixture.Values(), fixture.dir.path(), std::move(compile.Lock));
        // Between the two reads, the project changes and another process compiles it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(fixture.dir.filePath("read1")), 15000);
        QVERIFY(Write_Test_File(project.filePath("BACnet_Slave.xml"),
                                BACnet_Slave({Object_Row("Analog Input", "changed")}, {})));
        QProcess other;
        // The command-line program named by QUILLON_CLI compiles the changed project in a separate
        // process.
        other.start(qEnvironmentVariable("QUILLON_CLI"), {"compile", project.path()});
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first()[0].value<Update_Outcome>(), Update_Outcome::Updater_Ended);
        // Both copies match the pair written before Execute, so the other compile did not replace
        // the banks during the transfer.
        QCOMPARE(Read_Test_File(fixture.dir.filePath("sent1.bin")), bank1);
        QCOMPARE(Read_Test_File(fixture.dir.filePath("sent2.bin")), bank2);
        // The other compile waited for the updater to end, then replaced the pair.
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitCode(), 0);
        // After the other compile ends, bank2 differs, because BACnet_Slave.xml changed.
        QVERIFY(Read_Test_File(project.filePath("bin/bank2.bin")) != bank2);
    }

    void banks_that_cannot_be_written_are_reported() {
        QTemporaryDir project;
        // A file where the bin folder should be: the banks cannot be written.
        QVERIFY(Write_Test_File(project.filePath("bin"), "not a folder"));
        const QString message = update::Compile_Banks(project.path(), texts_);
        QVERIFY2(message.startsWith("Error!!! The configuration files cannot be written: "),
                 qPrintable(message));
        QVERIFY(message.contains("bin"));
    }

    void compile_abort_keeps_its_reason() {
        QTemporaryDir project;
        // The closing tag does not match the opening one, so reading ParGen.xml fails before any
        // bank is written.
        QVERIFY(Write_Test_File(project.filePath("ParGen.xml"), "<Par_Gen>\n<A>1</B>"));
        const QString message = update::Compile_Banks(project.path(), texts_);
        QVERIFY2(message.contains("ParGen.xml"), qPrintable(message));
        // A reading failure keeps its own message instead of the generic message for unwritten
        // banks.
        QVERIFY(!message.startsWith("Error!!! The configuration files"));
        QVERIFY(!QFileInfo::exists(project.filePath("bin/bank1.bin")));
    }

    void compile_writes_both_banks() {
        QTemporaryDir project;
        // An empty project folder still compiles.
        QCOMPARE(update::Compile_Banks(project.path(), texts_), QString());
        // bank1.bin has 2048 bytes and bank2.bin has 67620, whatever the project holds.
        QCOMPARE(QFileInfo(project.filePath("bin/bank1.bin")).size(), 2048);
        QCOMPARE(QFileInfo(project.filePath("bin/bank2.bin")).size(), 67620);
    }
};

QTEST_GUILESS_MAIN(Test_Update_Sequence)
#include "test_update_sequence.moc"
