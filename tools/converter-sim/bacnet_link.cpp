/*
 * Runs the BACnet engine over UDP. The constructor wires the engine's send callback to Send, sets
 * a 50 ms timer that ticks the engine and its COV subscriptions with milliseconds since
 * construction, and routes readyRead of all three sockets into Read. Start binds the main socket
 * and, when the address has a broadcast address, binds the two broadcast sockets on the same port.
 * The timer runs only after that.
 */
#include "bacnet_link.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QNetworkInterface>

namespace sim {

namespace {

constexpr int Tick_Ms = 50;

// The broadcast address of the network @p address is on, or null.
QHostAddress Broadcast_Of(const QHostAddress& address) {
    // Loopback has no broadcast address. The null result makes Start skip the broadcast sockets,
    // and Send then answers the asker directly.
    if (address.isLoopback())
        return {};
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.ip() == address)
                return entry.broadcast();
    return {};
}

} // namespace

Bacnet_Link::Bacnet_Link(bacnet_ip::Device_Model& model, Pcap_Writer& pcap)
    : engine_(model), pcap_(pcap) {
    // Every datagram the engine emits passes through Send, so each one is captured and broadcasts
    // are redirected.
    engine_.send = [this](const bacnet_ip::Outgoing& out) { Send(out); };
    clock_.start();
    timer_.setInterval(Tick_Ms);
    connect(&timer_, &QTimer::timeout, this, [this] {
        engine_.Tick(Now());
        engine_.Check_Subscriptions(Now()); // the plant's changes reach COV subscribers
    });
    // All three sockets share Read. The socket pointer is captured so Read knows which one fired,
    // and that decides the destination written to the capture.
    for (QUdpSocket* socket : {&socket_, &network_broadcast_socket_, &limited_broadcast_socket_})
        connect(socket, &QUdpSocket::readyRead, this, [this, socket] { Read(*socket); });
}

bool Bacnet_Link::Start(const QHostAddress& address, uint16_t port) {
    if (!socket_.bind(address, port))
        return false;
    address_ = address;
    broadcast_ = Broadcast_Of(address);
    if (!broadcast_.isNull()) { // where the system lets them: a tool's Who-Is still gets in
        engine_.Set_Local_Broadcasts({broadcast_.toIPv4Address()}); // never answered to
        // Bound to Port(), the port socket_ actually got, so a requested port of 0 still gives all
        // three sockets one common port.
        network_broadcast_socket_.bind(broadcast_, Port());
        limited_broadcast_socket_.bind(QHostAddress::Broadcast, Port());
    }
    timer_.start();
    return true;
}

void Bacnet_Link::Read(QUdpSocket& socket) {
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket.receiveDatagram();
        bool ipv4 = false;
        const uint32_t ip = datagram.senderAddress().toIPv4Address(&ipv4);
        if (!ipv4 || datagram.senderPort() < 0)
            continue;
        const uint16_t from_port = uint16_t(datagram.senderPort());
        // A broadcast sent by socket_ also comes back on the broadcast sockets. Matching both the
        // address and the port drops only that echo.
        if (ip == address_.toIPv4Address() && from_port == Port())
            continue; // its own broadcast, come back
        // The capture records the address the datagram reached: the listening address for socket_,
        // and the bound broadcast address for the other two.
        const QHostAddress to = &socket == &socket_ ? address_ : socket.localAddress();
        pcap_.Write(ip, from_port, to.toIPv4Address(), Port(), datagram.data(),
                    QDateTime::currentMSecsSinceEpoch());
        engine_.Receive(datagram.data(), {ip, from_port}, Now());
    }
}

void Bacnet_Link::Send(const bacnet_ip::Outgoing& out) {
    QHostAddress to(out.to.ip);
    uint16_t port = out.to.port;
    // Broadcasts go to the network broadcast address on the link's own port. On loopback,
    // broadcast_ is null and they go to out.to, the requester.
    if (out.broadcast && !broadcast_.isNull()) {
        to = broadcast_;
        port = Port();
    }
    // A failed write is not captured.
    if (socket_.writeDatagram(out.datagram, to, port) < 0)
        return;
    pcap_.Write(address_.toIPv4Address(), Port(), to.toIPv4Address(), port, out.datagram,
                QDateTime::currentMSecsSinceEpoch());
}

} // namespace sim
