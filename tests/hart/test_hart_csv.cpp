/*
 * Tests the HART variable list's CSV path: the project XML is exported to CSV, the CSV is imported
 * back, and any refusal comes back as (line, column, message) problems. Check_Round_Trip writes an
 * XML file, exports it, imports the list into a second file and compares the bytes. The refusal
 * cases use Import_HART_Csv on bytes in memory, so each expected problem list can be given in
 * full. The last case uses the file-level import to check that a refused list leaves the project
 * file as it was.
 */
#include "hart/hart_csv.h"
#include "lang/string_table.h"
#include "support/temp_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using hart::HART_Variable_Row;
using project::Csv_Problem;

// Needed so that QList<Csv_Problem> can serve as a QTest data column and be compared by QTEST.
Q_DECLARE_METATYPE(QList<Csv_Problem>)

namespace {

// The twelve titles in this order set the column numbers used in the problems, counting from 1:
// column 3 is Preamble Count, 7 is Position, 12 is Mnemonic.
const QByteArray Header = "Enable,Device Address,Preamble Count,Type,Var/Cmd Number,Params,"
                          "Position,Swap,Conv Int,Operations,TimeOut,Mnemonic\r\n";
// A line that passes every check; it pads the inputs so that the failing lines land on known line
// numbers.
const QByteArray Good_Line = "Y,0x261A0012AB,5,Var,246,,0,N,N,None,1000,TT-101\r\n";

HART_Variable_Row Variable(const QString& position, const QString& mnemonic) {
    HART_Variable_Row row;
    row.Device_Address = QStringLiteral("0x261A0012AB");
    row.Preamble_Count = QStringLiteral("5");
    row.Var_Cmd_Type = QStringLiteral("Var");
    row.Var_Cmd_Number = QStringLiteral("246");
    row.Position = position;
    row.Var_Operation = QStringLiteral("None");
    row.TimeOut = QStringLiteral("1000");
    row.Mnemonic = mnemonic;
    return row;
}

// Rows a spreadsheet round trip could spoil: texts to quote, a command row, a variable row
// that kept its Params, a disabled row the validation passes over.
QList<HART_Variable_Row> Edge_Rows() {
    HART_Variable_Row quoted = Variable("4", QStringLiteral(" \"Tank, 1\" level; ok "));
    quoted.Swap = true;
    quoted.Conv_Int = true;
    quoted.Var_Operation = QStringLiteral("x 1000");
    HART_Variable_Row command =
        Variable("8", QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD"));
    command.Var_Cmd_Type = QStringLiteral("Command");
    command.Var_Cmd_Number = QStringLiteral("3");
    command.Cmd_Params = QStringLiteral("0a0B");
    command.Var_Operation.clear();
    // A Var Burst row that still holds Cmd_Params "FF": the round trip must keep Params even
    // though the type is not Command.
    HART_Variable_Row kept_params = Variable("12", QStringLiteral("=SUM(A1)"));
    kept_params.Var_Cmd_Type = QStringLiteral("Var Burst");
    kept_params.Cmd_Params = QStringLiteral("FF");
    // A Position that is not a number and an empty Type would fail validation; they pass only
    // because Enable is false.
    HART_Variable_Row disabled = Variable("not a number", QString());
    disabled.Enable = false;
    disabled.Var_Cmd_Type.clear();
    return {quoted, command, kept_params, disabled};
}

} // namespace

class Test_HART_Csv : public QObject {
    Q_OBJECT

    const lang::String_Table texts_;

    // Saves @p rows, exports the file, imports the list into a second file: both must match.
    void Check_Round_Trip(const QByteArray& original) {
        // Data goes XML → CSV → XML, and an empty QString from each call means success.
        QTemporaryDir dir;
        const QString first = dir.filePath("first.xml");
        const QString second = dir.filePath("second.xml");
        const QString csv = dir.filePath("list.csv");
        QVERIFY(Write_Test_File(first, original));
        QCOMPARE(hart::Export_HART_Csv_File(first, csv, texts_), QString());
        QList<Csv_Problem> problems;
        QCOMPARE(hart::Import_HART_Csv_File(csv, second, texts_, problems), QString());
        QVERIFY(problems.isEmpty());
        // A byte comparison, so any change in attribute order, escaping or layout between the two
        // saves fails here.
        QCOMPARE(Read_Test_File(second), original);
    }

private Q_SLOTS:
    void demo_plant_round_trip() {
        const QByteArray demo = Read_Demo_Plant_File(QStringLiteral("HART_Variables.xml"));
        QVERIFY(demo.contains("<row "));
        Check_Round_Trip(demo);
    }

    void edge_rows_round_trip() {
        QTemporaryDir dir;
        const QString path = dir.filePath("HART_Variables.xml");
        QCOMPARE(hart::Save_HART_Variables(path, Edge_Rows(), texts_), QString());
        Check_Round_Trip(Read_Test_File(path));
        // The list shows the grid's values; the empty rows below the last one are left out.
        QList<HART_Variable_Row> grid = Edge_Rows();
        // Padding to HART_Variables_Rows adds default rows, as the grid holds; the endsWith check
        // below proves the export drops them after the last real row.
        grid.resize(hart::HART_Variables_Rows);
        const QByteArray csv = hart::Export_HART_Csv(grid);
        QVERIFY(csv.startsWith("\xEF\xBB\xBF" + Header));
        // Inner quotes are doubled and the whole field is quoted, with its leading and trailing
        // spaces kept: ` "Tank, 1" level; ok ` becomes `" ""Tank, 1"" level; ok "`.
        QVERIFY(csv.contains("\r\nY,0x261A0012AB,5,Var,246,,4,Y,Y,x 1000,1000,\" \"\"Tank, "
                             "1\"\" level; ok \"\r\n"));
        // The disabled row exports Enable as N, an empty Type, and an empty Mnemonic as the last
        // field before CRLF.
        QVERIFY(csv.endsWith("\r\nN,0x261A0012AB,5,,246,,not a number,N,N,None,1000,\r\n"));
    }

    void reads_a_list_as_a_spreadsheet_saves_it() {
        // Semicolons, Windows-1252, a quoted separator, check boxes and choices as typed.
        const QByteArray bytes = "enable;DEVICE ADDRESS;Preamble Count;Type;Var/Cmd Number;"
                                 "Params;Position;Swap;Conv Int;Operations;TimeOut;Mnemonic\r\n"
                                 "x;0x261A0012AB;5;var burst;1;;4;;1;X 10;500;\"Temp \xB0"
                                 "C; line 2\"\r\n"
                                 ";;;;;;;;;;;\r\n"
                                 "false;12;20;command;65535;00ff;1439;true;0;;0;\r\n";
        // Titles match ignoring case, and the line of bare separators is skipped, so three data
        // lines give 2 rows. Check boxes read "x", "1" and "true" as checked and "", "0" and
        // "false" as not. Choices are normalised: "var burst" becomes "Var Burst", "X 10" becomes
        // "x 10".
        const hart::HART_Csv_Import import = hart::Import_HART_Csv(bytes, texts_);
        QCOMPARE(import.problems, QList<Csv_Problem>());
        QCOMPARE(import.rows.size(), 2);
        // The quoted semicolon stays in the Mnemonic, and the single Windows-1252 byte must come
        // back as the character written here in UTF-8.
        HART_Variable_Row first = Variable("4", QString::fromUtf8("Temp \xC2\xB0"
                                                                  "C; line 2"));
        first.Var_Cmd_Type = QStringLiteral("Var Burst");
        first.Var_Cmd_Number = QStringLiteral("1");
        first.Conv_Int = true;
        first.Var_Operation = QStringLiteral("x 10");
        first.TimeOut = QStringLiteral("500");
        QCOMPARE(import.rows[0], first);
        const HART_Variable_Row& second = import.rows[1];
        QCOMPARE(second.Enable, false);
        QCOMPARE(second.Var_Cmd_Type, QStringLiteral("Command"));
        QCOMPARE(second.Cmd_Params, QStringLiteral("00ff"));
        QCOMPARE(second.Swap, true);
    }

    void refuses_with_every_failing_line_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<Csv_Problem>>("problems");

        QTest::newRow("three bad lines")
            << Header + Good_Line + "Y,0x261A0012AB,4,Var,246,,0,N,N,None,1000,a\r\n" + Good_Line +
                   "Y,0x261A0012AB,5,Variable,246,,1440,maybe,N,None,1000,b\r\n" +
                   "Y,0x261A0012AB,5,Var,246,,0,N,N,,,c\r\n"
            << QList<Csv_Problem>{
                   {3, 3, "Error row 2!! Preamble Count Must be Between 5 and 20"},
                   {5, 4, "\"Variable\" is not one of the choices of this column"},
                   {5, 7, "Error row 4!! Position Must be Between 0 and 1440"},
                   {5, 8, "\"maybe\" is not one of the choices of this column"},
                   {6, 10, "Error row 5!! Operations Must be selected"},
                   {6, 11, "Error row 5!! TimeOut Must be Between 0 and 0xFFFFFFFF"}};
        // Only the first wrong title is reported, and no data line is checked after it.
        QTest::newRow("wrong header")
            << QByteArray("Enable,Address\r\n") + Good_Line
            << QList<Csv_Problem>{{1, 2, "the column title must be \"Device Address\""}};
        QTest::newRow("empty file")
            << QByteArray() << QList<Csv_Problem>{{1, 1, "the column title must be \"Enable\""}};
        // "Y,1,5" is reported at column 4, one past its three fields. The row without an address
        // stops the reading, so the good line after it gives no problem.
        QTest::newRow("field count, row without address")
            << Header + "Y,1,5\r\n" + "Y,,5,Var,246,,0,N,N,None,1000,lost\r\n" + Good_Line
            << QList<Csv_Problem>{
                   {2, 4, "3 fields where the point list has 12"},
                   {3, 2, "no Device Address: the table is saved only down to the row before"}};
        // Column 12 is the Mnemonic; the character is named by its code point in the message.
        QTest::newRow("unkeepable character")
            << Header + "Y,0x261A0012AB,5,Var,246,,0,N,N,None,1000,a\x01\r\n"
            << QList<Csv_Problem>{{2, 12, "character U+0001 cannot be kept in a project file"}};
        // A quoted line break is read, but a name of many lines breaks the files it goes to;
        // the record after it starts two lines further.
        QTest::newRow("line break in a Mnemonic")
            << Header + "Y,0x261A0012AB,5,Var,246,,0,N,N,None,1000,\"two\nlines\"\r\n" +
                   "Y,0x261A0012AB,5,Var,246,,4,N,N,None,1000,\"tab\there\"\r\n"
            << QList<Csv_Problem>{
                   {2, 12,
                    "Error row 1!! Mnemonic must not contain control characters such as line "
                    "breaks or tabs (U+000A)"},
                   {4, 12,
                    "Error row 2!! Mnemonic must not contain control characters such as line "
                    "breaks or tabs (U+0009)"}};
        QTest::newRow("quote not closed")
            << Header + Good_Line + "Y,\"0x26"
            << QList<Csv_Problem>{{3, 2, "a quoted field is not closed (a quote is missing)"}};
        QByteArray full = Header;
        for (int i = 0; i < 101; ++i)
            full += Good_Line;
        QTest::newRow("101 rows") << full
                                  << QList<Csv_Problem>{
                                         {102, 1, "the table holds at most 100 rows"}};
    }

    void refuses_with_every_failing_line() {
        QFETCH(QByteArray, bytes);
        const hart::HART_Csv_Import import = hart::Import_HART_Csv(bytes, texts_);
        // Any problem leaves rows empty, so a list is never half imported.
        QTEST(import.problems, "problems");
        QVERIFY(import.rows.isEmpty());
    }

    void refused_import_leaves_the_project_file() {
        QTemporaryDir dir;
        const QString project = dir.filePath("HART_Variables.xml");
        const QString csv = dir.filePath("list.csv");
        const QByteArray demo = Read_Demo_Plant_File(QStringLiteral("HART_Variables.xml"));
        QVERIFY(Write_Test_File(project, demo));
        QVERIFY(Write_Test_File(csv, Header + "Y,0x261A0012AB,4,Var,246,,0,N,N,None,1000,a\r\n"));
        QList<Csv_Problem> problems;
        // The return value is only the heading, with the path in native separators. The problems
        // themselves come back through the problems list.
        QCOMPARE(hart::Import_HART_Csv_File(csv, project, texts_, problems),
                 QDir::toNativeSeparators(csv) + " was not imported, the table is unchanged:");
        QCOMPARE(problems.size(), 1);
        // A byte comparison confirms that the refused import did not rewrite the project file.
        QCOMPARE(Read_Test_File(project), demo);
    }
};

QTEST_GUILESS_MAIN(Test_HART_Csv)
#include "test_hart_csv.moc"
