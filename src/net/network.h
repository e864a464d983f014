#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

/// The program's sockets and web requests. What talks to the network does it through these
/// interfaces; Qt Network itself sits in a module of its own (quillon-network.so) that the first
/// use loads, so that a program that never talks to the network never loads Qt Network and its
/// libraries: the configurator's window comes up without them.
namespace net {

/// One datagram received: its bytes and its IPv4 sender.
struct Datagram {
    QByteArray data;
    uint32_t ip = 0;
    uint16_t port = 0;
};

/// @brief A UDP socket over IPv4, living on the thread that made it: datagrams reach the receiver
/// from that thread's event loop.
class Udp_Socket {
public:
    using Receiver = std::function<void(const Datagram& datagram)>;

    virtual ~Udp_Socket() = default;
    /// Binds @p ip:@p port (0.0.0.0 for every interface, port 0 for a free one); @p shared lets
    /// other sockets and programs bind the same port. False when the system refuses.
    virtual bool Bind(uint32_t ip, uint16_t port, bool shared = false) = 0;
    virtual void Close() = 0;
    virtual uint32_t Local_Ip() const = 0;
    virtual uint16_t Local_Port() const = 0;
    /// False when the datagram could not be sent.
    virtual bool Send(const QByteArray& data, uint32_t ip, uint16_t port) = 0;
    /// @p each sees every datagram from an IPv4 sender, cut to @p max_size bytes (-1: whole);
    /// @p after runs once the datagrams waiting have all been seen.
    virtual void Set_Receiver(Receiver each, std::function<void()> after = {},
                              qint64 max_size = -1) = 0;
};

/// One web request on its way. Destroying it drops the request: its answer is never reported.
class Http_Request {
public:
    virtual ~Http_Request() = default;
    /// Ends the request now; it reports as not answered.
    virtual void Abort() = 0;
};

/// @brief Plain one-shot GET requests (no HTTP/2, no cookies, the connection closed after), on
/// the thread that made the client.
class Http_Client {
public:
    /// @p answered: a success status came back (false: no connection, an error status, an
    /// abort); @p body: what it brought.
    using Done = std::function<void(bool answered, const QByteArray& body)>;

    virtual ~Http_Client() = default;
    /// Starts a GET of @p url; @p done runs once, later, from the event loop.
    virtual std::unique_ptr<Http_Request> Get(const QUrl& url, Done done) = 0;
};

/// What the network module provides.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<Udp_Socket> Make_Udp_Socket() = 0;
    virtual std::unique_ptr<Http_Client> Make_Http_Client() = 0;
    /// The broadcast addresses of this machine's IPv4 networks, as the system lists them.
    virtual QList<uint32_t> Ipv4_Broadcasts() = 0;
    /// @p text as the system's address parser reads it, when that is an IPv4 address (an IPv6
    /// form of one is not).
    virtual std::optional<uint32_t> Ipv4_Address(const QString& text) = 0;
};

/// @brief The network module of this program, loaded at the first call from the library folder
/// beside the program's (../lib/<multiarch>/quillon). Thread-safe. Without the module every socket
/// refuses to bind and every request fails, and the reason is logged once.
Backend& Network();

/// Why Network() has no module (loading it if not done yet); empty when it has one.
QString Unavailable_Reason();

/// The module at @p path, or, when it cannot be loaded, a backend that refuses everything and
/// the reason in @p error.
std::unique_ptr<Backend> Load_Backend(const QString& path, QString* error = nullptr);

/// Where Network() looks for the module when the program runs from @p program_folder.
QString Module_Path(const QString& program_folder);

/// The dotted form of @p ip ("192.168.1.10").
QString Ipv4_Text(uint32_t ip);

} // namespace net

/// The module's entry point: a new backend, owned by the caller.
extern "C" net::Backend* quillon_network_backend();
