#include "support/cli_runner.h"
#include "support/stand_in_updater.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// A program folder of its own: a copy of quillon-cli, MASTER with the firmware images and a
/// stand-in updater; and a project folder beside it.
struct Cli_Fixture {
    // dir is declared first, so it exists when the other two members take their paths from it.
    QTemporaryDir dir;
    QString program_folder = dir.filePath("program");
    QString project = dir.filePath("Plant");

    bool Set_Up(const QByteArray& updater_then = "exit 0") {
        const QString cli = QDir(program_folder).filePath("quillon-cli");
        return QDir().mkpath(program_folder) && QDir().mkpath(project) &&
               QFile::copy(qEnvironmentVariable("QUILLON_CLI"), cli) &&
               Write_Test_File(In_Program("MASTER/Sim20417.sim"), "firmware") &&
               Write_Test_File(In_Program("MASTER/web_files_hart.bin"), "web pages") &&
               Write_Stand_In_Updater(program_folder, updater_then);
    }

    QString In_Program(const QString& file) const { return QDir(program_folder).filePath(file); }

    Cli_Result Update(const QStringList& arguments) const {
        // This runs the copy rather than the built program, so the files it looks for beside
        // itself are the fixture's.
        return Run_Program(In_Program("quillon-cli"), QStringList{"update"} + arguments);
    }

    // The tests take ran.txt in the program folder as the sign that the updater ran.
    bool Updater_Ran() const { return QFileInfo::exists(In_Program("ran.txt")); }
    QByteArray Script() const { return Read_Test_File(In_Program("Ethernet_Update.xml")); }
};

} // namespace

class Test_Update_Command : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void updates_the_converter_at_loopback() {
        Cli_Fixture fixture;
        QVERIFY(fixture.Set_Up());
        const Cli_Result result = fixture.Update({fixture.project, "127.0.0.1"});
        // An ICMP refusal shows as exit 1 with this text, and the test is skipped.
        if (result.exit_code == 1 && result.err.contains("Check the Ip Address"))
            QSKIP("this system allows no ICMP socket to the test user");
        QVERIFY2(result.exit_code == 0, result.err.constData());
        QVERIFY(fixture.Updater_Ran());
        // The compiled bank, 2048 bytes, is written into the project's bin folder.
        QCOMPARE(QFileInfo(fixture.project + "/bin/bank1.bin").size(), 2048);
        const QByteArray script = fixture.Script();
        // The script has four operations, each with read back, and protection 0x200. seen.xml must
        // equal the script the command left.
        QCOMPARE(script.count("<Operation>"), 4);
        QCOMPARE(script.count("<Ope_Read_Back>1</Ope_Read_Back>"), 4);
        QVERIFY(script.contains("<Protection>0x200</Protection>"));
        QCOMPARE(Read_Test_File(fixture.In_Program("seen.xml")), script);
        for (const char* step : {"Compiling", "answered", "Wrote", "Started", "status 0"})
            QVERIFY2(result.err.contains(step), step);
        // No Quillon.xml is left in the program folder.
        QVERIFY(!QFileInfo::exists(fixture.In_Program("Quillon.xml")));
    }

    void options_reach_the_script() {
        Cli_Fixture fixture;
        QVERIFY(fixture.Set_Up());
        QVERIFY(Write_Test_File(fixture.project + "/ParGen.xml",
                                "<Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>"));
        // Only the configuration is sent: the firmware images are not needed.
        QVERIFY(QFile::remove(fixture.In_Program("MASTER/Sim20417.sim")));
        // --no-read-back comes before the positional arguments and --option after them. Both must
        // reach the script: two operations with read back off, and protection 0x201.
        const Cli_Result result = fixture.Update(
            {"--no-read-back", fixture.project, "127.0.0.1", "--option", "configuration"});
        if (result.exit_code == 1 && result.err.contains("Check the Ip Address"))
            QSKIP("this system allows no ICMP socket to the test user");
        QVERIFY2(result.exit_code == 0, result.err.constData());
        const QByteArray script = fixture.Script();
        QCOMPARE(script.count("<Operation>"), 2);
        QCOMPARE(script.count("<Ope_Read_Back>0</Ope_Read_Back>"), 2);
        QVERIFY(script.contains("<Protection>0x201</Protection>"));
    }

    void script_names_the_address_that_answered() {
        Cli_Fixture fixture;
        QVERIFY(fixture.Set_Up());
        // The address carries a trailing form feed. The script must name the address without it.
        const Cli_Result result = fixture.Update({fixture.project, "127.0.0.1\f"});
        if (result.exit_code == 1 && result.err.contains("Check the Ip Address"))
            QSKIP("this system allows no ICMP socket to the test user");
        QVERIFY2(result.exit_code == 0, result.err.constData());
        QVERIFY(fixture.Script().contains("<IP_Address_Dev>127.0.0.1</IP_Address_Dev>"));
    }

    void folder_the_script_cannot_name_is_refused() {
        Cli_Fixture fixture;
        QVERIFY(fixture.Set_Up());
        // The folder name holds the control character 0x01, which the script file cannot keep. The
        // command must stop before writing the script or starting the updater.
        const QString project = fixture.dir.filePath("Plant\x01");
        QVERIFY(QDir().mkpath(project));
        const Cli_Result result = fixture.Update({project, "127.0.0.1"});
        if (result.exit_code == 1 && result.err.contains("Check the Ip Address"))
            QSKIP("this system allows no ICMP socket to the test user");
        QCOMPARE(result.exit_code, 1);
        QVERIFY2(result.err.contains("holds a character that the file cannot keep"),
                 result.err.constData());
        QVERIFY(!QFileInfo::exists(fixture.In_Program("Ethernet_Update.xml")));
        QVERIFY(!fixture.Updater_Ran());
    }

    void failures_exit_1_with_the_reason_data() {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QByteArray>("updater_then");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<bool>("updater_ran");
        QTest::newRow("bad address") << "127.0.0" << QString() << QByteArray("exit 0")
                                     << QByteArray("Error!!! Check the Ip Address") << false;
        QTest::newRow("firmware missing") << "127.0.0.1"
                                          << "MASTER/Sim20417.sim" << QByteArray("exit 0")
                                          << QByteArray("Error!!! File not found: ") << false;
        QTest::newRow("updater fails") << "127.0.0.1" << QString() << QByteArray("exit 3")
                                       << QByteArray("ended with status 3") << true;
    }

    void failures_exit_1_with_the_reason() {
        QFETCH(QString, ip);
        QFETCH(QString, remove);
        QFETCH(QByteArray, updater_then);
        QFETCH(QByteArray, reason);
        QFETCH(bool, updater_ran);
        Cli_Fixture fixture;
        QVERIFY(fixture.Set_Up(updater_then));
        if (!remove.isEmpty())
            QVERIFY(QFile::remove(fixture.In_Program(remove)));
        const Cli_Result result = fixture.Update({fixture.project, ip});
        // The bad-address row expects this very message, so it is the one row exempt from the
        // skip.
        if (ip != "127.0.0" && result.err.contains("Check the Ip Address"))
            QSKIP("this system allows no ICMP socket to the test user");
        QCOMPARE(result.exit_code, 1);
        QVERIFY2(result.err.contains(reason), result.err.constData());
        QCOMPARE(fixture.Updater_Ran(), updater_ran);
    }

    void usage_errors_exit_2_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no arguments") << QStringList{};
        QTest::newRow("no address") << QStringList{"PROJECT"};
        QTest::newRow("unknown option") << QStringList{"PROJECT", "127.0.0.1", "--fast"};
        // An --option value the command does not accept is a usage error, like an --option with no
        // value.
        QTest::newRow("unknown update option")
            << QStringList{"PROJECT", "127.0.0.1", "--option", "web"};
        QTest::newRow("option without value") << QStringList{"PROJECT", "127.0.0.1", "--option"};
        QTest::newRow("extra argument") << QStringList{"PROJECT", "127.0.0.1", "more"};
    }

    void usage_errors_exit_2() {
        QFETCH(QStringList, arguments);
        Cli_Fixture fixture;
        QVERIFY(fixture.Set_Up());
        arguments.replaceInStrings("PROJECT", fixture.project);
        const Cli_Result result = fixture.Update(arguments);
        QCOMPARE(result.exit_code, 2);
        QVERIFY(result.err.contains("Usage: quillon-cli update"));
        // Usage errors stop before compiling: the project gets no bin folder and no updater runs.
        QVERIFY(!QFileInfo::exists(fixture.project + "/bin"));
        QVERIFY(!fixture.Updater_Ran());
    }

    void missing_project_folder_fails() {
        Cli_Fixture fixture;
        QVERIFY(fixture.Set_Up());
        // A missing project folder exits 1 and starts no updater.
        const Cli_Result result = fixture.Update({fixture.dir.filePath("none"), "127.0.0.1"});
        QCOMPARE(result.exit_code, 1);
        QVERIFY(!fixture.Updater_Ran());
    }
};

QTEST_GUILESS_MAIN(Test_Update_Command)
#include "test_update_command.moc"
