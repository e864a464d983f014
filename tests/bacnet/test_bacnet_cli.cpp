/*
 * Runs the command-line tool through Run_Cli against small projects built in temporary folders,
 * then checks exit codes, stdout, stderr and the files written. Make_Project writes ParGen.xml
 * with device identifier 9 and an optional BACnet_Slave.xml into a folder named Plant. The ede
 * tests cover argument errors, the compact and full EDE layouts with their encodings, and failures
 * that must leave no output file. The check tests expect problems on stdout, with exit code 1
 * whenever any are reported.
 */
#include "bacnet_fixtures.h"
#include "support/cli_runner.h"
#include "support/temp_files.h"

#include <QTemporaryDir>
#include <QTest>

class Test_BACnet_Cli : public QObject {
    Q_OBJECT

private:
    // A project folder named "Plant" holding both files.
    static QString Make_Project(const QTemporaryDir& dir, const QByteArray& access) {
        const QString folder = dir.filePath("Plant");
        // QVERIFY returns from the enclosing function when it fails, which only compiles in a void
        // function, so the checks sit in an immediately called lambda; a failure ends the lambda,
        // and the folder path is still returned.
        [&] {
            QVERIFY(Write_Test_File(folder + "/ParGen.xml",
                                    Par_Gen_File("<BACnet_DEV_IDE>9</BACnet_DEV_IDE>"
                                                 "<BACnet_NAME_STA>plant</BACnet_NAME_STA>")));
            // An empty access leaves the project without BACnet_Slave.xml.
            if (!access.isEmpty())
                QVERIFY(Write_Test_File(folder + "/BACnet_Slave.xml", access));
        }();
        return folder;
    }

private Q_SLOTS:
    // Every row must end in exit code 2 with "Usage" on stderr: too few or too many paths, an
    // unknown option, --encoding without --full-layout, an encoding name the tool does not accept,
    // or --encoding with no value.
    void ede_usage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{"ede"};
        QTest::newRow("one path") << QStringList{"ede", "a"};
        QTest::newRow("three paths") << QStringList{"ede", "a", "b", "c"};
        QTest::newRow("unknown option") << QStringList{"ede", "a", "b", "--full"};
        QTest::newRow("encoding of the compact layout")
            << QStringList{"ede", "a", "b", "--encoding", "windows-1252"};
        QTest::newRow("unknown encoding")
            << QStringList{"ede", "a", "b", "--full-layout", "--encoding", "latin-1"};
        QTest::newRow("encoding not named")
            << QStringList{"ede", "a", "b", "--full-layout", "--encoding"};
    }

    // Exit code 2 is kept for usage errors, apart from the 1 that ede_failure_writes_nothing and
    // check expect for failures on valid arguments.
    void ede_usage() {
        QFETCH(QStringList, arguments);
        const Cli_Result result = Run_Cli(arguments);
        QCOMPARE(result.exit_code, 2);
        QVERIFY(result.err.contains("Usage"));
    }

    void ede_writes_the_compact_layout() {
        QTemporaryDir dir;
        const QString folder =
            Make_Project(dir, Access_File({Access_Row("Analog Input", "0", "4", "Temp")}, {}));
        const QString output = dir.filePath("objects.txt");
        const Cli_Result result = Run_Cli({"ede", folder, output});
        QCOMPARE(result.exit_code, 0);
        QVERIFY(result.err.isEmpty());
        // The output path is used exactly as given, so "objects.txt" gets no ".csv" appended.
        QVERIFY(!QFile::exists(output + ".csv"));
        const QByteArray bytes = Read_Test_File(output);
        // The project name line carries the folder name Plant after a fixed prefix; the bytes are
        // printed on failure.
        QVERIFY2(bytes.startsWith("PROJECT_NAME; Tolmex--Plant;;;;;;\r\n"), bytes.constData());
        // The single read row ends the file, and its key starts with the device identifier 9 from
        // Make_Project; every line ends in CRLF, including the last.
        QVERIFY(bytes.endsWith("\r\n9_Temp_0;9;Temp;0;0;Temp;62;\r\n"));
        QVERIFY(bytes.contains("object-instance;description;unit-code;\r\n"));
    }

    // The expected name is given as raw bytes: two bytes for the non-ASCII letter in UTF-8 and one
    // in Windows-1252. The second row shows that --encoding may come before --full-layout.
    void ede_writes_the_full_layout_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("UTF-8 by default")
            << QStringList{"--full-layout"} << QByteArray("Ausg\xc3\xa4nge");
        QTest::newRow("UTF-8 named")
            << QStringList{"--encoding", "UTF-8", "--full-layout"} << QByteArray("Ausg\xc3\xa4nge");
        QTest::newRow("Windows-1252") << QStringList{"--full-layout", "--encoding", "windows-1252"}
                                      << QByteArray("Ausg\xe4nge");
    }

    void ede_writes_the_full_layout() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, name);
        QTemporaryDir dir;
        const QString folder = Make_Project(
            dir, Access_File({}, {Access_Row("Analog Out", "0", "4", "Ausg\u00e4nge")}));
        const QString output = dir.filePath("full.csv");
        const Cli_Result result = Run_Cli(QStringList{"ede", folder, output} + options);
        QCOMPARE(result.exit_code, 0);
        QVERIFY(result.out.isEmpty() && result.err.isEmpty());
        // The row comes from the write table, and in the full layout its key holds 1 where the
        // compact layout placed the mnemonic.
        QVERIFY(Read_Test_File(output).endsWith("\r\n9_1_0;9;" + name + ";1;0;" + name +
                                                ";;;;Y;;;;;62;\r\n"));
        // The companion files are named from the output's base name "full" and are written into
        // the output's folder.
        for (const char* companion : {"full_ObjTypes.csv", "full_Units.csv", "full_StateTexts.csv"})
            QVERIFY(QFile::exists(dir.filePath(companion)));
    }

    void ede_failure_writes_nothing() {
        QTemporaryDir dir;
        // The read table is present but BACnet_in_Write is absent, so loading fails before
        // anything is written.
        const QString folder = Make_Project(dir, QByteArray("<BACnet_to_Modbus><BACnet_in_Read/>"
                                                            "</BACnet_to_Modbus>"));
        const QString output = dir.filePath("none.csv");
        const Cli_Result result = Run_Cli({"ede", folder, output});
        QCOMPARE(result.exit_code, 1);
        QVERIFY(result.out.isEmpty());
        QVERIFY2(result.err.contains("table BACnet_in_Write is missing"), result.err.constData());
        QVERIFY(!QFile::exists(output));

        // A project folder that does not exist also fails with exit code 1, and the output path is
        // still not created.
        const Cli_Result no_folder = Run_Cli({"ede", dir.filePath("missing"), output});
        QCOMPARE(no_folder.exit_code, 1);
        QVERIFY(!no_folder.err.isEmpty());
        QVERIFY(!QFile::exists(output));
    }

    // An empty expected text marks a project that check must accept silently; otherwise the text
    // must appear on stdout.
    void check_data() {
        QTest::addColumn<QByteArray>("access");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("valid") << Access_File({Access_Row("Analog Input")}, {}) << QByteArray();
        QTest::newRow("write length")
            << Access_File({Access_Row("Analog Input")}, {Access_Row("Access Door", "0", "2")})
            << QByteArray("Error row 1!! [BACnet in Write] Length with variable \"Access Door\" "
                          "must be equal to 1\n");
        QTest::newRow("row without an attribute")
            << Access_File({R"(<row Data_Type="Analog Input"/>)"}, {})
            << QByteArray("table BACnet_in_Read, row 1: attribute Eng_Unit is missing");
    }

    void check() {
        QFETCH(QByteArray, access);
        QFETCH(QByteArray, out);
        QTemporaryDir dir;
        const Cli_Result result = Run_Cli({"check", Make_Project(dir, access)});
        // Problems are expected on stdout, not stderr, and are matched as a substring of the whole
        // report.
        QVERIFY2(out.isEmpty() ? result.out.isEmpty() : result.out.contains(out),
                 result.out.constData());
        QCOMPARE(result.exit_code, out.isEmpty() ? 0 : 1);
    }

    // A malformed HART_Variables.xml must be reported, and only once it is removed does the
    // Position error of the BACnet read row at 1440 appear first.
    void check_takes_hart_variables_before_bacnet() {
        QTemporaryDir dir;
        const QString folder =
            Make_Project(dir, Access_File({Access_Row("Analog Input", "1440")}, {}));
        // The XML is left unclosed, so the HART file cannot be parsed.
        QVERIFY(Write_Test_File(folder + "/HART_Variables.xml", "<HART><HART_Variables>"));
        Cli_Result result = Run_Cli({"check", folder});
        QVERIFY2(result.out.contains("HART_Variables.xml"), result.out.constData());
        QFile::remove(folder + "/HART_Variables.xml");
        result = Run_Cli({"check", folder});
        // With no HART file left, the report must begin with the BACnet row error.
        QVERIFY2(result.out.startsWith("Error row 1!! [BACnet in Read] Position"),
                 result.out.constData());
    }
};

QTEST_GUILESS_MAIN(Test_BACnet_Cli)
#include "test_bacnet_cli.moc"
