/*
 * Tests the CSV point list for the BACnet access tables: export from XML, import back to XML, and
 * the in-memory Export_BACnet_Csv and Import_BACnet_Csv. Check_Round_Trip exports a
 * BACnet_Slave.xml to CSV, imports that CSV into a second file and requires byte equality with the
 * first. The import tests show which spellings are accepted and how each refusal is located. A
 * refused import comes back with empty tables. Every call gets the same String_Table, texts_.
 */
#include "bacnet/bacnet_csv.h"
#include "bacnet_fixtures.h"
#include "lang/string_table.h"
#include "support/temp_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using bacnet::BACnet_Access_Row;
using project::Csv_Problem;

// Needed so QList<Csv_Problem> can serve as a QTest data column and be compared with QTEST.
Q_DECLARE_METATYPE(QList<Csv_Problem>)

namespace {

const QByteArray Header = "Table,Data Type,Eng. Unit,Position,Start Bit,Length,Swap,Swap Word,"
                          "Mnemonic\r\n";
// One valid Read line and one valid Write line, used to pad the refused lists.
const QByteArray Read_Line = "Read,Analog Input,62,0,0,4,N,N,TT101\r\n";
const QByteArray Write_Line = "Write,Analog Out,98,100,0,4,Y,N,SP1\r\n";

} // namespace

class Test_BACnet_Csv : public QObject {
    Q_OBJECT

    const lang::String_Table texts_;

    // Exports @p original, imports the list into a second file: both must match.
    void Check_Round_Trip(const QByteArray& original, const QByteArray& par_gen = {}) {
        QTemporaryDir dir;
        // With no par_gen given, ParGen.xml is never written, so export and import are expected to
        // succeed without that file.
        const QString par_gen_path = dir.filePath("ParGen.xml");
        if (!par_gen.isEmpty())
            QVERIFY(Write_Test_File(par_gen_path, par_gen));
        const QString first = dir.filePath("first.xml");
        const QString second = dir.filePath("second.xml");
        const QString csv = dir.filePath("list.csv");
        QVERIFY(Write_Test_File(first, original));
        QCOMPARE(bacnet::Export_BACnet_Csv_File(par_gen_path, first, csv, texts_), QString());
        QList<Csv_Problem> problems;
        QCOMPARE(bacnet::Import_BACnet_Csv_File(csv, par_gen_path, second, texts_, problems),
                 QString());
        // Any problem, even one that is not fatal, fails the round trip.
        QCOMPARE(problems, QList<Csv_Problem>());
        QCOMPARE(Read_Test_File(second), original);
    }

private Q_SLOTS:
    void demo_plant_round_trip() {
        const QByteArray demo = Read_Demo_Plant_File(QStringLiteral("BACnet_Slave.xml"));
        // The demo must hold write rows indented by four spaces, so the byte comparison also
        // covers rebuilding that layout.
        QVERIFY(demo.contains("<BACnet_in_Write>\n    <row "));
        Check_Round_Trip(demo, Read_Demo_Plant_File(QStringLiteral("ParGen.xml")));
    }

    void edge_rows_round_trip() {
        // Check boxes never set, texts to quote, a binary row without Length, units beyond the
        // catalogue.
        BACnet_Access_Row quoted = Grid_Row("Analog Value", "10", "2", "65535");
        quoted.Mnemonic = QStringLiteral(" \"Flow\", m3/h line; 2 ");
        quoted.Swap.clear();
        quoted.SwapWord = QStringLiteral("Y");
        BACnet_Access_Row binary = Grid_Row("Binary Input", "1439", "", "95", "7");
        binary.Mnemonic = QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
        BACnet_Access_Row write = Grid_Row("Large Analog Value", "1432", "8", "0");
        write.Mnemonic = QStringLiteral("@cmd");
        QTemporaryDir dir;
        const QString path = dir.filePath("BACnet_Slave.xml");
        // Writes the rows through Save_BACnet_Access first, so the round trip starts from the file
        // layout that function produces.
        QCOMPARE(bacnet::Save_BACnet_Access(path, {quoted, binary}, {write}, texts_), QString());
        Check_Round_Trip(Read_Test_File(path));

        // Default-constructed rows are dropped: four read and two write rows give three data
        // lines.
        const QByteArray csv = bacnet::Export_BACnet_Csv({quoted, binary, {}, {}}, {write, {}});
        // The export starts with a byte-order mark. A field with quotes, commas or a semicolon is
        // wrapped in quotes with inner quotes doubled and its edge spaces kept. The cleared Swap
        // and the empty Length come out as empty fields.
        QCOMPARE(csv, "\xEF\xBB\xBF" + Header +
                          "Read,Analog Value,65535,10,0,2,,Y,\" \"\"Flow\"\", m3/h line; 2 \"\r\n" +
                          "Read,Binary Input,95,1439,7,,N,N," + binary.Mnemonic.toUtf8() + "\r\n" +
                          "Write,Large Analog Value,0,1432,0,8,N,N,@cmd\r\n");
    }

    void reads_a_list_as_a_spreadsheet_saves_it() {
        // Semicolons, byte-order mark, a quoted separator, the unit as the grid shows it,
        // choices and check boxes as typed, Read and Write lines mixed.
        const QByteArray bytes = "\xEF\xBB\xBFtable;Data Type;Eng. Unit;Position;Start Bit;Length;"
                                 "Swap;Swap Word;Mnemonic\r\n"
                                 "write;analog out;62 degrees-Celsius;4;;4;x;;\"TT \xE2\x82\xAC;"
                                 "2\"\r\n"
                                 ";;;;;;;;\r\n"
                                 "READ;Binary Value;95;7;3;1;false;1;B\r\n";
        // Lines go to tables[0] or tables[1] by their Table value, whatever their order, and the
        // all-empty line is skipped. Titles and choices match without regard to case; x and 1 read
        // as Y, while false and an empty Swap Word are not.
        const bacnet::BACnet_Csv_Import import = bacnet::Import_BACnet_Csv(bytes, false, texts_);
        QCOMPARE(import.problems, QList<Csv_Problem>());
        // The unit text "62 degrees-Celsius" becomes 62, and the empty Start Bit stays empty
        // rather than becoming 0.
        BACnet_Access_Row write = Grid_Row("Analog Out", "4", "4", "62", "");
        write.Swap = QStringLiteral("Y");
        write.SwapWord.clear();
        write.Mnemonic = QString::fromUtf8("TT \xE2\x82\xAC;2");
        QCOMPARE(import.tables[1], QList<BACnet_Access_Row>{write});
        BACnet_Access_Row read = Grid_Row("Binary Value", "7", "1", "95", "3");
        read.SwapWord = QStringLiteral("Y");
        read.Mnemonic = QStringLiteral("B");
        QCOMPARE(import.tables[0], QList<BACnet_Access_Row>{read});
    }

    // A bad line is not dropped: problems from every line are gathered in order of line and then
    // column, and the tables stay empty.
    void refuses_with_every_failing_line_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("desc_lenght");
        QTest::addColumn<QList<Csv_Problem>>("problems");

        // Position 1437 passes the choice check but fails the byte count. The row numbers in the
        // messages count within each table, so both the Read and the Write line are row 2.
        QTest::newRow("three bad lines")
            << Header + Read_Line + "Read,Analog Input,62,1437,0,4,N,N,a\r\n" + Write_Line +
                   "Write,Analog In,70000,0,,4,N,N,b\r\n" + "Both,Analog Input,62,0,0,4,N,N,c\r\n"
            << false
            << QList<Csv_Problem>{
                   {3, 4,
                    "Error row 2!! [BACnet in Read] Too many bytes to save starting from the "
                    "Position indicate"},
                   {5, 2, "\"Analog In\" is not one of the choices of this column"},
                   {5, 3, "Error row 2!! [BACnet in Write] Eng. Unit must be between 0 and 65535"},
                   {6, 1, "\"Both\" is neither Read nor Write"}};
        // Position 1440, Start Bit 8 and "maybe" in Swap are each outside their column's choices,
        // and all three are reported on the same line.
        QTest::newRow("choices of the drop-downs and check boxes")
            << Header + "Read,Analog Input,62,1440,8,4,maybe,N,a\r\n"
            << false
            << QList<Csv_Problem>{{2, 4, "\"1440\" is not one of the choices of this column"},
                                  {2, 5, "\"8\" is not one of the choices of this column"},
                                  {2, 7, "\"maybe\" is not one of the choices of this column"}};
        // The short Write line is reported at column 3, the first field it lacks.
        QTest::newRow("row without a Data Type, wrong field count")
            << Header + "Read,,62,0,0,4,N,N,lost\r\n" + Read_Line + "Write,Analog Out\r\n"
            << false
            << QList<Csv_Problem>{
                   {2, 2, "no Data Type: the table is saved only down to the row before"},
                   {4, 3, "2 fields where the point list has 9"}};
        // A quoted line break is read, but a name of many lines breaks the EDE file and the
        // converter's name table; the record after it starts two lines further.
        QTest::newRow("control characters in a Mnemonic")
            << Header + "Read,Analog Input,62,0,0,4,N,N,\"two\nlines\"\r\n" + Read_Line +
                   "Write,Analog Out,98,100,0,4,Y,N,\"tab\there\"\r\n"
            << false
            << QList<Csv_Problem>{
                   {2, 9,
                    "Error row 1!! [BACnet in Read] Mnemonic must not contain control "
                    "characters such as line breaks or tabs (U+000A)"},
                   {5, 9,
                    "Error row 1!! [BACnet in Write] Mnemonic must not contain control "
                    "characters such as line breaks or tabs (U+0009)"}};
        // Only the first wrong title is reported.
        QTest::newRow("wrong header")
            << QByteArray("Data Type,Table\r\n") + Read_Line << false
            << QList<Csv_Problem>{{1, 1, "the column title must be \"Table\""}};
        QByteArray full = Header;
        for (int i = 0; i < 600; ++i)
            full += Read_Line;
        for (int i = 0; i < 401; ++i)
            full += Write_Line;
        // 600 read and 401 write rows stay within each table's 1000 but total 1001; with the flag
        // set, the problem sits on the last line, 1002.
        QTest::newRow("too many objects with 32-character names")
            << full << true
            << QList<Csv_Problem>{{1002, 2, "Error!! Too many Requests. Max requests 1000"}};
        QByteArray too_long = Header;
        for (int i = 0; i < 1001; ++i)
            too_long += Write_Line;
        QTest::newRow("1001 rows in a table of 1000")
            << too_long << true
            << QList<Csv_Problem>{{1002, 1, "the table holds at most 1000 rows"}};
    }

    void refuses_with_every_failing_line() {
        QFETCH(QByteArray, bytes);
        // The flag is passed straight through, so the same bytes can be checked with and without
        // it.
        QFETCH(bool, desc_lenght);
        const bacnet::BACnet_Csv_Import import =
            bacnet::Import_BACnet_Csv(bytes, desc_lenght, texts_);
        QTEST(import.problems, "problems");
        QVERIFY(import.tables[0].isEmpty() && import.tables[1].isEmpty());
    }

    // A read table of 1001 rows cannot be exported: the error names the native path and the table,
    // and no CSV file is created.
    void export_refuses_what_the_grid_cannot_hold() {
        QTemporaryDir dir;
        const QString par_gen = dir.filePath("ParGen.xml");
        const QString slave = dir.filePath("BACnet_Slave.xml");
        QVERIFY(Write_Test_File(par_gen, Par_Gen_File("<BACnet_Desc_Chars_Limit>1"
                                                      "</BACnet_Desc_Chars_Limit>")));
        QVERIFY(
            Write_Test_File(slave, Access_File(QStringList(1001, Access_Row("Analog Input")), {})));
        const QString csv = dir.filePath("list.csv");
        QCOMPARE(bacnet::Export_BACnet_Csv_File(par_gen, slave, csv, texts_),
                 QDir::toNativeSeparators(slave) +
                     ": BACnet_in_Read: the table holds at most 1000 rows");
        QVERIFY(!QFile::exists(csv));
    }
};

QTEST_GUILESS_MAIN(Test_BACnet_Csv)
#include "test_bacnet_csv.moc"
