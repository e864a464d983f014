/*
 * Tests what update_script and update_device derive from the update values.
 * Compile_XML_Parameter_New_Boot writes the Ethernet_Update.xml script, Get_Type_BACnet reads
 * BACnet_Type from ParGen.xml, and Check_Update_Files names the first image that is missing. The
 * expected script is rebuilt from Script_Xml and Operation_Xml out of four operations: F1 and F2
 * for the firmware images in MASTER, C1 and C2 for the project's banks. The data rows tie
 * Update_Option 0, 1 and 2 to all four operations, firmware only and configuration only.
 * BACnet_Type 0 goes with protection 0x200, and 1 with 0x201.
 */
#include "lang/string_table.h"
#include "support/built_in_texts.h"
#include "support/temp_files.h"
#include "update/update_device.h"
#include "update/update_script.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using update::Update_Script_Values;

namespace {

// The fields that differ from one operation to the next; every other field is fixed in
// Operation_Xml.
struct Operation_Values {
    QString file;
    QString start_address;
    QString bank_type;
    QString write_css;
};

// One multi-argument arg call fills %1 to %6 in a single pass, so a path that contains "%2" is not
// substituted a second time.
QString Operation_Xml(const Operation_Values& op, const QString& read_back,
                      const QString& go_to_app_after) {
    return QStringLiteral("    <Operation>\n"
                          "      <Ope_Protection_Enabled></Ope_Protection_Enabled>\n"
                          "      <Ope_GoToBoot_Before>0</Ope_GoToBoot_Before>\n"
                          "      <Ope_GoToApp_Before>0</Ope_GoToApp_Before>\n"
                          "      <Ope_IP_Address></Ope_IP_Address>\n"
                          "      <Ope_Port>2008</Ope_Port>\n"
                          "      <Ope_Port_Sec>2007</Ope_Port_Sec>\n"
                          "      <Ope_Erase_Memory>0</Ope_Erase_Memory>\n"
                          "      <Ope_FileName>%1</Ope_FileName>\n"
                          "      <Ope_Start_Address>%2</Ope_Start_Address>\n"
                          "      <Ope_Memory_Type>0</Ope_Memory_Type>\n"
                          "      <Ope_Bank_Type>%3</Ope_Bank_Type>\n"
                          "      <Ope_Read_Back>%4</Ope_Read_Back>\n"
                          "      <Ope_Write_CSS>%5</Ope_Write_CSS>\n"
                          "      <Ope_Address_CSS>0x07A00</Ope_Address_CSS>\n"
                          "      <Ope_Command_CSS>0x02</Ope_Command_CSS>\n"
                          "      <Ope_Write_Internal_Data>0</Ope_Write_Internal_Data>\n"
                          "      <Ope_WID_Address>0x07810</Ope_WID_Address>\n"
                          "      <Ope_WID_Command>0x02</Ope_WID_Command>\n"
                          "      <Ope_WID_Data>0x00, 0x00, 0x00, 0x01</Ope_WID_Data>\n"
                          "      <Ope_GoToApp_After>%6</Ope_GoToApp_After>\n"
                          "    </Operation>\n")
        .arg(op.file, op.start_address, op.bank_type, read_back, op.write_css, go_to_app_after);
}

// The envelope of the document. Only the device address, the protection value and the operations
// vary; every other element is fixed text.
QString Script_Xml(const QString& ip, const QString& protection, const QString& operations) {
    return QStringLiteral("<Ethernet_Update>\n"
                          "  <Version>1000</Version>\n"
                          "  <Title>Tolmex - VX20417 Ethernet Update</Title>\n"
                          "  <IP_Address_Dev>%1</IP_Address_Dev>\n"
                          "  <Application_Port>10000</Application_Port>\n"
                          "  <Boot_Port>2008</Boot_Port>\n"
                          "  <Boot_Port_Sec>2007</Boot_Port_Sec>\n"
                          "  <Address_Protection>0x07800</Address_Protection>\n"
                          "  <Protections>\n"
                          "    <Protection>%2</Protection>\n"
                          "  </Protections>\n"
                          "  <Operations>\n"
                          "%3"
                          "  </Operations>\n"
                          "</Ethernet_Update>\n")
        .arg(ip, protection, operations);
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

// dir_ lives as long as the test object, so every slot and data row writes into the same folder,
// and each row replaces the script left by the previous one.
class Test_Update_Script : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // The folders lie under dir_, so the paths in the script are the same ones the table in
    // whole_document expects.
    Update_Script_Values Values(int option, bool read_back, int bacnet_type) const {
        Update_Script_Values values;
        values.IP_Address = QStringLiteral("10.0.0.7");
        values.Update_Option = option;
        values.Read_Back = read_back;
        values.BACnet_Type = bacnet_type;
        values.Master_Folder = dir_.filePath("MASTER");
        values.Project_Folder = dir_.filePath("PROJECTS/Plant");
        return values;
    }

private Q_SLOTS:
    void whole_document_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("read_back");
        QTest::addColumn<int>("bacnet_type");
        QTest::addColumn<QStringList>("operations"); // F1 F2 C1 C2, in order
        QTest::addColumn<QString>("protection");

        QTest::newRow("firmware + configuration, read back, BACnet/IP")
            << 0 << true << 0 << QStringList{"F1", "F2", "C1", "C2"} << "0x200";
        QTest::newRow("firmware, read back, BACnet/IP")
            << 1 << true << 0 << QStringList{"F1", "F2"} << "0x200";
        QTest::newRow("configuration, read back, MS/TP")
            << 2 << true << 1 << QStringList{"C1", "C2"} << "0x201";
        QTest::newRow("firmware + configuration, no read back, MS/TP")
            << 0 << false << 1 << QStringList{"F1", "F2", "C1", "C2"} << "0x201";
        QTest::newRow("configuration, no read back, BACnet/IP")
            << 2 << false << 0 << QStringList{"C1", "C2"} << "0x200";
    }

    void whole_document() {
        QFETCH(int, option);
        QFETCH(bool, read_back);
        QFETCH(int, bacnet_type);
        QFETCH(QStringList, operations);
        QFETCH(QString, protection);

        // Only F1 writes CSS. The firmware files have bank type 1 and the banks have bank type 2;
        // each operation has its own start address.
        const QHash<QString, Operation_Values> table{
            {"F1", {Native(dir_.filePath("MASTER/Sim20417.sim")), "0x8000", "1", "1"}},
            {"F2", {Native(dir_.filePath("MASTER/web_files_hart.bin")), "0xC0000", "1", "0"}},
            {"C1", {Native(dir_.filePath("PROJECTS/Plant/bin/bank1.bin")), "0x07000", "2", "0"}},
            {"C2", {Native(dir_.filePath("PROJECTS/Plant/bin/bank2.bin")), "0x80000", "2", "0"}},
        };
        QString expected_operations;
        // Every operation gets the row's read-back flag, and only the last one gets GoToApp_After
        // 1. For option 1, F1 gets 0 and F2 gets 1.
        for (int i = 0; i < operations.size(); ++i)
            expected_operations += Operation_Xml(table[operations[i]], read_back ? "1" : "0",
                                                 i + 1 == operations.size() ? "1" : "0");

        // An old script of any content is replaced.
        QVERIFY(Write_Test_File(dir_.filePath("Ethernet_Update.xml"), "<old><Operation/></old>"));
        // An empty message means the script was written into the given folder.
        QCOMPARE(update::Compile_XML_Parameter_New_Boot(Values(option, read_back, bacnet_type),
                                                        dir_.path(), Built_In_Texts()),
                 QString());
        const QString written =
            QString::fromUtf8(Read_Test_File(dir_.filePath("Ethernet_Update.xml")));
        // The comparison is exact, down to indentation and line ends, because the whole text is
        // checked in one go.
        QCOMPARE(written, Script_Xml("10.0.0.7", protection, expected_operations));
    }

    // Neither "none" nor "deeper" exists, so the script cannot be written, and the message must
    // name the file.
    void unwritable_folder_is_reported() {
        const QString message = update::Compile_XML_Parameter_New_Boot(
            Values(0, true, 0), dir_.filePath("none/deeper"), Built_In_Texts());
        QVERIFY(message.contains("Ethernet_Update.xml"));
    }

    // Only a readable number gives a type other than 0; a missing element, a word or a missing
    // file all give 0.
    void bacnet_type_data() {
        QTest::addColumn<QByteArray>("par_gen"); // empty: no file
        QTest::addColumn<int>("type");
        QTest::newRow("MS/TP") << QByteArray("<Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>")
                               << 1;
        QTest::newRow("BACnet/IP")
            << QByteArray("<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>") << 0;
        QTest::newRow("element missing") << QByteArray("<Par_Gen></Par_Gen>") << 0;
        QTest::newRow("not a number")
            << QByteArray("<Par_Gen><BACnet_Type>MSTP</BACnet_Type></Par_Gen>") << 0;
        QTest::newRow("no file") << QByteArray() << 0;
    }

    void bacnet_type() {
        QFETCH(QByteArray, par_gen);
        QFETCH(int, type);
        QTemporaryDir project;
        const QString file = project.filePath("ParGen.xml");
        // An empty row means no ParGen.xml is written.
        if (!par_gen.isEmpty())
            QVERIFY(Write_Test_File(file, par_gen));
        QCOMPARE(update::Get_Type_BACnet(file), type);
    }

    void missing_file_is_named_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("missing"); // empty: all there

        // Paths relative to root, in the order F1, F2, C1, C2, so mid() picks which images exist.
        const QStringList all{"MASTER/Sim20417.sim", "MASTER/web_files_hart.bin",
                              "PROJECTS/Plant/bin/bank1.bin", "PROJECTS/Plant/bin/bank2.bin"};
        QTest::newRow("all there") << 0 << all << QString();
        QTest::newRow("firmware missing") << 0 << all.mid(1) << "MASTER/Sim20417.sim";
        // all.mid(2) leaves out both firmware images; option 2 sends only the banks, so that still
        // passes.
        QTest::newRow("configuration needs no firmware") << 2 << all.mid(2) << QString();
        QTest::newRow("firmware needs no banks") << 1 << all.mid(0, 2) << QString();
        // all.mid(0, 3) drops only bank2.bin, which option 2 needs.
        QTest::newRow("bank 2 missing") << 2 << all.mid(0, 3) << "PROJECTS/Plant/bin/bank2.bin";
        // Only Sim20417.sim exists, so for option 1 the next firmware image, web_files_hart.bin,
        // is the one named.
        QTest::newRow("web pages missing")
            << 1 << QStringList{all[0]} << "MASTER/web_files_hart.bin";
    }

    void missing_file_is_named() {
        QFETCH(int, option);
        QFETCH(QStringList, present);
        QFETCH(QString, missing);
        QTemporaryDir root;
        for (const QString& file : present)
            QVERIFY(Write_Test_File(root.filePath(file), "x"));
        Update_Script_Values values = Values(option, true, 0);
        values.Master_Folder = root.filePath("MASTER");
        values.Project_Folder = root.filePath("PROJECTS/Plant");
        // The expected English wording comes from a default-constructed table.
        const lang::String_Table texts;
        const QString message = update::Check_Update_Files(values, texts);
        if (missing.isEmpty())
            QCOMPARE(message, QString());
        else
            QCOMPARE(message, "Error!!! File not found: " + Native(root.filePath(missing)));
    }
};

QTEST_GUILESS_MAIN(Test_Update_Script)
#include "test_update_script.moc"
