/*
 * Tests the simulated converter at three levels. Read_Value and Write_Value turn bytes in a
 * Data_Area into BACnet values and back, at the place an Object_Place describes: type, position,
 * length, bit and two swap flags. Plant_Feed writes the plant's HART values into the area, and it
 * marks as silent the bytes of rows it cannot answer. Reliability uses those silent bytes and the
 * object's place to report a fault. Virtual_Converter puts a Device_Model over one shared area, so
 * a write made through one object shows up when another object reads the same bytes. The
 * data-driven tests pair a _data slot, which builds the rows, with the slot of the same name that
 * runs them.
 */
#include "data_area.h"
#include "virtual_converter.h"

#include <QTest>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

using bacnet_ip::Value;
using bacnet_ip::Write_Result;

// Registered so that Value and Write_Result can be table columns in the data-driven tests.
Q_DECLARE_METATYPE(Value)
Q_DECLARE_METATYPE(Write_Result)

namespace {

// The object type numbers that the image and Object_Place take as plain ints.
enum Type : int {
    AI = 0,
    AO = 1,
    BI = 3,
    BV = 5,
    MSI = 13,
    MSV = 19,
    CSV = 40,
    DTV = 44,
    IV = 45,
    LAV = 46,
    OSV = 47,
    PIV = 48,
};

// Places the tested bytes away from offset 0, so a reader that ignores the position would fail.
constexpr uint32_t At = 100; // where the table's objects lie

// Copies count bytes from the area, starting at position, so they can be compared with expected
// byte arrays.
QByteArray Bytes_At(const sim::Data_Area& area, uint32_t position, int count) {
    return QByteArray(reinterpret_cast<const char*>(&area[position]), count);
}

bacnet_ip::Date_Time Some_Date_Time() {
    bacnet_ip::Date_Time dt;
    dt.date.b = {126, 12, 13, 7};
    dt.time.b = {6, 30, 15, 0};
    return dt;
}

// Builds an image object of one byte length; the name depends only on the instance, so objects
// that share an instance share a name.
image::Image_Object Object(int type, uint32_t instance, uint32_t position, int length,
                           bacnet::Access_Table table = bacnet::Access_Table::Read) {
    image::Image_Object object;
    object.object_type = type;
    object.instance = instance;
    object.position = position;
    object.length = uint8_t(length);
    object.table = table;
    object.name = QStringLiteral("object %1").arg(instance);
    return object;
}

// Operation and type default to 0, which in plant_feeds_the_polling_list is the plain row with no
// flags.
image::Image_Hart_Record Row(uint64_t device, uint32_t number, uint32_t position,
                             uint32_t operation = 0, uint32_t type = 0) {
    image::Image_Hart_Record row;
    row.device_address = device;
    row.number = number;
    row.position = position;
    row.operation = operation;
    row.type = type;
    return row;
}

// The most significant byte comes first; for example, 0x41200000 gives the bytes 41 20 00 00.
QByteArray Big_Endian(uint32_t bits) {
    const char bytes[] = {char(bits >> 24), char(bits >> 16), char(bits >> 8), char(bits)};
    return QByteArray(bytes, 4);
}

QByteArray Reversed(QByteArray bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

} // namespace

class Test_Virtual_Converter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The value model both ways: these bytes read as this value, and writing the value
    // gives these bytes.
    void value_model_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bit");
        QTest::addColumn<bool>("swap");
        QTest::addColumn<bool>("swap_word");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Value>("value");
        QTest::addColumn<bool>("round_trip");
        // round_trip defaults to true; rows with false are only read, because writing their value
        // back would not give the same bytes.
        const auto row = [](const char* name, int type, int length, int bit, bool swap,
                            bool swap_word, QByteArray bytes, Value value, bool round_trip = true) {
            QTest::newRow(name) << type << length << bit << swap << swap_word << bytes << value
                                << round_trip;
        };
        row("analog single", AI, 4, 0, false, false, QByteArray::fromHex("41200000"), 10.0f);
        // With swap set, each pair of bytes is exchanged: 20 41 00 00 reads as 41 20 00 00, which
        // is 10.0.
        row("analog single, swap", AI, 4, 0, true, false, QByteArray::fromHex("20410000"), 10.0f);
        // With swap word set, the two 16-bit halves are exchanged: 00 00 41 20 reads as 41 20 00
        // 00.
        row("analog single, swap word", AI, 4, 0, false, true, QByteArray::fromHex("00004120"),
            10.0f);
        row("analog single, both: reversed", AO, 4, 0, true, true, QByteArray::fromHex("00002041"),
            10.0f);
        // Two bytes are read as signed, so 0xfffe gives -2, while the single byte 0xfe below is
        // unsigned and gives 254.
        row("analog 16-bit signed", AI, 2, 0, false, false, QByteArray::fromHex("fffe"), -2.0f);
        row("analog byte", AI, 1, 0, false, false, QByteArray::fromHex("fe"), 254.0f);
        row("analog double", AI, 8, 0, false, false, QByteArray::fromHex("4024000000000000"),
            10.0f);
        row("large analog double", LAV, 8, 0, false, false, QByteArray::fromHex("4024000000000000"),
            10.0);
        // A large analog value with 4 bytes is read as a single and widened, giving the double
        // 10.0.
        row("large analog single", LAV, 4, 0, false, false, QByteArray::fromHex("41200000"), 10.0);
        row("integer 16-bit", IV, 2, 0, false, false, QByteArray::fromHex("8000"), int32_t(-32768));
        // Both swaps together reverse all four bytes: fe ff ff ff becomes ff ff ff fe, which is
        // -2.
        row("integer 32-bit swapped", IV, 4, 0, true, true, QByteArray::fromHex("feffffff"),
            int32_t(-2));
        // Swapping the words of 00 02 00 01 gives 0x00010002, which is 65538.
        row("positive integer, swap word", PIV, 4, 0, false, true, QByteArray::fromHex("00020001"),
            uint32_t(65538));
        // The bit column picks the bit in the byte: 0x08 has bit 3 set, so the value is 1.
        row("binary bit 3 set", BI, 1, 3, false, false, QByteArray::fromHex("08"),
            bacnet_ip::Enumerated{1});
        row("binary bit 2 clear", BV, 1, 2, false, false, QByteArray::fromHex("00"),
            bacnet_ip::Enumerated{0});
        row("multi-state byte", MSI, 1, 0, false, false, QByteArray::fromHex("03"), uint32_t(3));
        // A zero byte reads as state 1, but writing 1 would not give 0 back, so this row is not
        // round-tripped.
        row("multi-state without state", MSV, 1, 0, false, false, QByteArray::fromHex("00"),
            uint32_t(1), false);
        // Text stops at the first zero byte, so "CD" is never read, and a write cannot restore
        // those bytes.
        row("text up to the zero byte", CSV, 6, 0, false, false, QByteArray("AB\0CD\0", 6),
            QStringLiteral("AB"), false);
        // Each byte is one Latin-1 character, so 0xe9 reads as é.
        row("text, Latin-1", CSV, 3, 0, false, false, QByteArray("\xe9t\xe9", 3),
            QStringLiteral("été"));
        row("octets", OSV, 3, 0, false, false, QByteArray::fromHex("00ff10"),
            QByteArray::fromHex("00ff10"));
        row("date and time", DTV, 8, 0, false, false, QByteArray::fromHex("7e0c0d07061e0f00"),
            Some_Date_Time());
    }
    void value_model() {
        QFETCH(int, type);
        QFETCH(int, length);
        QFETCH(int, bit);
        QFETCH(bool, swap);
        QFETCH(bool, swap_word);
        QFETCH(QByteArray, bytes);
        QFETCH(Value, value);
        QFETCH(bool, round_trip);
        // All rows share the position At, and the bit and swap flags come straight from the row.
        const sim::Object_Place place{type, At, length, bit, swap, swap_word};

        sim::Data_Area area{};
        std::copy(bytes.begin(), bytes.end(), area.begin() + At);
        QVERIFY(sim::Read_Value(place, area) == value);
        if (!round_trip)
            return;
        // The write goes into a fresh zero area, so only the object's own bytes can be compared
        // with the row.
        sim::Data_Area written{};
        QCOMPARE(sim::Write_Value(place, value, written), Write_Result::Accepted);
        QCOMPARE(Bytes_At(written, At, int(bytes.size())), bytes);
    }

    // A binary write changes its own bit only; a bit past 7 lies in the following bytes.
    void binary_write_keeps_the_other_bits() {
        sim::Data_Area area{};
        area[At + 1] = 0xF0;
        // Bit 9 lies in the byte after At, at bit 9 - 8 = 1, so setting it turns 0xF0 into 0xF2
        // and leaves At untouched.
        const sim::Object_Place bit_9{BV, At, 1, 9, false, false};
        QCOMPARE(sim::Write_Value(bit_9, bacnet_ip::Enumerated{1}, area), Write_Result::Accepted);
        QCOMPARE(int(area[At + 1]), 0xF2);
        QCOMPARE(int(area[At]), 0);
        QCOMPARE(sim::Write_Value(bit_9, bacnet_ip::Enumerated{0}, area), Write_Result::Accepted);
        QCOMPARE(int(area[At + 1]), 0xF0);
    }

    // Each row gives a write that must be refused: Out_Of_Range for a value the place cannot hold,
    // and Denied for a place that is itself invalid. The reliability column is the one expected
    // for that place.
    void refused_writes_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<uint32_t>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<Value>("value");
        QTest::addColumn<Write_Result>("result");
        QTest::addColumn<uint32_t>("reliability");
        const uint32_t none = sim::reliability::No_Fault;
        const uint32_t config = sim::reliability::Configuration_Error;
        QTest::newRow("16-bit analog too large")
            << int(AO) << At << 2 << Value(40000.0f) << Write_Result::Out_Of_Range << none;
        QTest::newRow("byte analog negative")
            << int(AO) << At << 1 << Value(-1.0f) << Write_Result::Out_Of_Range << none;
        QTest::newRow("16-bit analog not a number")
            << int(AO) << At << 2 << Value(std::numeric_limits<float>::quiet_NaN())
            << Write_Result::Out_Of_Range << none;
        QTest::newRow("byte integer too large")
            << int(IV) << At << 1 << Value(int32_t(200)) << Write_Result::Out_Of_Range << none;
        QTest::newRow("text longer than its bytes")
            << int(CSV) << At << 2 << Value(QStringLiteral("abc")) << Write_Result::Out_Of_Range
            << none;
        // From position 1438, four bytes reach past the end of the area, so the place is a
        // configuration error.
        QTest::newRow("past the data area")
            << int(AO) << uint32_t(1438) << 4 << Value(1.0f) << Write_Result::Denied << config;
        // A 3-byte analog fits no analog width in the value model, so it counts as a configuration
        // error too.
        QTest::newRow("analog of 3 bytes")
            << int(AO) << At << 3 << Value(1.0f) << Write_Result::Denied << config;
    }
    void refused_writes() {
        QFETCH(int, type);
        QFETCH(uint32_t, position);
        QFETCH(int, length);
        QFETCH(Value, value);
        QFETCH(Write_Result, result);
        QFETCH(uint32_t, reliability);
        const sim::Object_Place place{type, position, length, 0, false, false};
        sim::Data_Area area{};
        // The area is filled with a non-zero pattern, so a partial write of zeros would still
        // change it and be caught.
        area.fill(0x5A);
        const sim::Data_Area before = area;
        QCOMPARE(sim::Write_Value(place, value, area), result);
        QVERIFY(area == before);
        // An empty silent-byte set is passed, so only the place itself can lead to a fault.
        QCOMPARE(sim::Reliability(place, area, {}), reliability);
    }

    // Each row's bytes as the HART side writes them; rows the plant does not answer stay
    // as they were and their objects report a communication failure.
    void plant_feeds_the_polling_list() {
        const QList<sim::Plant_Device> plant = sim::Built_In_Plant();
        const sim::Plant_Device& tt = plant[0];
        const sim::Plant_Variable pv = tt.variables[1]; // 246
        // The first four rows are answered by the plant; the last three cover a device that does
        // not exist, a variable that does not exist, and a row of another type.
        const std::vector<image::Image_Hart_Record> rows{
            Row(tt.long_address, 246, 0),
            Row(tt.long_address, 246, 4, 1),           // swap
            Row(tt.long_address, 246, 8, 2 | 16),      // integer x 100
            Row(tt.long_address, 246, 12, 2 | 4 | 16), // integer x 100, swapped
            Row(0x1234567890ULL, 246, 20),             // no such device
            Row(tt.long_address, 200, 24),             // no such device variable
            Row(tt.long_address, 3, 28, 0, 2),         // a command
        };
        sim::Plant_Feed feed(rows, plant);
        // Only the four answered rows are fed.
        QCOMPARE(feed.Fed_Rows(), 4);
        sim::Data_Area area{};
        // 0xAA marks bytes the feed never writes.
        area.fill(0xAA);
        const double t = 12.5;
        feed.Write(t, area);
        const double value = sim::Plant_Feed::Process_Value(tt.long_address, pv, t);
        const uint32_t single = std::bit_cast<uint32_t>(float(value));
        // The integer rows carry the value scaled by 100 and rounded, written as a 32-bit
        // big-endian word.
        const uint32_t integer = uint32_t(int32_t(std::round(value * 100)));
        QCOMPARE(Bytes_At(area, 0, 4), Big_Endian(single));
        QCOMPARE(Bytes_At(area, 4, 4), Reversed(Big_Endian(single)));
        QCOMPARE(Bytes_At(area, 8, 4), Big_Endian(integer));
        QCOMPARE(Bytes_At(area, 12, 4), Reversed(Big_Endian(integer)));
        // Bytes 16 to 31 keep 0xAA: 16 to 19 belong to no row, and 20 to 31 belong to rows the
        // plant does not answer.
        QCOMPARE(Bytes_At(area, 16, 16), QByteArray(16, char(0xAA)));
        for (uint32_t b = 0; b < 40; ++b)
            QCOMPARE(feed.Silent_Bytes().test(b), b >= 20 && b < 29); // the command: 28 only

        // Values move with time and stay in the variable's range.
        feed.Write(t + 1, area);
        QVERIFY(Bytes_At(area, 0, 4) != Big_Endian(single));
        // This samples two minutes of plant time in half-second steps and checks each value
        // against the variable's range.
        for (double s = 0; s < 120; s += 0.5) {
            const double v = sim::Plant_Feed::Process_Value(tt.long_address, pv, s);
            QVERIFY(v >= 0 && v <= 150); // degC
        }

        // Writing at t again restores the first value, so fed can be compared with value below.
        feed.Write(t, area);
        const sim::Object_Place fed{AI, 0, 4, 0, false, false};
        const sim::Object_Place silent{AI, 22, 2, 0, false, false};
        // The place at 18 spans bytes 18 to 21, and 20 to 21 are silent, so a partial overlap is
        // enough to fail.
        const sim::Object_Place overlapping{AI, 18, 4, 0, false, false};
        QCOMPARE(sim::Reliability(fed, area, feed.Silent_Bytes()), sim::reliability::No_Fault);
        QCOMPARE(sim::Reliability(silent, area, feed.Silent_Bytes()),
                 sim::reliability::Communication_Failure);
        QCOMPARE(sim::Reliability(overlapping, area, feed.Silent_Bytes()),
                 sim::reliability::Communication_Failure);
        QCOMPARE(sim::Read_Value(fed, area), Value(float(value)));
    }

    // Through the device model: a write-table output commanded at a priority writes the data
    // area, where a read object on the same bytes sees it; relinquishing falls back to the
    // relinquish default.
    void write_is_seen_by_the_read_object() {
        // The image uses no plant; objects 0 (AI) and 1 (AO) share bytes 300 to 303, and object 2
        // (BI) lies at 310.
        image::Decoded_Image image;
        image.settings.bacnet_ip_device_id = 77;
        image.settings.device_name = QStringLiteral("plant");
        image.objects = {Object(AI, 0, 300, 4), Object(AO, 0, 300, 4, bacnet::Access_Table::Write),
                         Object(BI, 0, 310, 1)};
        sim::Virtual_Converter converter(image, {});
        bacnet_ip::Device_Model& model = converter.Model();
        QCOMPARE(model.Identity().instance, 77u);
        QVERIFY(!model.Objects()[0].writable);
        QVERIFY(model.Objects()[1].commandable);

        // The test expects an accepted write to return a false-testing result; this writes 21.5 at
        // priority 8.
        QVERIFY(!model.Write(1, bacnet_ip::prop::Present_Value, std::nullopt, 21.5f, 8));
        QCOMPARE(converter.Present_Value(0), Value(21.5f));
        QCOMPARE(Bytes_At(converter.Area(), 300, 4), Big_Endian(std::bit_cast<uint32_t>(21.5f)));
        // The read-table object is not writable, so the test expects a true-testing result here.
        QVERIFY(model.Write(0, bacnet_ip::prop::Present_Value, std::nullopt, 1.0f, 16));
        // Writing Null at priority 8 relinquishes it; with no other priority set, the object falls
        // back to its relinquish default, which reads here as 0.0.
        QVERIFY(
            !model.Write(1, bacnet_ip::prop::Present_Value, std::nullopt, bacnet_ip::Null{}, 8));
        QCOMPARE(converter.Present_Value(0), Value(0.0f));
        // The BI object, untouched by any plant row, reports no fault.
        QCOMPARE(converter.Status(2).reliability, sim::reliability::No_Fault);
    }

    void mstp_image_is_served_with_its_mstp_instance() {
        image::Decoded_Image image;
        // The BACnet/IP device id is 0, and the MS/TP instance 1234 is set together with a baud
        // rate.
        image.settings.bacnet_ip_device_id = 0;
        image.settings.mstp_device_instance = 1234;
        image.settings.mstp_baud = 38400;
        QVERIFY(sim::Is_MSTP_Image(image));
        sim::Virtual_Converter converter(image, {});
        // The served device takes the MS/TP instance.
        QCOMPARE(converter.Model().Identity().instance, 1234u);
    }
};

QTEST_GUILESS_MAIN(Test_Virtual_Converter)
#include "test_virtual_converter.moc"
