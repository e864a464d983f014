/*
 * Compiles fixture projects into a pair of bank images, decodes them with Read_Image and checks
 * that settings, HART records and BACnet objects come back as written. A data-driven test corrupts
 * one field of a valid pair at a time and expects a refusal whose error text names that field.
 * Bank 1 edits re-stamp the checksum so that only the edited field is at fault. Other tests write
 * a HART section by hand and read every field back, compare settings text with raw bank 1 bytes,
 * and run the folder-based compile, write and read path.
 */
#include "image/bank_fields.h"
#include "image/hart_section.h"
#include "image/image_reader.h"
#include "image/image_text.h"
#include "image_fixtures.h"

#include <QTest>

#include <functional>

namespace {

using Mutation = std::function<void(QByteArray& bank1, QByteArray& bank2)>;

// Views the array's own buffer without copying, so the span is only good while the array lives and
// is not changed.
std::span<const uint8_t> Span(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

// Returns an Image_Read holding either a decoded image or an error text, which the tests check
// through read.image and read.error.
image::Image_Read Decode(const QByteArray& bank1, const QByteArray& bank2) {
    return image::Read_Image(Span(bank1), Span(bank2), Built_In_Texts());
}

// Writes little-endian: byte i gets bits 8i to 8i+7, so 0x80001 lands as 01 00 08 00. The offset
// plus three must lie inside the array.
void Put32(QByteArray& bytes, qsizetype offset, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}

// Bank 1 edits keep the checksum right, so that the field itself is what gets refused.
void Fix_Checksum(QByteArray& bank1) {
    // Only a full 2048-byte bank gets a new checksum, written to its last four bytes. A truncated
    // or padded bank is left alone, so its size check is what refuses it.
    if (bank1.size() == 2048)
        Put32(bank1, 0x7FC, image::Parameter_Block_Checksum(Span(bank1)));
}

// Two analog inputs and a write object, a command with request bytes and a variable.
Project_Fixture Sample() {
    // The disabled HART row must be dropped, leaving two records. The unknown object type row
    // still takes an object number. The write object's name is longer than 16 characters and comes
    // back cut to 16.
    return {Par_Gen({{"BACnet_Type", "1"}, {"BACnet_Ser_Baudrate", "5"}}),
            Hart_Variables({R"(Enable="Y" Device_Address="0x261A0012AB" Var_Cmd_Type="Command" )"
                            R"(Var_Cmd_Number="3" Cmd_Params="0102" Position="8" Swap="Y" )"
                            R"(Var_Operation="x 100" TimeOut="1500")",
                            R"(Enable="N" Position="99")",
                            R"(Enable="Y" Var_Cmd_Type="Var Burst" Var_Cmd_Number="246")"}),
            BACnet_Slave({Object_Row("Analog Input", "T1"), Object_Row("Binary Value"),
                          Object_Row("no such type", "x")},
                         {Object_Row("Analog Out", "Valve 20 characters", R"(Swap="Y")")})};
}

// Offset of the HART header in bank 2. Record fields are addressed from here, with the first
// record starting 36 bytes in.
constexpr qsizetype Hart = 0x10800; // the HART bank in bank 2
// The name area starts after 2047 object entries of 16 bytes each, at 0x7FF0. The 0x8800 bytes
// after it are followed by the zero fill.
constexpr qsizetype Names = 16 * 2047;

} // namespace

// Each slot compiles fresh images, so no test depends on another's state.
class Test_Image_Reader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodes_what_the_compile_wrote() {
        const Compiled pair = Compile(Sample());
        QVERIFY(pair.error.isEmpty());
        const image::Image_Read read = Decode(pair.bank1, pair.bank2);
        QVERIFY2(read.image, qPrintable(read.error));
        const image::Decoded_Image& image = *read.image;
        // Baud code "5" in the fixture decodes to 115200.
        QCOMPARE(image.settings.mstp_baud, 115200u);
        QCOMPARE(image.settings.device_name, QStringLiteral("devicename1"));
        QCOMPARE(image.settings.version_text, QStringLiteral("1.002"));
        QCOMPARE(image.hart_header.master_address, 1u);
        QCOMPARE(image.long_names, std::optional<bool>(false));

        QCOMPARE(image.hart.size(), size_t(2));
        const image::Image_Hart_Record& command = image.hart[0];
        QCOMPARE(command.device_address, 0x261A0012ABull);
        // Var_Cmd_Type "Command" is stored as type 2; the "Var Burst" record reads as type 1.
        QCOMPARE(command.type, 2u);
        QCOMPARE(command.number, 3u);
        QCOMPARE(command.params, (std::vector<uint8_t>{1, 2}));
        QCOMPARE(command.position, 8u);
        QCOMPARE(command.timeout, 1500u);
        QVERIFY(command.Swap() && !command.Conv_Int());
        // Var_Operation "x 100" is a power-of-ten scale, so the exponent is 2.
        QCOMPARE(command.Scale_Exponent(), 2);
        QCOMPARE(image.hart[1].type, 1u);
        // The fixture never sets a preamble, so 5 comes from the compile.
        QCOMPARE(image.hart[1].preamble_count, 5u);
        QVERIFY(image.hart[1].params.empty());

        // Grouped by type in catalogue order: analog input, analog output, binary value.
        QCOMPARE(image.objects.size(), size_t(3));
        const auto& input = image.objects[0];
        const auto& output = image.objects[1];
        const auto& binary = image.objects[2];
        QCOMPARE(input.object_type, 0);
        QCOMPARE(input.name, QStringLiteral("T1"));
        QCOMPARE(input.object_number, 1);
        QCOMPARE(input.unit, 62);
        QCOMPARE(input.position, 10u);
        QCOMPARE(input.length, 4);
        QCOMPARE(output.object_type, 1);
        QCOMPARE(output.table, bacnet::Access_Table::Write);
        // Write objects are numbered after every read row, including the one whose type matched
        // nothing: 3 rows, then 4.
        QCOMPARE(output.object_number, 4); // after all three read rows, matched or not
        QCOMPARE(output.name, QStringLiteral("Valve 20 charact"));
        QVERIFY(output.swap && !output.swap_word);
        // The binary value is first of its type, so its instance is 0, and it was given no name.
        QCOMPARE(binary.object_type, 5);
        QCOMPARE(binary.instance, 0u);
        QCOMPARE(binary.name, QString());
        QCOMPARE(image.type_counts[0], 1u);
    }

    // BACnet_Desc_Chars_Limit "1" switches the compile to 32-character names. The reader infers
    // long_names from the name layout.
    void long_names_from_the_layout() {
        const Compiled pair = Compile(
            {Par_Gen({{"BACnet_Desc_Chars_Limit", "1"}}),
             {},
             BACnet_Slave({Object_Row("Analog Value"), Object_Row("Analog Value", "a long name "
                                                                                  "of 32 characters"
                                                                                  " and more")},
                          {})});
        const image::Image_Read read = Decode(pair.bank1, pair.bank2);
        QVERIFY2(read.image, qPrintable(read.error));
        QCOMPARE(read.image->long_names, std::optional<bool>(true));
        // The 37-character name keeps its first 32 characters.
        QCOMPARE(read.image->objects[1].name, QStringLiteral("a long name of 32 characters and"));
        // Second analog value, so instance 1.
        QCOMPARE(read.image->objects[1].instance, 1u);

        // With no objects the layout shows nothing, so long_names stays unset rather than false.
        const Compiled empty = Compile({});
        const image::Image_Read none = Decode(empty.bank1, empty.bank2);
        QVERIFY2(none.image, qPrintable(none.error));
        QVERIFY(!none.image->long_names);
        QVERIFY(none.image->objects.empty() && none.image->hart.empty());
    }

    // Each row holds a corruption and a substring the refusal's error text must contain.
    void refusals_data() {
        QTest::addColumn<Mutation>("mutation");
        QTest::addColumn<QString>("field");
        // Bank 1 edits re-stamp the checksum so the edited field, not the checksum, is refused.
        const auto bank1 = [](qsizetype offset, quint32 value) -> Mutation {
            return [=](QByteArray& b1, QByteArray&) {
                Put32(b1, offset, value);
                Fix_Checksum(b1);
            };
        };
        // Bank 2 edits are applied as they are, with no checksum repair.
        const auto bank2 = [](qsizetype offset, quint32 value) -> Mutation {
            return [=](QByteArray&, QByteArray& b2) { Put32(b2, offset, value); };
        };
        QTest::newRow("bank 1 truncated")
            << Mutation([](QByteArray& b1, QByteArray&) { b1.chop(1); }) << "bank1.bin, size:";
        QTest::newRow("bank 1 padded")
            << Mutation([](QByteArray& b1, QByteArray&) { b1.append('\0'); }) << "bank1.bin, size:";
        // Changes one byte without re-stamping, so only the checksum check can fail.
        QTest::newRow("checksum") << Mutation([](QByteArray& b1, QByteArray&) { b1[0x514] = 'x'; })
                                  << "checksum";
        QTest::newRow("bank 2 address") << bank1(0x0F8, 0x80001) << "bank 2 address";
        QTest::newRow("HART bank address") << bank1(0x600, 0) << "HART bank address";
        // The value at 0x190 must agree with mstp_baud at 0x19C; 9600 against 115200 is refused.
        QTest::newRow("baud rate copy") << bank1(0x190, 9600) << "MS/TP baud rate";
        // Counts are 4-byte words per object type from 0x138; 2048 exceeds the 2047 entries bank 2
        // can hold.
        QTest::newRow("counts above the capacity") << bank1(0x138, 2048) << "object-type counts";
        // Raising the analog input count (type 0, at 0x138) from 1 to 2 makes the reader expect a
        // fourth object, whose object number is missing.
        QTest::newRow("one object too many counted")
            << bank1(0x138, 2) << "BACnet object 4 object number";
        // 0x14C is type 5's count (0x138 + 5 × 4); zeroing it leaves object 3 uncounted.
        QTest::newRow("one object too few counted") << bank1(0x14C, 0) << "BACnet object 3";
        // Losing the last byte cuts off the last record's request bytes, which is reported as
        // params_length.
        QTest::newRow("bank 2 truncated")
            << Mutation([](QByteArray&, QByteArray& b2) { b2.chop(1); })
            << "bank2.bin, HART record 1 params_length";
        QTest::newRow("bank 2 padded")
            << Mutation([](QByteArray&, QByteArray& b2) { b2.append('\0'); }) << "bank2.bin, size:";
        // One byte short of the 36-byte HART header.
        QTest::newRow("bank 2 without HART header")
            << Mutation([](QByteArray&, QByteArray& b2) { b2.truncate(Hart + 35); })
            << "bank2.bin, size:";
        // Bank 2 may not grow past 0x40000 bytes.
        QTest::newRow("bank 2 beyond the web pages")
            << Mutation([](QByteArray&, QByteArray& b2) { b2.resize(0x40001); })
            << "bank2.bin, size:";
        // var_number is the first header word. Values too large or one too many must not fit the
        // bank's size.
        QTest::newRow("records that do not fit") << bank2(Hart, 0xFFFFFFFF) << "var_number";
        QTest::newRow("one record more") << bank2(Hart, 3) << "var_number";
        // Claiming one record fewer leaves the next data where the reader does not expect record
        // 1's request bytes.
        QTest::newRow("one record fewer") << bank2(Hart, 1) << "HART record 1 params_add";
        QTest::newRow("first record address") << bank2(Hart + 4, 0x90800) << "hart_var_place_add";
        // In a record, offset 60 holds params_add and offset 64 params_length.
        QTest::newRow("request bytes address")
            << bank2(Hart + 36 + 60, 0x90800) << "HART record 1 params_add";
        QTest::newRow("request bytes past the end")
            << bank2(Hart + 36 + 64, 0x7FFFFFFF) << "HART record 1 params_length";
        // Word 8 of a 16-byte object entry is its name address; 0x10 lies outside the name area.
        QTest::newRow("name address outside") << bank2(8, 0x10) << "BACnet object 1 name address";
        QTest::newRow("name address past the area")
            << bank2(16 + 8, 0x87FF0 + 0x8800) << "BACnet object 2 name address";
        // The flags word at entry offset 4 keeps unit 62 in its low bits but sets bits the reader
        // does not know.
        QTest::newRow("unknown flag bit") << bank2(4, 0x08040000 | 62) << "BACnet object 1 flags";
        // Entry offset 12 holds the object number, and 0 is refused.
        QTest::newRow("no object number") << bank2(12, 0) << "BACnet object 1 object number";
        QTest::newRow("description area start") << bank2(Names, 1) << "description area";
        // Bytes between the name area's end and the HART header must stay zero.
        QTest::newRow("zero fill") << bank2(Names + 0x8800, 1) << "zero fill";
        QTest::newRow("name without end") << Mutation([](QByteArray&, QByteArray& b2) {
            b2.replace(Names + 3, 1, "!"); // the zero after "T1"
        }) << "BACnet object 1 name";
        // The reader requires read objects of a type before its write objects.
        QTest::newRow("read object after a write object of its type")
            << Mutation([=](QByteArray& b1, QByteArray& b2) {
                   bank1(0x13C, 2)(b1, b2); // the binary value counted as an analog output
                   // Dropping the binary value count keeps the total at three, so the order check
                   // is what fails.
                   bank1(0x14C, 0)(b1, b2);
               })
            << "BACnet object 3 flags";
    }

    // Checks the unmutated pair decodes first, so a refusal can only come from the mutation.
    void refusals() {
        QFETCH(Mutation, mutation);
        QFETCH(QString, field);
        Compiled pair = Compile(Sample());
        QVERIFY(Decode(pair.bank1, pair.bank2).image);
        mutation(pair.bank1, pair.bank2);
        const image::Image_Read read = Decode(pair.bank1, pair.bank2);
        QVERIFY(!read.image);
        QVERIFY2(read.error.contains(field), qPrintable(read.error));
    }

    // The writer and the reader walk the same tables: every field of a HART record and of the
    // HART header, those the configurator leaves zero included, reads back as written.
    void every_hart_field_reads_back() {
        // Every field gets a distinct nonzero value, so a field left out by the writer or reader
        // would show up.
        image::THart_Bank bank;
        image::Reset_Hart_Bank(bank);
        bank.routing_rules_number = 3;
        bank.routing_rules_add = 0x1234;
        bank.Hart_type = 7;
        bank.address = 1;
        bank.retry_limit = 2;
        bank.slave_info_address = 0x5678;
        image::THart_Var_Place place;
        place.device_address = 0x261A0012AB;
        place.preamble_count = 5;
        place.Var_Type = 2;
        place.variable_number = 3;
        // 0x123456 is 1193046 in decimal, as expected below.
        place.variable_transducer_serial_number = 0x123456;
        place.variable_limits = 9;
        place.variable_upper_range = 1.5f;
        place.variable_lower_range = -2.25f;
        place.variable_upper_transducer_limit = 100;
        place.variable_lower_transducer_limit = -100;
        place.variable_damping_value = 0.5f;
        place.variable_minimum_span = 4;
        place.TimeOut = 1500;
        place.variable_units = 32;
        place.variable_classification = 64;
        place.variable_family = 5;
        place.variable_properties = 6;
        place.variable_status = 7;
        // The two spare bytes read back as one little-endian value: 1 + 2 × 256 = 513.
        place.spare[0] = 1;
        place.spare[1] = 2;
        place.params = {0xAA, 0xBB};
        place.params_length = 2;
        // Request bytes go straight after the header and the single record.
        place.params_add =
            image::Hart_Bank_Device_Address + image::Hart_Header_Size + image::Hart_Record_Size;
        place.position = 8;
        place.operation = 17;
        bank.hart_var_place.push_back(place);
        bank.var_number = 1;
        bank.hart_var_place_add = image::Hart_Bank_Device_Address + image::Hart_Header_Size;

        const Compiled empty = Compile({});
        // Sized for exactly the BACnet area plus the section; the returned end offset must equal
        // this size.
        std::vector<uint8_t> bank2(image::BACnet_Area_Size + image::Hart_Section_Size(bank));
        const size_t end = image::Write_Hart_Section(bank, bank2, image::BACnet_Area_Size);
        QCOMPARE(end, bank2.size());
        // Bank 1 comes from an empty compile, while bank 2 holds only the hand-built HART section.
        const image::Image_Read read =
            image::Read_Image(Span(empty.bank1), bank2, Built_In_Texts());
        QVERIFY2(read.image, qPrintable(read.error));

        QStringList fields;
        for (const image::Image_Field& field : image::Hart_Fields(read.image->hart.at(0)))
            fields << QLatin1String(field.key) + '=' + field.text;
        QCOMPARE(fields, QStringList({"device_address=0x261A0012AB",
                                      "preamble=5",
                                      "type=2",
                                      "number=3",
                                      "position=8",
                                      "operation=17",
                                      "timeout=1500",
                                      "params=AABB",
                                      "serial_number=1193046",
                                      "limits=9",
                                      "upper_range=1.5",
                                      "lower_range=-2.25",
                                      "upper_transducer_limit=100",
                                      "lower_transducer_limit=-100",
                                      "damping=0.5",
                                      "minimum_span=4",
                                      "units=32",
                                      "classification=64",
                                      "family=5",
                                      "properties=6",
                                      "status=7",
                                      "spare=513"}));
        QStringList header;
        for (const image::Image_Field& field :
             image::Settings_Fields(*read.image, Built_In_Texts()))
            if (QByteArray(field.key).startsWith("hart_"))
                header << QLatin1String(field.key) + '=' + field.text;
        // The routing rules address 0x1234 is 4660 and the slave info address 0x5678 is 22136.
        QCOMPARE(header,
                 QStringList({"hart_diagnostic=off", "hart_master_address=1", "hart_retry_limit=2",
                              "hart_routing_rules=3", "hart_routing_rules_address=4660",
                              "hart_type=7", "hart_slave_info_address=22136"}));
    }

    // Each field of the tables lies where the compile puts it: the named offsets of bank 1
    // start fields of the width the reader reads.
    void tables_match_the_compiled_bytes() {
        const Compiled pair = Compile(Sample());
        const image::Image_Read read = Decode(pair.bank1, pair.bank2);
        QVERIFY2(read.image, qPrintable(read.error));
        // Settings text is checked against little-endian words read straight from bank 1 at fixed
        // offsets.
        const auto settings = image::Settings_Fields(*read.image, Built_In_Texts());
        const auto text = [&](const char* key) {
            for (const image::Image_Field& field : settings)
                if (QByteArray(field.key) == key)
                    return field.text;
            return QString();
        };
        QCOMPARE(text("mstp_baud"), QString::number(Le(pair.bank1, 0x19C, 4)));
        QCOMPARE(text("bacnet_device_id"), QString::number(Le(pair.bank1, 0x134, 4)));
        // Text settings are shown in quotes.
        QCOMPARE(text("version_text"), QStringLiteral("\"1.002\""));
        // The widths must sum to the parameter block size. A gap and an overlap of equal size
        // would still pass.
        size_t covered = 0;
        for (const image::Bank_Field& field : image::Bank1_Layout())
            covered += field.width;
        QCOMPARE(covered, image::Parameter_Block_Size);
    }

    // Runs the whole path: project files written to disk, compiled into an Image_State, bank files
    // written, then read back from "bin".
    void reads_the_files_of_a_folder() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("bin"));
        Sample().Write_To(dir.path());
        const auto state = std::make_unique<image::Image_State>();
        QVERIFY(image::Compile_Image(project::Project_Paths::In_Folder(dir.path()), *state,
                                     Built_In_Texts())
                    .isEmpty());
        QVERIFY(image::Write_Image_Files(*state, dir.path(), Built_In_Texts()).isEmpty());
        QVERIFY(image::Read_Image_Files(dir.filePath("bin"), Built_In_Texts()).image);
        const image::Image_Read missing =
            image::Read_Image_Files(dir.filePath("none"), Built_In_Texts());
        QVERIFY(!missing.image);
        // A folder without bank files is refused with an error naming bank1.bin.
        QVERIFY2(missing.error.contains("bank1.bin"), qPrintable(missing.error));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(Test_Image_Reader)
#include "test_image_reader.moc"
