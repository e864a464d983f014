// The two EDE layouts as their readers take them: the compact layout byte for byte against its
// golden file, the full layout through a strict EDE reader (ede_reader.h) for the demo, the
// largest and a hostile project, and its refusals.

#include "bacnet/bacnet_object_types.h"
#include "bacnet/ede_full_layout.h"
#include "bacnet_fixtures.h"
#include "bacnet_ip/bacnet_device.h"
#include "ede_reader.h"
#include "support/built_in_texts.h"
#include "support/cli_runner.h"
#include "support/temp_files.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// The root of the source tree, taken from the QUILLON_SOURCE_DIR macro; the golden files and the
// example project are found relative to it.
const QDir Source(QStringLiteral(QUILLON_SOURCE_DIR));

// The demo project folder has a space in its name; Run_Cli gets its arguments as a list, so the
// path is passed as one argument.
const QString Demo_Plant = Source.filePath(QStringLiteral("examples/Demo Plant"));

// The standard's object type numbers of the dialog's type names, written out here so that the
// reader's findings are checked against the standard rather than against the program.
const QMap<QString, int> Type_Numbers{
    {"Analog Input", 0},        {"Analog Out", 1},
    {"Analog Value", 2},        {"Binary Input", 3},
    {"Binary Out", 4},          {"Binary Value", 5},
    {"Multi State Input", 13},  {"Multi State Output", 14},
    {"Multi State Value", 19},  {"Life Safety Point", 21},
    {"Life Safety Zone", 22},   {"Accumulator", 23},
    {"Access Door", 30},        {"Integer Value", 45},
    {"Large Analog Value", 46}, {"Positive Integer Value", 48},
};

// The object types that have a Units property in the standard (analog, accumulator, integer and
// large analog values); the binary, multi-state, life-safety and door objects have none.
const QSet<int> Types_With_Units{0, 1, 2, 23, 45, 46, 48};

// The unit-code a reader finds for an object of @p type whose row holds @p unit.
QString Unit_Code(int type, const QString& unit) {
    // The unit is kept only for types with Units. For example, type 0 (Analog Input) with unit
    // "62" gives "62", while type 3 (Binary Input) with the same row gives an empty string.
    return Types_With_Units.contains(type) ? unit : QString();
}

// The thirteen types the tests place in BACnet_in_Read, where objects read as settable "N". Rows
// cycle through them with i % types.size().
const QStringList Read_Types{"Analog Input",      "Analog Value",           "Binary Input",
                             "Binary Value",      "Positive Integer Value", "Large Analog Value",
                             "Integer Value",     "Multi State Input",      "Multi State Value",
                             "Life Safety Point", "Life Safety Zone",       "Access Door",
                             "Accumulator"};
// The ten types placed in BACnet_in_Write, whose objects read as settable "Y". Analog, binary,
// multi-state, integer and door values appear in both lists, so the same type can come from either
// table.
const QStringList Write_Types{"Analog Out",    "Analog Value",           "Binary Out",
                              "Binary Value",  "Positive Integer Value", "Large Analog Value",
                              "Integer Value", "Multi State Output",     "Multi State Value",
                              "Access Door"};

// One row of a test project and the object the converter serves for it.
struct Row {
    QString type;
    QString mnemonic; // as the XML attribute holds it (escaped)
    QString served;   // the name the file must carry
    // The test expects code 62 to be listed as degrees-Celsius in the Units companion file.
    QString unit = QStringLiteral("62");
};

// Writes the row's mnemonic exactly as given, already escaped, together with its unit. The served
// name is never written; it only feeds the expectations.
QString Row_Element(const Row& row) {
    return Access_Row(row.type, QStringLiteral("0"), QStringLiteral("1"), row.mnemonic, row.unit);
}

// The objects of @p read then @p write rows as the reader must find them.
QList<EDE_Read_Object> Expected_Objects(const QList<Row>& read, const QList<Row>& write,
                                        qint64 device) {
    // A per-type counter. Instances start at 0 within each object type and run on across both
    // tables, read rows first. For example, an Analog Value row in each table gets instance 0
    // (read) and instance 1 (write).
    QMap<int, qint64> next;
    QList<EDE_Read_Object> objects;
    // Iterates over pointer/flag pairs so that one loop handles both tables. Read comes first,
    // then write, the order in which instances are counted.
    for (const auto& [rows, settable] : {std::pair(&read, "N"), std::pair(&write, "Y")})
        for (const Row& row : *rows) {
            EDE_Read_Object object;
            object.device = device;
            object.type = Type_Numbers.value(row.type);
            // QMap::operator[] inserts 0 on the first use of a type, so the first object of each
            // type gets instance 0.
            object.instance = next[object.type]++;
            object.name = row.served;
            // The full layout is expected to repeat the served name as the description.
            object.description = row.served;
            object.settable = QLatin1String(settable);
            object.unit = Unit_Code(object.type, row.unit);
            objects << object;
        }
    return objects;
}

// Compares by identifier: the order of the rows is no part of the format. Keynames are the
// writer's to choose; the reader already checked they are unique.
void Compare_Objects(QList<EDE_Read_Object> found, QList<EDE_Read_Object> expected) {
    // A type and instance pair identifies one object, so sorting both lists by it lines them up no
    // matter what order the file lists its rows in.
    auto by_identifier = [](const EDE_Read_Object& a, const EDE_Read_Object& b) {
        return std::pair(a.type, a.instance) < std::pair(b.type, b.instance);
    };
    std::sort(found.begin(), found.end(), by_identifier);
    std::sort(expected.begin(), expected.end(), by_identifier);
    // Expected objects never set a keyname, so clearing the found ones makes the equality ignore
    // keynames.
    for (EDE_Read_Object& object : found)
        object.keyname.clear();
    // The sizes are compared first so that indexing expected[i] below stays in range.
    QCOMPARE(found.size(), expected.size());
    // On a mismatch, the message shows the found object's identifier, name, unit and settable flag
    // for the failing index.
    for (qsizetype i = 0; i < found.size(); ++i)
        QVERIFY2(found[i] == expected[i],
                 qPrintable(QStringLiteral("object %1: found %2/%3 \"%4\" unit %5 settable %6")
                                .arg(i)
                                .arg(found[i].type)
                                .arg(found[i].instance)
                                .arg(found[i].name, found[i].unit, found[i].settable)));
}

} // namespace

// Each slot builds a project folder in dir_, then runs quillon-cli on it or calls the writer
// directly, and checks what a strict reader finds or which refusals are reported.
class Test_EDE_Full_Layout : public QObject {
    Q_OBJECT

private:
    // One temporary directory is shared by all slots and data rows and is removed with the test
    // object. Folders are reused by name, so each one is cleared before it is written.
    QTemporaryDir dir_;

    // A project folder named @p name with ParGen.xml elements and the access rows.
    QString Make_Project(const QString& name, const QString& par_gen, const QList<Row>& read,
                         const QList<Row>& write) {
        const QString folder = dir_.filePath(name);
        // Clears files left by an earlier data row or slot that used the same project name, for
        // example a ParGen.xml that a later row means to omit.
        QDir(folder).removeRecursively();
        QStringList read_rows;
        QStringList write_rows;
        for (const Row& row : read)
            read_rows << Row_Element(row);
        for (const Row& row : write)
            write_rows << Row_Element(row);
        // QVERIFY returns void when it fails, which a function returning QString cannot do. The
        // immediately invoked lambda records the failure and the folder is still returned.
        [&] {
            QVERIFY(Write_Test_File(folder + "/ParGen.xml", Par_Gen_File(par_gen)));
            QVERIFY(
                Write_Test_File(folder + "/BACnet_Slave.xml", Access_File(read_rows, write_rows)));
        }();
        return folder;
    }

    // The full layout of @p folder through quillon-cli, read back.
    EDE_Read Export_And_Read(const QString& folder, const char* encoding = "UTF-8") {
        // Every export goes to the same read/Objects.csv, which each call overwrites. mkpath makes
        // sure the folder exists before the CLI writes there.
        const QString output = dir_.filePath(QStringLiteral("read/Objects.csv"));
        QDir().mkpath(dir_.filePath("read"));
        QStringList arguments{"ede", folder, output, "--full-layout"};
        // The flag is only added for other encodings, so the UTF-8 case relies on the CLI writing
        // UTF-8 when no --encoding is given.
        if (QByteArray(encoding) != "UTF-8")
            arguments << "--encoding" << QString::fromLatin1(encoding);
        const Cli_Result result = Run_Cli(arguments);
        EDE_Read read;
        // A refused export becomes read.error, taken from stderr. This lets success tests report
        // the reason with QVERIFY2 and lets refusal tests match its text.
        if (result.exit_code != 0)
            read.error = QString::fromUtf8(result.err);
        else
            read = Read_EDE(Read_Test_File(output), encoding);
        return read;
    }

private Q_SLOTS:
    void compact_layout_keeps_its_golden_bytes() {
        const QString output = dir_.filePath("compact.csv");
        const Cli_Result result = Run_Cli({"ede", Demo_Plant, output});
        QCOMPARE(result.exit_code, 0);
        QByteArray written = Read_Test_File(output);
        // Only the time stamp changes from one export to the next; its form does not.
        static const QRegularExpression stamp(QStringLiteral(
            "\r\nTIMESTAMP_OF_LAST_CHANGE;\\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d{4};"));
        // Latin-1 maps each byte to one character and back, so the round trip through QString
        // keeps every byte apart from the replaced stamp.
        const QString text = QString::fromLatin1(written);
        // If the stamp is missing or its form changes, the replacement would do nothing and the
        // golden comparison would fail less clearly; this check names the cause.
        QVERIFY(text.contains(stamp));
        // The golden file stores this placeholder in place of the time, so the comparison is
        // independent of when the export runs.
        written = QString(text)
                      .replace(stamp, "\r\nTIMESTAMP_OF_LAST_CHANGE;HH:mm:ss dd/MM/yyyy;")
                      .toLatin1();
        QCOMPARE(written,
                 Read_Test_File(Source.filePath("tests/golden/demo-plant/ede-compact.csv")));
    }

    // Every object the compact layout lists (trusted by its golden file) is read from the full
    // layout with the same type, instance, name and unit, plus the device.
    void demo_plant_reads_completely() {
        const EDE_Read read = Export_And_Read(Demo_Plant);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.header["PROJECT_NAME"], QStringLiteral("Demo Plant"));
        QCOMPARE(read.device.instance, 2401);
        QCOMPARE(read.device.name, QStringLiteral("demoplant1"));

        // The compact golden file, split at LF. Each line keeps its CR, which trimmed() removes
        // below.
        const QList<QByteArray> lines =
            Read_Test_File(Source.filePath("tests/golden/demo-plant/ede-compact.csv")).split('\n');
        QList<EDE_Read_Object> expected;
        QSet<QString> write_names;
        const QString access = QString::fromUtf8(Read_Test_File(Demo_Plant + "/BACnet_Slave.xml"));
        // The access file from the write table onward. A mnemonic found in this text marks the
        // object as one the full layout must list as settable.
        const QString write_table = access.mid(access.indexOf("<BACnet_in_Write>"));
        // The first seven lines of the compact file are its header and are skipped; each line
        // after that is one object.
        for (const QByteArray& line : lines.mid(7)) {
            // Fields by position: 1 device, 2 name, 3 type, 4 instance, 5 description, 6 unit.
            const QStringList f = QString::fromLatin1(line.trimmed()).split(u';');
            // Skips lines with too few fields, such as the empty string after the final line
            // break.
            if (f.size() < 7)
                continue;
            EDE_Read_Object object;
            object.device = f[1].toLongLong();
            object.name = f[2];
            object.type = f[3].toInt();
            object.instance = f[4].toLongLong();
            object.description = f[5];
            object.unit = Unit_Code(object.type, f[6]);
            // The name is matched against the Mnemonic attribute text, so a name that appears in
            // the write table is expected as "Y".
            object.settable = write_table.contains("Mnemonic=\"" + f[2] + "\"") ? "Y" : "N";
            expected << object;
        }
        // Guards against a golden file that parsed to fewer rows, which would make the comparison
        // pass with too little.
        QCOMPARE(expected.size(), 30);
        Compare_Objects(read.objects, expected);
    }

    void largest_projects_read_completely_data() {
        QTest::addColumn<bool>("long_names");
        QTest::addColumn<int>("read_rows");
        QTest::addColumn<int>("write_rows");
        // 2000 + 47 = 2047 objects with 16-character names, and 600 + 423 = 1023 objects with
        // 32-character names.
        QTest::newRow("2047 objects, 16-character names") << false << 2000 << 47;
        QTest::newRow("1023 objects, 32-character names") << true << 600 << 423;
    }

    void largest_projects_read_completely() {
        QFETCH(bool, long_names);
        QFETCH(int, read_rows);
        QFETCH(int, write_rows);
        // The length the served name is cut to, matching the Desc_Chars_Limit set below (0 gives
        // 16, 1 gives 32).
        const int limit = long_names ? 32 : 16;
        // The mnemonic is, for example, "Read object number 5 of the table". At 16 characters
        // every read row is served as "Read object numb", so names repeat and only the identifier
        // tells the objects apart.
        auto rows = [limit](int count, const QStringList& types, const QString& table) {
            QList<Row> made;
            for (int i = 0; i < count; ++i) {
                const QString name =
                    QStringLiteral("%1 object number %2 of the table").arg(table).arg(i);
                made.append(
                    {types[i % types.size()], name, name.left(limit), QString::number(i % 237)});
            }
            return made;
        };
        const QList<Row> read = rows(read_rows, Read_Types, "Read");
        const QList<Row> write = rows(write_rows, Write_Types, "Write");
        // 4194302 is the largest instance the refusals accept, going by the message "a number from
        // 0 to 4194302".
        const QString folder =
            Make_Project("Largest",
                         QStringLiteral("<BACnet_DEV_IDE>4194302</BACnet_DEV_IDE>"
                                        "<BACnet_NAME_STA>largest</BACnet_NAME_STA>"
                                        "<BACnet_Desc_Chars_Limit>%1</BACnet_Desc_Chars_Limit>")
                             .arg(long_names ? 1 : 0),
                         read, write);
        const EDE_Read found = Export_And_Read(folder);
        QVERIFY2(found.error.isEmpty(), qPrintable(found.error));
        // The export must keep the largest instance intact in the device row.
        QCOMPARE(found.device.instance, 4194302);
        Compare_Objects(found.objects, Expected_Objects(read, write, 4194302));
    }

    // Names that break naive writers: separators, quotes, characters beyond ASCII and beyond
    // the image's one byte per character, a name longer than the image keeps, the same name
    // in several types. Read completely in both encodings, names as the converter serves them.
    void hostile_names_read_completely_data() {
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("UTF-8") << QByteArray("UTF-8");
        QTest::newRow("Windows-1252") << QByteArray("windows-1252");
    }

    void hostile_names_read_completely() {
        QFETCH(QByteArray, encoding);
        // Forty characters, more than the 16 the image keeps at this limit, so the row is served
        // as its first 16 characters.
        const QString forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
        const QList<Row> read{
            {"Analog Input", "a;b", "a;b"},
            {"Analog Input", "say &quot;hi&quot;", "say \"hi\""},
            {"Analog Value", "20\u00b0C", "20\u00b0C"},
            {"Binary Input", "K\u00fcche", "K\u00fcche"},
            // The image keeps the low byte: 0xAC is "¬".
            {"Analog Input", "5\u20ac", "5\u00ac"},
            {"Multi State Input", forty, forty.left(16)},
            {"Analog Value", "Pump", "Pump"},
        };
        // "Pump" appears once in the read table (Analog Value) and in two write types, so one name
        // is shared by three object types.
        const QList<Row> write{{"Analog Out", "Pump", "Pump"}, {"Binary Out", "Pump", "Pump"}};
        // The device name holds both a separator and a non-ASCII letter, so the device row needs
        // quoting and encoding just as the object rows do.
        const QString folder = Make_Project(
            "Hostile",
            "<BACnet_DEV_IDE>7</BACnet_DEV_IDE><BACnet_NAME_STA>k\u00fcche;1</BACnet_NAME_STA>",
            read, write);
        // Each data row writes and reads the file in its own encoding.
        const EDE_Read found = Export_And_Read(folder, encoding.constData());
        QVERIFY2(found.error.isEmpty(), qPrintable(found.error));
        QCOMPARE(found.device.name, QStringLiteral("k\u00fcche;1"));
        Compare_Objects(found.objects, Expected_Objects(read, write, 7));

        // The names are the ones the compiled image holds, character for character.
        QCOMPARE(Run_Cli({"compile", folder}).exit_code, 0);
        // Reads a fixed area of the compiled bank image, where the test expects the served object
        // names, separated by NUL bytes.
        const QByteArray area = Read_Test_File(folder + "/bin/bank2.bin").mid(16 * 2047, 0x8800);
        // The first byte is skipped and the rest is split at NUL bytes with empty parts dropped.
        // Latin-1 gives one character per image byte, the image's own one byte per character.
        QStringList image_names =
            QString::fromLatin1(area.mid(1)).split(QChar(0), Qt::SkipEmptyParts);
        QStringList ede_names;
        for (const EDE_Read_Object& object : found.objects)
            ede_names << object.name;
        // Both lists are sorted, so order is ignored but repeated names such as the three "Pump"
        // entries must match in count.
        image_names.sort();
        ede_names.sort();
        QCOMPARE(ede_names, image_names);

        // With an empty mnemonic among them, the row is named and nothing is written.
        const QString refused = Make_Project(
            "Hostile", "<BACnet_DEV_IDE>7</BACnet_DEV_IDE><BACnet_NAME_STA>d</BACnet_NAME_STA>",
            read, write + QList<Row>{{"Analog Value", "", ""}});
        const QString output = dir_.filePath("refused-hostile.csv");
        const Cli_Result result = Run_Cli({"ede", refused, output, "--full-layout"});
        QCOMPARE(result.exit_code, 1);
        QVERIFY2(result.err.contains("table BACnet_in_Write, row 3: the object name is empty"),
                 result.err.constData());
        // Two line breaks: the heading and the single refusal, so no other row is reported.
        QCOMPARE(result.err.count('\n'), 2);
        // A refused export creates no output file.
        QVERIFY(!QFile::exists(output));
    }

    void refusals_name_every_row_data() {
        QTest::addColumn<QString>("par_gen");
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<QStringList>("write");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QStringList>("named");
        const QString ip =
            "<BACnet_DEV_IDE>5</BACnet_DEV_IDE><BACnet_NAME_STA>dev</BACnet_NAME_STA>";
        // Row specs have the form "type|mnemonic" or "type|mnemonic|unit", parsed by the rows
        // lambda in refusals_name_every_row.
        const QStringList fine{"Analog Input|ok"};
        QTest::newRow("empty object names, both tables")
            << ip << QStringList{"Analog Input|ok", "Analog Input|"}
            << QStringList{"Analog Out|", "Binary Out|w"} << QByteArray("UTF-8")
            << QStringList{"table BACnet_in_Read, row 2: the object name is empty",
                           "table BACnet_in_Write, row 1: the object name is empty"};
        // Going by the low-byte rule noted for the hostile names, U+0100 leaves byte 0x00, which
        // ends the name at once, so it is refused as empty.
        QTest::newRow("a name the image ends at once")
            << ip << QStringList{"Analog Input|\u0100x"} << QStringList{} << QByteArray("UTF-8")
            << QStringList{"table BACnet_in_Read, row 1: the object name is empty"};
        // An empty par_gen makes the test delete ParGen.xml, and both device faults are then
        // reported together.
        QTest::newRow("no ParGen.xml")
            << QString() << fine << QStringList{} << QByteArray("UTF-8")
            << QStringList{"BACnet_DEV_IDE is empty", "BACnet_NAME_STA: the object name is empty"};
        QTest::newRow("empty device instance")
            << "<BACnet_DEV_IDE></BACnet_DEV_IDE><BACnet_NAME_STA>dev</BACnet_NAME_STA>" << fine
            << QStringList{} << QByteArray("UTF-8") << QStringList{"BACnet_DEV_IDE is empty"};
        QTest::newRow("MS/TP device instance empty")
            << "<BACnet_Type>1</BACnet_Type><BACnet_DEV_IDE>5</BACnet_DEV_IDE>"
               "<BACnet_Ser_DEV_IDE></BACnet_Ser_DEV_IDE>"
               "<BACnet_Ser_NAME_STA>dev</BACnet_Ser_NAME_STA>"
            << fine << QStringList{} << QByteArray("UTF-8")
            << QStringList{"BACnet_Ser_DEV_IDE is empty"};
        // Four instance texts: just past the range, negative, not a number, and one too long for
        // the range. Each is quoted back in the refusal.
        for (const char* instance : {"4194304", "-1", "12a", "99999999999"})
            QTest::addRow("device instance %s", instance)
                << QStringLiteral("<BACnet_DEV_IDE>%1</BACnet_DEV_IDE>"
                                  "<BACnet_NAME_STA>dev</BACnet_NAME_STA>")
                       .arg(QLatin1String(instance))
                << fine << QStringList{} << QByteArray("UTF-8")
                << QStringList{QStringLiteral("BACnet_DEV_IDE holds \"%1\": a device instance is "
                                              "a number from 0 to 4194302")
                                   .arg(QLatin1String(instance))};
        // 4194303 is refused with its own message rather than the range message.
        QTest::newRow("the wildcard instance")
            << "<BACnet_DEV_IDE>4194303</BACnet_DEV_IDE><BACnet_NAME_STA>dev</BACnet_NAME_STA>"
            << fine << QStringList{} << QByteArray("UTF-8")
            << QStringList{"BACnet_DEV_IDE holds \"4194303\", BACnet's wildcard instance that "
                           "means any device"};
        // With BACnet_Type 1 the MS/TP instance is checked; the valid BACnet_DEV_IDE of 5 does not
        // rescue it.
        QTest::newRow("MS/TP wildcard instance")
            << "<BACnet_Type>1</BACnet_Type><BACnet_DEV_IDE>5</BACnet_DEV_IDE>"
               "<BACnet_Ser_DEV_IDE>4194303</BACnet_Ser_DEV_IDE>"
               "<BACnet_Ser_NAME_STA>dev</BACnet_Ser_NAME_STA>"
            << fine << QStringList{} << QByteArray("UTF-8")
            << QStringList{"BACnet_Ser_DEV_IDE holds \"4194303\", BACnet's wildcard instance"};
        // U+2080 leaves the byte 0x80 in the image, a control character Windows-1252 lacks
        // too: refused once, for what the user typed.
        QTest::newRow("a control character Windows-1252 lacks")
            << ip << QStringList{"Analog Input|ok", "Analog Input|H\u2080"} << QStringList{}
            << QByteArray("windows-1252")
            << QStringList{"table BACnet_in_Read, row 2: the name holds the character \"\u2080\" "
                           "(U+2080), which the converter keeps as a control character"};
        // The third part of the spec is the unit, written to Eng_Unit as "x1".
        QTest::newRow("a unit that is no number")
            << ip << QStringList{"Analog Input|ok|x1"} << QStringList{} << QByteArray("UTF-8")
            << QStringList{"table BACnet_in_Read, row 1: attribute Eng_Unit is not an integer"};
    }

    void refusals_name_every_row() {
        QFETCH(QString, par_gen);
        QFETCH(QStringList, read);
        QFETCH(QStringList, write);
        QFETCH(QByteArray, encoding);
        QFETCH(QStringList, named);
        // Each spec uses its mnemonic as the served name too. parts.value(2, "62") supplies the
        // default unit when the spec has no third part.
        auto rows = [](const QStringList& specs) {
            QList<Row> made;
            for (const QString& spec : specs) {
                const QStringList parts = spec.split(u'|');
                made.append({parts[0], parts[1], parts[1], parts.value(2, "62")});
            }
            return made;
        };
        const QString folder = Make_Project("Refused", par_gen, rows(read), rows(write));
        // Make_Project always writes ParGen.xml, so the "no ParGen.xml" row deletes it afterwards.
        if (par_gen.isEmpty())
            QFile::remove(folder + "/ParGen.xml");
        const QString output = dir_.filePath("refused/Refused.csv");
        // Existing content in the output file, so the test can show a refusal leaves it untouched.
        QVERIFY(Write_Test_File(output, "old"));
        QStringList arguments{"ede", folder, output, "--full-layout"};
        if (encoding != "UTF-8")
            arguments << "--encoding" << QString::fromLatin1(encoding);
        const Cli_Result result = Run_Cli(arguments);
        QCOMPARE(result.exit_code, 1);
        const QString err = QString::fromUtf8(result.err);
        for (const QString& text : named)
            QVERIFY2(err.contains(text), qPrintable(err));
        QCOMPARE(err.count(u'\n'), named.size() + 1); // the heading, then one line per fault
        // The old bytes must survive a refusal, so the file is neither truncated nor partly
        // written.
        QCOMPARE(Read_Test_File(output), QByteArray("old"));
        // The companion files named after the output must not appear either.
        for (const QString& companion : bacnet::EDE_Companion_Files(output))
            QVERIFY(!QFile::exists(companion));
    }

    // A ParGen.xml without the device's elements compiles with the compile's defaults: the
    // device row names the device the converter then serves, as the decoded image holds it.
    void device_row_reads_as_the_compile_reads_it_data() {
        QTest::addColumn<QString>("par_gen");
        QTest::addColumn<QString>("image_key");
        QTest::addColumn<qint64>("instance");
        // With no device elements at all, the compile's defaults apply: instance 1, and the name
        // "devicename1" checked below.
        QTest::newRow("BACnet/IP, no name, no identifier") << ""
                                                           << "bacnet_device_id" << 1LL;
        QTest::newRow("BACnet/IP, identifier, no name") << "<BACnet_DEV_IDE>9</BACnet_DEV_IDE>"
                                                        << "bacnet_device_id" << 9LL;
        // MS/TP is selected without an MS/TP instance, so the instance is 0. The IP name "ip" is
        // ignored, and the name is still the default.
        QTest::newRow("MS/TP, no name, no instance")
            << "<BACnet_Type>1</BACnet_Type><BACnet_DEV_IDE>9</BACnet_DEV_IDE>"
               "<BACnet_NAME_STA>ip</BACnet_NAME_STA>"
            << "mstp_device_instance" << 0LL;
    }

    void device_row_reads_as_the_compile_reads_it() {
        QFETCH(QString, par_gen);
        QFETCH(QString, image_key);
        QFETCH(qint64, instance);
        // One Analog Input row is enough to give an object row whose device column can be checked.
        const QString folder = Make_Project("Defaults", par_gen, {{"Analog Input", "T", "T"}}, {});
        const EDE_Read found = Export_And_Read(folder);
        QVERIFY2(found.error.isEmpty(), qPrintable(found.error));
        QCOMPARE(found.device.name, QStringLiteral("devicename1"));
        QCOMPARE(found.device.instance, instance);
        // value(0) yields a default object if none was read, and its device value would fail this
        // comparison.
        QCOMPARE(found.objects.value(0).device, instance);

        QCOMPARE(Run_Cli({"compile", folder}).exit_code, 0);
        // Decodes the compiled image to JSON so the device row can be checked against what the
        // image actually holds.
        const Cli_Result decoded = Run_Cli({"decode", folder + "/bin", "--json"});
        QCOMPARE(decoded.exit_code, 0);
        const QJsonObject settings =
            QJsonDocument::fromJson(decoded.out).object()["settings"].toObject();
        QCOMPARE(settings["device_name"].toString(), found.device.name);
        // image_key selects the instance setting for the transport the row chose.
        QCOMPARE(settings[image_key].toInteger(), found.device.instance);
    }

    // A unit-code only for the types with a Units property, whatever the row's Eng. Unit holds;
    // the device model the converter serves answers Units for exactly those types.
    void unit_code_only_where_the_type_has_units() {
        // Read rows carry unit 95 and write rows unit 62, so an object's settable flag shows which
        // unit its row held.
        QList<Row> read;
        QList<Row> write;
        for (const QString& type : Read_Types)
            read.append({type, "r " + type, ("r " + type).left(16), "95"});
        for (const QString& type : Write_Types)
            write.append({type, "w " + type, ("w " + type).left(16), "62"});
        const QString folder = Make_Project(
            "Units", "<BACnet_DEV_IDE>4</BACnet_DEV_IDE><BACnet_NAME_STA>u</BACnet_NAME_STA>", read,
            write);
        const EDE_Read found = Export_And_Read(folder);
        QVERIFY2(found.error.isEmpty(), qPrintable(found.error));
        QCOMPARE(found.objects.size(), Read_Types.size() + Write_Types.size());
        // An empty unit is expected for types without Units, whatever the row held.
        for (const EDE_Read_Object& object : found.objects)
            QVERIFY2(
                object.unit == Unit_Code(object.type, object.settable == u'Y' ? "62" : "95"),
                qPrintable(
                    QStringLiteral("type %1: unit-code \"%2\"").arg(object.type).arg(object.unit)));

        // For every type the program knows, builds a device model holding only that one object and
        // checks that Units exists exactly where Types_With_Units says.
        for (const bacnet::BACnet_Object_Type& type : bacnet::BACnet_Object_Types()) {
            bacnet_ip::Object_Spec spec;
            spec.type = static_cast<uint16_t>(type.object_type);
            bacnet_ip::Memory_Source source;
            // Built with an empty first argument and a default Memory_Source; only the object's
            // type is set.
            const bacnet_ip::Device_Model model({}, {spec}, source);
            QVERIFY2(model.Has_Property(0, bacnet_ip::prop::Units) ==
                         Types_With_Units.contains(type.object_type),
                     type.name);
        }
    }

    // A name the image keeps with a control character (one byte per character: "Δ", U+0394,
    // is kept as 0x94) is refused, naming the row and the character as the user typed it.
    void control_characters_are_refused_as_typed_data() {
        QTest::addColumn<QString>("device_name");
        QTest::addColumn<QString>("mnemonic"); // as the XML attribute holds it
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("stored"); // what must not be named; empty: typed as stored
        const QString row = "table BACnet_in_Read, row 1: the name holds the character ";
        // U+0394 keeps the low byte 0x94 in the image. The refusal must quote the typed "Δ" and
        // must not mention U+0094.
        QTest::newRow("delta") << "dev"
                               << "T\u0394" << row + "\"\u0394\" (U+0394)"
                               << "U+0094";
        QTest::newRow("em dash") << "dev"
                                 << "em\u2014dash" << row + "\"\u2014\" (U+2014)"
                                 << "U+0014";
        // U+1F080 is one character stored as a surrogate pair in QString; the refusal names it as
        // one code point, not as its halves.
        QTest::newRow("a pair of surrogates") << "dev"
                                              << "x\U0001F080" << row + "\"\U0001F080\" (U+1F080)"
                                              << "U+0080";
        // The character references become CR and LF in the attribute. The refusal names U+000D,
        // and no stored form is checked.
        QTest::newRow("line break typed") << "dev"
                                          << "two&#13;&#10;lines" << row + "U+000D" << QString();
        // DEL, 0x7F, is refused as it is typed, since it is already a single byte.
        QTest::newRow("delete") << "dev"
                                << "a&#127;" << row + "U+007F" << QString();
        // The device name is checked in the same way, and the refusal is labelled with its element
        // rather than a table row.
        QTest::newRow("device name") << "k\u0394"
                                     << "ok"
                                     << "BACnet_NAME_STA: the name holds the character \"\u0394\" "
                                        "(U+0394)"
                                     << "U+0094";
    }

    void control_characters_are_refused_as_typed() {
        QFETCH(QString, device_name);
        QFETCH(QString, mnemonic);
        QFETCH(QString, named);
        QFETCH(QString, stored);
        // Both encodings refuse, because the control character comes from the image's byte, not
        // from the file's code page.
        for (const char* encoding : {"UTF-8", "windows-1252"}) {
            const QString folder =
                Make_Project("Control",
                             "<BACnet_DEV_IDE>5</BACnet_DEV_IDE><BACnet_NAME_STA>" + device_name +
                                 "</BACnet_NAME_STA>",
                             {{"Analog Input", mnemonic, mnemonic}}, {});
            const EDE_Read found = Export_And_Read(folder, encoding);
            QVERIFY2(found.error.contains(named + QStringLiteral(", which the converter keeps as "
                                                                 "a control character")),
                     qPrintable(found.error));
            // An empty stored value skips this check; otherwise the stored code point must not be
            // named.
            QVERIFY2(stored.isEmpty() || !found.error.contains(stored), qPrintable(found.error));
            QCOMPARE(found.error.count(u'\n'), 2); // the heading and this one refusal
        }
    }

    void project_name_beyond_the_code_page_is_refused() {
        // The project name comes from the folder name, here containing Ω (U+03A9).
        const QString folder =
            Make_Project(QStringLiteral("Plant \u03a9"),
                         "<BACnet_DEV_IDE>5</BACnet_DEV_IDE><BACnet_NAME_STA>dev</BACnet_NAME_STA>",
                         {{"Analog Input", "ok", "ok"}}, {});
        const QString output = dir_.filePath("omega.csv");
        const Cli_Result result =
            Run_Cli({"ede", folder, output, "--full-layout", "--encoding", "windows-1252"});
        QCOMPARE(result.exit_code, 1);
        // stderr is matched as bytes, so Ω appears as its UTF-8 bytes CE A9.
        QVERIFY2(result.err.contains("the project name \"Plant \xce\xa9\": Windows-1252 cannot "
                                     "hold the character \"\xce\xa9\" (U+03A9)"),
                 result.err.constData());
        QVERIFY(!QFile::exists(output));
        // UTF-8 holds it.
        QCOMPARE(Run_Cli({"ede", folder, output, "--full-layout"}).exit_code, 0);
        // Read_EDE is called without an encoding argument, and the UTF-8 export is expected to
        // read back the Greek letter intact.
        QCOMPARE(Read_EDE(Read_Test_File(output)).header["PROJECT_NAME"],
                 QStringLiteral("Plant \u03a9"));
    }

    void fields_are_quoted_only_when_they_must_be_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // Rows show that a field is quoted only for a separator, a quote, CR or LF, and that
        // quotes inside are doubled.
        QTest::newRow("plain") << "Temp PV"
                               << "Temp PV";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("separator") << "a;b"
                                   << "\"a;b\"";
        QTest::newRow("quotes doubled") << "say \"hi\""
                                        << "\"say \"\"hi\"\"\"";
        QTest::newRow("line break") << "a\r\nb"
                                    << "\"a\r\nb\"";
        QTest::newRow("line feed alone") << "a\nb"
                                         << "\"a\nb\"";
        // A comma, a degree sign, a hash and an apostrophe all stay bare.
        QTest::newRow("other characters bare") << "20\u00b0C, #1 'x'"
                                               << "20\u00b0C, #1 'x'";
    }

    void fields_are_quoted_only_when_they_must_be() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(bacnet::EDE_Field(text), field);
    }

    // The head of the file byte for byte, and companions in the same form and encoding.
    void header_and_companion_files() {
        const QString folder = Make_Project(
            "Plant", "<BACnet_DEV_IDE>3</BACnet_DEV_IDE><BACnet_NAME_STA>plant</BACnet_NAME_STA>",
            {{"Analog Input", "Temp", "Temp"}}, {});
        // The project name "Küche;2" is given here instead of being taken from the folder, so it
        // needs both quoting and a non-ASCII byte.
        const bacnet::EDE_Source source{folder + "/ParGen.xml", folder + "/BACnet_Slave.xml",
                                        QStringLiteral("K\u00fcche;2")};
        const QString output = dir_.filePath("set/K\u00fcche.csv");
        QDir().mkpath(dir_.filePath("set"));
        // A fixed moment makes the time stamp, and so the whole header, byte-exact.
        const QDateTime when(QDate(2025, 1, 7), QTime(9, 5, 3));
        // An empty QString means the write succeeded.
        QCOMPARE(bacnet::Write_EDE_File(
                     source, output, {bacnet::EDE_Layout::Full, bacnet::EDE_Encoding::Windows_1252},
                     Built_In_Texts(), when),
                 QString());
        // Fourteen separators pad each two-field header line to the sixteen columns of the column
        // rows.
        const QByteArray pad(14, ';');
        // "K\xfc" and "che" are split because \x would otherwise take the following c as another
        // hex digit. The device row (type 8) comes before the object rows, and the keynames take
        // the form device_type_instance, such as 3_0_0.
        QCOMPARE(Read_Test_File(output),
                 "#Engineering-Data-Exchange - B.I.G.-EU;" + pad + "\r\n" +
                     "PROJECT_NAME;\"K\xfc"
                     "che;2\"" +
                     pad + "\r\n" + "VERSION_OF_REFERENCEFILE;1" + pad + "\r\n" +
                     "TIMESTAMP_OF_LAST_CHANGE;07.01.2025 09:05:03" + pad + "\r\n" +
                     "AUTHOR_OF_LAST_CHANGE;Tolmex" + pad + "\r\n" + "VERSION_OF_LAYOUT;2.3" + pad +
                     "\r\n" +
                     "#mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;"
                     "optional;optional;optional;optional;optional;optional;optional;optional;"
                     "optional\r\n"
                     "# keyname;device obj.-instance;object-name;object-type;object-instance;"
                     "description;present-value-default;min-present-value;max-present-value;"
                     "settable;supports COV;hi-limit;low-limit;state-text-reference;unit-code;"
                     "vendor-specific-address\r\n"
                     "3_8_3;3;plant;8;3;HART/BACnet converter;;;;N;;;;;;\r\n"
                     "3_0_0;3;Temp;0;0;Temp;;;;N;;;;;62;\r\n");

        // Companion names are derived from the output name, with a suffix added before .csv.
        const QStringList companions = bacnet::EDE_Companion_Files(output);
        QCOMPARE(companions, (QStringList{dir_.filePath("set/K\u00fcche_ObjTypes.csv"),
                                          dir_.filePath("set/K\u00fcche_Units.csv"),
                                          dir_.filePath("set/K\u00fcche_StateTexts.csv")}));
        QMap<QString, QList<QStringList>> tables;
        for (const QString& companion : companions) {
            QString error;
            // Each companion is decoded as Windows-1252 and parsed strictly, so bad quoting or
            // bytes would show up as an error.
            const QString text = Decode_EDE_Bytes(Read_Test_File(companion), "windows-1252", error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QList<QStringList> records = Parse_Semicolon_Records(text, error);
            QVERIFY2(error.isEmpty(), qPrintable(companion + ": " + error));
            // Seven header records at least: six header lines and the column-name line at index 6.
            QVERIFY(records.size() >= 7);
            QCOMPARE(records[1].mid(0, 2), (QStringList{"PROJECT_NAME", "K\u00fcche;2"}));
            QCOMPARE(records[5].mid(0, 2), (QStringList{"VERSION_OF_LAYOUT", "2.3"}));
            for (const QStringList& record : records)
                QCOMPARE(record.size(), records[6].size());
            // Keeps only the data rows, keyed by file name.
            tables[QFileInfo(companion).fileName()] = records.mid(7);
        }
        // Every type the file may name, the device included, and every unit of the catalogue.
        const QList<QStringList> types = tables["K\u00fcche_ObjTypes.csv"];
        // Twenty type rows: more than the sixteen named in Type_Numbers plus the device.
        QCOMPARE(types.size(), 20);
        // Iterating a QMap yields its values, which are the type numbers.
        for (const int number : Type_Numbers)
            QVERIFY(std::any_of(types.begin(), types.end(), [number](const QStringList& type) {
                return type[0] == QString::number(number) && !type[1].isEmpty();
            }));
        QVERIFY(types.contains(QStringList{"8", "device"}));
        const QList<QStringList> units = tables["K\u00fcche_Units.csv"];
        // The list is indexed by code, so units[62] is the row for code 62.
        QCOMPARE(units.size(), 237);
        QCOMPARE(units[62], (QStringList{"62", "degrees-Celsius"}));
        QCOMPARE(units[95], (QStringList{"95", "no-units"}));
        // This project has no state-text rows, so that table holds no data.
        QVERIFY(tables["K\u00fcche_StateTexts.csv"].isEmpty());
    }
};

// Runs the slots with a QCoreApplication, since no widgets are used.
QTEST_GUILESS_MAIN(Test_EDE_Full_Layout)
#include "test_ede_full_layout.moc"
