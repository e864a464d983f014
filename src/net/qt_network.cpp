// The network module: the interfaces of network.h over Qt Network. Only its entry point is
// visible; the programs load it at their first use of the network.
#include "net/network.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUdpSocket>

namespace net {

namespace {

// Holds its QUdpSocket by value, so the socket lives and dies with this object, on the thread that
// made it.
class Qt_Udp_Socket final : public Udp_Socket {
public:
    Qt_Udp_Socket() {
        // The socket is the connection's context, so the connection ends when the socket goes with
        // this object.
        QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, [this] { Read(); });
    }

    bool Bind(uint32_t ip, uint16_t port, bool shared) override {
        // Shared binding asks for both ShareAddress and ReuseAddressHint, so that other sockets
        // and programs can bind the same port; otherwise the platform default applies.
        const auto mode = shared ? QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint
                                 : QUdpSocket::DefaultForPlatform;
        // QHostAddress takes the address as a host-order number, the same form Ipv4_Text prints.
        return socket_.bind(QHostAddress(ip), port, mode);
    }
    void Close() override { socket_.close(); }
    // A local address that is not IPv4, including an unbound socket's null address, reads as 0.
    uint32_t Local_Ip() const override { return socket_.localAddress().toIPv4Address(); }
    uint16_t Local_Port() const override { return socket_.localPort(); }
    bool Send(const QByteArray& data, uint32_t ip, uint16_t port) override {
        return socket_.writeDatagram(data, QHostAddress(ip), port) >= 0;
    }
    // Only stores the callbacks. Datagrams that arrived earlier were already drained by Read with
    // no receiver, and were dropped.
    void Set_Receiver(Receiver each, std::function<void()> after, qint64 max_size) override {
        each_ = std::move(each);
        after_ = std::move(after);
        max_size_ = max_size;
    }

private:
    void Read() {
        // A receiver may close or destroy this socket: nothing more is read then.
        const QPointer<QUdpSocket> alive(&socket_);
        while (alive && socket_.hasPendingDatagrams()) {
            // A max_size_ of -1 reads each datagram whole; a positive value cuts it to that many
            // bytes.
            const QNetworkDatagram datagram = socket_.receiveDatagram(max_size_);
            bool ipv4 = false;
            // Datagrams from senders that are not IPv4 are read and dropped. So is any datagram
            // whose sender port is -1, meaning unknown.
            const uint32_t ip = datagram.senderAddress().toIPv4Address(&ipv4);
            if (ipv4 && datagram.senderPort() >= 0 && each_)
                each_({datagram.data(), ip, uint16_t(datagram.senderPort())});
        }
        // Runs once per readyRead, after all waiting datagrams have been drained, and only while
        // the socket still exists.
        if (alive && after_)
            after_();
    }

    QUdpSocket socket_;
    Receiver each_;
    std::function<void()> after_;
    qint64 max_size_ = -1;
};

class Qt_Http_Request final : public Http_Request {
public:
    Qt_Http_Request(QNetworkReply* reply, Http_Client::Done done) : reply_(reply) {
        // The reply is the connection's context, so the callback is dropped together with the
        // reply.
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, done = std::move(done)] {
            // An error status or a broken connection leaves the answer empty.
            const bool answered = reply_->error() == QNetworkReply::NoError;
            done(answered, answered ? reply_->readAll() : QByteArray());
        });
    }
    ~Qt_Http_Request() override {
        if (!reply_)
            return; // its manager went first, and took it along
        // Disconnecting first keeps the abort's finished signal from calling done, so a destroyed
        // request never reports. deleteLater leaves the deletion to the event loop.
        reply_->disconnect();
        reply_->abort();
        reply_->deleteLater();
    }
    // The aborted reply still emits finished with an error, so done runs once with answered false.
    void Abort() override {
        if (reply_)
            reply_->abort(); // finishes the reply with an error
    }

private:
    QPointer<QNetworkReply> reply_;
};

class Qt_Http_Client final : public Http_Client {
public:
    std::unique_ptr<Http_Request> Get(const QUrl& url, Done done) override {
        QNetworkRequest request(url);
        // Turning off HTTP/2, setting manual cookie control for loading and saving, and sending
        // "Connection: close" make each GET a plain one-shot request.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setRawHeader("Connection", "close");
        return std::make_unique<Qt_Http_Request>(manager_.get(request), std::move(done));
    }

private:
    // The manager is the parent of its replies. Destroying the client deletes any reply still
    // open, and the request's QPointer then reads as null.
    QNetworkAccessManager manager_;
};

class Qt_Backend final : public Backend {
public:
    std::unique_ptr<Udp_Socket> Make_Udp_Socket() override {
        return std::make_unique<Qt_Udp_Socket>();
    }
    std::unique_ptr<Http_Client> Make_Http_Client() override {
        return std::make_unique<Qt_Http_Client>();
    }
    QList<uint32_t> Ipv4_Broadcasts() override {
        QList<uint32_t> broadcasts;
        for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
            for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
                bool ipv4 = false;
                // Only address entries with an IPv4 broadcast count; IPv6 entries give none.
                const uint32_t ip = entry.broadcast().toIPv4Address(&ipv4);
                if (ipv4)
                    broadcasts << ip;
            }
        return broadcasts;
    }
    std::optional<uint32_t> Ipv4_Address(const QString& text) override {
        const QHostAddress address(text);
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            return std::nullopt;
        return address.toIPv4Address();
    }
};

} // namespace

} // namespace net

// The extern "C" name and default visibility let Load_Backend resolve this function by name; the
// caller owns the backend it returns.
extern "C" __attribute__((visibility("default"))) net::Backend* quillon_network_backend() {
    return new net::Qt_Backend;
}
