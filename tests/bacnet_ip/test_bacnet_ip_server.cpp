// The server loop on a real UDP socket (loopback, in a private network namespace under CTest):
// requests are answered, a segmented answer of 2000 objects comes back whole, COV subscribers
// hear of changes, and broadcasts go where the server is told to send them.

#include "bacnet_ip/bacnet_udp_server.h"
#include "bacnet_ip_fixture.h"

#include <QNetworkDatagram>
#include <QTest>

using namespace bacnet_ip_test;

namespace {

const QHostAddress Loopback(QHostAddress::LocalHost);

struct Client {
    QUdpSocket socket;
    uint16_t server_port = 0;

    explicit Client(uint16_t port) : server_port(port) { socket.bind(Loopback, 0); }
    void Send(const QByteArray& datagram) { socket.writeDatagram(datagram, Loopback, server_port); }
    /// The next datagram, or an empty one when none came within five seconds.
    QByteArray Receive() {
        if (!QTest::qWaitFor([&] { return socket.hasPendingDatagrams(); }, 5000))
            return {};
        return socket.receiveDatagram().data();
    }
};

QByteArray Request(uint8_t invoke_id, uint8_t service, const QByteArray& body) {
    QByteArray apdu = QByteArray::fromHex("0275");
    apdu.append(char(invoke_id));
    apdu.append(char(service));
    return BVLC_Wrap(QByteArray::fromHex("0104") + apdu + body, false);
}

} // namespace

class Test_BACnet_IP_Server : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void Answers_And_Broadcasts();
    void Segmented_Object_List();
    void COV_Notification();
    void Tap_And_Answer_To_Asker();
};

void Test_BACnet_IP_Server::Answers_And_Broadcasts() {
    Test_Device device;
    Udp_Server server(*device.model);
    QVERIFY(server.Start(Loopback, 0));
    QVERIFY(server.Port() != 0 && server.Port() != Default_Port);
    Client client(server.Port());
    server.Set_Broadcast(Loopback, client.socket.localPort());

    client.Send(QByteArray::fromHex("810b000801001008")); // Who-Is, broadcast
    const QByteArray i_am = client.Receive();
    QCOMPARE(i_am.left(2), QByteArray::fromHex("810b"));
    QVERIFY(i_am.contains(QByteArray::fromHex("c4020004d2")));

    Writer w;
    w.Context_Object_Id(0, {0, 0});
    w.Context_Enumerated(1, prop::Present_Value);
    client.Send(Request(5, service::Read_Property, w.bytes));
    QCOMPARE(client.Receive().toHex(),
             QByteArray("810a0017010030050c0c0000000019553e4441ac00003f"));

    client.Send(QByteArray::fromHex("810500060000")); // Register-Foreign-Device
    QCOMPARE(client.Receive().toHex(), QByteArray("810000060030"));
}

void Test_BACnet_IP_Server::Segmented_Object_List() {
    Memory_Source source;
    QList<Object_Spec> objects;
    for (int i = 0; i < 2000; ++i) {
        objects << Object_Spec{2, uint32_t(i), QStringLiteral("AV %1").arg(i), {}, 62, false, false,
                               2};
        source.values.push_back(float(i));
    }
    Device_Model model(Test_Identity(), objects, source);
    Udp_Server server(model);
    QVERIFY(server.Start(Loopback, 0));
    Client client(server.Port());

    Writer w;
    w.Context_Object_Id(0, model.Device_Id());
    w.Context_Enumerated(1, prop::Object_List);
    client.Send(Request(6, service::Read_Property, w.bytes));
    // The client acknowledges the first segment, then every window of 4, as clients do.
    QByteArray data;
    int expected = 0;
    int in_window = 0;
    for (bool more = true; more;) {
        const QByteArray datagram = client.Receive();
        QVERIFY(datagram.size() > 11);
        const QByteArray apdu = datagram.mid(6);
        QCOMPARE(uint8_t(apdu[0]) & 0xF8, 0x38);
        QCOMPARE(uint8_t(apdu[2]), uint8_t(expected));
        data += apdu.mid(5);
        more = uint8_t(apdu[0]) & 0x04;
        ++expected;
        if (++in_window < 4 && expected > 1 && more)
            continue;
        in_window = 0;
        QByteArray ack = QByteArray::fromHex("4006");
        ack.append(apdu[2]);
        ack.append(char(4));
        client.Send(BVLC_Wrap(QByteArray::fromHex("0100") + ack, false));
    }
    // Context tags 0, 1 and the opening 3 (8 bytes), 2001 identifiers, the closing 3.
    QCOMPARE(data.size(), 8 + 2001 * 5 + 1);
}

void Test_BACnet_IP_Server::COV_Notification() {
    Test_Device device;
    Udp_Server server(*device.model);
    server.Set_Tick_Interval(5);
    QVERIFY(server.Start(Loopback, 0));
    Client client(server.Port());

    Writer w;
    w.Context_Unsigned(0, 9);
    w.Context_Object_Id(1, {0, 0});
    w.Context_Boolean(2, false);
    client.Send(Request(7, service::Subscribe_COV, w.bytes));
    QCOMPARE(client.Receive().toHex(), QByteArray("810a00090100200705"));
    QVERIFY(client.Receive().contains(QByteArray::fromHex("4441ac0000"))); // initial: 21.5
    device.source.values[0] = 30.0f;
    server.Value_Changed(0);
    QVERIFY(client.Receive().contains(QByteArray::fromHex("4441f00000"))); // 30.0
    // A change nobody reports is found by the server's own tick.
    device.source.values[0] = 31.0f;
    QVERIFY(client.Receive().contains(QByteArray::fromHex("4441f80000"))); // 31.0
}

// A capture sees the request and the answer; with no broadcast address the I-Am goes to the
// one who asked.
void Test_BACnet_IP_Server::Tap_And_Answer_To_Asker() {
    Test_Device device;
    Udp_Server server(*device.model);
    struct Seen {
        IP_Address from, to;
        QByteArray data;
    };
    QList<Seen> seen;
    server.Set_Tap([&](const IP_Address& from, const IP_Address& to, const QByteArray& data) {
        seen.append({from, to, data});
    });
    QVERIFY(server.Start(Loopback, 0));
    server.Set_Broadcast(QHostAddress(), 0);
    Client client(server.Port());

    const QByteArray who_is = QByteArray::fromHex("810b000801001008");
    client.Send(who_is);
    const QByteArray i_am = client.Receive();
    QVERIFY(i_am.contains(QByteArray::fromHex("c4020004d2")));

    const IP_Address server_at{Loopback.toIPv4Address(), server.Port()};
    const IP_Address client_at{Loopback.toIPv4Address(), client.socket.localPort()};
    QCOMPARE(seen.size(), 2);
    QVERIFY(seen[0].from == client_at && seen[0].to == server_at);
    QCOMPARE(seen[0].data, who_is);
    QVERIFY(seen[1].from == server_at && seen[1].to == client_at);
    QCOMPARE(seen[1].data, i_am);
}

QTEST_GUILESS_MAIN(Test_BACnet_IP_Server)
#include "test_bacnet_ip_server.moc"
