/*
 * Tests the ParGen record without any widgets. It covers loading ParGen.xml into a ParGen_Record,
 * the defaults a missing file gives, how choice fields and flags are normalised on load, the typed
 * queries other steps read from the stored texts, and saving back in a fixed element order.
 * Load_Text writes bytes into a throwaway folder and loads them, aborting the whole run if loading
 * fails, so the cases using it assume well-formed XML. Saves and loads are paired to show that a
 * saved file reloads to the same record and saves again to the same bytes.
 */
#include "comm/pargen_record.h"
#include "support/built_in_texts.h"
#include "support/temp_files.h"

#include <QTemporaryDir>
#include <QTest>

using comm::ParGen_Record;

namespace {

// Wraps elements in the root element the loader expects.
QByteArray Par_Gen(const QByteArray& elements) {
    return "<Par_Gen>" + elements + "</Par_Gen>";
}

// The temporary folder is removed on return, but by then the record has already been filled from
// it.
ParGen_Record Load_Text(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    Write_Test_File(path, bytes);
    ParGen_Record record;
    QString error;
    // qFatal ends the whole test run, so only well-formed input should be passed here.
    if (comm::Load_ParGen(path, record, error, Built_In_Texts()) != project::Load_Status::Loaded)
        qFatal("ParGen.xml did not load: %s", qPrintable(error));
    return record;
}

} // namespace

class Test_ParGen_Record : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A missing file is not an error. The record is reset to the dialog's defaults, overwriting
    // the port set beforehand.
    void missing_file_gives_dialog_defaults() {
        QTemporaryDir dir;
        ParGen_Record record;
        record.BACnet_PORT = "1";
        QString error;
        QCOMPARE(comm::Load_ParGen(dir.filePath("ParGen.xml"), record, error, Built_In_Texts()),
                 project::Load_Status::Missing);
        QCOMPARE(record, ParGen_Record());
        QCOMPARE(record.Eth_Conn_Device_Name, QString());
        // Octet fields hold four separate texts, one per box.
        QCOMPARE(record.Eth_Conn_Primary_DNS, comm::Octet_Texts({"8", "8", "8", "8"}));
        QCOMPARE(record.HART_Master_Address, QStringLiteral("Primary Master"));
        QCOMPARE(record.HART_Master_Retry_Limit, QStringLiteral("2"));
        QCOMPARE(record.Ethernet_IP, comm::Octet_Texts({"192", "168", "0", "10"}));
        QCOMPARE(record.BACnet_IP, comm::Octet_Texts({"192", "168", "0", "5"}));
        QCOMPARE(record.BACnet_PORT, QStringLiteral("47808"));
        QCOMPARE(record.BACnet_Ser_Baudrate, QStringLiteral("3"));
        QCOMPARE(record.BACnet_Ser_NAME_STA, QStringLiteral("devicename1"));
    }

    // Positions are pinned because save writes the elements in this order. An address takes four
    // slots, as the first primary DNS octet at index 4 shows.
    void element_names_in_file_order() {
        const QStringList names = comm::ParGen_Element_Names();
        QCOMPARE(names.size(), comm::ParGen_Element_Count);
        QCOMPARE(names.first(), QStringLiteral("Eth_Conn_Device_Name"));
        QCOMPARE(names[4], QStringLiteral("Eth_Conn_Primary_DNS1"));
        QCOMPARE(names[12], QStringLiteral("HART_Master_Address"));
        QCOMPARE(names[29], QStringLiteral("BACnet_Type"));
        QCOMPARE(names[43], QStringLiteral("BACnet_PORT"));
        QCOMPARE(names[54], QStringLiteral("BACnet_Desc_Chars_Limit"));
        QCOMPARE(names.last(), QStringLiteral("Web_Pages_Password"));
    }

    // Elements are looked up by name, not by position. Ethernet_EN_GAT holding "true" reads as 0,
    // while BACnet_EN_GAT holding 1 reads as 1.
    void each_element_read_on_its_own() {
        // Reversed order, an empty element, a duplicate (first counts), one missing (port).
        const ParGen_Record record =
            Load_Text(Par_Gen("<Web_Pages_User>admin</Web_Pages_User>"
                              "<BACnet_DEV_IDE>77</BACnet_DEV_IDE>"
                              "<BACnet_DEV_IDE>88</BACnet_DEV_IDE>"
                              "<Ethernet_IP4>abc</Ethernet_IP4>"
                              "<Eth_Conn_Device_Name></Eth_Conn_Device_Name>"
                              "<Ethernet_EN_GAT>true</Ethernet_EN_GAT>"
                              "<BACnet_EN_GAT>1</BACnet_EN_GAT>"));
        QCOMPARE(record.Web_Pages_User, QStringLiteral("admin"));
        QCOMPARE(record.BACnet_DEV_IDE, QStringLiteral("77"));
        QCOMPARE(record.Ethernet_IP[3], QStringLiteral("abc")); // typed text shown as it stands
        QCOMPARE(record.Eth_Conn_Device_Name, QString());
        QCOMPARE(record.Ethernet_EN_GAT, QStringLiteral("0"));
        QCOMPARE(record.BACnet_EN_GAT, QStringLiteral("1"));
        QCOMPARE(record.BACnet_PORT, QStringLiteral("47808"));
    }

    // Each row gives the file's elements and the texts the record must hold. The HART address
    // matches Secondary Master ignoring case and outer blanks, and anything else gives Primary
    // Master. The retry limit keeps 2 to 5 and otherwise falls back to 2. Type, baud rate and
    // parity are indices whose unreadable or out-of-list values fall back to 0, 3 and 0.
    void choice_fields_data() {
        QTest::addColumn<QByteArray>("elements");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("retry");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("parity");
        QTest::newRow("secondary any case")
            << QByteArray("<HART_Master_Address>  sEcOnDaRy master </HART_Master_Address>"
                          "<HART_Master_Retry_Limit> 4 </HART_Master_Retry_Limit>"
                          "<BACnet_Type>1</BACnet_Type><BACnet_Ser_Baudrate>5"
                          "</BACnet_Ser_Baudrate><BACnet_Ser_Parity>2</BACnet_Ser_Parity>")
            << "Secondary Master"
            << "4"
            << "1"
            << "5"
            << "2";
        QTest::newRow("unknown texts")
            << QByteArray("<HART_Master_Address>Tertiary</HART_Master_Address>"
                          "<HART_Master_Retry_Limit>7</HART_Master_Retry_Limit>"
                          "<BACnet_Type>x</BACnet_Type><BACnet_Ser_Baudrate></BACnet_Ser_Baudrate>"
                          "<BACnet_Ser_Parity>-1</BACnet_Ser_Parity>")
            << "Primary Master"
            << "2"
            << "0"
            << "3"
            << "0";
        QTest::newRow("index outside list")
            << QByteArray("<HART_Master_Retry_Limit>5</HART_Master_Retry_Limit>"
                          "<BACnet_Type>2</BACnet_Type><BACnet_Ser_Baudrate>9"
                          "</BACnet_Ser_Baudrate><BACnet_Ser_Parity>3</BACnet_Ser_Parity>")
            << "Primary Master"
            << "5"
            << "0"
            << "3"
            << "0";
    }

    void choice_fields() {
        QFETCH(QByteArray, elements);
        const ParGen_Record record = Load_Text(Par_Gen(elements));
        QTEST(record.HART_Master_Address, "address");
        QTEST(record.HART_Master_Retry_Limit, "retry");
        QTEST(record.BACnet_Type, "type");
        QTEST(record.BACnet_Ser_Baudrate, "baud");
        QTEST(record.BACnet_Ser_Parity, "parity");
    }

    // These turn stored texts into drop-down indices. Secondary Master gives 1 and any other text
    // 0. A retry text of 2 to 5 gives the number minus 2, so " 4 " gives 2, and anything else
    // gives 0.
    void shared_conversions() {
        QCOMPARE(comm::Get_Master_Address("Secondary Master"), 1);
        QCOMPARE(comm::Get_Master_Address(" SECONDARY MASTER\t"), 1);
        QCOMPARE(comm::Get_Master_Address("Primary Master"), 0);
        QCOMPARE(comm::Get_Master_Address(""), 0);
        QCOMPARE(comm::Get_Retry_Limit("2"), 0);
        QCOMPARE(comm::Get_Retry_Limit("3"), 1);
        QCOMPARE(comm::Get_Retry_Limit(" 4 "), 2);
        QCOMPARE(comm::Get_Retry_Limit("5"), 3);
        QCOMPARE(comm::Get_Retry_Limit("7"), 0);
        QCOMPARE(comm::Get_Retry_Limit(""), 0);
    }

    // Read_ParGen_Texts copies the texts without the load's normalising: WiFi stays 1 and baud
    // stays 9. An absent element keeps the default passed in, here "0".
    void raw_texts_keep_what_the_file_holds() {
        pugi::xml_document doc;
        QString error;
        QCOMPARE(project::Parse_Xml(Par_Gen("<Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>"
                                            "<BACnet_Ser_Baudrate>9</BACnet_Ser_Baudrate>"),
                                    "ParGen.xml", doc, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        ParGen_Record defaults;
        defaults.BACnet_Ser_DEV_IDE = "0";
        const ParGen_Record texts = comm::Read_ParGen_Texts(project::Root_Node(doc), defaults);
        QCOMPARE(texts.Eth_Conn_DHCP_WiFi, QStringLiteral("1"));
        QCOMPARE(texts.BACnet_Ser_Baudrate, QStringLiteral("9"));
        QCOMPARE(texts.BACnet_Ser_DEV_IDE, QStringLiteral("0"));
    }

    // Load forces the WiFi flag to 0, and save writes 0 whatever the record holds. Elements
    // outside the known list, such as Old_Field, do not survive a save because only the listed
    // elements are written.
    void wifi_flag_ignored_and_rewritten_as_zero() {
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        QVERIFY(Write_Test_File(path, Par_Gen("<Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>"
                                              "<Old_Field>x</Old_Field>")));
        ParGen_Record record;
        QString error;
        QCOMPARE(comm::Load_ParGen(path, record, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        QCOMPARE(record.Eth_Conn_DHCP_WiFi, QStringLiteral("0"));
        record.Eth_Conn_DHCP_WiFi = "1"; // even a record that says otherwise writes "0"
        QCOMPARE(comm::Save_ParGen(record, path, Built_In_Texts()), QString());
        const QByteArray saved = Read_Test_File(path);
        QVERIFY(saved.contains("<Eth_Conn_DHCP_WiFi>0</Eth_Conn_DHCP_WiFi>"));
        QVERIFY(!saved.contains("Old_Field"));
    }

    // What the EDE export, the compile, the update and the scan read of the stored texts.
    void typed_queries_data() {
        // The type is read as a number, so "01" counts as MS/TP, "x" as BACnet/IP, and 2 as
        // neither. The description limit turns long descriptions on only for the text "1", so "01"
        // and empty leave them off.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("desc_limit");
        QTest::addColumn<bool>("mstp");
        QTest::addColumn<bool>("long_descriptions");
        QTest::addColumn<QString>("address");
        QTest::newRow("bacnet/ip") << "0"
                                   << "1" << false << true << "192.168.0.5";
        QTest::newRow("ms/tp") << "1"
                               << "0" << true << false << "10.1.2.3";
        QTest::newRow("ms/tp, leading zero") << "01"
                                             << "01" << true << false << "10.1.2.3";
        QTest::newRow("not a number reads as bacnet/ip") << "x"
                                                         << "" << false << false << "192.168.0.5";
        QTest::newRow("other type: ethernet address") << "2"
                                                      << "1" << false << true << "10.1.2.3";
    }

    // Instance and name come from the serial fields only for MS/TP; type 0, 2 and unreadable types
    // use the IP fields.
    void typed_queries() {
        QFETCH(QString, type);
        QFETCH(QString, desc_limit);
        QFETCH(bool, mstp);
        QFETCH(bool, long_descriptions);
        QFETCH(QString, address);
        ParGen_Record texts;
        texts.BACnet_Type = type;
        texts.BACnet_Desc_Chars_Limit = desc_limit;
        texts.Ethernet_IP = {"10", "1", "2", "259"};
        texts.BACnet_DEV_IDE = QStringLiteral("11");
        texts.BACnet_Ser_DEV_IDE = QStringLiteral("22");
        texts.BACnet_NAME_STA = QStringLiteral("ipname");
        texts.BACnet_Ser_NAME_STA = QStringLiteral("mstpname");
        QCOMPARE(comm::Is_MSTP_Type(texts), mstp);
        QCOMPARE(comm::Long_Descriptions(texts), long_descriptions);
        QCOMPARE(comm::Device_Instance(texts), QString(mstp ? "22" : "11"));
        QCOMPARE(comm::Device_Name(texts), QString(mstp ? "mstpname" : "ipname"));
        QCOMPARE(comm::Element_Name(comm::Device_Instance_Member(mstp)),
                 QLatin1String(mstp ? "BACnet_Ser_DEV_IDE" : "BACnet_DEV_IDE"));
        const comm::Octet_Texts octets = comm::Converter_Network_Of(texts).IP_Address;
        QCOMPARE(QStringList(octets.begin(), octets.end()).join(u'.'), address);
    }

    // Markup characters, an out-of-range octet and padded or blank-only text must all survive a
    // save and reload unchanged. The children of the root must be exactly the element names in
    // order, followed by a version comment after the root.
    void save_writes_57_elements_in_order_and_reloads() {
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        ParGen_Record record;
        record.Eth_Conn_Device_Name = "host <&> 1";
        record.BACnet_Type = "1";
        record.BACnet_GAT[2] = "999";
        record.HART_Master_Address = "Secondary Master";
        record.Web_Pages_Password = " pw ";
        record.Web_Pages_User = "   "; // blanks only are a text like any other
        QCOMPARE(comm::Save_ParGen(record, path, Built_In_Texts()), QString());
        const QByteArray first = Read_Test_File(path);
        QVERIFY(first.startsWith("<Par_Gen>"));

        pugi::xml_document doc;
        QString error;
        QCOMPARE(project::Load_Xml_File(path, doc, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        QStringList names;
        for (pugi::xml_node child : project::Root_Node(doc).children())
            names << QString::fromUtf8(child.name());
        QCOMPARE(names, comm::ParGen_Element_Names());
        // The version comment sits after the root element, not inside it.
        const pugi::xml_node comment = project::Root_Node(doc).next_sibling();
        QCOMPARE(comment.type(), pugi::node_comment);
        QCOMPARE(QString::fromUtf8(comment.value()), QStringLiteral("SW_VERSION = 1.002"));

        ParGen_Record loaded;
        QCOMPARE(comm::Load_ParGen(path, loaded, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        QCOMPARE(loaded, record);
        QCOMPARE(comm::Save_ParGen(loaded, path, Built_In_Texts()), QString());
        // Saving the reloaded record gives identical bytes, so a load-save cycle changes nothing.
        QCOMPARE(Read_Test_File(path), first);
    }

    // A control character in a value makes save return an error naming the element's path, and the
    // file saved earlier stays loadable with its old password.
    void pasted_escape_is_refused_and_the_file_still_loads() {
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        ParGen_Record record;
        record.Web_Pages_Password = "secret";
        QCOMPARE(comm::Save_ParGen(record, path, Built_In_Texts()), QString());
        record.Web_Pages_Password = "new\x1bsecret";
        const QString refused = comm::Save_ParGen(record, path, Built_In_Texts());
        QVERIFY2(refused.contains("/Par_Gen/Web_Pages_Password holds a character"),
                 qPrintable(refused));
        ParGen_Record loaded;
        QString error;
        QCOMPARE(comm::Load_ParGen(path, loaded, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        // The refused save left the earlier file in place.
        QCOMPARE(loaded.Web_Pages_Password, QStringLiteral("secret"));
    }

    // A failed load reports the file name, leaves the record as it was and does not touch the
    // file.
    void malformed_file_fails_and_stays_untouched() {
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        const QByteArray broken = "<Par_Gen><BACnet_PORT>1</Par_Gen>";
        QVERIFY(Write_Test_File(path, broken));
        ParGen_Record record;
        record.BACnet_PORT = "5";
        QString error;
        QCOMPARE(comm::Load_ParGen(path, record, error, Built_In_Texts()),
                 project::Load_Status::Failed);
        QVERIFY2(error.contains("ParGen.xml"), qPrintable(error));
        // Port 5 is kept here, unlike a missing file, which resets the record to defaults.
        QCOMPARE(record.BACnet_PORT, QStringLiteral("5"));
        QCOMPARE(Read_Test_File(path), broken);
    }
};

// Only a core application is started, since nothing here creates widgets.
QTEST_GUILESS_MAIN(Test_ParGen_Record)
#include "test_pargen_record.moc"
