/*
 * Runs the request engine on three UDP sockets inside a Qt event loop: the bound main socket and
 * two broadcast listeners. Each socket passes its datagrams to the engine with the milliseconds of
 * one clock. A 50 ms timer calls Tick and, while polling is on, Check_Subscriptions. Answers
 * return through the engine's send callback and always leave through the main socket, with
 * broadcast answers redirected.
 */
#include "bacnet_ip/bacnet_udp_server.h"

#include <QNetworkDatagram>

namespace bacnet_ip {

Udp_Server::Udp_Server(Device_Model& model, Engine_Limits limits, QObject* parent)
    : QObject(parent), engine_(model, limits) {
    engine_.send = [this](const Outgoing& out) { Send(out); };
    clock_.start();
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, [this] {
        engine_.Tick(clock_.elapsed());
        if (cov_polling_)
            engine_.Check_Subscriptions(clock_.elapsed());
    });
    for (QUdpSocket* socket : {&socket_, &network_broadcast_socket_, &limited_broadcast_socket_})
        connect(socket, &QUdpSocket::readyRead, this, [this, socket] { Read_Datagrams(*socket); });
}

bool Udp_Server::Start(const QHostAddress& address, uint16_t port) {
    if (!socket_.bind(address, port))
        return false;
    timer_.start();
    return true;
}

void Udp_Server::Set_Broadcast(const QHostAddress& address, uint16_t port) {
    broadcast_ = address;
    broadcast_port_ = port;
    bool ipv4 = false;
    // A non-IPv4 or loopback address gives the engine an empty list, so a loopback broadcast
    // address stays answerable.
    const uint32_t ip = address.toIPv4Address(&ipv4);
    engine_.Set_Local_Broadcasts(ipv4 && !address.isLoopback() ? QList<uint32_t>{ip}
                                                               : QList<uint32_t>{});
}

void Udp_Server::Listen_To_Broadcasts(const QHostAddress& network_broadcast) {
    // The binds use the main socket's port, so this must follow Start; a refused bind is ignored
    // and that socket just receives nothing.
    network_broadcast_socket_.bind(network_broadcast, Port());
    limited_broadcast_socket_.bind(QHostAddress::Broadcast, Port());
}

void Udp_Server::Value_Changed(int object) {
    engine_.Value_Changed(object, clock_.elapsed());
}

void Udp_Server::Read_Datagrams(QUdpSocket& socket) {
    // own is the main socket's address; the server's own broadcasts that come back on any socket
    // are dropped by comparing with it.
    const IP_Address own{socket_.localAddress().toIPv4Address(), Port()};
    // Drains every queued datagram in one call, in arrival order.
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket.receiveDatagram();
        bool ipv4 = false;
        const quint32 ip = datagram.senderAddress().toIPv4Address(&ipv4);
        if (!ipv4 || datagram.senderPort() < 0)
            continue;
        const IP_Address from{ip, uint16_t(datagram.senderPort())};
        if (from == own)
            continue; // its own broadcast, come back
        if (tap_)
            tap_(from, {socket.localAddress().toIPv4Address(), Port()}, datagram.data());
        engine_.Receive(datagram.data(), from, clock_.elapsed());
    }
}

void Udp_Server::Send(const Outgoing& out) {
    QHostAddress to(out.to.ip);
    uint16_t port = out.to.port;
    // A broadcast answer goes to broadcast_, on broadcast_port_ or on the server's own port when
    // that is 0; a null broadcast_ leaves it at out.to.
    if (out.broadcast && !broadcast_.isNull()) {
        to = broadcast_;
        port = broadcast_port_ ? broadcast_port_ : Port();
    }
    if (socket_.writeDatagram(out.datagram, to, port) < 0)
        return;
    if (tap_)
        tap_({socket_.localAddress().toIPv4Address(), Port()}, {to.toIPv4Address(), port},
             out.datagram);
}

} // namespace bacnet_ip
