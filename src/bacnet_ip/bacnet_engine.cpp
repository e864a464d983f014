/*
 * Implements the device side of BACnet/IP: each datagram given to Receive is unwrapped from BVLC
 * and NPDU, and its APDU goes to the handler for its PDU type. Confirmed requests run
 * ReadProperty, ReadPropertyMultiple, WriteProperty or SubscribeCOV against the Device_Model, and
 * each handler's Answer is turned into one reply PDU; Who-Is and Who-Has get I-Am and I-Have. A
 * complex answer too large for one APDU becomes a Transaction in transactions_, sent a window of
 * segments at a time and moved forward by Segment_Ack. COV subscriptions live in subscriptions_,
 * and confirmed notifications wait in pending_ until the peer replies. Tick must be called
 * periodically with the same clock as Receive to resend timed-out windows and notifications and to
 * drop expired subscriptions; all output leaves through the send callback.
 */
#include "bacnet_ip/bacnet_engine.h"

#include <algorithm>

namespace bacnet_ip {

namespace {

// Subtracted from the client's maximum APDU to get the payload of one segment: a 480-byte limit
// leaves 475 bytes per segment, against 477 when unsegmented.
constexpr int Segmented_Header = 5;   // type, invoke id, sequence, window, service
constexpr int Unsegmented_Header = 3; // type, invoke id, service
// Bounds property identifiers, which are rejected with Parameter_Out_Of_Range above it, and also
// the low and high limits of a Who-Is or Who-Has range.
constexpr uint32_t Max_Property = 0x3FFFFF;

/// Why a service request failed to decode: the Reject reason a device gives.
uint8_t Reject_Reason(const Reader& r, uint8_t expected_context) {
    if (r.At_End())
        return reject::Missing_Required_Parameter;
    const auto tag = r.Peek();
    if (!tag)
        return reject::Invalid_Tag;
    // A plain context tag numbered past the expected one means the expected parameter was skipped:
    // expecting 0 and finding context tag 1 gives Missing_Required_Parameter. A lower number, an
    // application tag, or an opening or closing tag counts as a wrong tag.
    if (tag->context && !tag->opening && !tag->closing && tag->number > expected_context)
        return reject::Missing_Required_Parameter;
    return reject::Invalid_Tag;
}

/// The largest APDU the client of a request takes, within the device's own.
int Client_Max_APDU(const Confirmed_Header& h) {
    // The client's encoded limit is floored at 50, which keeps the segment payload at 45 bytes or
    // more, and capped at Max_APDU_Accepted. A client that announces more than the device accepts
    // is answered within the device's own limit.
    return std::min(std::max(Max_APDU_Size(h.max_apdu), 50), Max_APDU_Accepted);
}

// The parsed head of ReadProperty and WriteProperty; index stays empty when the request carries no
// array index.
struct Property_Reference {
    Object_Id id;
    uint32_t property = 0;
    std::optional<uint32_t> index;
};

/// The object, property and array index that open ReadProperty and WriteProperty; the Reject
/// reason when they do not decode.
std::optional<uint8_t> Read_Reference(Reader& r, Property_Reference& ref) {
    if (!r.Context_Object_Id(0, ref.id))
        return Reject_Reason(r, 0);
    if (!r.Context_Enumerated(1, ref.property))
        return Reject_Reason(r, 1);
    // The array index is optional, so only a context tag 2 that is present but does not decode is
    // an error, and always Invalid_Tag.
    if (r.Next_Is_Context(2)) {
        uint32_t i = 0;
        if (!r.Context_Unsigned(2, i))
            return reject::Invalid_Tag;
        ref.index = i;
    }
    return std::nullopt;
}

} // namespace

// What a confirmed service handler returns; Confirmed turns it into exactly one reply PDU, or none
// for Kind::None. data is used only by Complex, error only by Error, and reason by both Reject and
// Abort.
struct Engine::Answer {
    enum class Kind { None, Simple, Complex, Error, Reject, Abort } kind = Kind::None;
    QByteArray data; // Complex: the service data
    struct Error error;
    uint8_t reason = 0;

    static Answer Simple() { return {Kind::Simple, {}, {}, 0}; }
    static Answer Complex(QByteArray data) { return {Kind::Complex, std::move(data), {}, 0}; }
    static Answer Failed(struct Error e) { return {Kind::Error, {}, e, 0}; }
    static Answer Rejected(uint8_t reason) { return {Kind::Reject, {}, {}, reason}; }
};

Engine::Engine(Device_Model& model, Engine_Limits limits) : model_(model), limits_(limits) {
    // The window is written into every segment header by Send_Window, so an out-of-range setting
    // is replaced by 16 rather than sent.
    if (limits_.proposed_window < 1 || limits_.proposed_window > 127)
        limits_.proposed_window = 16;
}

bool Engine::Answerable(const IP_Address& address) const {
    const uint8_t first = uint8_t(address.ip >> 24);
    // "This network" (0/8), multicast (224/4), the reserved block and the limited broadcast
    // (240/4): none of them is one host.
    if (address.port == 0 || first == 0 || first >= 224)
        return false;
    // A directed broadcast address of the device's own networks is refused too, so a request that
    // names one as its source gets no unicast answer.
    return !local_broadcasts_.contains(address.ip);
}

void Engine::Send_To(const IP_Address& to, const QByteArray& datagram) {
    // Every unicast send passes this check; with no send callback set, or an address that is not
    // one host, the datagram is dropped without notice.
    if (send && Answerable(to))
        send({to, false, datagram});
}

void Engine::Send_APDU(const Peer& to, const QByteArray& apdu, bool broadcast,
                       bool expecting_reply) {
    // The NPDU header carries the peer's route, so an answer to a request that came through a
    // router goes back through it.
    QByteArray npdu = NPDU_Header(to.route, expecting_reply);
    npdu.append(apdu);
    if (!broadcast)
        Send_To(to.address, BVLC_Wrap(npdu, false));
    else if (send) // to the device's own broadcast address, never to one a sender names
        send({to.address, true, BVLC_Wrap(npdu, true)});
}

// Steps run in order: BVLC framing, BBMD refusal, NPDU parse, dropping network-layer messages and
// messages for other networks, and only then APDU dispatch.
void Engine::Receive(const uint8_t* data, size_t size, IP_Address from, int64_t now_ms) {
    const Link_Frame frame = Parse_BVLC(data, size);
    if (frame.kind == Link_Frame::Kind::BBMD_Request) {
        // The device is no BBMD: every BBMD function is refused.
        Send_To(from, BVLC_Result(BVLC_NAK_For(frame.function)));
        return;
    }
    if (frame.kind != Link_Frame::Kind::NPDU)
        return;
    Network_Header header;
    size_t apdu_offset = 0;
    if (!Parse_NPDU(frame.npdu, frame.npdu_size, header, apdu_offset) || header.network_message)
        return;
    // Not a router: a message for another network is not for this device.
    if (header.destination && header.destination->network != 0xFFFF)
        return;
    const uint8_t* apdu = frame.npdu + apdu_offset;
    const size_t apdu_size = frame.npdu_size - apdu_offset;
    // Every branch below reads apdu[0] and apdu[1], so a shorter APDU is dropped here.
    if (apdu_size < 2)
        return;
    // A Forwarded-NPDU names its original source; the device answers there as a device that
    // is no BBMD must, but nothing more (see Confirmed, Segment_Ack and Subscribe_COV).
    const Peer peer{frame.has_origin ? frame.origin : from, header.source, frame.has_origin};
    // Either a link-level broadcast or a global network broadcast counts; Who-Is and Who-Has
    // answer by broadcast when the request came that way.
    const bool broadcast =
        frame.broadcast || (header.destination && header.destination->network == 0xFFFF);
    // The PDU type is the high nibble of the first byte.
    switch (apdu[0] >> 4) {
    case pdu::Confirmed_Request:
        if (Answerable(peer.address)) // a request whose answer may go nowhere is not executed
            Confirmed(peer, apdu, apdu_size, now_ms);
        break;
    case pdu::Unconfirmed_Request:
        Unconfirmed(peer, broadcast, apdu, apdu_size);
        break;
    case pdu::Segment_Ack:
        Segment_Ack(peer, apdu, apdu_size, now_ms);
        break;
    // Acks and aborts concern state kept for a peer that spoke for itself: a forwarded peer
    // never equals one (Peer::forwarded), so a third party cannot end or steer it.
    case pdu::Simple_Ack:
    case pdu::Complex_Ack:
    case pdu::Error:
    case pdu::Reject:
        // Any reply type, Error and Reject included, ends the retries of the confirmed
        // notification with that invoke id to that peer.
        Reply_To_Notification(peer, apdu[1]);
        break;
    case pdu::Abort:
        Reply_To_Notification(peer, apdu[1]);
        // Only an Abort with the low bit clear also ends a segmented answer in progress.
        if (!(apdu[0] & 0x01))
            Client_Abort(peer, apdu[1]);
        break;
    default:
        break;
    }
}

// Handlers report side effects through changed and subscribed instead of acting on them, so the
// acknowledgement goes out before any COV notification that the write or subscription causes.
void Engine::Confirmed(const Peer& peer, const uint8_t* apdu, size_t size, int64_t now) {
    Confirmed_Header h;
    if (!Parse_Confirmed_Header(apdu, size, h))
        return;
    // A request the device is already answering in segments: the client repeated it.
    for (const Transaction& t : transactions_)
        if (t.peer == peer && t.invoke_id == h.invoke_id)
            return;
    if (h.segmented) {
        Send_APDU(peer, Abort_PDU(h.invoke_id, abort_reason::Segmentation_Not_Supported));
        return;
    }
    const uint8_t* data = apdu + h.data_offset;
    const size_t data_size = size - h.data_offset;
    Answer answer;
    // Write_Property sets this to the written object only after the model accepted the write.
    int changed = No_Object;
    int subscribed = -1;
    switch (h.service) {
    case service::Read_Property:
        answer = Read_Property(data, data_size);
        break;
    case service::Read_Property_Multiple:
        answer = Read_Property_Multiple(data, data_size, Answer_Limit(peer, h));
        break;
    case service::Write_Property:
        answer = Write_Property(data, data_size, changed);
        break;
    case service::Subscribe_COV:
        answer = Subscribe_COV(peer, data, data_size, now, subscribed);
        break;
    default:
        answer = Answer::Rejected(reject::Unrecognized_Service);
        break;
    }
    switch (answer.kind) {
    case Answer::Kind::None:
        return;
    case Answer::Kind::Simple:
        Send_APDU(peer, Simple_Ack(h.invoke_id, h.service));
        break;
    case Answer::Kind::Error:
        Send_APDU(peer, Error_PDU(h.invoke_id, h.service, answer.error));
        break;
    case Answer::Kind::Reject:
        Send_APDU(peer, Reject_PDU(h.invoke_id, answer.reason));
        break;
    case Answer::Kind::Abort:
        Send_APDU(peer, Abort_PDU(h.invoke_id, answer.reason));
        break;
    case Answer::Kind::Complex:
        Send_Complex(peer, h, std::move(answer.data), now);
        break;
    }
    if (changed >= 0)
        Value_Changed(changed, now);
    if (subscribed >= 0)
        Notify(subscriptions_[subscribed], now); // the initial notification
}

// The byte budget for a ReadPropertyMultiple answer. With max_apdu 480 and no segmentation it is
// 477; with segmentation and 4 segments it is the smaller of 4 × 475 = 1900 and max_answer_bytes,
// but never below 477.
int Engine::Answer_Limit(const Peer& peer, const Confirmed_Header& h) const {
    const int max_apdu = Client_Max_APDU(h);
    const int unsegmented = max_apdu - Unsegmented_Header;
    if (!h.segmented_response_accepted || peer.forwarded)
        return unsegmented;
    int limit = limits_.max_answer_bytes;
    const int max_segments = Max_Segments(h.max_segments);
    // A segment count of zero or less is read as no stated limit, leaving max_answer_bytes alone
    // to bound the answer.
    if (max_segments > 0)
        limit = std::min(limit, max_segments * (max_apdu - Segmented_Header));
    return std::max(limit, unsegmented);
}

int Engine::Peer_Transactions(const Peer& peer) const {
    // Counted by IP address alone, not port or route, so all peers behind one address share
    // max_transactions_per_peer.
    return int(std::count_if(transactions_.begin(), transactions_.end(), [&](const Transaction& t) {
        return t.peer.address.ip == peer.address.ip;
    }));
}

int Engine::Peer_Subscriptions(const Peer& peer) const {
    // Like Peer_Transactions, counted by IP address only.
    return int(
        std::count_if(subscriptions_.begin(), subscriptions_.end(),
                      [&](const Subscription& s) { return s.peer.address.ip == peer.address.ip; }));
}

void Engine::Send_Complex(const Peer& peer, const Confirmed_Header& h, QByteArray data,
                          int64_t now) {
    const int max_apdu = Client_Max_APDU(h);
    // An answer that fits beside the three-byte unsegmented header goes at once and leaves no
    // state behind.
    if (Unsegmented_Header + data.size() <= max_apdu) {
        QByteArray out = Complex_Ack_Header(h.invoke_id, h.service);
        out.append(data);
        Send_APDU(peer, out);
        return;
    }
    // A forwarded request gets one unsegmented answer: its segments would go to an address
    // anyone may name.
    if (!h.segmented_response_accepted || peer.forwarded) {
        Send_APDU(peer, Abort_PDU(h.invoke_id, abort_reason::Segmentation_Not_Supported));
        return;
    }
    Transaction t;
    t.peer = peer;
    t.invoke_id = h.invoke_id;
    t.service = h.service;
    t.payload = max_apdu - Segmented_Header;
    // Ceiling division: 1000 bytes with a 475-byte payload gives 3 segments.
    t.count = int((data.size() + t.payload - 1) / t.payload);
    const int max_segments = Max_Segments(h.max_segments);
    // Either more segments than the client will take or more bytes than the device will hold
    // aborts with Buffer_Overflow before any segment is sent.
    if ((max_segments > 0 && t.count > max_segments) || data.size() > limits_.max_answer_bytes) {
        Send_APDU(peer, Abort_PDU(h.invoke_id, abort_reason::Buffer_Overflow));
        return;
    }
    // Each address has its share of the answers in progress, so one peer cannot take all.
    if (Transactions() >= limits_.max_transactions ||
        Peer_Transactions(peer) >= limits_.max_transactions_per_peer) {
        Send_APDU(peer, Abort_PDU(h.invoke_id, abort_reason::Out_Of_Resources));
        return;
    }
    t.data = std::move(data);
    t.window_size = 1; // the first segment goes alone; the peer's own ack opens the window
    transactions_.append(std::move(t));
    // last() is the element just appended; Send_Window sets its deadline, from which Tick
    // retransmits.
    Send_Window(transactions_.last(), now);
}

// Sends segments window_start up to window_start + window_size, stopping at count, then restarts
// the timeout for the whole window. With count 5, window_start 2 and window_size 16, segments 2, 3
// and 4 are sent.
void Engine::Send_Window(Transaction& t, int64_t now) {
    const int end = std::min(t.window_start + t.window_size, t.count);
    for (int s = t.window_start; s < end; ++s) {
        QByteArray out;
        // The 0x04 bit, more follows, is set on every segment except the last.
        const bool more = s + 1 < t.count;
        out.append(char((pdu::Complex_Ack << 4) | 0x08 | (more ? 0x04 : 0)));
        out.append(char(t.invoke_id));
        // The sequence number on the wire wraps at 256, while window_start keeps counting, so
        // answers longer than 256 segments still index t.data correctly.
        out.append(char(s & 0xFF));
        out.append(char(limits_.proposed_window));
        out.append(char(t.service));
        // mid returns fewer bytes for the last segment, so only the final segment is shorter than
        // payload.
        out.append(t.data.mid(qsizetype(s) * t.payload, t.payload));
        Send_APDU(t.peer, out);
    }
    t.deadline = now + model_.Identity().apdu_segment_timeout_ms;
}

void Engine::Segment_Ack(const Peer& peer, const uint8_t* apdu, size_t size, int64_t now) {
    // Only the transaction's own peer, speaking for itself, moves its window: an ack inside a
    // Forwarded-NPDU names an address anyone may write. Where the ack was sent (some clients
    // broadcast theirs) and its server bit (some clients set it) do not matter: the device
    // sends no segmented requests, so every ack it gets is about one of its answers.
    if (size < 4 || peer.forwarded)
        return;
    const uint8_t invoke_id = apdu[1];
    const uint8_t sequence = apdu[2];
    const uint8_t window = apdu[3];
    for (qsizetype i = 0; i < transactions_.size(); ++i) {
        Transaction& t = transactions_[i];
        if (!(t.peer == peer && t.invoke_id == invoke_id))
            continue;
        if (window < 1 || window > 127) {
            Send_APDU(peer, Abort_PDU(invoke_id, abort_reason::Window_Size_Out_Of_Range));
            transactions_.removeAt(i);
            return;
        }
        // Sequence numbers count modulo 256 within the window just sent.
        const int delta = (sequence - t.window_start) & 0xFF;
        if (delta >= t.window_size)
            return; // a duplicate or stale ack
        // An ack for one segment acknowledges every earlier segment of the window; once next
        // reaches count, the whole answer has been delivered and the transaction ends.
        const int next = t.window_start + delta + 1;
        if (next >= t.count) {
            transactions_.removeAt(i);
            return;
        }
        t.window_start = next;
        // The client's proposed window sets the next round's size, and the retry count restarts
        // because the client was heard.
        t.window_size = window;
        t.retries = 0;
        Send_Window(t, now);
        return;
    }
}

void Engine::Client_Abort(const Peer& peer, uint8_t invoke_id) {
    // The match includes the whole Peer, forwarded flag too, so only the peer that opened the
    // transaction ends it.
    transactions_.removeIf(
        [&](const Transaction& t) { return t.peer == peer && t.invoke_id == invoke_id; });
}

void Engine::Reply_To_Notification(const Peer& peer, uint8_t invoke_id) {
    // Matches the whole Peer as well, so a reply carried in a Forwarded-NPDU does not end a
    // notification sent to a peer that spoke for itself.
    pending_.removeIf([&](const Pending& p) { return p.peer == peer && p.invoke_id == invoke_id; });
}

// With apdu_retries 3, a window or notification is sent once plus at most three resends, and the
// entry is dropped at the next timeout after that.
void Engine::Tick(int64_t now_ms) {
    const uint32_t retries = model_.Identity().apdu_retries;
    // The index advances only when nothing is removed, because removeAt shifts the following
    // entries down.
    for (qsizetype i = 0; i < transactions_.size();) {
        Transaction& t = transactions_[i];
        if (now_ms < t.deadline) {
            ++i;
        } else if (uint32_t(t.retries) < retries) {
            ++t.retries;
            // A timed-out window is sent again in full, from window_start, with a new deadline.
            Send_Window(t, now_ms);
            ++i;
        } else {
            transactions_.removeAt(i); // the client is gone
        }
    }
    for (qsizetype i = 0; i < pending_.size();) {
        Pending& p = pending_[i];
        if (now_ms < p.deadline) {
            ++i;
        } else if (uint32_t(p.retries) < retries) {
            ++p.retries;
            p.deadline = now_ms + model_.Identity().apdu_timeout_ms;
            // The stored datagram is resent unchanged, same invoke id, so the peer's reply still
            // matches pending_.
            Send_To(p.peer.address, p.datagram);
            ++i;
        } else {
            pending_.removeAt(i);
        }
    }
    subscriptions_.removeIf(
        [&](const Subscription& s) { return s.expires != 0 && now_ms >= s.expires; });
}

// ---- Services

Engine::Answer Engine::Read_Property(const uint8_t* data, size_t size) {
    Reader r(data, size);
    Property_Reference ref;
    if (const auto reason = Read_Reference(r, ref))
        return Answer::Rejected(*reason);
    const auto& [id, property, index] = ref;
    // Syntax is checked in full before the property range and the object lookup, so a malformed
    // request is rejected rather than answered with an error.
    if (!r.At_End())
        return Answer::Rejected(r.Peek() ? reject::Too_Many_Arguments : reject::Invalid_Tag);
    if (property > Max_Property)
        return Answer::Rejected(reject::Parameter_Out_Of_Range);
    const int object = model_.Find(id);
    if (object == No_Object)
        return Answer::Failed({error_class::Object, error_code::Unknown_Object});
    Writer w;
    w.bytes.reserve(32);
    // The answer names the object id the model resolves, which can differ from the requested one,
    // as for a wildcard device instance.
    w.Context_Object_Id(0, model_.Id_Of(object));
    w.Context_Enumerated(1, property);
    if (index)
        w.Context_Unsigned(2, *index);
    w.Opening(3);
    // The model appends the value between the opening and closing tags 3; any read error turns the
    // whole answer into an Error PDU.
    if (auto error = model_.Read(object, property, index, w))
        return Answer::Failed(*error);
    w.Closing(3);
    return Answer::Complex(std::move(w.bytes));
}

Engine::Answer Engine::Read_Property_Multiple(const uint8_t* data, size_t size, int limit) {
    struct Reference {
        uint32_t property;
        std::optional<uint32_t> index;
    };
    struct Spec {
        Object_Id id;
        QList<Reference> references;
    };
    QList<Spec> specs;
    Reader r(data, size);
    // Every specification is parsed before any property is read, so a malformed one anywhere
    // rejects the request without touching the model.
    do {
        Spec spec;
        if (!r.Context_Object_Id(0, spec.id))
            return Answer::Rejected(Reject_Reason(r, 0));
        if (!r.Opening(1))
            return Answer::Rejected(Reject_Reason(r, 1));
        // A request that ends before its closing tag fails in Context_Enumerated, and
        // Reject_Reason then finds the reader at its end and gives Missing_Required_Parameter.
        while (!r.Next_Is_Closing(1)) {
            Reference ref{};
            if (!r.Context_Enumerated(0, ref.property))
                return Answer::Rejected(Reject_Reason(r, 0));
            if (ref.property > Max_Property)
                return Answer::Rejected(reject::Parameter_Out_Of_Range);
            if (r.Next_Is_Context(1)) {
                uint32_t i = 0;
                if (!r.Context_Unsigned(1, i))
                    return Answer::Rejected(reject::Invalid_Tag);
                ref.index = i;
            }
            spec.references.append(ref);
        }
        r.Closing(1);
        if (spec.references.isEmpty())
            return Answer::Rejected(reject::Missing_Required_Parameter);
        specs.append(std::move(spec));
    } while (!r.At_End());

    Writer w;
    auto error_result = [&](uint32_t property, std::optional<uint32_t> index, Error e) {
        w.Context_Enumerated(2, property);
        if (index)
            w.Context_Unsigned(3, *index);
        w.Opening(5);
        w.App_Enumerated(e.error_class);
        w.App_Enumerated(e.code);
        w.Closing(5);
    };
    auto value_result = [&](int object, uint32_t property, std::optional<uint32_t> index) {
        // A failed read can leave partial value bytes; truncating back to mark drops them before
        // the error entry is written in their place.
        const qsizetype mark = w.bytes.size();
        w.Context_Enumerated(2, property);
        if (index)
            w.Context_Unsigned(3, *index);
        w.Opening(4);
        if (auto e = model_.Read(object, property, index, w)) {
            w.bytes.truncate(mark);
            error_result(property, index, *e);
            return;
        }
        w.Closing(4);
    };
    // Past @p limit the answer is refused whatever follows: building stops there, so that the
    // time and memory a request takes stay proportional to what the client can receive.
    auto full = [&] { return w.bytes.size() > limit; };
    for (const Spec& spec : specs) {
        const int object = model_.Find(spec.id);
        // An unknown object does not fail the request: its id is echoed and each of its properties
        // gets an Unknown_Object entry.
        w.Context_Object_Id(0, object == No_Object ? spec.id : model_.Id_Of(object));
        w.Opening(1);
        for (const Reference& ref : spec.references) {
            if (full())
                return Answer::Complex(std::move(w.bytes));
            if (object == No_Object) {
                error_result(ref.property, ref.index,
                             {error_class::Object, error_code::Unknown_Object});
                continue;
            }
            const bool all = ref.property == prop::All;
            // All, Required and Optional expand to the model's property list for the object; any
            // array index given with them is ignored and every property is read whole.
            if (all || ref.property == prop::Required || ref.property == prop::Optional) {
                const Property_Set set = all                              ? Property_Set::All
                                         : ref.property == prop::Required ? Property_Set::Required
                                                                          : Property_Set::Optional;
                for (uint32_t p : model_.Properties(object, set))
                    if (!full())
                        value_result(object, p, std::nullopt);
                continue;
            }
            value_result(object, ref.property, ref.index);
        }
        w.Closing(1);
    }
    return Answer::Complex(std::move(w.bytes));
}

Engine::Answer Engine::Write_Property(const uint8_t* data, size_t size, int& changed) {
    Reader r(data, size);
    Property_Reference ref;
    if (const auto reason = Read_Reference(r, ref))
        return Answer::Rejected(*reason);
    const auto& [id, property, index] = ref;
    if (!r.Opening(3))
        return Answer::Rejected(Reject_Reason(r, 3));
    QList<Value> values;
    bool charset_refused = false;
    bool constructed = false;
    // Values are collected up to closing tag 3; context-tagged and constructed values, and strings
    // in a refused character set, are skipped but remembered so that the error can name the cause.
    while (!r.Next_Is_Closing(3)) {
        const auto tag = r.Peek();
        if (!tag)
            return Answer::Rejected(r.At_End() ? reject::Missing_Required_Parameter
                                               : reject::Invalid_Tag);
        if (tag->context) {
            // A constructed or context-tagged value: no writable property takes one.
            if (!r.Skip())
                return Answer::Rejected(reject::Invalid_Tag);
            constructed = true;
            continue;
        }
        Value v;
        const Decode result = r.App(v);
        if (result == Decode::Charset) {
            charset_refused = true;
            if (!r.Skip())
                return Answer::Rejected(reject::Invalid_Tag);
            continue;
        }
        if (result != Decode::Ok)
            return Answer::Rejected(reject::Invalid_Tag);
        values.append(std::move(v));
    }
    r.Closing(3);
    // Without a priority, the write uses 16; a given priority outside 1 to 16 is rejected.
    uint8_t priority = 16;
    if (r.Next_Is_Context(4)) {
        uint32_t p = 0;
        if (!r.Context_Unsigned(4, p))
            return Answer::Rejected(reject::Invalid_Tag);
        if (p < 1 || p > 16)
            return Answer::Rejected(reject::Parameter_Out_Of_Range);
        priority = uint8_t(p);
    }
    if (!r.At_End())
        return Answer::Rejected(r.Peek() ? reject::Too_Many_Arguments : reject::Invalid_Tag);
    if (property > Max_Property)
        return Answer::Rejected(reject::Parameter_Out_Of_Range);
    // An empty value list is a missing parameter only when nothing was skipped; skipped values
    // lead to a data-type or character-set error instead.
    if (values.isEmpty() && !constructed && !charset_refused)
        return Answer::Rejected(reject::Missing_Required_Parameter);

    // Once parsing succeeds, errors come in a fixed order: unknown object, then refused character
    // set, then wrong data type.
    const int object = model_.Find(id);
    if (object == No_Object)
        return Answer::Failed({error_class::Object, error_code::Unknown_Object});
    if (charset_refused)
        return Answer::Failed({error_class::Property, error_code::Character_Set_Not_Supported});
    Value value;
    // One value is written as it is; two must be a Date followed by a Time and are joined into one
    // Date_Time, so Time then Date fails with Invalid_Data_Type.
    if (constructed || values.size() > 2) {
        return Answer::Failed({error_class::Property, error_code::Invalid_Data_Type});
    } else if (values.size() == 2) {
        // The DateTime value: a date followed by a time.
        const Date* date = std::get_if<Date>(&values[0]);
        const Time* time = std::get_if<Time>(&values[1]);
        if (!date || !time)
            return Answer::Failed({error_class::Property, error_code::Invalid_Data_Type});
        value = Date_Time{*date, *time};
    } else {
        value = values[0];
    }
    if (auto error = model_.Write(object, property, index, value, priority))
        return Answer::Failed(*error);
    // Set only after the model accepted the write, so Confirmed sends COV notifications only for
    // writes that took effect.
    changed = object;
    return Answer::Simple();
}

Engine::Answer Engine::Subscribe_COV(const Peer& peer, const uint8_t* data, size_t size,
                                     int64_t now, int& subscribed) {
    Reader r(data, size);
    uint32_t process_id = 0;
    Object_Id id;
    std::optional<bool> confirmed;
    std::optional<uint32_t> lifetime;
    if (!r.Context_Unsigned(0, process_id))
        return Answer::Rejected(Reject_Reason(r, 0));
    if (!r.Context_Object_Id(1, id))
        return Answer::Rejected(Reject_Reason(r, 1));
    if (r.Next_Is_Context(2)) {
        bool c = false;
        if (!r.Context_Boolean(2, c))
            return Answer::Rejected(reject::Invalid_Tag);
        confirmed = c;
    }
    if (r.Next_Is_Context(3)) {
        uint32_t l = 0;
        if (!r.Context_Unsigned(3, l))
            return Answer::Rejected(reject::Invalid_Tag);
        lifetime = l;
    }
    if (!r.At_End())
        return Answer::Rejected(r.Peek() ? reject::Too_Many_Arguments : reject::Invalid_Tag);
    // A request with neither flag nor lifetime is a cancellation, but a lifetime without the
    // confirmed flag is incomplete.
    if (lifetime && !confirmed)
        return Answer::Rejected(reject::Missing_Required_Parameter);
    // Notifications go only to a subscriber that asked for itself, never to an address named
    // inside a Forwarded-NPDU.
    if (peer.forwarded)
        return Answer::Failed({error_class::Services, error_code::COV_Subscription_Failed});

    const int object = model_.Find(id);
    if (object == No_Object)
        return Answer::Failed({error_class::Object, error_code::Unknown_Object});
    if (object == Device_Object)
        return Answer::Failed(
            {error_class::Object, error_code::Optional_Functionality_Not_Supported});
    // Subscriptions are keyed by peer, process id and model object index; a repeat with the same
    // key updates the old entry in place.
    auto same = [&](const Subscription& s) {
        return s.peer == peer && s.process_id == process_id && s.object == object;
    };
    if (!confirmed) { // a cancellation; one that matches nothing is acknowledged too
        subscriptions_.removeIf(same);
        return Answer::Simple();
    }
    Subscription s;
    s.peer = peer;
    s.process_id = process_id;
    s.object = object;
    s.confirmed = *confirmed;
    // The lifetime is in seconds and expires in milliseconds: lifetime 300 at now 10,000 gives
    // 310,000. An absent or zero lifetime gives 0, which never expires.
    s.expires = lifetime && *lifetime ? now + int64_t(*lifetime) * 1000 : 0;
    for (qsizetype i = 0; i < subscriptions_.size(); ++i)
        if (same(subscriptions_[i])) {
            // A renewal replaces the whole entry, clearing the last notified value, and reports
            // its index so the initial notification is sent again; the quotas apply only to new
            // entries.
            subscriptions_[i] = s;
            subscribed = int(i);
            return Answer::Simple();
        }
    // Each address has its share, indefinite subscriptions (lifetime 0) included.
    if (Subscriptions() >= limits_.max_subscriptions ||
        Peer_Subscriptions(peer) >= limits_.max_subscriptions_per_peer)
        return Answer::Failed({error_class::Resources, 19 /* no space to add list element */});
    subscriptions_.append(s);
    subscribed = int(subscriptions_.size() - 1);
    return Answer::Simple();
}

bool Engine::Changed(const Subscription& s) const {
    // Any difference in present value or status flags from what was last notified counts as a
    // change; there is no increment threshold.
    return !s.last_value || !(*s.last_value == model_.Current_Value(s.object)) ||
           !(s.last_flags == model_.Current_Flags(s.object));
}

void Engine::Value_Changed(int object, int64_t now_ms) {
    // Runs after a successful WriteProperty, only for subscriptions to the written object.
    for (Subscription& s : subscriptions_)
        if (s.object == object && Changed(s))
            Notify(s, now_ms);
}

void Engine::Check_Subscriptions(int64_t now_ms) {
    // Scans every subscription; this is how changes made to the model outside WriteProperty reach
    // subscribers, and it runs only when the owner calls it.
    for (Subscription& s : subscriptions_)
        if (Changed(s))
            Notify(s, now_ms);
}

void Engine::Notify(Subscription& s, int64_t now) {
    // The current state is recorded before sending, so Changed stays false for this subscription
    // until the model changes again.
    s.last_value = model_.Current_Value(s.object);
    s.last_flags = model_.Current_Flags(s.object);
    Writer w;
    w.Context_Unsigned(0, s.process_id);
    w.Context_Object_Id(1, model_.Device_Id());
    w.Context_Object_Id(2, model_.Id_Of(s.object));
    const uint32_t remaining =
        s.expires == 0 ? 0 : uint32_t(std::max<int64_t>(0, (s.expires - now + 999) / 1000));
    w.Context_Unsigned(3, remaining);
    w.Opening(4);
    w.Context_Enumerated(0, prop::Present_Value);
    w.Opening(2);
    w.App(*s.last_value);
    w.Closing(2);
    w.Context_Enumerated(0, prop::Status_Flags);
    w.Opening(2);
    w.App(s.last_flags);
    w.Closing(2);
    w.Closing(4);
    // An unconfirmed notification is sent once and kept nowhere, so it is never resent.
    if (!s.confirmed) {
        QByteArray apdu;
        apdu.append(char(pdu::Unconfirmed_Request << 4));
        apdu.append(char(service::Unconfirmed_COV_Notification));
        apdu.append(w.bytes);
        Send_APDU(s.peer, apdu);
        return;
    }
    // Confirmed: a fresh invoke id for this peer; none free means the notification is lost.
    for (int tries = 0; tries < 256; ++tries) {
        const uint8_t id = next_invoke_id_++;
        const bool in_use = std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) {
            return p.peer == s.peer && p.invoke_id == id;
        });
        if (in_use)
            continue;
        QByteArray apdu;
        apdu.append(char(pdu::Confirmed_Request << 4));
        apdu.append(char(0x05)); // unspecified segments, Max_APDU_Accepted bytes
        apdu.append(char(id));
        apdu.append(char(service::Confirmed_COV_Notification));
        apdu.append(w.bytes);
        QByteArray npdu = NPDU_Header(s.peer.route, true);
        npdu.append(apdu);
        // The whole BVLC datagram is stored, so Tick can resend identical bytes to the same
        // address.
        Pending p{s.peer, id, BVLC_Wrap(npdu, false), 0, now + model_.Identity().apdu_timeout_ms};
        Send_To(p.peer.address, p.datagram);
        pending_.append(std::move(p));
        return;
    }
}

void Engine::Unconfirmed(const Peer& peer, bool broadcast, const uint8_t* apdu, size_t size) {
    // Receive has checked that the APDU holds at least two bytes, so the service choice in apdu[1]
    // is always present.
    switch (apdu[1]) {
    case service::Who_Is:
        Who_Is(peer, broadcast, apdu + 2, size - 2);
        break;
    case service::Who_Has:
        Who_Has(peer, broadcast, apdu + 2, size - 2);
        break;
    default:
        break; // unconfirmed requests the device does not execute are ignored
    }
}

namespace {

/// The optional device instance range of Who-Is and Who-Has; false when malformed.
bool Instance_Range(Reader& r, uint32_t instance, bool& in_range) {
    // Without a range, every instance matches; a low limit requires a high one, and a limit above
    // Max_Property makes the request malformed. Low 100 and high 200 match instance 150.
    in_range = true;
    if (!r.Next_Is_Context(0))
        return true;
    uint32_t low = 0, high = 0;
    if (!r.Context_Unsigned(0, low) || !r.Context_Unsigned(1, high) || low > Max_Property ||
        high > Max_Property)
        return false;
    in_range = instance >= low && instance <= high;
    return true;
}

} // namespace

void Engine::Who_Is(const Peer& peer, bool broadcast, const uint8_t* data, size_t size) {
    Reader r(data, size);
    bool in_range = false;
    // A malformed range, trailing data or an instance outside the range gets no answer at all, not
    // even an error.
    if (!Instance_Range(r, model_.Identity().instance, in_range) || !r.At_End() || !in_range)
        return;
    Writer w;
    w.Raw(pdu::Unconfirmed_Request << 4);
    w.Raw(service::I_Am);
    w.App_Object_Id(model_.Device_Id());
    w.App_Unsigned(Max_APDU_Accepted);
    w.App_Enumerated(Segmentation_Support);
    w.App_Unsigned(model_.Identity().vendor_identifier);
    // The I-Am goes out by broadcast exactly when the Who-Is came by one, and otherwise back to
    // the asker.
    Send_APDU(peer, w.bytes, broadcast);
}

void Engine::Who_Has(const Peer& peer, bool broadcast, const uint8_t* data, size_t size) {
    Reader r(data, size);
    bool in_range = false;
    if (!Instance_Range(r, model_.Identity().instance, in_range))
        return;
    int object = No_Object;
    // The object is given either by id under context tag 2 or by name under context tag 3; a
    // request with neither fails to decode its name and is ignored.
    if (r.Next_Is_Context(2)) {
        Object_Id id;
        if (!r.Context_Object_Id(2, id))
            return;
        object = model_.Find(id);
        // The model resolves the wildcard device instance to the device, but Who-Has does not
        // answer for that wildcard.
        if (object == Device_Object && id.instance == Wildcard_Instance)
            object = No_Object;
    } else {
        QString name;
        if (r.Context_Text(3, name) != Decode::Ok)
            return;
        object = model_.Find_Name(name);
    }
    // The range is checked only after the whole request has decoded, so trailing data is ignored
    // even when the device is out of range.
    if (!r.At_End() || !in_range || object == No_Object)
        return;
    Writer w;
    w.Raw(pdu::Unconfirmed_Request << 4);
    w.Raw(service::I_Have);
    w.App_Object_Id(model_.Device_Id());
    w.App_Object_Id(model_.Id_Of(object));
    w.App_Text(model_.Name_Of(object));
    Send_APDU(peer, w.bytes, broadcast);
}

} // namespace bacnet_ip
