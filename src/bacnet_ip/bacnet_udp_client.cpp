#include "bacnet_ip/bacnet_udp_client.h"

#include <QNetworkDatagram>

namespace bacnet_ip {

Udp_Client::Udp_Client(Client_Timing timing, Client_Limits limits, QObject* parent)
    : QObject(parent), client_(timing, limits) {
    client_.send = [this](const Outgoing& out) { Send(out); };
    clock_.start();
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, [this] { client_.Tick(clock_.elapsed()); });
    for (QUdpSocket* socket : {&socket_, &shared_socket_})
        connect(socket, &QUdpSocket::readyRead, this, [this, socket] { Read_Datagrams(*socket); });
}

bool Udp_Client::Start(const QHostAddress& address, uint16_t port) {
    if (!socket_.bind(address, port))
        return false;
    timer_.start();
    return true;
}

bool Udp_Client::Listen_Also(const QHostAddress& address, uint16_t port) {
    return shared_socket_.bind(address, port,
                               QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
}

void Udp_Client::Stop() {
    timer_.stop();
    client_.Cancel_All();
    socket_.close();
    shared_socket_.close();
}

void Udp_Client::Read_Datagrams(QUdpSocket& socket) {
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket.receiveDatagram(Max_APDU_Accepted + 64);
        bool ipv4 = false;
        const quint32 ip = datagram.senderAddress().toIPv4Address(&ipv4);
        if (!ipv4 || datagram.senderPort() < 0)
            continue;
        const IP_Address from{ip, uint16_t(datagram.senderPort())};
        if (tap_)
            tap_(from, {socket.localAddress().toIPv4Address(), socket.localPort()},
                 datagram.data());
        client_.Receive(datagram.data(), from, clock_.elapsed());
    }
}

void Udp_Client::Send(const Outgoing& out) {
    if (socket_.writeDatagram(out.datagram, QHostAddress(out.to.ip), out.to.port) < 0)
        return;
    if (tap_)
        tap_({socket_.localAddress().toIPv4Address(), Port()}, out.to, out.datagram);
}

} // namespace bacnet_ip
