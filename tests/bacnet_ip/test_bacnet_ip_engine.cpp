// The request engine over time: segmented answers of a 2000-object device walked window by
// window, lost segments and acks, commanding through the priority array, COV notifications.

#include "bacnet/bacnet_object_types.h"
#include "bacnet_ip_fixture.h"

#include <QTest>

using namespace bacnet_ip_test;

namespace {

// The object count is large enough that the object list and read-all answers need many segments at
// every max-APDU size tested.
constexpr int Objects = 2000;

// Builds a ReadPropertyMultiple body asking for all properties of each object, numbered the way
// Big_Device numbers them, so the i-th result must belong to model object i.
QByteArray Read_All_Body(int objects) {
    Writer w;
    for (int i = 0; i < objects; ++i) {
        w.Context_Object_Id(0, {uint16_t(i % 2 ? 1 : 0), uint32_t(i / 2)});
        w.Opening(1);
        w.Context_Enumerated(0, prop::All);
        w.Closing(1);
    }
    return w.bytes;
}

/// A device of 2000 objects, half analog inputs, half commandable analog outputs.
struct Big_Device {
    // Holds one value per object, in the same order as the object specs.
    Memory_Source source;
    std::unique_ptr<Device_Model> model;
    std::unique_ptr<Engine> engine;
    // Collects every datagram the engine sends until Take drains it.
    QList<Outgoing> sent;

    Big_Device() {
        QList<Object_Spec> objects;
        for (int i = 0; i < Objects; ++i) {
            Object_Spec s;
            // Even indices are type 0 and odd ones type 1, and instance i / 2 keeps each id unique
            // within its type.
            s.type = uint16_t(i % 2 ? 1 : 0);
            s.instance = uint32_t(i / 2);
            s.name = QStringLiteral("Object %1").arg(i, 4, 10, QLatin1Char('0'));
            s.units = 62;
            objects << s;
            source.values.push_back(float(i));
        }
        model = std::make_unique<Device_Model>(Test_Identity(), objects, source);
        engine = std::make_unique<Engine>(*model);
        // The callback captures this, so a Big_Device moved after construction would still append
        // to the old object's list.
        engine->send = [this](const Outgoing& out) { sent.append(out); };
    }

    // Returns only the APDUs sent since the last call, because the list is cleared each time.
    QList<QByteArray> Take() {
        QList<QByteArray> apdus;
        for (const Outgoing& out : std::as_const(sent))
            apdus << APDU_Of(out);
        sent.clear();
        return apdus;
    }
};

} // namespace

class Test_BACnet_IP_Engine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void Every_Image_Type_Is_Served_data();
    void Every_Image_Type_Is_Served();
    void Segmented_Answer_Comes_Back_Whole_data();
    void Segmented_Answer_Comes_Back_Whole();
    void Lost_Segments_Are_Sent_Again();
    void Bad_Window_And_Client_Abort_End_The_Answer();
    void Priority_Array_Commands_The_Value();
    void Write_Refuses_A_Priority_Without_Slot_data();
    void Write_Refuses_A_Priority_Without_Slot();
    void Device_Object_Is_Complete();
    void COV_Follows_The_Value();
    void Confirmed_Notification_Is_Repeated_Until_Acknowledged();
};

void Test_BACnet_IP_Engine::Every_Image_Type_Is_Served_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("writable");
    for (const bacnet::BACnet_Object_Type& t : bacnet::BACnet_Object_Types()) {
        QTest::addRow("%s, read", t.name) << t.object_type << false;
        QTest::addRow("%s, write", t.name) << t.object_type << true;
    }
}

// Each object type the configuration image can hold: every property that `all` lists reads
// without error, the present value among them, and a commandable one has its priority array.
void Test_BACnet_IP_Engine::Every_Image_Type_Is_Served() {
    QFETCH(int, type);
    QFETCH(bool, writable);
    QVERIFY(Known_Object_Type(uint16_t(type)));
    Memory_Source source;
    Object_Spec spec;
    spec.type = uint16_t(type);
    spec.instance = 3;
    spec.name = QStringLiteral("Object");
    spec.writable = writable;
    spec.commandable = writable;
    // The one object starts with a default-constructed Value, index 0 of the variant.
    source.values.push_back(Value{});
    Device_Model model(Test_Identity(), {spec}, source);
    // Outputs and doors are commandable whatever the table says.
    const bool commandable = model.Objects()[0].commandable;
    QCOMPARE(commandable, writable || Always_Commandable(uint16_t(type)));
    Writer probe;
    // Read returns an error only on failure, so the relinquish default must be readable exactly
    // when the object is commandable.
    QCOMPARE(!model.Read(0, prop::Relinquish_Default, std::nullopt, probe), commandable);
    if (commandable) {
        // Relinquishing leaves the relinquish default, a value of the type's own kind.
        QVERIFY(!model.Write(0, prop::Present_Value, std::nullopt, Null{}, 16));
        QVERIFY(source.values[0].index() != 0);
    }
    // Every property the object lists under All must read without error; the property number names
    // any failure.
    for (uint32_t property : model.Properties(0, Property_Set::All)) {
        Writer w;
        const auto error = model.Read(0, property, std::nullopt, w);
        QVERIFY2(!error, qPrintable(QString::number(property)));
    }
    QVERIFY(model.Properties(0, Property_Set::Required).contains(prop::Present_Value));
    QCOMPARE(model.Properties(0, Property_Set::Required).contains(prop::Priority_Array),
             model.Objects()[0].commandable);
}

void Test_BACnet_IP_Engine::Segmented_Answer_Comes_Back_Whole_data() {
    QTest::addColumn<bool>("read_all");
    QTest::addColumn<int>("max_apdu_code");
    QTest::addColumn<int>("window");
    QTest::newRow("object list, 1476, window 16") << false << 5 << 16;
    QTest::newRow("object list, 50, window 1") << false << 0 << 1;
    QTest::newRow("object list, 128, window 5") << false << 1 << 5;
    // Several hundred segments: the sequence numbers wrap past 255.
    QTest::newRow("all of every object, 206, window 7") << true << 2 << 7;
    QTest::newRow("all of every object, 1476, window 127") << true << 5 << 127;
}

void Test_BACnet_IP_Engine::Segmented_Answer_Comes_Back_Whole() {
    QFETCH(bool, read_all);
    QFETCH(int, max_apdu_code);
    QFETCH(int, window);
    Big_Device device;
    const uint8_t service = read_all ? service::Read_Property_Multiple : service::Read_Property;
    const QByteArray body = read_all
                                ? Read_All_Body(Objects)
                                : Read_Property_Body(device.model->Device_Id(), prop::Object_List);
    // Invoke id 9, and the client accepts at most the size given by max_apdu_code, which forces
    // the engine to segment the answer.
    device.engine->Receive(Confirmed(9, service, body, uint8_t(max_apdu_code)), Test_Device::Client,
                           0);
    QByteArray data;
    int expected = 0;
    bool done = false;
    int64_t now = 0;
    while (!done) {
        const QList<QByteArray> segments = device.Take();
        QVERIFY(!segments.isEmpty());
        // Only segment 0 goes out before any ack; after that each ack releases at most the
        // client's window of segments.
        QVERIFY(segments.size() <= (expected == 0 ? 1 : window));
        uint8_t last = 0;
        for (const QByteArray& s : segments) {
            QVERIFY(s.size() <= Max_APDU_Size(uint8_t(max_apdu_code)));
            // Byte 1 is the invoke id, byte 2 the sequence number and byte 4 the service, so the
            // payload starts at byte 5; bit 0x04 of byte 0 means more segments follow.
            QCOMPARE(uint8_t(s[0]) & 0xF8, 0x38); // segmented Complex-ACK
            QCOMPARE(uint8_t(s[1]), 9);
            // expected is cast to uint8_t so that after 255 it wraps to 0, as the sequence numbers
            // do.
            QCOMPARE(uint8_t(s[2]), uint8_t(expected));
            QCOMPARE(uint8_t(s[4]), service);
            data += s.mid(5);
            last = uint8_t(s[2]);
            ++expected;
            done = !(uint8_t(s[0]) & 0x04);
        }
        // Time moves 10 ms per round, far below any timeout, so no resent segment mixes into the
        // count.
        now += 10;
        // Acking the last segment of each batch with the same window asks for the next batch.
        device.engine->Receive(Segment_Ack(9, last, uint8_t(window)), Test_Device::Client, now);
    }
    // After the final ack nothing is left to send and the transaction is freed.
    QVERIFY(device.Take().isEmpty());
    QCOMPARE(device.engine->Transactions(), 0);

    // The reassembled answer decodes whole.
    Reader r(data);
    Object_Id id;
    uint32_t property = 0;
    if (!read_all) {
        QVERIFY(r.Context_Object_Id(0, id) && r.Context_Enumerated(1, property) && r.Opening(3));
        int count = 0;
        // The first id is one Find maps to -1, the device itself; then come the model's objects in
        // order, for Objects + 1 ids in all.
        for (Object_Id item; r.App_Object_Id(item); ++count)
            QCOMPARE(device.model->Find(item), count - 1);
        QCOMPARE(count, Objects + 1);
        QVERIFY(r.Closing(3) && r.At_End());
        return;
    }
    int results = 0;
    while (!r.At_End()) {
        QVERIFY(r.Context_Object_Id(0, id));
        QCOMPARE(device.model->Find(id), results);
        // Each result list is skipped whole; only its object id is checked against model order.
        QVERIFY(r.Next_Is_Opening(1) && r.Skip());
        ++results;
    }
    QCOMPARE(results, Objects);
}

void Test_BACnet_IP_Engine::Lost_Segments_Are_Sent_Again() {
    Big_Device device;
    const auto& identity = device.model->Identity();
    const int64_t t_seg = identity.apdu_segment_timeout_ms;
    device.engine->Receive(
        Confirmed(3, service::Read_Property,
                  Read_Property_Body(device.model->Device_Id(), prop::Object_List), 0),
        Test_Device::Client, 0);
    // With max-APDU code 0 the answer needs many segments, but only segment 0 goes out until the
    // client acks.
    QCOMPARE(device.Take().size(), 1);
    device.engine->Tick(t_seg - 1);
    QVERIFY(device.Take().isEmpty());
    // The segment timeout counts from the send at time 0 and fires at exactly t_seg, not one
    // millisecond before.
    device.engine->Tick(t_seg);
    QList<QByteArray> again = device.Take();
    QCOMPARE(again.size(), 1);
    QCOMPARE(uint8_t(again[0][2]), 0); // segment 0 once more

    // The client got segments 0 to 2 of the window 0 to 7 and says so with a NAK.
    device.engine->Receive(Segment_Ack(3, 0, 8), Test_Device::Client, t_seg + 1);
    // Acking segment 0 with a window of 8 releases segments 1 to 8.
    QCOMPARE(device.Take().size(), 8);
    device.engine->Receive(Segment_Ack(3, 3, 8, true), Test_Device::Client, t_seg + 2);
    const QList<QByteArray> resent = device.Take();
    QCOMPARE(resent.size(), 8);
    // The negative ack naming segment 3 makes the engine resend from segment 4, again a full
    // window of eight.
    QCOMPARE(uint8_t(resent[0][2]), 4);
    // A stale ack for a segment already acknowledged changes nothing.
    device.engine->Receive(Segment_Ack(3, 2, 8), Test_Device::Client, t_seg + 3);
    QVERIFY(device.Take().isEmpty());

    // Silence: the window goes out again Number_Of_APDU_Retries times, then the answer is
    // given up.
    int64_t now = t_seg + 2;
    for (uint32_t i = 0; i < identity.apdu_retries; ++i) {
        now += t_seg;
        device.engine->Tick(now);
        QCOMPARE(device.Take().size(), 8);
    }
    // After apdu_retries resends, the next timeout drops the transaction without sending anything.
    now += t_seg;
    device.engine->Tick(now);
    QVERIFY(device.Take().isEmpty());
    QCOMPARE(device.engine->Transactions(), 0);
}

void Test_BACnet_IP_Engine::Bad_Window_And_Client_Abort_End_The_Answer() {
    Big_Device device;
    const QByteArray request =
        Confirmed(4, service::Read_Property,
                  Read_Property_Body(device.model->Device_Id(), prop::Object_List), 0);
    device.engine->Receive(request, Test_Device::Client, 0);
    device.Take();
    // The same request again while its answer is under way: a duplicate, not a second answer.
    device.engine->Receive(request, Test_Device::Client, 1);
    QVERIFY(device.Take().isEmpty());
    // A segment ack with window 0 gets an abort for invoke id 4, and the transaction ends.
    device.engine->Receive(Segment_Ack(4, 0, 0), Test_Device::Client, 2);
    QCOMPARE(device.Take(), QList<QByteArray>{QByteArray::fromHex("710407")});
    QCOMPARE(device.engine->Transactions(), 0);

    device.engine->Receive(request, Test_Device::Client, 3);
    device.Take();
    QCOMPARE(device.engine->Transactions(), 1);
    // An abort from the client, with byte 0 0x70 rather than the server's 0x71, ends the
    // transaction without any reply.
    device.engine->Receive(Unicast(QByteArray::fromHex("700405")), Test_Device::Client, 4);
    QCOMPARE(device.engine->Transactions(), 0);
    QVERIFY(device.Take().isEmpty());

    // An answer past the device's own limit is refused whole.
    Engine_Limits limits;
    limits.max_answer_bytes = 200;
    Test_Device small(limits);
    Writer all;
    all.Context_Object_Id(0, small.model->Device_Id());
    all.Opening(1);
    all.Context_Enumerated(0, prop::All);
    all.Closing(1);
    const QList<Outgoing> refused =
        small.Request(Confirmed(5, service::Read_Property_Multiple, all.bytes, 0));
    QCOMPARE(refused.size(), 1);
    // Reading all of the device object would pass the 200-byte limit, so the only reply is an
    // abort for invoke id 5.
    QCOMPARE(APDU_Of(refused[0]).toHex(), QByteArray("710501"));
    QCOMPARE(small.engine->Transactions(), 0);
}

void Test_BACnet_IP_Engine::Priority_Array_Commands_The_Value() {
    Test_Device device;
    const Object_Id valve{1, 0};
    // Writes the valve's present value at a given priority, and each write must get a simple ack
    // for invoke id 1 of Write_Property.
    auto write = [&](const Value& v, int priority) {
        Writer w;
        w.Context_Object_Id(0, valve);
        w.Context_Enumerated(1, prop::Present_Value);
        w.Opening(3);
        w.App(v);
        w.Closing(3);
        w.Context_Unsigned(4, uint32_t(priority));
        const QList<Outgoing> answer =
            device.Request(Confirmed(1, service::Write_Property, w.bytes));
        QCOMPARE(answer.size(), 1);
        QCOMPARE(APDU_Of(answer[0]), QByteArray::fromHex("20010f"));
    };
    auto value = [&] { return std::get<float>(device.source.values[1]); };
    write(55.5f, 8);
    QCOMPARE(value(), 55.5f);
    write(10.0f, 16);
    // The lowest priority number wins, so the value at 16 stays hidden until slot 8 is
    // relinquished with Null.
    QCOMPARE(value(), 55.5f); // priority 8 still wins
    write(Null{}, 8);
    QCOMPARE(value(), 10.0f);
    write(Null{}, 16);
    // With every slot empty, the present value falls back to the relinquish default.
    QCOMPARE(value(), 0.0f); // the relinquish default

    write(3.0f, 12);
    Writer slot;
    slot.Context_Object_Id(0, valve);
    slot.Context_Enumerated(1, prop::Priority_Array);
    slot.Context_Unsigned(2, 12);
    const QList<Outgoing> answer = device.Request(Confirmed(2, service::Read_Property, slot.bytes));
    // The answer echoes array index 12 and carries the real 3.0 written at that priority.
    QCOMPARE(APDU_Of(answer[0]).toHex(), QByteArray("30020c0c004000001957290c3e44404000003f"));
}

void Test_BACnet_IP_Engine::Write_Refuses_A_Priority_Without_Slot_data() {
    QTest::addColumn<int>("priority");
    QTest::newRow("0") << 0;
    QTest::newRow("17") << 17;
    QTest::newRow("255") << 255;
}

// The model's own callers (not only the request decoder) may pass any priority: one that names
// no slot of the priority array is refused and changes nothing.
void Test_BACnet_IP_Engine::Write_Refuses_A_Priority_Without_Slot() {
    // Slots run from 1 to 16, so 0, 17 and 255 name none of them.
    QFETCH(int, priority);
    Memory_Source source;
    source.values = {Value(1.0f)};
    Object_Spec output;
    output.type = object_type::Analog_Output;
    output.name = QStringLiteral("Valve");
    Device_Model model(Test_Identity(), {output}, source);
    const auto error =
        model.Write(0, prop::Present_Value, std::nullopt, Value(5.0f), uint8_t(priority));
    QVERIFY(error);
    QCOMPARE(*error, (Error{error_class::Services, error_code::Parameter_Out_Of_Range}));
    QVERIFY(source.values[0] == Value(1.0f));
    Writer slots;
    QVERIFY(!model.Read(0, prop::Priority_Array, std::nullopt, slots));
    // Each empty slot is an application Null of one byte 00, so sixteen zero bytes mean no slot
    // was filled.
    QCOMPARE(slots.bytes, QByteArray(16, '\0')); // sixteen Nulls
}

// A client that reads every property the device object lists gets each of them, among them
// max-segments-accepted, which a device that segments its answers must have.
void Test_BACnet_IP_Engine::Device_Object_Is_Complete() {
    Test_Device device;
    const Device_Model& model = *device.model;
    QVERIFY(model.Properties(Device_Object, Property_Set::Required)
                .contains(prop::Max_Segments_Accepted));
    Writer listed;
    QVERIFY(!model.Read(Device_Object, prop::Property_List, std::nullopt, listed));
    Reader r(listed.bytes);
    QList<uint32_t> properties;
    // The property list is a run of application enumerated values; the loop stops at the first
    // read that fails.
    for (uint32_t p = 0; r.App_Enumerated(p);)
        properties << p;
    QVERIFY(r.At_End());
    QVERIFY(properties.contains(prop::Max_Segments_Accepted));
    for (const uint32_t p : properties) {
        Writer w;
        QVERIFY2(!model.Read(Device_Object, p, std::nullopt, w), qPrintable(QString::number(p)));
    }
    Writer segments;
    QVERIFY(!model.Read(Device_Object, prop::Max_Segments_Accepted, std::nullopt, segments));
    // An application unsigned of 1.
    QCOMPARE(segments.bytes.toHex(), QByteArray("2101")); // it takes no segmented request
}

void Test_BACnet_IP_Engine::COV_Follows_The_Value() {
    Test_Device device;
    Writer w;
    w.Context_Unsigned(0, 5);
    w.Context_Object_Id(1, {0, 0});
    w.Context_Boolean(2, false);
    w.Context_Unsigned(3, 60);
    // Process 5, an unconfirmed subscription, lifetime 60 s, at time 1000: the answer is the ack
    // plus an initial notification.
    QCOMPARE(device.Request(Confirmed(1, service::Subscribe_COV, w.bytes), 1000).size(), 2);
    QCOMPARE(device.engine->Subscriptions(), 1);

    device.sent.clear();
    // Notifications go out only on a change, so an unchanged value sends nothing.
    device.engine->Value_Changed(0, 2000); // nothing changed
    QVERIFY(device.sent.isEmpty());
    device.source.values[0] = 22.0f;
    device.engine->Value_Changed(0, 3000);
    QCOMPARE(device.sent.size(), 1);
    // Unconfirmed notification, 58 seconds left, present value 22.0.
    QVERIFY(APDU_Of(device.sent[0]).startsWith(QByteArray::fromHex("1002")));
    // The time left is derived: a 60 s lifetime started at 1000 ms, and 2 s later at 3000 ms 58
    // remain, shown as "393a".
    QVERIFY(APDU_Of(device.sent[0]).contains(QByteArray::fromHex("393a")));
    QVERIFY(APDU_Of(device.sent[0]).contains(QByteArray::fromHex("2e4441b000002f")));
    device.sent.clear();
    device.source.status[0].out_of_service = true; // a change of the status flags counts too
    device.engine->Value_Changed(0, 3500);
    QCOMPARE(device.sent.size(), 1);

    // The lifetime runs out: no more notifications.
    device.engine->Tick(61000);
    QCOMPARE(device.engine->Subscriptions(), 0);
    device.sent.clear();
    device.source.values[0] = 23.0f;
    device.engine->Value_Changed(0, 62000);
    QVERIFY(device.sent.isEmpty());

    // A write through the network tells the subscribers of the written object.
    Writer sub;
    sub.Context_Unsigned(0, 6);
    sub.Context_Object_Id(1, {5, 0});
    sub.Context_Boolean(2, false);
    device.Request(Confirmed(2, service::Subscribe_COV, sub.bytes), 63000);
    Writer write;
    write.Context_Object_Id(0, {5, 0});
    write.Context_Enumerated(1, prop::Present_Value);
    write.Opening(3);
    write.App(Enumerated{0});
    write.Closing(3);
    const QList<Outgoing> answer =
        device.Request(Confirmed(3, service::Write_Property, write.bytes), 64000);
    // The write's answer is its ack followed by a notification to the subscriber of object {5, 0}.
    QCOMPARE(answer.size(), 2);
    QVERIFY(APDU_Of(answer[1]).startsWith(QByteArray::fromHex("1002")));
}

void Test_BACnet_IP_Engine::Confirmed_Notification_Is_Repeated_Until_Acknowledged() {
    Test_Device device;
    Writer w;
    w.Context_Unsigned(0, 7);
    w.Context_Object_Id(1, {0, 0});
    // A true here asks for confirmed notifications, which the engine keeps pending until
    // acknowledged.
    w.Context_Boolean(2, true);
    const QList<Outgoing> first = device.Request(Confirmed(1, service::Subscribe_COV, w.bytes));
    QCOMPARE(first.size(), 2);
    // The raw datagram is kept so the repeat can be checked byte for byte.
    const QByteArray notification = first[1].datagram;
    QCOMPARE(device.engine->Pending_Notifications(), 1);
    const int64_t timeout = device.model->Identity().apdu_timeout_ms;
    device.sent.clear();
    device.engine->Tick(timeout - 1);
    QVERIFY(device.sent.isEmpty());
    // The repeat goes out at exactly apdu_timeout after the first send at time 0.
    device.engine->Tick(timeout);
    QCOMPARE(device.sent.size(), 1);
    QCOMPARE(device.sent[0].datagram, notification);
    // The subscriber acknowledges: no more repeats.
    const uint8_t invoke_id = uint8_t(APDU_Of(first[1])[2]);
    // A simple ack is 0x20, then the invoke id, then the service it acknowledges.
    QByteArray ack = QByteArray::fromHex("20");
    ack.append(char(invoke_id));
    ack.append(char(service::Confirmed_COV_Notification));
    device.Request(Unicast(ack), timeout + 1);
    QCOMPARE(device.engine->Pending_Notifications(), 0);
    device.sent.clear();
    device.engine->Tick(10 * timeout);
    QVERIFY(device.sent.isEmpty());
}

QTEST_GUILESS_MAIN(Test_BACnet_IP_Engine)
#include "test_bacnet_ip_engine.moc"
