#pragma once

#include "bacnet_ip/bacnet_engine.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <functional>

namespace bacnet_ip {

/// The request engine on one UDP socket: datagrams are answered one at a time, in the order
/// they arrive, on the thread that owns the server; a timer drives the engine's retries.
class Udp_Server : public QObject {
    Q_OBJECT
public:
    /// Sees every datagram received (before the engine) and sent: sender, receiver, bytes.
    using Datagram_Tap = bacnet_ip::Datagram_Tap;

    Udp_Server(Device_Model& model, Engine_Limits limits = {}, QObject* parent = nullptr);

    /// Binds @p address:@p port (port 0 picks a free one). False when the port is taken.
    bool Start(const QHostAddress& address, uint16_t port = Default_Port);
    uint16_t Port() const { return socket_.localPort(); }
    /// Where broadcast answers (I-Am, I-Have to a broadcast) go; default 255.255.255.255 on the
    /// server's own port (port 0); a null address sends them to the one who asked. A network's
    /// broadcast address is never answered to; a loopback one (tests) stays answerable.
    void Set_Broadcast(const QHostAddress& address, uint16_t port);
    /// Takes in broadcast requests (Who-Is) on the server's port of @p network_broadcast and
    /// of 255.255.255.255, which a socket bound to one address does not receive. Call after
    /// Start; a broadcast socket the system refuses is left out.
    void Listen_To_Broadcasts(const QHostAddress& network_broadcast);
    /// Shows every datagram to @p tap from now on (a capture file, a log).
    void Set_Tap(Datagram_Tap tap) { tap_ = std::move(tap); }
    /// The engine's timer period in milliseconds (default 50).
    void Set_Tick_Interval(int ms) { timer_.setInterval(ms); }
    /// Tells COV subscribers of @p object about a change (see Engine::Value_Changed).
    void Value_Changed(int object);
    /// Whether every tick compares the monitored values with their last notification (on by
    /// default), so that a value source need not report its changes.
    void Set_COV_Polling(bool on) { cov_polling_ = on; }

    Engine& Protocol() { return engine_; }

private:
    void Read_Datagrams(QUdpSocket& socket);
    void Send(const Outgoing& out);

    Engine engine_;
    QUdpSocket socket_;
    QUdpSocket network_broadcast_socket_;
    QUdpSocket limited_broadcast_socket_;
    Datagram_Tap tap_;
    QTimer timer_;
    QElapsedTimer clock_;
    QHostAddress broadcast_{QHostAddress::Broadcast};
    uint16_t broadcast_port_ = 0;
    bool cov_polling_ = true;
};

} // namespace bacnet_ip
