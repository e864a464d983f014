#pragma once

#include "bacnet_ip/bacnet_engine.h"
#include "pcap_writer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

namespace sim {

/// @brief The virtual converter's BACnet/IP link: the request engine on a UDP socket, with
/// every datagram received and sent copied to a capture file when one is open.
/// Answers meant for everyone (I-Am) go to the broadcast address of the listening address's
/// network; on an address without one (loopback) they go to the one who asked. On such a
/// network two more sockets, on the network's broadcast address and on 255.255.255.255, take
/// in broadcast requests (Who-Is), which a socket bound to one address does not receive.
class Bacnet_Link : public QObject {
public:
    Bacnet_Link(bacnet_ip::Device_Model& model, Pcap_Writer& pcap);

    /// Binds @p address:@p port (0 picks a free one); false when it cannot.
    bool Start(const QHostAddress& address, uint16_t port);
    uint16_t Port() const { return socket_.localPort(); }
    QString Error() const { return socket_.errorString(); }
    bacnet_ip::Engine& Engine() { return engine_; }
    int64_t Now() const { return clock_.elapsed(); }

private:
    void Read(QUdpSocket& socket);
    void Send(const bacnet_ip::Outgoing& out);

    bacnet_ip::Engine engine_;
    Pcap_Writer& pcap_;
    QUdpSocket socket_;
    QUdpSocket network_broadcast_socket_;
    QUdpSocket limited_broadcast_socket_;
    QHostAddress address_;
    QHostAddress broadcast_;
    QTimer timer_;
    QElapsedTimer clock_;
};

} // namespace sim
