#pragma once

#include "bacnet_ip/bacnet_device.h"
#include "bacnet_ip/bacnet_frames.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <functional>
#include <optional>

/// The request engine: takes datagrams as they arrive, answers them from the device model,
/// sends segmented answers window by window and keeps the COV subscriptions. It owns no socket
/// and no clock: the caller passes datagrams, the time in milliseconds of a monotonic clock,
/// and regular Tick() calls; answers leave through the send callback.
///
/// The device serves a plant network, where anyone may send anything: it answers no broadcast,
/// multicast or unspecified address; a Forwarded-NPDU (the device is no BBMD) gets at most one
/// unsegmented answer at its original source and can neither acknowledge segments nor
/// subscribe; the work and memory of a request stay proportional to what the client can take;
/// and every address has its own share of the segmented answers and subscriptions.
namespace bacnet_ip {

/// One datagram to send: to @p to, or to the local broadcast address when @p broadcast.
struct Outgoing {
    IP_Address to;
    bool broadcast = false;
    QByteArray datagram;
};

struct Engine_Limits {
    uint8_t proposed_window = 16;        // segments per window the device proposes (1..127)
    int max_transactions = 32;           // segmented answers in progress at once
    int max_transactions_per_peer = 4;   // of them, for one IP address
    int max_subscriptions = 256;         // COV subscriptions kept at once
    int max_subscriptions_per_peer = 32; // of them, made by one IP address (lifetime 0 too)
    int max_answer_bytes = 1 << 20;      // a longer answer is refused (Abort, buffer overflow)
};

class Engine {
public:
    explicit Engine(Device_Model& model, Engine_Limits limits = {});

    std::function<void(const Outgoing&)> send;

    /// One datagram from @p from, at @p now_ms.
    void Receive(const uint8_t* data, size_t size, IP_Address from, int64_t now_ms);
    void Receive(const QByteArray& datagram, IP_Address from, int64_t now_ms) {
        Receive(reinterpret_cast<const uint8_t*>(datagram.constData()), size_t(datagram.size()),
                from, now_ms);
    }
    /// Runs the timers: segment and notification retries, subscription lifetimes.
    void Tick(int64_t now_ms);
    /// The value or status of @p object may have changed: notifies its COV subscribers of a
    /// change since their last notification.
    void Value_Changed(int object, int64_t now_ms);
    /// Compares every monitored object with its last notification and notifies the changed
    /// ones: for value sources that do not report their changes.
    void Check_Subscriptions(int64_t now_ms);

    /// The broadcast addresses of the networks the device is on: never answered to, like the
    /// limited broadcast, multicast and unspecified addresses.
    void Set_Local_Broadcasts(QList<uint32_t> addresses) {
        local_broadcasts_ = std::move(addresses);
    }

    int Transactions() const { return int(transactions_.size()); }
    int Subscriptions() const { return int(subscriptions_.size()); }
    int Pending_Notifications() const { return int(pending_.size()); }

private:
    struct Peer {
        IP_Address address;
        std::optional<Remote_Address> route;
        bool forwarded = false; // the original source named in a Forwarded-NPDU
        friend bool operator==(const Peer&, const Peer&) = default;
    };
    struct Answer;
    struct Transaction {
        Peer peer;
        uint8_t invoke_id = 0;
        uint8_t service = 0;
        QByteArray data;
        int payload = 0;      // service bytes per segment
        int count = 0;        // segments in all
        int window_start = 0; // first segment not yet acknowledged
        int window_size = 1;  // segments sent from window_start
        int retries = 0;
        int64_t deadline = 0;
    };
    struct Subscription {
        Peer peer;
        uint32_t process_id = 0;
        int object = 0;
        bool confirmed = false;
        int64_t expires = 0; // 0: never
        std::optional<Value> last_value;
        Bit_String last_flags;
    };
    struct Pending {
        Peer peer;
        uint8_t invoke_id = 0;
        QByteArray datagram;
        int retries = 0;
        int64_t deadline = 0;
    };

    bool Answerable(const IP_Address& address) const;
    void Send_To(const IP_Address& to, const QByteArray& datagram);
    void Send_APDU(const Peer& to, const QByteArray& apdu, bool broadcast = false,
                   bool expecting_reply = false);
    void Confirmed(const Peer& peer, const uint8_t* apdu, size_t size, int64_t now);
    void Unconfirmed(const Peer& peer, bool broadcast, const uint8_t* apdu, size_t size);
    void Segment_Ack(const Peer& peer, const uint8_t* apdu, size_t size, int64_t now);
    void Reply_To_Notification(const Peer& peer, uint8_t invoke_id);
    void Client_Abort(const Peer& peer, uint8_t invoke_id);
    void Send_Window(Transaction& t, int64_t now);
    void Send_Complex(const Peer& peer, const Confirmed_Header& h, QByteArray data, int64_t now);
    int Answer_Limit(const Peer& peer, const Confirmed_Header& h) const;
    int Peer_Transactions(const Peer& peer) const;
    int Peer_Subscriptions(const Peer& peer) const;

    Answer Read_Property(const uint8_t* data, size_t size);
    Answer Read_Property_Multiple(const uint8_t* data, size_t size, int limit);
    Answer Write_Property(const uint8_t* data, size_t size, int& changed);
    Answer Subscribe_COV(const Peer& peer, const uint8_t* data, size_t size, int64_t now,
                         int& subscribed);
    void Who_Is(const Peer& peer, bool broadcast, const uint8_t* data, size_t size);
    void Who_Has(const Peer& peer, bool broadcast, const uint8_t* data, size_t size);
    void Notify(Subscription& s, int64_t now);
    bool Changed(const Subscription& s) const;

    Device_Model& model_;
    Engine_Limits limits_;
    QList<uint32_t> local_broadcasts_;
    QList<Transaction> transactions_;
    QList<Subscription> subscriptions_;
    QList<Pending> pending_;
    uint8_t next_invoke_id_ = 0;
};

} // namespace bacnet_ip
