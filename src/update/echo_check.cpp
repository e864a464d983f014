/*
 * Checks that an IPv4 address answers ICMP echoes, and supplies the operating system's way of
 * sending them. Echo_Check sends one echo at a time through an Echo_Sender and decides from its
 * Echo_Done reports. It schedules each next try from the event loop until two answers have come
 * back or the time budget is spent. On Windows the sender asks the system echo service from a
 * short-lived thread; on Unix it keeps one non-blocking ICMP socket open, builds each request
 * itself and matches replies by source, sequence and, on raw sockets, identifier.
 */
#include "update/echo_check.h"

#include "image/ip_address.h"

#include <QPointer>
#include <QTimer>

#if defined(Q_OS_WIN)
#include <QThread>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <atomic>
#include <icmpapi.h>
#include <iphlpapi.h>
#include <vector>
#include <winsock2.h>
#include <ws2tcpip.h>
#elif defined(Q_OS_UNIX)
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace update {

// --- The check --------------------------------------------------------------------------------

namespace {

// Answers need not come in a row: with reply, no reply, reply the count reaches two and the check
// ends answered.
constexpr int Successes_Needed = 2;

} // namespace

Echo_Check::Echo_Check(Echo_Sender& sender, Echo_Timing timing, QObject* parent)
    : QObject(parent), sender_(sender), timing_(timing) {
    connect(&sender_, &Echo_Sender::Echo_Done, this, &Echo_Check::PingReply);
}

void Echo_Check::Send_Ping(const QString& address) {
    // Every field is reset, so the same object can run one check after another; the clock bounds
    // the whole check, not a single try.
    ping_res_ = Ping_None;
    successes_ = 0;
    tries_ = 0;
    not_permitted_ = false;
    running_ = true;
    clock_.start();
    const std::optional<QString> normalised = image::Normalised_IP_Address(address);
    if (!normalised) {
        // Nothing is sent to a text that is not an address: no echo result at all.
        QTimer::singleShot(0, this, &Echo_Check::Finish);
        return;
    }
    address_ = *normalised;
    Send_Try();
}

void Echo_Check::Send_Try() {
    // Counts requests sent, whether answered or not.
    ++tries_;
    sender_.Send_Echo(address_, timing_.Try_Timeout_Ms);
}

void Echo_Check::PingReply(Echo_Result result) {
    // A report that arrives after Finish, such as one from a stopped check's last echo, is
    // ignored.
    if (!running_)
        return;
    // A sender that cannot send will not recover by retrying, so the check ends at once; only
    // Not_Permitted is remembered for the caller.
    if (result == Echo_Result::Unusable || result == Echo_Result::Not_Permitted) {
        not_permitted_ = result == Echo_Result::Not_Permitted;
        return Finish(); // ping_res keeps the previous echo's result
    }
    ping_res_ = result == Echo_Result::Reply ? Ping_Reply : Ping_No_Reply;
    if (ping_res_ == Ping_Reply)
        ++successes_;
    // The budget is checked only after each report, so a check can run one try past it. With 400
    // ms tries, a 5000 ms budget and no replies, the 13th report comes at about 5200 ms and ends
    // the check. An earlier reply does not help then, as ping_res_ holds only the last echo's
    // result.
    if (successes_ >= Successes_Needed || clock_.elapsed() > timing_.Budget_Ms)
        return Finish();
    // The next try starts from the event loop, so the window repaints in between.
    QTimer::singleShot(0, this, [this] {
        // Finish may have run in between, so a check that has ended sends nothing more.
        if (running_)
            Send_Try();
    });
}

void Echo_Check::Finish() {
    running_ = false;
    // Answered only if the last echo was: a reply followed by a time-out finishes false.
    Q_EMIT Finished(ping_res_ == Ping_Reply);
}

// --- The operating system's echo ----------------------------------------------------------------

namespace {

/// Total size of an echo request, header included.
constexpr int Echo_Packet_Size = 1024;
// Type, code, checksum, identifier and sequence number take these bytes, which Echo_Packet_Size
// already counts.
constexpr int Icmp_Header_Size = 8;
constexpr uint8_t Icmp_Echo_Request = 8;
constexpr uint8_t Icmp_Echo_Reply = 0;

#if defined(Q_OS_WIN)

/// The system's echo service, asked from a short-lived thread so nothing blocks the caller.
class Icmp_Service_Sender final : public Echo_Sender {
public:
    // The thread captures this, so the sender waits for it to end before going away.
    ~Icmp_Service_Sender() override {
        if (thread_)
            thread_->wait(); // at most one try's time-out
    }

    void Send_Echo(const QString& address, int timeout_ms) override {
        IN_ADDR target{};
        const std::wstring text = address.toStdWString();
        // One request at a time: a Send_Echo while the thread still runs, or a text that is not a
        // dotted IPv4 address, is reported Unusable from the event loop.
        if (thread_ || InetPtonW(AF_INET, text.c_str(), &target) != 1)
            return Report_Later(Echo_Result::Unusable);
        const ULONG ip = target.S_un.S_addr;
        // The blocking call runs off the caller's thread; its result passes through the atomic,
        // written by the worker and read here.
        thread_ = QThread::create([this, ip, timeout_ms] { result_ = Ask(ip, timeout_ms); });
        // The slot has this object as context, so it runs on this object's thread after the worker
        // has ended; only then is thread_ cleared and a new request accepted.
        connect(thread_, &QThread::finished, this, [this] {
            thread_->deleteLater();
            thread_ = nullptr;
            Q_EMIT Echo_Done(result_.load());
        });
        thread_->start();
    }

private:
    static Echo_Result Ask(ULONG ip, int timeout_ms) {
        const HANDLE handle = IcmpCreateFile();
        if (handle == INVALID_HANDLE_VALUE)
            return Echo_Result::Unusable;
        // The payload fills the request up to Echo_Packet_Size, as the Unix sender's does.
        std::vector<char> data(Echo_Packet_Size - Icmp_Header_Size, 'Q');
        // Room for the reply record, the echoed payload and extra bytes beyond them.
        std::vector<char> reply(sizeof(ICMP_ECHO_REPLY) + data.size() + 8 + 64);
        const DWORD count =
            IcmpSendEcho(handle, ip, data.data(), static_cast<WORD>(data.size()), nullptr,
                         reply.data(), static_cast<DWORD>(reply.size()), DWORD(timeout_ms));
        IcmpCloseHandle(handle);
        const auto* echo = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
        // Only a reply with success status and echoed data counts; a time-out, an error status or
        // an empty echo is No_Reply.
        return count > 0 && echo->Status == IP_SUCCESS && echo->DataSize > 0
                   ? Echo_Result::Reply
                   : Echo_Result::No_Reply;
    }

    void Report_Later(Echo_Result result) {
        // Queued through the event loop, so the report never arrives inside Send_Echo.
        QTimer::singleShot(0, this, [this, result] { Q_EMIT Echo_Done(result); });
    }

    QThread* thread_ = nullptr;
    std::atomic<Echo_Result> result_{Echo_Result::No_Reply};
};

#elif defined(Q_OS_UNIX)

uint16_t Internet_Checksum(const QByteArray& bytes) {
    // A ones' complement sum of big-endian 16-bit words, where an odd last byte is the high byte
    // of a word. Carries fold back in: 0x1FFFE becomes 0xFFFE + 1 = 0xFFFF, whose complement is 0.
    uint32_t sum = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        sum += (uint32_t(uint8_t(bytes[i])) << 8) | uint8_t(bytes[i + 1]);
    if (bytes.size() % 2)
        sum += uint32_t(uint8_t(bytes.back())) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

// ICMP fields are in network byte order (big-endian), whatever the host.
void Put_Network_U16(QByteArray& bytes, int offset, uint16_t value) {
    bytes[offset] = char(value >> 8);
    bytes[offset + 1] = char(value & 0xFF);
}

uint16_t Network_U16(const QByteArray& bytes, int offset) {
    return uint16_t((uint8_t(bytes[offset]) << 8) | uint8_t(bytes[offset + 1]));
}

QByteArray Echo_Request(uint16_t id, uint16_t sequence) {
    QByteArray packet(Echo_Packet_Size, 'Q');
    packet[0] = char(Icmp_Echo_Request);
    packet[1] = 0;
    // The checksum field must be zero while the sum is taken, as it would otherwise hold payload
    // bytes; the sum is then written over it.
    Put_Network_U16(packet, 2, 0);
    Put_Network_U16(packet, 4, id);
    Put_Network_U16(packet, 6, sequence);
    Put_Network_U16(packet, 2, Internet_Checksum(packet));
    return packet;
}

/// @brief ICMP echo over a socket watched by a notifier. An ICMP datagram socket needs no
/// privilege where the system's ping group allows it; a raw socket needs root.
class Icmp_Socket_Sender final : public Echo_Sender {
public:
    Icmp_Socket_Sender() {
        // Bounds each request; its time-out reports No_Reply unless a reply came first.
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { Report(Echo_Result::No_Reply); });
    }

    ~Icmp_Socket_Sender() override {
        delete notifier_;
        if (fd_ >= 0)
            ::close(fd_);
    }

    void Send_Echo(const QString& address, int timeout_ms) override {
        in_addr target{};
        if (!Open())
            return Report_Later(not_permitted_ ? Echo_Result::Not_Permitted
                                               : Echo_Result::Unusable);
        if (inet_pton(AF_INET, address.toLatin1().constData(), &target) != 1)
            return Report_Later(Echo_Result::Unusable);
        target_ = target.s_addr;
        // Each request has its own sequence number, so a late reply to an earlier try does not
        // count for this one.
        ++sequence_;
        const QByteArray packet = Echo_Request(id_, sequence_);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr = target;
        if (::sendto(fd_, packet.constData(), size_t(packet.size()), 0,
                     reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
            return Report_Later(errno == EPERM || errno == EACCES ? Echo_Result::Not_Permitted
                                                                  : Echo_Result::Unusable);
        // With waiting_ set, Report acts once: whichever of reply, failed read or timer comes
        // first decides, and the rest are dropped.
        waiting_ = true;
        timer_.start(timeout_ms);
    }

private:
    bool Open() {
        // The socket and its notifier are made on the first request and kept for all later ones.
        if (fd_ >= 0)
            return true;
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        // raw_ records which kind is open; it decides whether the identifier is checked and
        // whether a failed read counts as an error reply.
        raw_ = fd_ < 0;
        if (raw_)
            fd_ = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd_ < 0) {
            // Neither socket is allowed: the system's ping group and privileges say no.
            not_permitted_ = errno == EPERM || errno == EACCES;
            return false;
        }
        // Only raw sockets check the identifier, as they see every ICMP packet on the host; the
        // object's address is mixed in so two senders in one process differ.
        id_ = uint16_t(::getpid() ^ reinterpret_cast<uintptr_t>(this));
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { Read_Replies(); });
        return true;
    }

    void Read_Replies() {
        // Room for a whole echo with an IP header in front.
        char buffer[Echo_Packet_Size + 128];
        // The notifier fires once for whatever is queued, so the socket is read until it would
        // block.
        for (;;) {
            sockaddr_in from{};
            socklen_t from_size = sizeof from;
            const ssize_t size = ::recvfrom(fd_, buffer, sizeof buffer, 0,
                                            reinterpret_cast<sockaddr*>(&from), &from_size);
            if (size < 0) {
                const int error = errno;
                if (error == EINTR)
                    continue;
                // A datagram socket reports an error reply (unreachable ...) as a failed read.
                if (error != EAGAIN && error != EWOULDBLOCK && !raw_)
                    Report(Echo_Result::No_Reply);
                return;
            }
            // Packets from other hosts, with other sequence numbers or, on a raw socket, another
            // identifier are skipped, and reading goes on.
            if (Is_Our_Reply(QByteArray(buffer, qsizetype(size)), from))
                Report(Echo_Result::Reply);
        }
    }

    bool Is_Our_Reply(QByteArray packet, const sockaddr_in& from) const {
        // Raw sockets (and datagram sockets on some systems) deliver the IP header too.
        if (!packet.isEmpty() && (uint8_t(packet[0]) >> 4) == 4)
            packet.remove(0, (uint8_t(packet[0]) & 0x0F) * 4);
        if (!waiting_ || packet.size() <= Icmp_Header_Size || from.sin_addr.s_addr != target_)
            return false;
        // A datagram socket's replies are its own; the kernel sets their identifier.
        return uint8_t(packet[0]) == Icmp_Echo_Reply && Network_U16(packet, 6) == sequence_ &&
               (!raw_ || Network_U16(packet, 4) == id_);
    }

    void Report(Echo_Result result) {
        if (!waiting_)
            return;
        waiting_ = false;
        timer_.stop();
        Q_EMIT Echo_Done(result);
    }

    void Report_Later(Echo_Result result) {
        QTimer::singleShot(0, this, [this, result] { Q_EMIT Echo_Done(result); });
    }

    int fd_ = -1;
    bool raw_ = false;
    bool not_permitted_ = false;
    QSocketNotifier* notifier_ = nullptr;
    QTimer timer_;
    uint16_t id_ = 0;
    uint16_t sequence_ = 0;
    in_addr_t target_ = 0;
    bool waiting_ = false;
};

#endif

} // namespace

std::unique_ptr<Echo_Sender> Make_System_Echo_Sender() {
#if defined(Q_OS_WIN)
    return std::make_unique<Icmp_Service_Sender>();
#elif defined(Q_OS_UNIX)
    return std::make_unique<Icmp_Socket_Sender>();
#endif
}

} // namespace update
