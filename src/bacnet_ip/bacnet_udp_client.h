#pragma once

#include "bacnet_ip/bacnet_client.h"
#include "net/network.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

namespace bacnet_ip {

/// The client on one UDP socket: datagrams go to the client as they arrive, on the thread
/// that owns the loop; a timer drives the client's time-outs and retries.
class Udp_Client : public QObject {
    Q_OBJECT
public:
    explicit Udp_Client(Client_Timing timing = {}, Client_Limits limits = {},
                        QObject* parent = nullptr);
    ~Udp_Client() override;

    /// Binds @p ip:@p port (0.0.0.0 and port 0, the defaults: every interface, a free port).
    /// False when refused.
    bool Start(uint32_t ip = 0, uint16_t port = 0);
    /// Also takes in what comes to @p ip:@p port, shared with other programs (broadcast
    /// I-Ams go to the standard port); false when the system refuses.
    bool Listen_Also(uint32_t ip, uint16_t port);
    /// Closes the sockets and stops the timer; requests in progress are dropped unanswered.
    void Stop();
    uint16_t Port() const { return socket_->Local_Port(); }
    /// Sees every datagram received and sent: sender, receiver, bytes.
    void Set_Tap(Datagram_Tap tap) { tap_ = std::move(tap); }
    /// The client's timer period in milliseconds (default 20).
    void Set_Tick_Interval(int ms) { timer_.setInterval(ms); }
    /// Milliseconds since the loop was made: the time the client's requests take.
    int64_t Now() const { return clock_.elapsed(); }

    Client& Protocol() { return client_; }

private:
    void Receive(const net::Udp_Socket& socket, const net::Datagram& datagram);
    void Send(const Outgoing& out);

    Client client_;
    std::unique_ptr<net::Udp_Socket> socket_;
    std::unique_ptr<net::Udp_Socket> shared_socket_;
    Datagram_Tap tap_;
    QTimer timer_;
    QElapsedTimer clock_;
};

} // namespace bacnet_ip
