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
    connect(&socket_, &QUdpSocket::readyRead, this, &Udp_Server::Read_Datagrams);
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
    const uint32_t ip = address.toIPv4Address(&ipv4);
    engine_.Set_Local_Broadcasts(ipv4 && !address.isLoopback() ? QList<uint32_t>{ip}
                                                               : QList<uint32_t>{});
}

void Udp_Server::Value_Changed(int object) {
    engine_.Value_Changed(object, clock_.elapsed());
}

void Udp_Server::Read_Datagrams() {
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_.receiveDatagram();
        bool ipv4 = false;
        const quint32 ip = datagram.senderAddress().toIPv4Address(&ipv4);
        if (!ipv4 || datagram.senderPort() < 0)
            continue;
        engine_.Receive(datagram.data(), {ip, uint16_t(datagram.senderPort())}, clock_.elapsed());
    }
}

void Udp_Server::Send(const Outgoing& out) {
    if (out.broadcast)
        socket_.writeDatagram(out.datagram, broadcast_,
                              broadcast_port_ ? broadcast_port_ : socket_.localPort());
    else
        socket_.writeDatagram(out.datagram, QHostAddress(out.to.ip), out.to.port);
}

} // namespace bacnet_ip
