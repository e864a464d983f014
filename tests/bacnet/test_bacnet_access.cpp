/*
 * Tests the BACnet access logic with no widgets shown: validation messages and the cell each
 * failure points at, loading and saving the XML file, the length rules and drop-down choices of
 * each table, length presets, the grid model, and object numbering. Most tests are data-driven: a
 * `_data` slot declares columns and adds rows, and the matching slot fetches them and compares one
 * call's result. Rows come from `Grid_Row` and `Grid_Rows`. Files are written into a
 * `QTemporaryDir` with `Access_File` and `Access_Row`, so every test starts from its own file.
 */
#include "bacnet/bacnet_access.h"
#include "bacnet/bacnet_access_model.h"
#include "bacnet_fixtures.h"
#include "lang/string_table.h"
#include "project/grid_roles.h"
#include "support/built_in_texts.h"
#include "support/temp_files.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using bacnet::Access_Table;
using bacnet::BACnet_Access_Row;
using Rows = QList<BACnet_Access_Row>;

// Registers the row type with Qt's meta-type system, which the data columns of type `Rows` below
// rely on.
Q_DECLARE_METATYPE(BACnet_Access_Row)

namespace {

// Takes the row by value, so the row passed in stays unchanged and only the copy gets the new
// `Bit`. Called with "" it clears the start bit, which the binary cases use to reach the "Bit must
// be between 0 and 7" check.
BACnet_Access_Row With_Bit(BACnet_Access_Row row, const QString& bit) {
    row.Bit = bit;
    return row;
}

} // namespace

class Test_BACnet_Access : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each case gives both tables, the description flag and the exact message expected, where an
    // empty message means the tables pass. The cases pin down these limits: positions 0..1439, and
    // position plus length may not pass 1440 (1436 + 4 ends on byte 1439 and passes; 1437 + 4
    // fails). Engineering units run 0..65535. Binary rows need a start bit 0..7, and their length
    // is ignored. The request total may be at most 1000 with the flag set and 2000 without it.
    void validation_data() {
        QTest::addColumn<Rows>("read");
        QTest::addColumn<Rows>("write");
        QTest::addColumn<bool>("desc_lenght");
        QTest::addColumn<QString>("message");
        // `%1` takes the row number counted from 1 within its own table, so the first row of the
        // write table is reported as row 1 even when the read table has rows.
        const QString read_error = QStringLiteral("Error row %1!! [BACnet in Read] ");
        const QString write_error = QStringLiteral("Error row %1!! [BACnet in Write] ");
        // A row that passes every check on its own, used as filler to push a failing row further
        // down a table.
        const BACnet_Access_Row ai = Grid_Row("Analog Input");

        QTest::newRow("empty tables") << Rows{} << Rows{} << false << "";
        QTest::newRow("last byte 1439 passes")
            << Rows{Grid_Row("Analog Input", "1436", "4")} << Rows{} << false << "";
        QTest::newRow("last byte 1440 fails")
            << Rows{Grid_Row("Analog Input", "1437", "4")} << Rows{} << false
            << read_error.arg(1) + "Too many bytes to save starting from the Position indicate";
        // The 8-byte type is allowed by the position rule: 1432 + 8 = 1440 passes in the read
        // table, while 1433 + 8 = 1441 fails, and only in the write table.
        QTest::newRow("large analog value, 8 bytes")
            << Rows{Grid_Row("Large Analog Value", "1432", "8")}
            << Rows{Grid_Row("Large Analog Value", "1433", "8")} << false
            << write_error.arg(1) + "Too many bytes to save starting from the Position indicate";
        QTest::newRow("binary without start bit, row number in the text")
            << Rows{ai, ai, With_Bit(Grid_Row("Binary Value"), "")} << Rows{} << false
            << read_error.arg(3) + "Bit must be between 0 and 7";
        QTest::newRow("binary with start bit 0, any length")
            << Rows{Grid_Row("Binary Value", "1439", "99")}
            << Rows{Grid_Row("Binary Out", "1439", "")} << false << "";
        QTest::newRow("write binary without start bit")
            << Rows{} << Rows{With_Bit(Grid_Row("Binary Out"), "")} << false
            << write_error.arg(1) + "Bit must be between 0 and 7";
        QTest::newRow("empty eng. unit, read")
            << Rows{Grid_Row("Analog Input", "0", "4", "")} << Rows{} << false
            << read_error.arg(1) + "Eng. Unit must be between 0 and 65535";
        QTest::newRow("empty eng. unit, write")
            << Rows{} << Rows{Grid_Row("Analog Out", "0", "4", "")} << false
            << write_error.arg(1) + "Eng. Unit must be between 0 and 65535";
        QTest::newRow("eng. unit 65535 passes")
            << Rows{Grid_Row("Analog Input", "0", "4", "65535")} << Rows{} << false << "";
        QTest::newRow("eng. unit 65536 fails")
            << Rows{Grid_Row("Analog Input", "0", "4", "65536")} << Rows{} << false
            << read_error.arg(1) + "Eng. Unit must be between 0 and 65535";
        QTest::newRow("position 1440")
            << Rows{Grid_Row("Analog Input", "1440", "1")} << Rows{} << false
            << read_error.arg(1) + "Position must be between 0 and 1439";
        QTest::newRow("position not a number, write")
            << Rows{} << Rows{Grid_Row("Analog Out", "x", "1")} << false
            << write_error.arg(1) + "Position must be between 0 and 1439";
        QTest::newRow("write row checked by its own type")
            << Rows{ai} << Rows{Grid_Row("Multi State Output", "0", "5")} << false
            << write_error.arg(1) +
                   "Length with variable \"Multi State Output\" must be between 1 and 4";
        QTest::newRow("write rows counted on their own")
            << Rows{ai, ai} << Rows{Grid_Row("Analog Out"), Grid_Row("Analog Out", "0", "")}
            << false
            << write_error.arg(2) + "Length with variable \"Analog Out\" must be between 1 and 4";
        QTest::newRow("read integer value bounded like the write table")
            << Rows{Grid_Row("Integer Value", "0", "5")} << Rows{} << false
            << read_error.arg(1) + "Length with variable \"Integer Value\" must be between 1 and 4";
        QTest::newRow("read integer value of 4 bytes")
            << Rows{Grid_Row("Integer Value", "0", "4")} << Rows{} << false << "";
        QTest::newRow("access door takes one byte")
            << Rows{Grid_Row("Access Door", "0", "2")} << Rows{} << false
            << read_error.arg(1) + "Length with variable \"Access Door\" must be equal to 1";
        QTest::newRow("life safety zone takes 1 or 2")
            << Rows{Grid_Row("Life Safety Zone", "0", "3")} << Rows{} << false
            << read_error.arg(1) + "Length with variable \"Life Safety Zone\" must be 1 or 2";
        // A data type made only of blanks marks the first row not in use, so the row after it,
        // with position 5000 and length "x", is never checked.
        QTest::newRow("the first row not in use ends the table")
            << Rows{ai, ai, ai, Grid_Row("  "), Grid_Row("Analog Input", "5000", "x")} << Rows{}
            << false << "";
        QTest::newRow("overlapping objects pass")
            << Rows{Grid_Row("Analog Input", "10", "4"), Grid_Row("Analog Value", "12", "4")}
            << Rows{Grid_Row("Analog Out", "10", "4")} << false << "";
        // With the description flag set the request limit is 1000: 600 + 401 = 1001 fails, 600 +
        // 400 = 1000 passes, and the same 1001 passes when the flag is off, since the limit is
        // then 2000.
        QTest::newRow("600 + 401 objects with 32-character names")
            << Grid_Rows(600) << Grid_Rows(401, "Analog Out") << true
            << "Error!! Too many Requests. Max requests 1000";
        QTest::newRow("600 + 400 objects with 32-character names")
            << Grid_Rows(600) << Grid_Rows(400, "Analog Out") << true << "";
        QTest::newRow("600 + 401 objects with 16-character names")
            << Grid_Rows(600) << Grid_Rows(401, "Analog Out") << false << "";
        QTest::newRow("2000 + 1 objects") << Grid_Rows(2000) << Grid_Rows(1, "Analog Out") << false
                                          << "Error!! Too many Requests. Max requests 2000";
    }

    // A default-constructed string table yields the English messages listed in the data, so each
    // comparison is an exact match of the text.
    void validation() {
        QFETCH(Rows, read);
        QFETCH(Rows, write);
        QFETCH(bool, desc_lenght);
        QFETCH(QString, message);
        QCOMPARE(bacnet::Check_BACnet_Access(read, write, desc_lenght, lang::String_Table()),
                 message);
    }

    // The dialog takes the user to the cell a failure is about.
    void failure_names_its_cell_data() {
        // `row` and `column` are zero-based cell coordinates within the failing table, and -1 for
        // both means no failure. The columns used here are 1 for data type, 2 for engineering
        // unit, 3 for position, 4 for start bit and 5 for length.
        QTest::addColumn<Rows>("read");
        QTest::addColumn<Rows>("write");
        QTest::addColumn<bool>("write_table");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        const BACnet_Access_Row ai = Grid_Row("Analog Input");
        QTest::newRow("passes") << Rows{ai} << Rows{} << false << -1 << -1;
        QTest::newRow("read eng. unit")
            << Rows{ai, Grid_Row("Analog Input", "0", "4", "")} << Rows{} << false << 1 << 2;
        QTest::newRow("write position")
            << Rows{ai} << Rows{Grid_Row("Analog Out", "x")} << true << 0 << 3;
        QTest::newRow("read start bit")
            << Rows{With_Bit(Grid_Row("Binary Input"), "")} << Rows{} << false << 0 << 4;
        QTest::newRow("write length")
            << Rows{} << Rows{Grid_Row("Analog Out"), Grid_Row("Analog Out", "0", "9")} << true << 1
            << 5;
        // A last byte past 1439 is reported on the position column, not on the length column.
        QTest::newRow("last byte: the position")
            << Rows{Grid_Row("Analog Input", "1437", "4")} << Rows{} << false << 0 << 3;
        // With the limit at 1000, the 600 read rows plus write rows 0..399 fill it, so write row
        // 400 is the first object over the limit and the data-type column is named.
        QTest::newRow("too many: the first object over the limit")
            << Grid_Rows(600) << Grid_Rows(401, "Analog Out") << true << 400 << 1;
    }

    void failure_names_its_cell() {
        QFETCH(Rows, read);
        QFETCH(Rows, write);
        QFETCH(bool, write_table);
        QFETCH(int, row);
        QFETCH(int, column);
        // The description flag is always true here, which sets the limit of 1000 that the "too
        // many" case depends on.
        const bacnet::Access_Failure failure =
            bacnet::First_BACnet_Access_Failure(read, write, true, lang::String_Table());
        // The message is empty only when nothing failed. The table is compared only for a failure,
        // because it carries no meaning when every row passes.
        QCOMPARE(failure.cell.message.isEmpty(), row < 0);
        if (row >= 0)
            QCOMPARE(failure.table, write_table ? Access_Table::Write : Access_Table::Read);
        QCOMPARE(failure.cell.row, row);
        QCOMPARE(failure.cell.column, column);
    }

    // Loading keeps attribute text as written, including leading and trailing blanks in the unit
    // and the mnemonic. A row without `Swap` or `SwapWord` gets "N" for both. A row that gives
    // them keeps them as they are, even an empty `SwapWord`. The load itself does not validate, so
    // the data type "x" is still read in.
    void load_gives_swap_defaults_and_keeps_texts() {
        QTemporaryDir dir;
        const QString path = dir.filePath("BACnet_Slave.xml");
        QVERIFY(Write_Test_File(
            path, Access_File({R"(<row Data_Type="Analog Input" Eng_Unit=" 62" Position="3" )"
                               R"(Bit="" Length="4" Mnemonic="Temp 1 "/>)"},
                              {R"(<row Data_Type="x" Eng_Unit="" Position="" Bit="" Length="" )"
                               R"(Swap="Y" SwapWord="" Mnemonic=""/>)"})));
        const bacnet::BACnet_Access_Load load =
            bacnet::Load_BACnet_Access(path, 2000, Built_In_Texts());
        QCOMPARE(load.status, project::Load_Status::Loaded);
        QCOMPARE(load.tables[0].size(), 1);
        const BACnet_Access_Row& read = load.tables[0][0];
        QCOMPARE(read.Eng_Unit, QStringLiteral(" 62"));
        QCOMPARE(read.Mnemonic, QStringLiteral("Temp 1 "));
        QCOMPARE(read.Swap, QStringLiteral("N"));
        QCOMPARE(read.SwapWord, QStringLiteral("N"));
        QCOMPARE(load.tables[1][0].Swap, QStringLiteral("Y"));
        QCOMPARE(load.tables[1][0].SwapWord, QString());
    }

    // A missing file is not an error: the status says Missing and both tables are empty.
    void load_of_a_missing_file_is_empty() {
        QTemporaryDir dir;
        const bacnet::BACnet_Access_Load load =
            bacnet::Load_BACnet_Access(dir.filePath("BACnet_Slave.xml"), 2000, Built_In_Texts());
        QCOMPARE(load.status, project::Load_Status::Missing);
        QVERIFY(load.tables[0].isEmpty() && load.tables[1].isEmpty());
    }

    // Each case names a fragment the load error must contain: the parser's line for broken XML,
    // the missing table, or the table, the 1-based row and the attribute when a required attribute
    // is absent. `Swap` and `SwapWord` are not in the loop, because a row may leave them out.
    void bad_input_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("unparsable") << QByteArray("<BACnet_to_Modbus><BACnet_in_Read>") << "line 1";
        QTest::newRow("no read table")
            << QByteArray("<BACnet_to_Modbus><BACnet_in_Write/></BACnet_to_Modbus>")
            << "table BACnet_in_Read is missing";
        QTest::newRow("no write table")
            << QByteArray("<BACnet_to_Modbus><BACnet_in_Read/></BACnet_to_Modbus>")
            << "table BACnet_in_Write is missing";
        for (const char* attribute :
             {"Data_Type", "Eng_Unit", "Position", "Bit", "Length", "Mnemonic"}) {
            QString row = Access_Row("Analog Out");
            // The expression also removes the single blank after the attribute, so the rest of the
            // row stays well formed.
            row.remove(QRegularExpression(QString::fromLatin1(attribute) + "=\"[^\"]*\" ?"));
            QTest::addRow("write row 2 without %s", attribute)
                << Access_File({}, {Access_Row("Analog Out"), row})
                << QStringLiteral("table BACnet_in_Write, row 2: attribute %1 is missing")
                       .arg(QLatin1String(attribute));
        }
    }

    void bad_input() {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath("BACnet_Slave.xml");
        QVERIFY(Write_Test_File(path, file));
        const bacnet::BACnet_Access_Load load =
            bacnet::Load_BACnet_Access(path, 2000, Built_In_Texts());
        QCOMPARE(load.status, project::Load_Status::Failed);
        // Besides the fragment, the error must name the file. The full error is printed when the
        // check fails.
        QVERIFY2(load.error.contains("BACnet_Slave.xml") && load.error.contains(error),
                 qPrintable(load.error));
    }

    // With a limit of 1000, the 1003 read rows load as 1000 and the other 3 are counted in
    // `dropped_rows[0]`. Index 1 counts the write table, which lost nothing.
    void rows_beyond_the_table_are_counted() {
        QTemporaryDir dir;
        const QString path = dir.filePath("BACnet_Slave.xml");
        QVERIFY(Write_Test_File(path, Access_File(QStringList(1003, Access_Row("Analog Input")),
                                                  {Access_Row("Analog Out")})));
        const bacnet::BACnet_Access_Load load =
            bacnet::Load_BACnet_Access(path, 1000, Built_In_Texts());
        QCOMPARE(load.tables[0].size(), 1000);
        QCOMPARE(load.dropped_rows[0], 3);
        QCOMPARE(load.dropped_rows[1], 0);
    }

    // Saving stops at the first row whose data type is blank, so the "Analog Value" row after it
    // is not written. The save returns an empty string on success.
    void save_writes_rows_up_to_the_first_not_in_use() {
        QTemporaryDir dir;
        const QString path = dir.filePath("BACnet_Slave.xml");
        BACnet_Access_Row first = Grid_Row("Analog Input", "0", "4");
        first.Mnemonic = QStringLiteral(" Temp ");
        first.Swap = QString();
        const Rows read{first, Grid_Row(" "), Grid_Row("Analog Value")};
        QCOMPARE(bacnet::Save_BACnet_Access(path, read, {}, Built_In_Texts()), QString());
        const QByteArray saved = Read_Test_File(path);
        QVERIFY2(saved.startsWith("<BACnet_to_Modbus>"), saved.constData());
        QVERIFY(saved.contains("<!--SW_VERSION = 1.002-->"));
        // Text is written as held, including the blanks around the mnemonic. An empty `Swap` is
        // written as an empty attribute rather than "N", and the unit "62" and start bit "0" come
        // from the `Grid_Row` defaults.
        QVERIFY2(saved.contains(R"(<row Data_Type="Analog Input" Eng_Unit="62" Position="0" )"
                                R"(Bit="0" Length="4" Swap="" SwapWord="N" Mnemonic=" Temp " />)"),
                 saved.constData());
        QVERIFY(!saved.contains("Analog Value"));
        // An empty table is still written, as an empty element.
        QVERIFY(saved.contains("<BACnet_in_Write />"));
        const bacnet::BACnet_Access_Load load =
            bacnet::Load_BACnet_Access(path, 2000, Built_In_Texts());
        // Reading the file back gives the saved row unchanged, empty `Swap` included.
        QCOMPARE(load.tables[0], (Rows{first}));
    }

    // Every type a table offers, in the drop-down's order, with the lengths it takes there and
    // the message of a length outside them (binary types take none).
    void length_limits_per_table_data() {
        // `message` is the string-table number of the length error for that type, and 0 marks the
        // binary types, whose length is not checked. `max` is the largest length allowed, and 0
        // for binary.
        QTest::addColumn<bool>("write_table");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("message");
        struct Limit {
            bool write;
            const char* type;
            int max;
            int message;
        };
        const Limit limits[] = {
            {false, "Analog Input", 4, 1335},
            {false, "Analog Value", 4, 1338},
            {false, "Binary Input", 0, 0},
            {false, "Binary Value", 0, 0},
            {false, "Positive Integer Value", 4, 1336},
            {false, "Large Analog Value", 8, 1337},
            {false, "Integer Value", 4, 1363},
            {false, "Multi State Input", 4, 1339},
            {false, "Multi State Value", 4, 1340},
            {false, "Life Safety Point", 2, 1341},
            {false, "Life Safety Zone", 2, 1342},
            {false, "Access Door", 1, 1343},
            {false, "Accumulator", 4, 1344},
            {true, "Analog Out", 4, 1349},
            {true, "Analog Value", 4, 1350},
            {true, "Binary Out", 0, 0},
            {true, "Binary Value", 0, 0},
            {true, "Positive Integer Value", 4, 1351},
            {true, "Large Analog Value", 8, 1352},
            {true, "Integer Value", 4, 1353},
            {true, "Multi State Output", 4, 1354},
            {true, "Multi State Value", 4, 1355},
            {true, "Access Door", 1, 1356},
        };
        // Indexed by the `write` flag, so `choices[0]` collects the read types and `choices[1]`
        // the write types, in the order of `limits`. Comparing them with `Data_Type_Choices` makes
        // that array list exactly the drop-down's entries, in its order.
        QStringList choices[2];
        for (const Limit& limit : limits) {
            choices[limit.write] << QLatin1String(limit.type);
            QTest::addRow("%s, %s", limit.write ? "write" : "read", limit.type)
                << limit.write << QString::fromLatin1(limit.type) << limit.max << limit.message;
        }
        QCOMPARE(bacnet::Data_Type_Choices(Access_Table::Read), choices[0]);
        QCOMPARE(bacnet::Data_Type_Choices(Access_Table::Write), choices[1]);
    }

    void length_limits_per_table() {
        QFETCH(bool, write_table);
        QFETCH(QString, type);
        QFETCH(int, max);
        QFETCH(int, message);
        const lang::String_Table texts;
        // Checks a single row at position 0 with the given length, in whichever table the case is
        // for. The other table is left empty, so any message comes from this row.
        const auto check = [&](int length) {
            const Rows rows{Grid_Row(type, "0", QString::number(length))};
            return write_table ? bacnet::Check_BACnet_Access({}, rows, false, texts)
                               : bacnet::Check_BACnet_Access(rows, {}, false, texts);
        };
        // For binary types `max` is 0, so 1 is checked instead. Example: Access Door (max 1)
        // passes with 1, and lengths 2 and 0 must end with text 1343.
        QCOMPARE(check(std::max(max, 1)), QString());
        if (message == 0) {
            QCOMPARE(check(9), QString()); // binary: the length is not read
            return;
        }
        // Only the end of the message is compared, since it starts with the "Error row 1!!" prefix
        // of its table.
        QVERIFY(check(max + 1).endsWith(texts.Text(message)));
        QVERIFY(check(0).endsWith(texts.Text(message)));
    }

    // `preset` is the length `Length_Preset` should return, and "-" stands for no preset, in which
    // case the length is left as it is. Write types get a fixed length even over a typed one ("2"
    // becomes "8"). In the read table only a blank binary input gets "1", and a binary value keeps
    // its "2".
    void length_presets_data() {
        QTest::addColumn<bool>("write_table");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("preset");
        QTest::newRow("write large analog value") << true << "Large Analog Value"
                                                  << "2"
                                                  << "8";
        QTest::newRow("write binary out") << true << "Binary Out"
                                          << "4"
                                          << "1";
        QTest::newRow("write access door") << true << "Access Door"
                                           << ""
                                           << "1";
        QTest::newRow("write multi state output") << true << "Multi State Output"
                                                  << ""
                                                  << "4";
        QTest::newRow("read analog input untouched") << false << "Analog Input"
                                                     << ""
                                                     << "-";
        QTest::newRow("read binary input, empty") << false << "Binary Input"
                                                  << " "
                                                  << "1";
        QTest::newRow("read binary value keeps a length") << false << "Binary Value"
                                                          << "2"
                                                          << "-";
    }

    void length_presets() {
        QFETCH(bool, write_table);
        QFETCH(QString, type);
        QFETCH(QString, length);
        QFETCH(QString, preset);
        const std::optional<QString> result = bacnet::Length_Preset(
            write_table ? Access_Table::Write : Access_Table::Read, type, length);
        // No value from `Length_Preset` means the length stays as it is, and it shows up here as
        // "-".
        QCOMPARE(result.value_or(QStringLiteral("-")), preset);
    }

    void model_check_cells_hold_text() {
        // The model pads the given rows up to the row count passed to `Set_Rows`: one row in, 2000
        // rows out.
        bacnet::BACnet_Access_Model model(Access_Table::Write);
        BACnet_Access_Row row = Grid_Row("Analog Out");
        row.Swap = QString();
        model.Set_Rows({row}, 2000);
        QCOMPARE(model.rowCount(), 2000);
        using Col = bacnet::BACnet_Access_Model::Column;
        // The swap column is a check box over text: an empty `Swap` shows as unchecked, and
        // checking it stores "Y" in the row.
        const QModelIndex swap = model.index(0, Col::Col_Swap);
        QCOMPARE(swap.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(model.flags(swap).testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(model.setData(swap, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model.Rows()[0].Swap, QStringLiteral("Y"));
        // The number column shows the row number counted from 1, so row 4 shows "5".
        QCOMPARE(model.index(4, Col::Col_Number).data().toString(), QStringLiteral("5"));
        // The position column offers 1440 choices, one for each allowed position.
        QCOMPARE(
            model.index(0, Col::Col_Position).data(project::Choices_Role).toStringList().size(),
            1440);
        // A change of data type leaves the length alone until `Apply_Length_Preset` is called for
        // that row.
        model.setData(model.index(0, Col::Col_Data_Type), "Large Analog Value", Qt::EditRole);
        model.Apply_Length_Preset(0);
        QCOMPARE(model.Rows()[0].Length, QStringLiteral("8"));
    }

    void objects_numbered_per_type_read_then_write() {
        // Type names match regardless of case ("analog value"), but a leading blank (" Analog
        // Input") or an unknown name ("Foo") gives no object. Such rows are skipped, and the row
        // numbers of the others are kept.
        const bacnet::Object_Numbering numbering = bacnet::Number_Objects(
            {"Analog Input", "analog value", "Foo", " Analog Input", "Analog Input"},
            {"Analog Value", "Binary Out", "Octet String"});
        QList<QList<int>> seen;
        for (const bacnet::Numbered_Object& object : numbering.objects)
            seen << QList<int>{int(object.table), object.row, object.type_index, object.instance};
        // Each entry is table, row, type index, instance. Instances count per type across the read
        // table, then the write table: Analog Input rows 0 and 4 get 0 and 1, and Analog Value
        // gets 0 in read row 1 and 1 in write row 0.
        const QList<QList<int>> expected{{0, 0, 0, 0},  {0, 1, 12, 0}, {0, 4, 0, 1},
                                         {1, 0, 12, 1}, {1, 1, 3, 0},  {1, 2, 18, 0}};
        QCOMPARE(seen, expected);
        QList<int> order;
        for (const bacnet::Numbered_Object& object : numbering.Record_Order())
            order << object.type_index;
        // `Record_Order` sorts by type index and keeps the read-then-write order within a type.
        QCOMPARE(order, (QList<int>{0, 0, 3, 12, 12, 18}));
    }
};

// Only models and free functions are tested here, so no widget application is needed.
QTEST_GUILESS_MAIN(Test_BACnet_Access)
#include "test_bacnet_access.moc"
