#pragma once

#include "bacnet_ip/bacnet_codec.h"
#include "bacnet_ip/bacnet_engine.h"
#include "bacnet_ip/bacnet_frames.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <functional>
#include <optional>

/// The client side of the protocol core: Who-Is, ReadProperty, ReadPropertyMultiple and
/// WriteProperty to a device, and its answers checked against the requests. Like the request
/// engine it owns no socket and no clock: the caller passes datagrams with the time in
/// milliseconds of a monotonic clock, calls Tick() regularly, and sends what leaves through the
/// send callback.
///
/// A device may answer anything: an answer is taken only from the address the request went to,
/// with its invoke id, its service and the objects and properties asked for; a segmented answer
/// is bounded in segments and bytes; every request ends, answered or not, within its time-out
/// and retries.
namespace bacnet_ip {

/// The standard's defaults; tests shorten them.
struct Client_Timing {
    int apdu_timeout_ms = 3000; // per attempt, and the wait for the next segment of an answer
    int retries = 3;            // attempts after the first
};

struct Client_Limits {
    uint8_t window = 16;            // segments per window the client takes (1..127)
    uint8_t max_segments_code = 6;  // segments of an answer the client takes: 64
    int max_answer_bytes = 1 << 17; // a longer segmented answer is aborted
    int max_requests = 64;          // requests in progress at once
};

/// A device as the client addresses it: where it is and what it takes.
struct Peer_Device {
    IP_Address address;
    int max_apdu = 480;        // the largest request the device accepts
    uint32_t segmentation = 3; // segmentation-supported: 0 both, 1 transmit, 2 receive, 3 none
};

/// Whether a device with this segmentation-supported sends segmented answers.
inline bool Transmits_Segments(uint32_t segmentation) {
    return segmentation == 0 || segmentation == 1;
}

struct I_Am_Info {
    IP_Address from;
    uint32_t instance = 0;
    uint32_t max_apdu = 0;
    uint32_t segmentation = 0;
    uint32_t vendor_id = 0;
    friend bool operator==(const I_Am_Info&, const I_Am_Info&) = default;
};

/// An I-Am service request (the APDU from its service data); nothing when malformed.
std::optional<I_Am_Info> Parse_I_Am(const uint8_t* data, size_t size, IP_Address from);

struct Property_Ref {
    Object_Id object;
    uint32_t property = 0;
    std::optional<uint32_t> index;
    friend bool operator==(const Property_Ref&, const Property_Ref&) = default;
};

/// One property as answered: its application values in order, or the device's error.
struct Property_Value {
    Property_Ref ref;
    QList<Value> values;
    bool constructed = false; // elements that are no application values were left out
    std::optional<Error> error;
};

/// How a request ended.
enum class Outcome {
    Ok,
    Error,     // the device answered with an Error PDU (Answer::error)
    Reject,    // Answer::reason
    Abort,     // Answer::reason (from the device, or the client's own for a bad segment)
    Timeout,   // no answer, or no next segment, within the time-out and retries
    Malformed, // the answer does not decode
    Mismatch,  // the answer is about another service, object or property than the request
    Too_Long,  // a segmented answer beyond the client's limits
};

struct Answer {
    Outcome outcome = Outcome::Ok;
    Error error;
    uint8_t reason = 0;
    QList<Property_Value> properties; // ReadProperty: one; ReadPropertyMultiple: one per ref
};

/// Decodes the service data of a ReadProperty acknowledgement and checks it answers @p asked.
Outcome Decode_Read_Ack(const uint8_t* data, size_t size, const Property_Ref& asked,
                        Property_Value& out);
/// Decodes the service data of a ReadPropertyMultiple acknowledgement: the objects and
/// properties must be those asked, in their order (a Device asked by the wildcard instance may
/// answer with its own).
Outcome Decode_Read_Multiple_Ack(const uint8_t* data, size_t size, const QList<Property_Ref>& asked,
                                 QList<Property_Value>& out);

/// The service data of ReadPropertyMultiple for @p refs (consecutive refs of one object share
/// its entry).
QByteArray Read_Multiple_Request(const QList<Property_Ref>& refs);

/// Splits @p refs into requests the device takes (each request within its max-APDU) and
/// whose answers, at @p answer_bytes per property at most, the client takes: in one APDU of
/// the device's when it sends no segments, else within the client's segment limits.
QList<QList<Property_Ref>> Split_Requests(const QList<Property_Ref>& refs,
                                          const Peer_Device& device, int answer_bytes,
                                          const Client_Limits& limits = {});

class Client {
public:
    using Done = std::function<void(const Answer&)>;

    explicit Client(Client_Timing timing = {}, Client_Limits limits = {});

    std::function<void(const Outgoing&)> send;
    /// Every I-Am received, from anyone.
    std::function<void(const I_Am_Info&)> i_am;

    /// Who-Is to @p to, as a broadcast when @p broadcast; within a range of instances if given.
    void Who_Is(const IP_Address& to, bool broadcast, std::optional<uint32_t> low = {},
                std::optional<uint32_t> high = {});

    /// Each request returns false (and @p done is never called) when it cannot be sent: too
    /// long for the device, or every invoke id toward it in use. Otherwise @p done is called
    /// exactly once, from Receive() or Tick(), unless Cancel_All() comes first.
    bool Read_Property(const Peer_Device& device, const Property_Ref& ref, Done done,
                       int64_t now_ms);
    bool Read_Property_Multiple(const Peer_Device& device, const QList<Property_Ref>& refs,
                                Done done, int64_t now_ms);
    /// Writes @p value (Null relinquishes) at @p priority when given.
    bool Write_Property(const Peer_Device& device, const Property_Ref& ref, const Value& value,
                        std::optional<uint8_t> priority, Done done, int64_t now_ms);

    void Receive(const uint8_t* data, size_t size, IP_Address from, int64_t now_ms);
    void Receive(const QByteArray& datagram, IP_Address from, int64_t now_ms) {
        Receive(reinterpret_cast<const uint8_t*>(datagram.constData()), size_t(datagram.size()),
                from, now_ms);
    }
    /// Resends what was not answered in time; ends the requests out of retries.
    void Tick(int64_t now_ms);
    /// Drops every request without calling its done.
    void Cancel_All();

    int Pending() const { return int(requests_.size()); }
    const Client_Timing& Timing() const { return timing_; }
    const Client_Limits& Limits() const { return limits_; }

private:
    struct Request {
        IP_Address to;
        uint8_t invoke_id = 0;
        uint8_t service = 0;
        QByteArray datagram;
        QList<Property_Ref> refs;
        Done done;
        int retries = 0;
        int64_t deadline = 0;
        // A segmented answer being received.
        bool receiving = false;
        QByteArray assembled;
        int segments = 0;    // received so far
        int window = 1;      // the actual window size
        int last_acked = -1; // sequence of the last acknowledged segment (counted, not mod 256)
    };

    bool Start(const Peer_Device& device, uint8_t service, const QByteArray& data,
               QList<Property_Ref> refs, Done done, int64_t now);
    std::optional<uint8_t> Free_Invoke_Id(const IP_Address& to);
    void Send_APDU(const IP_Address& to, const QByteArray& apdu, bool broadcast,
                   bool expecting_reply);
    qsizetype Find(const IP_Address& from, uint8_t invoke_id) const;
    void Finish(qsizetype index, Answer answer);
    void Complex_Ack(qsizetype index, const uint8_t* apdu, size_t size, int64_t now);
    void Segment(qsizetype index, const uint8_t* apdu, size_t size, int64_t now);
    void Answered(qsizetype index, const uint8_t* data, size_t size);
    void Send_Segment_Ack(Request& r, int sequence);
    void Abort_Request(qsizetype index, uint8_t reason, Outcome outcome);

    Client_Timing timing_;
    Client_Limits limits_;
    QList<Request> requests_;
    uint8_t next_invoke_id_ = 0;
};

} // namespace bacnet_ip
