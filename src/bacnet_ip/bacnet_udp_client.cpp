/*
 * Runs the client protocol on two UDP sockets inside a Qt event loop. Datagrams from either socket
 * reach the client stamped with the milliseconds of one clock, and a 20 ms timer calls Tick with
 * the same clock. The client's send callback leaves through the main socket. The timer runs only
 * after Start binds, and the tap sees traffic both ways.
 */
#include "bacnet_ip/bacnet_udp_client.h"

namespace bacnet_ip {

Udp_Client::Udp_Client(Client_Timing timing, Client_Limits limits, QObject* parent)
    : QObject(parent), client_(timing, limits), socket_(net::Network().Make_Udp_Socket()),
      shared_socket_(net::Network().Make_Udp_Socket()) {
    client_.send = [this](const Outgoing& out) { Send(out); };
    clock_.start();
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, [this] { client_.Tick(clock_.elapsed()); });
    // Both sockets feed the same Receive, each taking datagrams of up to Max_APDU_Accepted plus 64
    // bytes.
    for (net::Udp_Socket* socket : {socket_.get(), shared_socket_.get()})
        socket->Set_Receiver(
            [this, socket](const net::Datagram& datagram) { Receive(*socket, datagram); }, {},
            Max_APDU_Accepted + 64);
}

Udp_Client::~Udp_Client() = default;

bool Udp_Client::Start(uint32_t ip, uint16_t port) {
    if (!socket_->Bind(ip, port))
        return false;
    timer_.start();
    return true;
}

bool Udp_Client::Listen_Also(uint32_t ip, uint16_t port) {
    return shared_socket_->Bind(ip, port, true);
}

void Udp_Client::Stop() {
    timer_.stop();
    client_.Cancel_All();
    socket_->Close();
    shared_socket_->Close();
}

void Udp_Client::Receive(const net::Udp_Socket& socket, const net::Datagram& datagram) {
    const IP_Address from{datagram.ip, datagram.port};
    if (tap_)
        tap_(from, {socket.Local_Ip(), socket.Local_Port()}, datagram.data);
    client_.Receive(datagram.data, from, clock_.elapsed());
}

// Every datagram leaves through the main socket, never the shared one; the tap is told only when
// the send succeeds.
void Udp_Client::Send(const Outgoing& out) {
    if (!socket_->Send(out.datagram, out.to.ip, out.to.port))
        return;
    if (tap_)
        tap_({socket_->Local_Ip(), Port()}, out.to, out.datagram);
}

} // namespace bacnet_ip
