/*
 * Tests how data_area turns HART scan variables into BACnet read objects. It covers the short
 * object names, the names an import gives beside existing objects, the object built from one HART
 * row, the byte positions of new objects, and the refusals when there is no room. Each case first
 * runs hart::Import_Scan_Variables on a full table of HART rows through Import. It then passes
 * those rows and the import result to data_area::Create_Scan_Objects, which appends to read_rows
 * and fills the HART rows in place.
 */
#include "data_area/scan_objects.h"

#include <QTest>

using bacnet::BACnet_Access_Row;
using hart::HART_Variable_Row;

namespace {

// Pads the device name with blanks to 32 characters with leftJustified, so the code under test
// sees the name as a fixed-width field and must trim the trailing blanks; the address and preamble
// are the same for every variable.
hart::Scan_Variable Variable(const QString& device_name, const QString& var_code, int unit) {
    hart::Scan_Variable variable;
    variable.Device_Address = QStringLiteral("0x0000000001");
    variable.Preamble_Count = QStringLiteral("5");
    variable.Device_Name = device_name.leftJustified(32);
    variable.Var_Code = var_code;
    variable.Unit_Code = unit;
    return variable;
}

// An existing 4-byte analog input object at byte @p position, so it takes the bytes from position
// to position + 3; it is named "existing" unless a test overwrites Mnemonic.
BACnet_Access_Row Object_At(int position) {
    BACnet_Access_Row row;
    row.Data_Type = QStringLiteral("Analog Input");
    row.Eng_Unit = QStringLiteral("95");
    row.Position = QString::number(position);
    row.Bit = QStringLiteral("0");
    row.Length = QStringLiteral("4");
    row.Mnemonic = QStringLiteral("existing");
    return row;
}

// Keeps the HART rows beside the import result because Create_Scan_Objects needs both and writes
// into the rows.
struct Imported {
    QList<HART_Variable_Row> hart_rows;
    hart::Scan_Import_Result import;
};

// The table gets hart::HART_Variables_Rows rows, and the first @p used_rows of them are Var rows
// of another device at 4-byte steps: used_rows 2 puts them at positions "0" and "4". The import
// runs on that table.
Imported Import(const QList<hart::Scan_Variable>& variables, int used_rows = 0) {
    Imported imported;
    imported.hart_rows.resize(hart::HART_Variables_Rows);
    for (int i = 0; i < used_rows; ++i) {
        imported.hart_rows[i].Device_Address = QStringLiteral("0x0000000009");
        imported.hart_rows[i].Var_Cmd_Type = QStringLiteral("Var");
        imported.hart_rows[i].Position = QString::number(4 * i);
    }
    imported.import = hart::Import_Scan_Variables(imported.hart_rows, variables);
    return imported;
}

} // namespace

class Test_Scan_Objects : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected name is the device name up to its first blank, a blank, then the initials of
    // the variable code. With limit 16 the tag is cut so that the whole name fits. In the third
    // row, 13 characters of the tag plus " SV" give exactly 16. A blank device name leaves only
    // the initials.
    void short_names_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("var_code");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("name");
        QTest::newRow("tag and initials") << "TT-101 REACTOR INLET TEMP"
                                          << "Primary Variable" << 16 << "TT-101 PV";
        QTest::newRow("loop current") << "FT-301 FLOW"
                                      << "Loop Current" << 16 << "FT-301 LC";
        QTest::newRow("long tag cut before the initials")
            << "REACTOR-INLET-TEMPERATURE-1 X"
            << "Secondary Variable" << 16 << "REACTOR-INLET SV";
        QTest::newRow("long tag, long names")
            << "REACTOR-INLET-TEMPERATURE-1"
            << "Secondary Variable" << 32 << "REACTOR-INLET-TEMPERATURE-1 SV";
        QTest::newRow("name without blank") << "PUMP7"
                                            << "Tertiary Variable" << 16 << "PUMP7 TV";
        QTest::newRow("blank name") << ""
                                    << "Quaternary Variable" << 16 << "QV";
    }
    void short_names() {
        QFETCH(QString, device);
        QFETCH(QString, var_code);
        QFETCH(int, limit);
        QFETCH(QString, name);
        // The device is padded to 32 here as well, so every row also checks that the trailing
        // blanks are dropped.
        QCOMPARE(data_area::Short_Object_Name(device.leftJustified(32), var_code, limit), name);
    }

    // Names of the objects an import makes, beside the objects already named @c existing.
    void object_names_data() {
        // With short names, a repeated tag ends in ~n and keeps 16 characters: "REACTOR-INL~2 PV"
        // is 16. A long name is "tag - variable code" only when it fits 32: 13 letters + " - " +
        // 16 = 32 fits, but 14 letters give 33 and fall back to the short form. A long name
        // already used, either by an existing object or by an earlier variable in the same import,
        // also falls back. An existing name whose first 32 characters equal the long name counts
        // as used too.
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<QString>("var_code");
        QTest::addColumn<bool>("long_names");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("names");
        const QString pv = QStringLiteral("Primary Variable");
        QTest::newRow("tags sharing their start")
            << QStringList{"REACTOR-INLET-TEMP-1", "REACTOR-INLET-TEMP-2", "REACTOR-INLET-TEMP-3",
                           "TT-101 A", "TT-101 B"}
            << pv << false << QStringList{}
            << QStringList{"REACTOR-INLET PV", "REACTOR-INL~2 PV", "REACTOR-INL~3 PV", "TT-101 PV",
                           "TT-101~2 PV"};
        QTest::newRow("short names although the Mnemonic fits 16")
            << QStringList{"A"} << "Loop Current" << false << QStringList{} << QStringList{"A LC"};
        QTest::newRow("long names: the whole Mnemonic")
            << QStringList{"TT-101", "PT-201 FEED"} << pv << true << QStringList{}
            << QStringList{"TT-101 - Primary Variable", "PT-201 FEED - Primary Variable"};
        QTest::newRow("long names: a Mnemonic of exactly 32")
            << QStringList{"ABCDEFGHIJKLM"} << pv << true << QStringList{}
            << QStringList{"ABCDEFGHIJKLM - Primary Variable"};
        QTest::newRow("long names: a Mnemonic of 33 is shortened")
            << QStringList{"ABCDEFGHIJKLMN"} << pv << true << QStringList{}
            << QStringList{"ABCDEFGHIJKLMN PV"};
        QTest::newRow("long names: a long device name")
            << QStringList{"TT-101 REACTOR INLET TEMP"} << pv << true << QStringList{}
            << QStringList{"TT-101 PV"};
        QTest::newRow("long names: the Mnemonic taken")
            << QStringList{"TT-101"} << pv << true << QStringList{"TT-101 - Primary Variable"}
            << QStringList{"TT-101 PV"};
        QTest::newRow("long names: the Mnemonic taken as served")
            << QStringList{"ABCDEFGHIJKLM"} << pv << true
            << QStringList{"ABCDEFGHIJKLM - Primary Variable 2"} << QStringList{"ABCDEFGHIJKLM PV"};
        QTest::newRow("long names: the same tag twice")
            << QStringList{"TT-101", "TT-101"} << pv << true << QStringList{}
            << QStringList{"TT-101 - Primary Variable", "TT-101 PV"};
    }
    // Existing names sit at positions 100, 104 and so on. The new names are the read rows appended
    // after them, so every device must add exactly one object; write rows are empty.
    void object_names() {
        QFETCH(QStringList, devices);
        QFETCH(QString, var_code);
        QFETCH(bool, long_names);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, names);
        QList<hart::Scan_Variable> variables;
        for (const QString& device : devices)
            variables << Variable(device, var_code, 32);
        Imported imported = Import(variables);
        QList<BACnet_Access_Row> read_rows;
        for (const QString& name : existing) {
            read_rows << Object_At(100 + 4 * int(read_rows.size()));
            read_rows.last().Mnemonic = name;
        }
        const data_area::Scan_Objects_Result result = data_area::Create_Scan_Objects(
            imported.hart_rows, imported.import, variables, read_rows, {}, long_names, -1);
        QCOMPARE(result.created, int(devices.size()));
        QStringList made;
        for (qsizetype i = existing.size(); i < read_rows.size(); ++i)
            made << read_rows[i].Mnemonic;
        QCOMPARE(made, names);
    }

    // Swap sets both Swap and SwapWord to "Y" or "N". Conv_Int chooses an Integer Value object
    // over an Analog Input.
    void objects_read_the_row_as_stored_data() {
        QTest::addColumn<bool>("swap");
        QTest::addColumn<bool>("conv_int");
        QTest::addColumn<QString>("data_type");
        QTest::addColumn<QString>("swapped");
        QTest::newRow("float") << false << false << "Analog Input"
                               << "N";
        QTest::newRow("reversed float") << true << false << "Analog Input"
                                        << "Y";
        QTest::newRow("integer") << false << true << "Integer Value"
                                 << "N";
        QTest::newRow("reversed integer") << true << true << "Integer Value"
                                          << "Y";
    }
    // Scan_Object takes the engineering unit as given (62 becomes "62"), keeps the row's position
    // "12" and always uses length "4".
    void objects_read_the_row_as_stored() {
        QFETCH(bool, swap);
        QFETCH(bool, conv_int);
        QFETCH(QString, data_type);
        QFETCH(QString, swapped);
        HART_Variable_Row row;
        row.Position = QStringLiteral("12");
        row.Swap = swap;
        row.Conv_Int = conv_int;
        const BACnet_Access_Row object =
            data_area::Scan_Object(row, 62, QStringLiteral("TT-101 PV"));
        QCOMPARE(object.Data_Type, data_type);
        QCOMPARE(object.Position, "12");
        QCOMPARE(object.Length, "4");
        QCOMPARE(object.Swap, swapped);
        QCOMPARE(object.SwapWord, swapped);
        QCOMPARE(object.Eng_Unit, "62");
    }

    // The used bytes are the HART rows at 0..7, the read object at 20..23 and the write object at
    // 30..33. The highest end is 34, so the two new variables go to 34 and 38, in the HART rows at
    // indexes 2 and 3 and in the read rows after the existing one. The HART unit codes 7 and 12
    // come out as engineering units "55" and "54".
    void positions_follow_every_used_byte() {
        const QList<hart::Scan_Variable> variables{
            Variable(QStringLiteral("PT-201 X"), QStringLiteral("Primary Variable"), 7),
            Variable(QStringLiteral("PT-201 X"), QStringLiteral("Secondary Variable"), 12)};
        Imported imported = Import(variables, 2); // HART rows at 0 and 4
        QList<BACnet_Access_Row> read_rows{Object_At(20)};
        const QList<BACnet_Access_Row> write_rows{Object_At(30)}; // bytes 30..33
        const data_area::Scan_Objects_Result result = data_area::Create_Scan_Objects(
            imported.hart_rows, imported.import, variables, read_rows, write_rows, false, -1);
        QCOMPARE(result.created, 2);
        QCOMPARE(imported.hart_rows[2].Position, "34");
        QCOMPARE(imported.hart_rows[3].Position, "38");
        QCOMPARE(imported.hart_rows[2].Var_Operation, "None");
        QCOMPARE(imported.hart_rows[2].TimeOut, "1000");
        QCOMPARE(read_rows.size(), 3);
        QCOMPARE(read_rows[1].Position, "34");
        QCOMPARE(read_rows[1].Eng_Unit, "55");
        QCOMPARE(read_rows[2].Eng_Unit, "54");
        QCOMPARE(read_rows[2].Mnemonic, "PT-201 SV");
    }

    // Two variables are offered in each row. With 999 read objects already in the table, or with
    // 1434 passed as the diagnostic argument, the case expects the matching refusal and a
    // not_fitting count of 1.
    void no_room_changes_nothing_data() {
        QTest::addColumn<int>("read_used");
        QTest::addColumn<int>("diagnostic");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<int>("not_fitting");
        QTest::newRow("read table")
            << 999 << -1 << int(data_area::Objects_Refusal::Read_Table_Full) << 1;
        QTest::newRow("data area")
            << 0 << 1434 << int(data_area::Objects_Refusal::Data_Area_Full) << 1;
    }
    // A refusal is all or nothing. No object is created, and both the HART rows and the read rows
    // compare equal to their copies taken before the call.
    void no_room_changes_nothing() {
        QFETCH(int, read_used);
        QFETCH(int, diagnostic);
        QFETCH(int, refusal);
        QFETCH(int, not_fitting);
        const QList<hart::Scan_Variable> variables{
            Variable(QStringLiteral("A"), QStringLiteral("Primary Variable"), 32),
            Variable(QStringLiteral("B"), QStringLiteral("Primary Variable"), 32)};
        Imported imported = Import(variables);
        const QList<HART_Variable_Row> hart_before = imported.hart_rows;
        // read_used copies of one object fill the read table; the position 0 they share does not
        // matter here.
        QList<BACnet_Access_Row> read_rows(read_used, Object_At(0));
        const QList<BACnet_Access_Row> read_before = read_rows;
        const data_area::Scan_Objects_Result result = data_area::Create_Scan_Objects(
            imported.hart_rows, imported.import, variables, read_rows, {}, true, diagnostic);
        QCOMPARE(int(result.refusal), refusal);
        QCOMPARE(result.not_fitting, not_fitting);
        QCOMPARE(result.created, 0);
        QCOMPARE(imported.hart_rows, hart_before);
        QCOMPARE(read_rows, read_before);
    }
};

// No application object is made; the tests use only Qt containers and strings.
QTEST_APPLESS_MAIN(Test_Scan_Objects)
#include "test_scan_objects.moc"
