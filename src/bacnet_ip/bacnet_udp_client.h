#pragma once

#include "bacnet_ip/bacnet_client.h"
#include "bacnet_ip/bacnet_udp_server.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

namespace bacnet_ip {

/// The client on one UDP socket: datagrams go to the client as they arrive, on the thread
/// that owns the loop; a timer drives the client's time-outs and retries.
class Udp_Client : public QObject {
    Q_OBJECT
public:
    explicit Udp_Client(Client_Timing timing = {}, Client_Limits limits = {},
                        QObject* parent = nullptr);

    /// Binds @p address:@p port (port 0, the default, picks a free one). False when refused.
    bool Start(const QHostAddress& address = QHostAddress(QHostAddress::AnyIPv4),
               uint16_t port = 0);
    /// Also takes in what comes to @p address:@p port, shared with other programs (broadcast
    /// I-Ams go to the standard port); false when the system refuses.
    bool Listen_Also(const QHostAddress& address, uint16_t port);
    /// Closes the sockets and stops the timer; requests in progress are dropped unanswered.
    void Stop();
    uint16_t Port() const { return socket_.localPort(); }
    /// Sees every datagram received and sent: sender, receiver, bytes.
    void Set_Tap(Udp_Server::Datagram_Tap tap) { tap_ = std::move(tap); }
    /// The client's timer period in milliseconds (default 20).
    void Set_Tick_Interval(int ms) { timer_.setInterval(ms); }
    /// Milliseconds since the loop was made: the time the client's requests take.
    int64_t Now() const { return clock_.elapsed(); }

    Client& Protocol() { return client_; }

private:
    void Read_Datagrams(QUdpSocket& socket);
    void Send(const Outgoing& out);

    Client client_;
    QUdpSocket socket_;
    QUdpSocket shared_socket_;
    Udp_Server::Datagram_Tap tap_;
    QTimer timer_;
    QElapsedTimer clock_;
};

} // namespace bacnet_ip
