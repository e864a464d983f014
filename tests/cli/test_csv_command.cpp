/*
 * Tests the csv command, which exports a project's HART or BACnet table to a CSV list and imports
 * such a list back into the project file. Most tests copy the Demo Plant's three project files
 * into a temporary folder and run quillon-cli through Run_Cli. They then compare the project
 * file's bytes before and after. An export followed by an import reproduces the file exactly,
 * while a refused list leaves the file untouched or never creates it. Usage errors exit 2 and
 * runtime failures exit 1.
 */
#include "support/cli_runner.h"
#include "support/temp_files.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A copy of the Demo Plant project in @p dir.
bool Copy_Demo(const QTemporaryDir& dir) {
    // The files go straight into the temporary folder, which then serves as the project folder.
    // The first copy that fails gives false.
    for (const char* name : {"ParGen.xml", "HART_Variables.xml", "BACnet_Slave.xml"})
        if (!QFile::copy(QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant/") +
                             QLatin1String(name),
                         dir.filePath(QLatin1String(name))))
            return false;
    return true;
}

} // namespace

class Test_Csv_Command : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void round_trip_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("file");
        QTest::newRow("hart") << "hart"
                              << "HART_Variables.xml";
        QTest::newRow("bacnet") << "bacnet"
                                << "BACnet_Slave.xml";
    }

    void round_trip() {
        QFETCH(QString, table);
        QFETCH(QString, file);
        QTemporaryDir dir;
        QVERIFY(Copy_Demo(dir));
        const QString project_file = dir.filePath(file);
        const QByteArray original = Read_Test_File(project_file);
        const QString csv = dir.filePath("list.csv");
        const Cli_Result exported = Run_Cli({"csv", "export", dir.path(), table, csv});
        QCOMPARE(exported.exit_code, 0);
        QVERIFY(exported.out.isEmpty() && exported.err.isEmpty());
        // The export begins with the UTF-8 byte order mark.
        QVERIFY(Read_Test_File(csv).startsWith("\xEF\xBB\xBF"));
        // Removing the project file makes the import build it from the list alone. Byte equality
        // then shows that the list carries everything the file held.
        QVERIFY(QFile::remove(project_file));
        const Cli_Result imported = Run_Cli({"csv", "import", dir.path(), table, csv});
        QCOMPARE(imported.exit_code, 0);
        QVERIFY(imported.err.isEmpty());
        QCOMPARE(Read_Test_File(project_file), original);
    }

    void three_bad_lines_change_nothing() {
        QTemporaryDir dir;
        QVERIFY(Copy_Demo(dir));
        const QString project_file = dir.filePath("BACnet_Slave.xml");
        const QByteArray original = Read_Test_File(project_file);
        const QString csv = dir.filePath("list.csv");
        // As a spreadsheet saves it: semicolons, the Windows code page.
        QVERIFY(Write_Test_File(csv, "Table;Data Type;Eng. Unit;Position;Start Bit;Length;Swap;"
                                     "Swap Word;Mnemonic\r\n"
                                     "Read;Analog Input;62;0;0;4;N;N;ok \xB0"
                                     "C\r\n"
                                     "Read;Analog Input;62;1437;0;4;N;N;a\r\n"
                                     "Write;Analog Out;70000;0;0;4;N;N;b\r\n"
                                     "Write;Analog Out;62;4;0;9;N;N;c\r\n"));
        const Cli_Result result = Run_Cli({"csv", "import", dir.path(), "bacnet", csv});
        QCOMPARE(result.exit_code, 1);
        QVERIFY(result.out.isEmpty());
        // Standard error holds one heading line plus one line per bad row: four lines for three
        // errors.
        const QList<QByteArray> lines = result.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith("quillon-cli: csv import failed: "));
        QVERIFY(lines[1].startsWith("line 3, column 4: Error row 2!! [BACnet in Read] Too many"));
        QCOMPARE(lines[2], "line 4, column 3: Error row 1!! [BACnet in Write] Eng. Unit must be "
                           "between 0 and 65535");
        QCOMPARE(lines[3], "line 5, column 6: Error row 2!! [BACnet in Write] Length with "
                           "variable \"Analog Out\" must be between 1 and 4");
        QCOMPARE(Read_Test_File(project_file), original);
    }

    // A name of two lines would break the EDE file and the converter's name table.
    void line_break_in_a_mnemonic_is_refused_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("problem");
        QTest::newRow("hart") << "hart"
                              << "HART_Variables.xml"
                              << QByteArray("Enable,Device Address,Preamble Count,Type,"
                                            "Var/Cmd Number,Params,Position,Swap,Conv Int,"
                                            "Operations,TimeOut,Mnemonic\r\n"
                                            "Y,12,5,Var,1,,0,N,N,None,100,\"TT\n101\"\r\n")
                              << QByteArray("line 2, column 12: Error row 1!! Mnemonic must not "
                                            "contain control characters such as line breaks or "
                                            "tabs (U+000A)");
        QTest::newRow("bacnet") << "bacnet"
                                << "BACnet_Slave.xml"
                                << QByteArray("Table,Data Type,Eng. Unit,Position,Start Bit,"
                                              "Length,Swap,Swap Word,Mnemonic\r\n"
                                              "Read,Analog Input,62,0,0,4,N,N,\"TT\n101\"\r\n")
                                << QByteArray("line 2, column 9: Error row 1!! [BACnet in Read] "
                                              "Mnemonic must not contain control characters such "
                                              "as line breaks or tabs (U+000A)");
    }

    void line_break_in_a_mnemonic_is_refused() {
        QFETCH(QString, table);
        QFETCH(QString, file);
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, problem);
        QTemporaryDir dir;
        const QString csv = dir.filePath("list.csv");
        QVERIFY(Write_Test_File(csv, list));
        const Cli_Result result = Run_Cli({"csv", "import", dir.path(), table, csv});
        QCOMPARE(result.exit_code, 1);
        QVERIFY(result.out.isEmpty());
        const QList<QByteArray> lines = result.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1], problem);
        // No project files were copied here, so the refused import must not create one. The folder
        // keeps only the list.
        QVERIFY(!QFileInfo::exists(dir.filePath(file)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"list.csv"});
    }

    void failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exit_code");
        // These rows exit 2 even though the folder "P" does not exist, so the arguments are
        // checked before the folder. Only the last row, whose arguments are correct, reaches the
        // folder check and exits 1.
        QTest::newRow("no arguments") << QStringList{"csv"} << 2;
        QTest::newRow("unknown action") << QStringList{"csv", "merge", "P", "hart", "F"} << 2;
        QTest::newRow("unknown table") << QStringList{"csv", "export", "P", "modbus", "F"} << 2;
        QTest::newRow("missing file") << QStringList{"csv", "export", "P", "hart"} << 2;
        QTest::newRow("one too many") << QStringList{"csv", "import", "P", "hart", "F", "G"} << 2;
        QTest::newRow("no project folder")
            << QStringList{"csv", "export", "/nonexistent/quillon", "hart", "F"} << 1;
    }

    void failures() {
        QFETCH(QStringList, arguments);
        const Cli_Result result = Run_Cli(arguments);
        QTEST(result.exit_code, "exit_code");
        QVERIFY(result.out.isEmpty());
        QVERIFY(!result.err.isEmpty());
    }

    void unreadable_list_fails() {
        QTemporaryDir dir;
        QVERIFY(Copy_Demo(dir));
        const Cli_Result result =
            Run_Cli({"csv", "import", dir.path(), "hart", dir.filePath("none.csv")});
        QCOMPARE(result.exit_code, 1);
        // The failure message names the list that could not be read.
        QVERIFY(result.err.contains("none.csv"));
    }
};

QTEST_GUILESS_MAIN(Test_Csv_Command)
#include "test_csv_command.moc"
