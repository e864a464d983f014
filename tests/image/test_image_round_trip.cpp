// For every project the compile accepts, the image read back says what the project's files
// say: the test fixtures, the demo project and generated projects. What the image does not
// carry is listed with the decoded types (image/image_reader.h).

#include "bacnet/bacnet_access.h"
#include "base/numbers.h"
#include "hart/hart_variables.h"
#include "image/hart_section.h"
#include "image/image_reader.h"
#include "image_fixtures.h"
#include "project/xml_file.h"

#include <pugixml.hpp>

#include <QDirIterator>
#include <QRandomGenerator>
#include <QTest>

namespace {

using base::Int32_Value;

// What a text field of the image holds: the low byte of each character, at most @p limit of
// them, ending at the first zero byte.
QString Stored(const QString& text, qsizetype limit) {
    QString stored;
    // The limit counts characters of the source text, so a 40-character name with limit 31 keeps
    // its first 31 low bytes at most.
    for (qsizetype i = 0; i < std::min(limit, text.size()); ++i) {
        // Only the low byte is kept, so U+00E9 stays 0xE9 but U+0100 becomes 0x00 and ends the
        // expected text there, just as a zero byte ends it in the image.
        const char16_t low = text[i].unicode() & 0xFF;
        if (low == 0)
            break;
        stored += QChar(low);
    }
    return stored;
}

// Hands the optional text and the fallback to base::Int32_Or and turns the signed result into the
// unsigned 32-bit form with base::Bits, so it compares directly with the image's uint32_t fields.
uint32_t Number(const std::optional<QString>& text, int32_t fallback) {
    return base::Bits(base::Int32_Or(text, fallback));
}

// A loaded ParGen document and its root node; root must be set after loading, as Verify_Settings
// does, before any accessor is used, because each accessor reads children of root.
struct Par_Gen_File {
    pugi::xml_document doc;
    pugi::xml_node root;

    QString Text(const char* name, const QString& fallback = QString()) const {
        return project::Child_Text(root, name, fallback);
    }
    uint32_t Number(const char* name, int32_t fallback) const {
        // A missing child becomes nullopt so the fallback applies; a child that is present is
        // passed as its text, even when empty.
        return ::Number(root.child(name) ? std::optional(Text(name)) : std::nullopt, fallback);
    }
    bool Flag(const char* name) const { return project::Child_Flag(root, name); }
    // Reads the four children named prefix plus 1 to 4, e.g. Eth_Conn_Primary_DNS1 to
    // Eth_Conn_Primary_DNS4, each with its own fallback from the array; the uint8_t cast keeps the
    // low 8 bits, so 300 would give 44.
    image::Octets Octets(const char* prefix, std::array<int, 4> fallback) const {
        image::Octets octets{};
        for (int i = 0; i < 4; ++i)
            octets[i] = uint8_t(
                Number(qPrintable(QStringLiteral("%1%2").arg(prefix).arg(i + 1)), fallback[i]));
        return octets;
    }
};

// Checks the decoded settings against the ParGen file; when that file does not load, the image
// must carry an empty version text and nothing else is compared.
void Verify_Settings(const QString& path, const image::Decoded_Image& image) {
    Par_Gen_File file;
    QString error;
    if (project::Load_Xml_File(path, file.doc, error, Built_In_Texts()) !=
        project::Load_Status::Loaded) {
        QCOMPARE(image.settings.version_text, QString()); // no file: nothing written
        return;
    }
    file.root = project::Root_Node(file.doc);
    const image::Image_Settings& s = image.settings;
    // The version text is fixed, whatever the file says.
    QCOMPARE(s.version_text, QStringLiteral("1.002"));
    // The second argument of Stored is how many characters the image field is expected to hold: 31
    // for the host name, 8 for the web user and password.
    QCOMPARE(s.host_name, Stored(file.Text("Eth_Conn_Device_Name"), 31));
    QCOMPARE(s.web_user, Stored(file.Text("Web_Pages_User"), 8));
    QCOMPARE(s.web_password, Stored(file.Text("Web_Pages_Password"), 8));
    QCOMPARE(s.dhcp_cable, file.Flag("Eth_Conn_DHCP_Cable"));
    QCOMPARE(s.dhcp_wifi, file.Flag("Eth_Conn_DHCP_WiFi"));
    // DNS addresses are compared with the file, fallbacks included, only when DNS is enabled;
    // otherwise both must be all zeros.
    const bool dns = file.Flag("Eth_Conn_Enable_DNS");
    QCOMPARE(s.primary_dns,
             dns ? file.Octets("Eth_Conn_Primary_DNS", {8, 8, 8, 8}) : image::Octets{});
    QCOMPARE(s.secondary_dns,
             dns ? file.Octets("Eth_Conn_Secondary_DNS", {8, 8, 4, 4}) : image::Octets{});
    QCOMPARE(image.hart_header.master_address, 1u); // the project's choice is not carried
    // A missing type reads as 0; types 0 and 1 each check their own group of fields, and any other
    // value checks neither group.
    const uint32_t type = file.Number("BACnet_Type", 0);
    if (type == 0) {
        // The IP, port, name and device id fallbacks here are what the image must hold when the
        // file lacks those keys.
        QCOMPARE(s.ip_address, file.Octets("BACnet_IP", {192, 168, 0, 5}));
        QCOMPARE(s.bacnet_port, uint16_t(file.Number("BACnet_PORT", 47808)));
        QCOMPARE(s.device_name, Stored(file.Text("BACnet_NAME_STA", "devicename1"), 15));
        QCOMPARE(s.bacnet_ip_device_id, file.Number("BACnet_DEV_IDE", 1));
    } else if (type == 1) {
        QCOMPARE(s.ip_address, file.Octets("Ethernet_IP", {192, 168, 0, 10}));
        QCOMPARE(s.device_name, Stored(file.Text("BACnet_Ser_NAME_STA", "devicename1"), 15));
        QCOMPARE(s.mstp_device_instance, file.Number("BACnet_Ser_DEV_IDE", 0));
        QCOMPARE(s.mstp_mac_address, uint8_t(file.Number("BACnet_Ser_ID", 0)));
        QCOMPARE(s.mstp_network, uint16_t(file.Number("BACnet_Ser_Network", 1)));
    }
}

// The compile's reading of a HART row: a missing Enable polls it, a missing preamble is 5.
hart::HART_Variable_Texts Hart_Defaults() {
    hart::HART_Variable_Texts defaults;
    defaults.Enable = QStringLiteral("Y");
    defaults.Preamble_Count = QStringLiteral("5");
    // A missing type is read as Var.
    defaults.Var_Cmd_Type = QStringLiteral("Var");
    return defaults;
}

// Walks the file's rows and the image's HART records in step: each enabled row must match the next
// record, and at the end every record must have been matched, so the image holds exactly the
// enabled rows in file order.
void Verify_Hart(const QString& path, const image::Decoded_Image& image) {
    const hart::HART_Texts_Load load = hart::Read_HART_Variable_Texts(
        path, Hart_Defaults(), hart::HART_Variables_Rows, Built_In_Texts());
    size_t next = 0;
    for (const hart::HART_Variable_Texts& row : load.rows) {
        if (row.Enable != QLatin1String("Y"))
            continue; // disabled rows are not carried
        // Checked before indexing, so an image with fewer records than enabled rows fails here
        // instead of reading past the end.
        QVERIFY(next < image.hart.size());
        const image::Image_Hart_Record& record = image.hart[next++];
        // An address that does not parse is expected as 0.
        QCOMPARE(record.device_address,
                 uint64_t(hart::Parse_HART_Address(row.Device_Address).value_or(0)));
        QCOMPARE(record.preamble_count, Number(row.Preamble_Count, 5));
        QCOMPARE(record.type, image::Hart_Type_Code(row.Var_Cmd_Type));
        QCOMPARE(record.number, Number(row.Var_Cmd_Number, 0));
        QCOMPARE(record.position, Number(row.Position, 0));
        QCOMPARE(record.params, hart::Request_Bytes(row.Cmd_Params));
        QCOMPARE(record.Conv_Int(), row.ConvInt == QLatin1String("Y"));
        QCOMPARE(record.Swap(), row.Swap == QLatin1String("Y"));
        // The low three bits of operation are left out; only the bits above them must equal the
        // code for Var_Operation.
        QCOMPARE(record.operation & ~7u, image::Hart_Operation_Code(row.Var_Operation));
        // The timeout is compared only when the text parses to a value from 0 to 0xFFFFFFFF; texts
        // such as -1 or 5000000000 leave it unchecked.
        const std::optional<qint64> timeout = base::Parse_Decimal(row.TimeOut);
        if (timeout && *timeout >= 0 && *timeout <= 0xFFFFFFFFLL)
            QCOMPARE(record.timeout, uint32_t(*timeout));
    }
    QCOMPARE(next, image.hart.size());
}

// The image must hold the objects of both tables in the order Record_Order gives, numbered by
// Number_Objects from the read and write tables' data types.
void Verify_Objects(const QString& path, bool long_names, const image::Decoded_Image& image) {
    const bacnet::BACnet_Access_File file = bacnet::Read_BACnet_Access_File(path, Built_In_Texts());
    if (file.status != project::Load_Status::Loaded) {
        QVERIFY(image.objects.empty());
        return;
    }
    const bacnet::Object_Numbering numbering = bacnet::Number_Objects(
        file.Data_Types(bacnet::Access_Table::Read), file.Data_Types(bacnet::Access_Table::Write));
    const QList<bacnet::Numbered_Object> order = numbering.Record_Order();
    QCOMPARE(image.objects.size(), size_t(order.size()));
    // The long-names flag is only checked when there is at least one object.
    if (!order.isEmpty())
        QCOMPARE(image.long_names, std::optional<bool>(long_names));
    for (qsizetype i = 0; i < order.size(); ++i) {
        const bacnet::Numbered_Object& expected = order[i];
        // expected.row indexes into the rows of the table named by expected.table.
        const bacnet::BACnet_Access_Row& row = file.Rows(expected.table)[expected.row].fields;
        const image::Image_Object& object = image.objects[size_t(i)];
        QCOMPARE(object.table, expected.table);
        QCOMPARE(object.type_index, expected.type_index);
        QCOMPARE(object.object_type,
                 bacnet::BACnet_Object_Types()[size_t(expected.type_index)].object_type);
        QCOMPARE(object.instance, uint32_t(expected.instance));
        // Object numbers run on across both tables: read rows are numbered from 1 and write rows
        // follow them, so with 3 read rows write row 0 gets 4.
        const int read_rows =
            expected.table == bacnet::Access_Table::Write ? int(file.read_rows.size()) : 0;
        QCOMPARE(object.object_number, uint16_t(read_rows + expected.row + 1));
        // Names are held to 32 characters with long names and to 16 without.
        QCOMPARE(object.name, Stored(row.Mnemonic, long_names ? 32 : 16));
        QCOMPARE(object.unit, uint16_t(Int32_Value(row.Eng_Unit).value()));
        QCOMPARE(object.position, base::Bits(Int32_Value(row.Position).value()));
        QCOMPARE(object.length, uint8_t(Int32_Value(row.Length).value()));
        // Bit alone is given a default, 0, when it does not parse.
        QCOMPARE(object.bit, uint8_t(Int32_Value(row.Bit).value_or(0)));
        QCOMPARE(object.swap, row.Swap == QLatin1String("Y"));
        QCOMPARE(object.swap_word, row.SwapWord == QLatin1String("Y"));
    }
}

// Compiles the project in @p folder and checks the pair read back; false when the compile
// refuses the project (nothing to compare then).
bool Verify_Round_Trip(const QString& folder) {
    const project::Project_Paths paths = project::Project_Paths::In_Folder(folder);
    const auto state = std::make_unique<image::Image_State>();
    // Any non-empty text from Compile_Image counts as a refusal.
    if (!image::Compile_Image(paths, *state, Built_In_Texts()).isEmpty())
        return false;
    const image::Image_Read read =
        image::Read_Image(state->Bank1_Bytes(), state->Bank2_Bytes(), Built_In_Texts());
    // The checks run inside a lambda because QVERIFY2 and QCOMPARE return from their function on
    // failure, which a bool function cannot do; a failure therefore still returns true, and
    // callers see it through QTest::currentTestFailed.
    [&] {
        QVERIFY2(read.image, qPrintable(folder + ": " + read.error));
        Verify_Settings(paths.ParGen_File, *read.image);
        Verify_Hart(paths.HART_Variables_File, *read.image);
        // The compiled state's Desc_Chars_Limit decides whether names are expected at 32 or 16
        // characters.
        Verify_Objects(paths.BACnet_Slave_File, state->Desc_Chars_Limit, *read.image);
    }();
    return true;
}

// A random but repeatable project: every field within or around what the dialogs accept.
class Project_Generator {
public:
    // A fixed seed gives the same series of projects on every run.
    explicit Project_Generator(quint32 seed) : random_(seed) {}

    // Each call draws from the generator's running state, so a project depends on how many were
    // drawn before it.
    Project_Fixture Next() {
        Project_Fixture project;
        // Long names come up in about one project in three.
        const bool long_names = Chance(3);
        // Name lengths reach past what Verify_Settings expects the image to keep (20 against 15,
        // 40 against 31, 10 against 8), so the cut-off is exercised.
        project.par_gen = Par_Gen({
            {"BACnet_Type", QString::number(Int(0, 1))},
            {"BACnet_Desc_Chars_Limit", long_names ? "1" : "0"},
            {"BACnet_IP1", QString::number(Int(0, 255))},
            {"BACnet_IP4", QString::number(Int(0, 255))},
            {"Ethernet_IP2", QString::number(Int(0, 255))},
            {"BACnet_PORT", QString::number(Int(1, 65535))},
            {"BACnet_NAME_STA", Name(20)},
            {"BACnet_Ser_NAME_STA", Name(20)},
            {"BACnet_DEV_IDE", QString::number(Int(0, 4194302))},
            {"BACnet_Ser_DEV_IDE", QString::number(Int(0, 4194302))},
            {"BACnet_Ser_ID", QString::number(Int(0, 127))},
            {"BACnet_Ser_Baudrate", QString::number(Int(0, 5))},
            {"Eth_Conn_Device_Name", Name(40)},
            {"Eth_Conn_DHCP_Cable", QString::number(Int(0, 1))},
            {"Eth_Conn_Enable_DNS", QString::number(Int(0, 1))},
            {"Eth_Conn_Primary_DNS3", QString::number(Int(0, 255))},
            {"Web_Pages_User", Name(10)},
            {"Web_Pages_Password", Name(10)},
            {"HART_Master_Retry_Limit", QString::number(Int(2, 5))},
        });
        QStringList hart;
        // From 0 to 12 rows, with Enable set to N in about one row in four.
        for (int i = Int(0, 12); i > 0; --i)
            hart << QStringLiteral(R"(Enable="%1" Device_Address="0x%2" Preamble_Count="%3" )"
                                   R"(Var_Cmd_Type="%4" Var_Cmd_Number="%5" Cmd_Params="%6" )"
                                   R"(Position="%7" Swap="%8" ConvInt="%9" Var_Operation="%10" )"
                                   R"(TimeOut="%11")")
                        .arg(Chance(4) ? "N" : "Y")
                        .arg(random_.generate64() & 0xFFFFFFFFFFull, 10, 16, QLatin1Char('0'))
                        .arg(Int(5, 20))
                        .arg(Pick({"Var", "Var Burst", "Command"}))
                        .arg(Int(0, 255))
                        .arg(QString::fromLatin1(Bytes(Int(0, 8)).toHex().toUpper()))
                        .arg(Int(0, 1439))
                        .arg(Chance(2) ? "Y" : "N")
                        .arg(Chance(2) ? "Y" : "N")
                        .arg(Pick({"None", "x 10", "x 100", "x 1000000"}))
                        .arg(Int(0, 60000));
        project.hart = Hart_Variables(hart);
        // 0 to 30 read objects and 0 to 30 write objects.
        project.bacnet = BACnet_Slave(Objects(Int(0, 30)), Objects(Int(0, 30)));
        return project;
    }

private:
    // bounded leaves out its upper bound, hence high + 1: Int(0, 1) gives 0 or 1.
    int Int(int low, int high) { return random_.bounded(low, high + 1); }
    // True with chance 1 in one_in, e.g. Chance(4) for one draw in four on average.
    bool Chance(int one_in) { return Int(1, one_in) == 1; }
    QString Pick(std::initializer_list<const char*> choices) {
        return QLatin1String(choices.begin()[Int(0, int(choices.size()) - 1)]);
    }
    QByteArray Bytes(int count) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += char(Int(0, 255));
        return bytes;
    }
    // Letters, digits, blanks and a few Latin-1 letters; XML-safe.
    QString Name(int longest) {
        // 25 characters; the two above 0x7F fit in one byte, so Stored keeps them unchanged.
        static const QString Alphabet =
            QStringLiteral("ABCdefXYZ 0123456789-_.") + QChar(0xE9) + QChar(0xFC);
        QString name;
        // The length is drawn from 0 to longest, so empty names come up too.
        for (int i = Int(0, longest); i > 0; --i)
            name += Alphabet[Int(0, int(Alphabet.size()) - 1)];
        return name;
    }
    QStringList Objects(int count) {
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows << QStringLiteral(R"(Data_Type="%1" Eng_Unit="%2" Position="%3" Bit="%4" )"
                                   R"(Length="%5" Swap="%6" SwapWord="%7" Mnemonic="%8")")
                        .arg(Pick({"Analog Input", "Analog Out", "Analog Value", "Binary Input",
                                   "Binary Value", "Multi State Value", "accumulator",
                                   "Octet String", "Not A Type"}))
                        .arg(Int(0, 65535))
                        .arg(Int(0, 1439))
                        .arg(Int(0, 7))
                        .arg(Int(1, 4))
                        .arg(Chance(2) ? "Y" : "N")
                        .arg(Chance(3) ? "Y" : "")
                        .arg(Name(40));
        return rows;
    }

    QRandomGenerator random_;
};

QString Source(const QString& path) {
    // Resolves a path against the source folder the build passes in as QUILLON_SOURCE_DIR.
    return QDir(QStringLiteral(QUILLON_SOURCE_DIR)).filePath(path);
}

} // namespace

class Test_Image_Round_Trip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void demo_plant() { QVERIFY(Verify_Round_Trip(Source("examples/Demo Plant"))); }

    // Each fixture file of the hostile-input corpus and the fuzz seeds, alone in a project.
    void fixture_files() {
        // Counts the projects the compile accepted; the test fails if there are none, so a corpus
        // refused whole does not pass.
        int accepted = 0;
        for (const char* root : {"tests/hardening/corpus", "fuzz/seeds"}) {
            QDirIterator files(Source(root), {"*.xml"}, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                // A file inside a folder whose name ends in .xml takes that folder's name; any
                // other file is named by its root element, and files with no known root are
                // skipped.
                const QString name = QFileInfo(path).dir().dirName().endsWith(".xml")
                                         ? QFileInfo(path).dir().dirName()
                                         : Project_File_Name(path);
                if (name.isEmpty())
                    continue;
                QTemporaryDir dir;
                // Each file sits alone in a fresh temporary folder under its project file name.
                QVERIFY(QFile::copy(path, QDir(dir.path()).filePath(name)));
                // The bool adds 1 for each accepted project.
                accepted += Verify_Round_Trip(dir.path());
                // Failures inside Verify_Round_Trip do not stop this loop, so they are turned into
                // a QFAIL naming the file.
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(path));
            }
        }
        QVERIFY(accepted > 0);
    }

    void generated_projects() {
        // Seed 25 and 60 projects: the same projects on every run.
        Project_Generator generator(25);
        for (int i = 0; i < 60; ++i) {
            QTemporaryDir dir;
            generator.Next().Write_To(dir.path());
            // Every generated project must be accepted; the message gives the index of the refused
            // one.
            QVERIFY2(Verify_Round_Trip(dir.path()), qPrintable(QString::number(i)));
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("generated project %1").arg(i)));
        }
    }

private:
    // A fuzz seed's project file, told by its root element.
    static QString Project_File_Name(const QString& path) {
        QFile file(path);
        // Only the first 200 bytes are searched; an unreadable file or an unknown root gives an
        // empty name.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray head = file.read(200);
        if (head.contains("<Par_Gen"))
            return QStringLiteral("ParGen.xml");
        if (head.contains("<HART"))
            return QStringLiteral("HART_Variables.xml");
        if (head.contains("<BACnet_to_Modbus"))
            return QStringLiteral("BACnet_Slave.xml");
        return {};
    }
};

QTEST_GUILESS_MAIN(Test_Image_Round_Trip)
#include "test_image_round_trip.moc"
