// The request engine among hostile peers on a plant network, datagrams in and out: what a
// Forwarded-NPDU may make the device do, addresses no answer may go to, acks from elsewhere,
// one address filling the subscriptions or the answers in progress, and requests that would
// make the device build far more than it can send.

#include "bacnet_ip_fixture.h"

#include <QTest>

using namespace bacnet_ip_test;

namespace {

constexpr IP_Address Third_Party{0x0A010203, 47808}; // 10.1.2.3, named inside forwarded NPDUs
constexpr uint32_t Subnet_Broadcast = 0xC0A801FF;    // 192.168.1.255
constexpr int Pump = 2;                              // the writable binary value

/// The object list of the test device takes two segments of 50 bytes.
QByteArray Object_List_Request(uint8_t invoke_id) {
    return Confirmed_APDU(invoke_id, service::Read_Property,
                          Read_Property_Body({object_type::Device, 1234}, prop::Object_List), 0);
}

QByteArray Subscribe_Body(uint32_t process_id) {
    Writer w;
    w.Context_Unsigned(0, process_id);
    w.Context_Object_Id(1, {object_type::Analog_Input, 0});
    w.Context_Boolean(2, false);
    w.Context_Unsigned(3, 0); // no end
    return w.bytes;
}

QByteArray Write_Pump_Body() {
    Writer w;
    w.Context_Object_Id(0, {object_type::Binary_Value, 0});
    w.Context_Enumerated(1, prop::Present_Value);
    w.Opening(3);
    w.App(Enumerated{0});
    w.Closing(3);
    return w.bytes;
}

bool Is_Segment(const QByteArray& apdu, uint8_t sequence) {
    return apdu.size() > 5 && (uint8_t(apdu[0]) & 0xF8) == 0x38 && uint8_t(apdu[2]) == sequence;
}

/// A value source that counts the present values read.
struct Counting_Source : Memory_Source {
    mutable int reads = 0;
    Value Present_Value(int object) const override {
        ++reads;
        return Memory_Source::Present_Value(object);
    }
};

} // namespace

class Test_BACnet_IP_Hostile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void Forwarded_Request_Is_Answered_Once_data();
    void Forwarded_Request_Is_Answered_Once();
    void No_Answer_To_An_Address_Of_Many_data();
    void No_Answer_To_An_Address_Of_Many();
    void Forwarded_Acks_Move_No_Window();
    void Segment_Ack_Counts_However_The_Peer_Sends_It_data();
    void Segment_Ack_Counts_However_The_Peer_Sends_It();
    void Every_Address_Has_Its_Share_Of_Subscriptions();
    void Every_Address_Has_Its_Share_Of_Answers();
    void Building_Stops_At_What_Can_Be_Sent_data();
    void Building_Stops_At_What_Can_Be_Sent();
};

void Test_BACnet_IP_Hostile::Forwarded_Request_Is_Answered_Once_data() {
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<QByteArray>("answer");
    // A device that is no BBMD answers a forwarded request at its original source, once.
    QTest::newRow("small answer")
        << Confirmed_APDU(1, service::Read_Property,
                          Read_Property_Body({object_type::Analog_Input, 0}, prop::Present_Value))
        << QByteArray("30010c0c0000000019553e4441ac00003f");
    // No segments to an address anyone may name: the client is told to ask directly.
    QTest::newRow("segmented answer") << Object_List_Request(2) << QByteArray("710204");
    // No notifications to it either, for ever or once.
    QTest::newRow("subscription") << Confirmed_APDU(3, service::Subscribe_COV, Subscribe_Body(9))
                                  << QByteArray("5003059105912b");
}

void Test_BACnet_IP_Hostile::Forwarded_Request_Is_Answered_Once() {
    QFETCH(QByteArray, apdu);
    QFETCH(QByteArray, answer);
    Test_Device device;
    const QList<Outgoing> sent = device.Request(Forwarded(Third_Party, apdu));
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent[0].to == Third_Party && !sent[0].broadcast);
    QCOMPARE(APDU_Of(sent[0]).toHex(), answer);
    QCOMPARE(device.engine->Transactions(), 0);
    QCOMPARE(device.engine->Subscriptions(), 0);
    device.sent.clear();
    device.engine->Tick(3600 * 1000);
    QVERIFY(device.sent.isEmpty());
}

void Test_BACnet_IP_Hostile::No_Answer_To_An_Address_Of_Many_data() {
    QTest::addColumn<uint>("ip");
    QTest::addColumn<int>("port");
    QTest::newRow("limited broadcast") << 0xFFFFFFFFu << 47808;
    QTest::newRow("the device's subnet broadcast") << uint(Subnet_Broadcast) << 47808;
    QTest::newRow("multicast") << 0xE0000001u << 47808;
    QTest::newRow("multicast, last block") << 0xEFFFFFFAu << 47808;
    QTest::newRow("reserved") << 0xF0000001u << 47808;
    QTest::newRow("unspecified") << 0u << 47808;
    QTest::newRow("this network") << 0x00010203u << 47808;
    QTest::newRow("port 0") << 0x0A010203u << 0;
}

// Neither a forwarded origin nor a sender's own address that is no single host is answered,
// and a request whose answer could go nowhere is not executed.
void Test_BACnet_IP_Hostile::No_Answer_To_An_Address_Of_Many() {
    QFETCH(uint, ip);
    QFETCH(int, port);
    const IP_Address address{ip, uint16_t(port)};
    Test_Device device;
    device.engine->Set_Local_Broadcasts({Subnet_Broadcast});
    const QByteArray read =
        Confirmed_APDU(1, service::Read_Property,
                       Read_Property_Body({object_type::Analog_Input, 0}, prop::Present_Value));
    QVERIFY(device.Request(Forwarded(address, read)).isEmpty());
    QVERIFY(device.Request(Forwarded(address, Object_List_Request(2))).isEmpty());
    QVERIFY(device.Request(Unicast(read), 0, address).isEmpty());
    QVERIFY(device.Request(Unicast(QByteArray::fromHex("1008")), 0, address).isEmpty()); // Who-Is
    QVERIFY(device.Request(QByteArray::fromHex("810500060000"), 0, address).isEmpty());  // BBMD
    QVERIFY(device.Request(Confirmed(3, service::Write_Property, Write_Pump_Body()), 0, address)
                .isEmpty());
    QVERIFY(device.source.values[Pump] == Value(Enumerated{1}));
    QCOMPARE(device.engine->Transactions(), 0);
    // The device's own broadcast answers still go out, to its broadcast address.
    const QList<Outgoing> i_am = device.Request(Forwarded(address, QByteArray::fromHex("1008")));
    QCOMPARE(i_am.size(), 1);
    QVERIFY(i_am[0].broadcast);
}

// Only the client itself moves the window of its answer or ends it; the same datagrams inside
// a Forwarded-NPDU that names the client do nothing.
void Test_BACnet_IP_Hostile::Forwarded_Acks_Move_No_Window() {
    Test_Device device;
    QList<Outgoing> sent = device.Request(Unicast(Object_List_Request(4)));
    QCOMPARE(sent.size(), 1);
    QVERIFY(Is_Segment(APDU_Of(sent[0]), 0));
    const IP_Address client = Test_Device::Client;
    QVERIFY(device.Request(Forwarded(client, Segment_Ack_APDU(4, 0, 16)), 1).isEmpty());
    QVERIFY(device.Request(Forwarded(client, QByteArray::fromHex("700405")), 2).isEmpty());
    QCOMPARE(device.engine->Transactions(), 1);
    // Nor does an ack of the first segment from another port of the client's address.
    QVERIFY(
        device.Request(Segment_Ack(4, 0, 16), 3, {client.ip, uint16_t(client.port + 1)}).isEmpty());

    sent = device.Request(Segment_Ack(4, 0, 16), 4);
    QCOMPARE(sent.size(), 1);
    QVERIFY(Is_Segment(APDU_Of(sent[0]), 1));
    QVERIFY(sent[0].to == client);
    device.Request(Segment_Ack(4, 1, 16), 5);
    QCOMPARE(device.engine->Transactions(), 0);
}

void Test_BACnet_IP_Hostile::Segment_Ack_Counts_However_The_Peer_Sends_It_data() {
    QTest::addColumn<QByteArray>("npdu_header");
    QTest::addColumn<bool>("broadcast");
    QTest::addColumn<bool>("server");
    QTest::newRow("unicast") << QByteArray::fromHex("0100") << false << false;
    QTest::newRow("unicast, server bit") << QByteArray::fromHex("0100") << false << true;
    QTest::newRow("local broadcast, server bit") << QByteArray::fromHex("0100") << true << true;
    QTest::newRow("global broadcast, server bit")
        << QByteArray::fromHex("0120ffff00ff") << true << true;
}

// Some clients acknowledge segments by broadcast, with the server bit set: from the peer of the
// answer, such an ack still moves its window.
void Test_BACnet_IP_Hostile::Segment_Ack_Counts_However_The_Peer_Sends_It() {
    QFETCH(QByteArray, npdu_header);
    QFETCH(bool, broadcast);
    QFETCH(bool, server);
    Test_Device device;
    device.Request(Unicast(Object_List_Request(5)));
    auto ack = [&](uint8_t sequence) {
        return BVLC_Wrap(npdu_header + Segment_Ack_APDU(5, sequence, 16, false, server), broadcast);
    };
    const QList<Outgoing> sent = device.Request(ack(0), 1);
    QCOMPARE(sent.size(), 1);
    QVERIFY(Is_Segment(APDU_Of(sent[0]), 1));
    QVERIFY(sent[0].to == Test_Device::Client && !sent[0].broadcast);
    QVERIFY(device.Request(ack(1), 2).isEmpty());
    QCOMPARE(device.engine->Transactions(), 0);
}

// Subscriptions without end from one address do not lock every other client out.
void Test_BACnet_IP_Hostile::Every_Address_Has_Its_Share_Of_Subscriptions() {
    Test_Device device;
    const IP_Address greedy{0x0A000005, 47808};
    const int table = Engine_Limits{}.max_subscriptions;
    int accepted = 0;
    for (int i = 0; i < table; ++i) {
        const QList<Outgoing> sent = device.Request(
            Confirmed(uint8_t(i), service::Subscribe_COV, Subscribe_Body(uint32_t(i))), 0, greedy);
        QVERIFY(!sent.isEmpty());
        if (APDU_Of(sent[0]).startsWith(QByteArray::fromHex("20")))
            ++accepted;
        else // Error, resources, no space to add list element
            QCOMPARE(APDU_Of(sent[0]).mid(2).toHex(), QByteArray("0591039113"));
    }
    QVERIFY(accepted > 0 && accepted < table);
    // Another port of the same address is the same peer; another address has room.
    const IP_Address same_host{greedy.ip, 47900};
    QVERIFY(!APDU_Of(device.Request(Confirmed(1, service::Subscribe_COV, Subscribe_Body(999)), 0,
                                    same_host)[0])
                 .startsWith(QByteArray::fromHex("20")));
    const QList<Outgoing> other =
        device.Request(Confirmed(2, service::Subscribe_COV, Subscribe_Body(1)));
    QCOMPARE(APDU_Of(other[0]).toHex(), QByteArray("200205"));
    QCOMPARE(device.engine->Subscriptions(), accepted + 1);
}

// Segmented answers held open by one address leave room for the answers of others.
void Test_BACnet_IP_Hostile::Every_Address_Has_Its_Share_Of_Answers() {
    Test_Device device;
    const IP_Address greedy{0x0A000005, 47808};
    const int table = Engine_Limits{}.max_transactions;
    for (int i = 0; i < table; ++i)
        device.Request(Unicast(Object_List_Request(uint8_t(i))), 0,
                       {greedy.ip, uint16_t(greedy.port + i % 2)});
    QVERIFY(device.engine->Transactions() < table);
    const QList<Outgoing> sent = device.Request(Unicast(Object_List_Request(200)));
    QCOMPARE(sent.size(), 1);
    QVERIFY(Is_Segment(APDU_Of(sent[0]), 0));
}

void Test_BACnet_IP_Hostile::Building_Stops_At_What_Can_Be_Sent_data() {
    QTest::addColumn<int>("max_apdu_code");
    QTest::addColumn<int>("max_segments_code");
    QTest::addColumn<bool>("segmented_ok");
    QTest::addColumn<int>("max_answer_bytes");
    QTest::addColumn<bool>("forwarded");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("answer");
    const int engine_limit = Engine_Limits{}.max_answer_bytes;
    QTest::newRow("one APDU of 50")
        << 0 << 0 << false << engine_limit << false << 47 << QByteArray("710104");
    QTest::newRow("two segments of 50")
        << 0 << 1 << true << engine_limit << false << 90 << QByteArray("710101");
    QTest::newRow("the device's limit")
        << 1 << 7 << true << 1000 << false << 1000 << QByteArray("710101");
    QTest::newRow("forwarded: one APDU of 1476")
        << 5 << 7 << true << engine_limit << true << 1473 << QByteArray("710104");
}

// A ReadPropertyMultiple asking for thousands of values: the device reads no more of them than
// fit in what it may send, then refuses the answer as it did before.
void Test_BACnet_IP_Hostile::Building_Stops_At_What_Can_Be_Sent() {
    QFETCH(int, max_apdu_code);
    QFETCH(int, max_segments_code);
    QFETCH(bool, segmented_ok);
    QFETCH(int, max_answer_bytes);
    QFETCH(bool, forwarded);
    QFETCH(int, limit);
    QFETCH(QByteArray, answer);
    Counting_Source source;
    source.values = {Value(21.5f)};
    Object_Spec ai;
    ai.name = QStringLiteral("Temperature");
    Device_Model model(Test_Identity(), {ai}, source);
    Engine_Limits limits;
    limits.max_answer_bytes = max_answer_bytes;
    Engine engine(model, limits);
    QList<Outgoing> sent;
    engine.send = [&](const Outgoing& out) { sent.append(out); };

    constexpr int Values = 6000;
    Writer w;
    w.Context_Object_Id(0, {object_type::Analog_Input, 0});
    w.Opening(1);
    for (int i = 0; i < Values; ++i)
        w.Context_Enumerated(0, prop::Present_Value);
    w.Closing(1);
    const QByteArray apdu =
        Confirmed_APDU(1, service::Read_Property_Multiple, w.bytes, uint8_t(max_apdu_code),
                       uint8_t(max_segments_code), segmented_ok);
    engine.Receive(forwarded ? Forwarded(Third_Party, apdu) : Unicast(apdu), Test_Device::Client,
                   0);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(APDU_Of(sent[0]).toHex(), answer);
    // Each value takes 9 bytes of the answer (property, opening tag, real, closing tag).
    QVERIFY2(source.reads <= limit / 9 + 1, qPrintable(QString::number(source.reads)));
}

QTEST_GUILESS_MAIN(Test_BACnet_IP_Hostile)
#include "test_bacnet_ip_hostile.moc"
