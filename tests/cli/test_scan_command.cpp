/*
 * Tests the scan command against Converter_Sim, a simulated converter on a local port. A plain
 * scan prints one tab-separated line per variable on standard output and its progress on standard
 * error. With --import, the variables become rows of the project's HART table; with --objects as
 * well, they also become BACnet read objects. The tests load both tables back through the hart and
 * bacnet libraries to check them. An import that does not fit, or whose HART save fails, must
 * leave both project files as they were. Usage errors exit 2.
 */
#include "bacnet/bacnet_access.h"
#include "hart/hart_variables.h"
#include "lang/string_table.h"
#include "project/project_paths.h"
#include "support/cli_runner.h"
#include "support/converter_sim.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray File_Bytes(const QString& path) {
    QFile file(path);
    // An absent or unreadable file reads as "missing". Comparing before and after therefore also
    // shows that a file that did not exist still does not.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

Cli_Result Scan_Into(const Converter_Sim& sim, const QString& folder, bool objects) {
    QStringList arguments{"scan",     "127.0.0.1", "--port", QString::number(sim.Port()),
                          "--import", folder};
    if (objects)
        arguments << "--objects";
    return Run_Cli(arguments);
}

QByteArray Last_Line(const QByteArray& text) {
    // Trimming first drops the final line end, so the last line with text is returned.
    return text.trimmed().split('\n').last();
}

} // namespace

class Test_Scan_Command : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void Prints_One_Line_Per_Variable() {
        Converter_Sim sim;
        QVERIFY(sim.Start());
        const Cli_Result result =
            Run_Cli({"scan", "127.0.0.1", "--devices", "5", "--port", QString::number(sim.Port())});
        QCOMPARE(result.exit_code, 0);
        const QList<QByteArray> lines = result.out.trimmed().split('\n');
        // Nine variables, each line holding six tab-separated fields, as the first and last lines
        // show.
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines[0], QByteArray("0x261A0012AB\t5\tTT-101 REACTOR INLET TEMP\tPrimary "
                                      "Variable\tTemperature\t\xC2\xB0"
                                      "C (degrees Celsius)"));
        QCOMPARE(lines[8].split('\t').size(), 6);
        QVERIFY(result.err.contains("Search Finish - Read Information Device 2 - Waiting..."));
        // The device count 5 appears in the first request as the two digits "05".
        QCOMPARE(sim.Requests().first(), "F_FULL_05");
    }

    void Failure_Prints_The_Status_And_Exits_1() {
        Converter_Sim sim;
        QVERIFY(sim.Start({"--silent"}));
        const Cli_Result result =
            Run_Cli({"scan", "127.0.0.1", "--port", QString::number(sim.Port())});
        QCOMPARE(result.exit_code, 1);
        QVERIFY(result.out.isEmpty());
        QVERIFY(result.err.contains("Devices Search Finished - Error in Devices Search Started\n"
                                    "Search Finish with Errors\n"));
    }

    // The built-in plant: three transmitters, nine listed variables.
    void Import_With_Objects_Makes_A_Project_That_Checks() {
        Converter_Sim sim;
        QVERIFY(sim.Start());
        // A new project whose communication settings are those of the Demo Plant.
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant/ParGen.xml"),
                            folder.filePath("ParGen.xml")));
        const Cli_Result result = Scan_Into(sim, folder.path(), true);
        QCOMPARE(result.exit_code, 0);
        QCOMPARE(result.out.trimmed().split('\n').size(), 9);
        // The last line on standard error counts the rows and objects written.
        QVERIFY2(Last_Line(result.err).startsWith("9 rows and 9 objects written to "), result.err);

        const project::Project_Paths paths = project::Project_Paths::In_Folder(folder.path());
        lang::String_Table texts;
        const hart::HART_Variables_Load hart_load =
            hart::Load_HART_Variables(paths.HART_Variables_File, texts);
        QCOMPARE(hart_load.rows.size(), 9);
        const bacnet::BACnet_Access_Load objects =
            bacnet::Load_BACnet_Access(paths.BACnet_Slave_File, bacnet::Table_Rows(false), texts);
        QCOMPARE(objects.status, project::Load_Status::Loaded);
        // tables[0] is the first table of the loaded BACnet file, where the scan's read objects
        // go.
        const QList<bacnet::BACnet_Access_Row>& read = objects.tables[0];
        const QStringList names{"TT-101 PV", "TT-101 SV", "TT-101 LC", "PT-201 PV", "PT-201 SV",
                                "PT-201 TV", "FT-301 PV", "FT-301 SV", "FT-301 QV"};
        const QStringList units{"62", "62", "2", "55", "54", "62", "135", "62", "98"};
        QCOMPARE(read.size(), 9);
        // Objects are placed 4 apart, so the i-th HART row and the i-th object share position 4*i,
        // up to 32 for the ninth. Each object is an Analog Input of length 4.
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(read[i].Data_Type, "Analog Input");
            QCOMPARE(read[i].Mnemonic, names[i]);
            QCOMPARE(read[i].Eng_Unit, units[i]);
            QCOMPARE(read[i].Position, QString::number(4 * i));
            QCOMPARE(hart_load.rows[i].Position, read[i].Position);
            QCOMPARE(read[i].Length, "4");
        }
        // The imported project must pass check, compile and lint. Every object name must then
        // appear between semicolons in the full-layout EDE file.
        QCOMPARE(Run_Cli({"check", folder.path()}).exit_code, 0);
        QCOMPARE(Run_Cli({"compile", folder.path()}).exit_code, 0);
        const Cli_Result lint = Run_Cli({"lint", folder.path()});
        QVERIFY2(lint.exit_code == 0, lint.out + lint.err);
        const QString ede = folder.filePath("objects.csv");
        QCOMPARE(Run_Cli({"ede", folder.path(), ede, "--full-layout"}).exit_code, 0);
        const QByteArray listed = File_Bytes(ede);
        for (const QString& name : names)
            QVERIFY2(listed.contains(";" + name.toLatin1() + ";"), qPrintable(name));
    }

    void Import_Without_Objects_Follows_The_Dialog() {
        Converter_Sim sim;
        QVERIFY(sim.Start());
        QTemporaryDir folder;
        const Cli_Result result = Scan_Into(sim, folder.path(), false);
        QCOMPARE(result.exit_code, 0);
        // Without --objects no BACnet file is made. The HART mnemonic joins tag and variable name
        // with " - ", and Position stays empty.
        QVERIFY2(Last_Line(result.err).startsWith("9 rows and 0 objects written to "), result.err);
        const project::Project_Paths paths = project::Project_Paths::In_Folder(folder.path());
        lang::String_Table texts;
        const hart::HART_Variables_Load load =
            hart::Load_HART_Variables(paths.HART_Variables_File, texts);
        QCOMPARE(load.rows.size(), 9);
        QCOMPARE(load.rows[0].Mnemonic, "TT-101 REACTOR INLET TEMP - Primary Variable");
        QVERIFY(load.rows[0].Position.isEmpty());
        QVERIFY(!QFile::exists(paths.BACnet_Slave_File));
    }

    // 95 rows leave room for 5 of the 9 variables: nothing is written.
    void Import_Without_Room_Writes_Nothing_data() {
        QTest::addColumn<int>("hart_rows");
        QTest::addColumn<int>("read_objects");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("HART table") << 95 << 0 << QByteArray("4 of 9 variables do not fit");
        // Likewise, 1995 existing read objects leave room for only 5 of the 9 new ones.
        QTest::newRow("read table") << 0 << 1995 << QByteArray("4 objects do not fit");
    }
    void Import_Without_Room_Writes_Nothing() {
        QFETCH(int, hart_rows);
        QFETCH(int, read_objects);
        QFETCH(QByteArray, reason);
        QTemporaryDir folder;
        const project::Project_Paths paths = project::Project_Paths::In_Folder(folder.path());
        lang::String_Table texts;
        QList<hart::HART_Variable_Row> rows(hart_rows);
        // The filler rows have device addresses 1 to N and positions 4 apart. An empty string from
        // the save means it succeeded.
        for (int i = 0; i < hart_rows; ++i) {
            rows[i].Device_Address = QString::number(i + 1);
            rows[i].Var_Cmd_Type = "Var";
            rows[i].Var_Cmd_Number = "246";
            rows[i].Position = QString::number(4 * (i % 300));
            rows[i].Var_Operation = "None";
            rows[i].TimeOut = "1000";
        }
        QCOMPARE(hart::Save_HART_Variables(paths.HART_Variables_File, rows, texts), QString());
        bacnet::BACnet_Access_Row object;
        object.Data_Type = "Analog Input";
        object.Eng_Unit = "95";
        object.Position = "1000";
        object.Bit = "0";
        object.Length = "4";
        object.Mnemonic = "existing";
        QCOMPARE(bacnet::Save_BACnet_Access(paths.BACnet_Slave_File,
                                            QList<bacnet::BACnet_Access_Row>(read_objects, object),
                                            {}, texts),
                 QString());
        const QByteArray hart_before = File_Bytes(paths.HART_Variables_File);
        const QByteArray bacnet_before = File_Bytes(paths.BACnet_Slave_File);
        Converter_Sim sim;
        QVERIFY(sim.Start());
        const Cli_Result result = Scan_Into(sim, folder.path(), true);
        QCOMPARE(result.exit_code, 1);
        // The scan itself succeeds and prints its nine lines. Only the import is refused, with
        // exit 1 and the reason on the last line of standard error.
        QCOMPARE(result.out.trimmed().split('\n').size(), 9);
        QVERIFY2(Last_Line(result.err).contains(reason), result.err);
        // Neither file changes by a single byte.
        QCOMPARE(File_Bytes(paths.HART_Variables_File), hart_before);
        QCOMPARE(File_Bytes(paths.BACnet_Slave_File), bacnet_before);
    }

    // The BACnet table is written first; when the HART table then cannot be written (its file
    // is a link, which a save never follows), the BACnet file is as it was before the import.
    void HART_Save_Failure_Puts_The_BACnet_File_Back_data() {
        QTest::addColumn<bool>("bacnet_existed");
        QTest::newRow("BACnet file put back") << true;
        QTest::newRow("no BACnet file left") << false;
    }
    void HART_Save_Failure_Puts_The_BACnet_File_Back() {
        QFETCH(bool, bacnet_existed);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const project::Project_Paths paths = project::Project_Paths::In_Folder(folder.path());
        lang::String_Table texts;
        // The real HART file lives in another folder, and the project's HART file is a symbolic
        // link to it. This makes the HART save fail after the BACnet save.
        const QString kept = elsewhere.filePath("HART_Variables.xml");
        QCOMPARE(hart::Save_HART_Variables(kept, {}, texts), QString());
        QVERIFY(QFile::link(kept, paths.HART_Variables_File));
        if (bacnet_existed) {
            bacnet::BACnet_Access_Row object;
            object.Data_Type = "Analog Input";
            object.Eng_Unit = "95";
            object.Position = "1000";
            object.Bit = "0";
            object.Length = "4";
            object.Mnemonic = "existing";
            QCOMPARE(bacnet::Save_BACnet_Access(paths.BACnet_Slave_File, {object}, {}, texts),
                     QString());
        }
        // With no BACnet file, bacnet_before is "missing". The import must therefore also remove
        // the BACnet file it wrote.
        const QByteArray bacnet_before = File_Bytes(paths.BACnet_Slave_File);
        const QByteArray hart_before = File_Bytes(kept);
        Converter_Sim sim;
        QVERIFY(sim.Start());
        const Cli_Result result = Scan_Into(sim, folder.path(), true);
        QCOMPARE(result.exit_code, 1);
        // The BACnet table was written, then the HART table refused.
        const QByteArray reason = Last_Line(result.err);
        QVERIFY2(reason.startsWith("quillon-cli: scan import failed: Cannot write "), result.err);
        QVERIFY2(reason.endsWith("which is never written through"), result.err);
        QCOMPARE(File_Bytes(paths.BACnet_Slave_File), bacnet_before);
        QCOMPARE(QFile::exists(paths.BACnet_Slave_File), bacnet_existed);
        // The link's target is untouched as well.
        QCOMPARE(File_Bytes(kept), hart_before);
    }

    void Wrong_Usage_Exits_2_data() {
        QTest::addColumn<QStringList>("arguments");
        // Each row breaks one rule: a missing or malformed address, a device count outside 1 to
        // 64, an option without its value, a second address, --objects without --import, or
        // --import without a folder.
        QTest::newRow("no address") << QStringList{"scan"};
        QTest::newRow("not an address") << QStringList{"scan", "converter"};
        QTest::newRow("devices 0") << QStringList{"scan", "127.0.0.1", "--devices", "0"};
        QTest::newRow("devices 65") << QStringList{"scan", "127.0.0.1", "--devices", "65"};
        QTest::newRow("port missing") << QStringList{"scan", "127.0.0.1", "--port"};
        QTest::newRow("two addresses") << QStringList{"scan", "127.0.0.1", "127.0.0.2"};
        QTest::newRow("objects without import") << QStringList{"scan", "127.0.0.1", "--objects"};
        QTest::newRow("import without folder") << QStringList{"scan", "127.0.0.1", "--import"};
    }

    void Wrong_Usage_Exits_2() {
        QFETCH(QStringList, arguments);
        const Cli_Result result = Run_Cli(arguments);
        QCOMPARE(result.exit_code, 2);
        QVERIFY(result.err.contains("Usage: quillon-cli scan IP"));
    }
};

QTEST_GUILESS_MAIN(Test_Scan_Command)
#include "test_scan_command.moc"
