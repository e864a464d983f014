/*
 * Builds BACnet/IP client requests and matches their answers. Start encodes a confirmed request,
 * wraps it in NPDU and BVLC headers, hands it to the send callback and queues it with a deadline.
 * requests_ holds the outstanding requests, keyed by peer address and invoke id. Receive parses
 * each incoming datagram and passes I-Am messages to i_am. It routes answers through Complex_Ack
 * and Segment, which reassembles segmented answers, to Answered and Finish, which removes the
 * request before calling its done callback. Tick, called with the caller's clock in milliseconds,
 * resends unanswered requests and ends timed-out ones.
 */
#include "bacnet_ip/bacnet_client.h"

#include <algorithm>

namespace bacnet_ip {

namespace {

// Header sizes in bytes. Segmented_Header is also the offset where a segment's service data
// starts.
constexpr int Segmented_Header = 5;  // type, invoke id, sequence, window, service
constexpr int Request_Header = 4;    // type, max segments and APDU, invoke id, service
constexpr uint8_t Max_APDU_Code = 5; // the client takes Max_APDU_BIP, what B/IP carries
// The BACnet object type of a Device object, the only type an I-Am is accepted for.
constexpr uint16_t Device_Type = 8;

/// The properties of one answer's element, between its opening and closing tags.
bool Read_Values(Reader& r, uint8_t tag, Property_Value& out) {
    if (!r.Opening(tag))
        return false;
    // A context-tagged item inside the element is skipped whole and only marks the value as
    // constructed. Application-tagged items are decoded in order into values. Any decode failure,
    // including data that ends before the closing tag, gives false.
    while (!r.Next_Is_Closing(tag)) {
        const std::optional<Tag> next = r.Peek();
        if (!next)
            return false;
        if (next->context) {
            if (!r.Skip())
                return false;
            out.constructed = true;
            continue;
        }
        Value value;
        if (r.App(value) != Decode::Ok)
            return false;
        out.values << value;
    }
    return r.Closing(tag);
}

bool Read_Error(Reader& r, Error& error) {
    // Class and code are application enumerations. Values wider than the 8 and 16 bits that Error
    // keeps are refused rather than cut.
    uint32_t error_class = 0, code = 0;
    if (!r.App_Enumerated(error_class) || !r.App_Enumerated(code) || error_class > 0xFF ||
        code > 0xFFFF)
        return false;
    error = {uint8_t(error_class), uint16_t(code)};
    return true;
}

bool Same_Object(Object_Id asked, Object_Id answered) {
    // A request for the Device wildcard instance matches any Device identifier in the answer,
    // whatever its instance. Every other identifier must match exactly.
    if (asked.type == Device_Type && asked.instance == Wildcard_Instance)
        return answered.type == Device_Type;
    return asked == answered;
}

/// Consecutive refs of one object: the entries of a ReadPropertyMultiple request.
QList<QList<Property_Ref>> Group_By_Object(const QList<Property_Ref>& refs) {
    // Only neighbours are grouped: refs for objects A, A, B, A give three groups, [A, A], [B] and
    // [A], each later encoded with its own object identifier.
    QList<QList<Property_Ref>> groups;
    for (const Property_Ref& ref : refs) {
        if (groups.isEmpty() || !(groups.last().first().object == ref.object))
            groups.append(QList<Property_Ref>{});
        groups.last() << ref;
    }
    return groups;
}

// The property reference of one entry: the property identifier with context tag 0 and, when given,
// the array index with tag 1. Split_Requests also encodes it to measure its size.
void Write_Ref_Of_Entry(Writer& w, const Property_Ref& ref) {
    w.Context_Enumerated(0, ref.property);
    if (ref.index)
        w.Context_Unsigned(1, *ref.index);
}

} // namespace

// Accepts only a whole I-Am: a Device identifier, max APDU, segmentation and vendor id with
// nothing after them, segmentation at most 3 and max APDU at least 50. Anything else gives no
// result. from is stored as given.
std::optional<I_Am_Info> Parse_I_Am(const uint8_t* data, size_t size, IP_Address from) {
    Reader r(data, size);
    I_Am_Info info;
    info.from = from;
    Object_Id id;
    if (!r.App_Object_Id(id) || id.type != Device_Type || !r.App_Unsigned(info.max_apdu) ||
        !r.App_Enumerated(info.segmentation) || !r.App_Unsigned(info.vendor_id) || !r.At_End() ||
        info.segmentation > 3 || info.max_apdu < 50)
        return std::nullopt;
    info.instance = id.instance;
    return info;
}

// Malformed means the bytes do not decode as a ReadProperty answer. Mismatch means they decode but
// name another object, property or array index than asked; an index present on only one side
// counts as different. out is reset first, so on failure it holds only what was decoded.
Outcome Decode_Read_Ack(const uint8_t* data, size_t size, const Property_Ref& asked,
                        Property_Value& out) {
    Reader r(data, size);
    out = {};
    if (!r.Context_Object_Id(0, out.ref.object) || !r.Context_Enumerated(1, out.ref.property))
        return Outcome::Malformed;
    if (r.Next_Is_Context(2)) {
        uint32_t index = 0;
        if (!r.Context_Unsigned(2, index))
            return Outcome::Malformed;
        out.ref.index = index;
    }
    if (!Read_Values(r, 3, out) || !r.At_End())
        return Outcome::Malformed;
    if (!Same_Object(asked.object, out.ref.object) || out.ref.property != asked.property ||
        out.ref.index != asked.index)
        return Outcome::Mismatch;
    return Outcome::Ok;
}

// Walks the answer in step with the groups of asked, so results must come in the order asked. Each
// property carries either values (tag 4) or an error (tag 5). An error becomes value.error while
// the whole answer stays Ok.
Outcome Decode_Read_Multiple_Ack(const uint8_t* data, size_t size, const QList<Property_Ref>& asked,
                                 QList<Property_Value>& out) {
    Reader r(data, size);
    out.clear();
    for (const QList<Property_Ref>& entry : Group_By_Object(asked)) {
        Object_Id object;
        if (!r.Context_Object_Id(0, object) || !r.Opening(1))
            return Outcome::Malformed;
        if (!Same_Object(entry.first().object, object))
            return Outcome::Mismatch;
        for (const Property_Ref& ref : entry) {
            Property_Value value;
            value.ref.object = object;
            if (!r.Context_Enumerated(2, value.ref.property))
                return r.Next_Is_Closing(1) ? Outcome::Mismatch : Outcome::Malformed;
            if (r.Next_Is_Context(3)) {
                uint32_t index = 0;
                if (!r.Context_Unsigned(3, index))
                    return Outcome::Malformed;
                value.ref.index = index;
            }
            if (r.Next_Is_Opening(4)) {
                if (!Read_Values(r, 4, value))
                    return Outcome::Malformed;
            } else {
                Error error;
                if (!r.Opening(5) || !Read_Error(r, error) || !r.Closing(5))
                    return Outcome::Malformed;
                value.error = error;
            }
            if (value.ref.property != ref.property || value.ref.index != ref.index)
                return Outcome::Mismatch;
            out << value;
        }
        if (!r.Closing(1))
            return r.Next_Is_Context(2) ? Outcome::Mismatch : Outcome::Malformed;
    }
    if (!r.At_End())
        return r.Next_Is_Context(0) ? Outcome::Mismatch : Outcome::Malformed;
    return Outcome::Ok;
}

// Each group becomes one entry: the object identifier with tag 0, then its property references
// between opening and closing tag 1.
QByteArray Read_Multiple_Request(const QList<Property_Ref>& refs) {
    Writer w;
    for (const QList<Property_Ref>& entry : Group_By_Object(refs)) {
        w.Context_Object_Id(0, entry.first().object);
        w.Opening(1);
        for (const Property_Ref& ref : entry)
            Write_Ref_Of_Entry(w, ref);
        w.Closing(1);
    }
    return w.bytes;
}

// answer_bytes is the caller's estimate of one encoded value. Each request must fit the device's
// APDU whole, since requests are never segmented. The answer limit is the client's reassembly
// limit when Transmits_Segments holds for the device; otherwise it is the device's APDU less the
// 3-byte complex-ack header.
QList<QList<Property_Ref>> Split_Requests(const QList<Property_Ref>& refs,
                                          const Peer_Device& device, int answer_bytes,
                                          const Client_Limits& limits) {
    // The clamp keeps the device's claimed max APDU within 50 .. Max_APDU_Accepted, the same clamp
    // Start applies, so both agree on what fits.
    const int request_limit = std::clamp(device.max_apdu, 50, Max_APDU_Accepted) - Request_Header;
    const int answer_limit =
        Transmits_Segments(device.segmentation)
            ? std::min(limits.max_answer_bytes, Max_Segments(limits.max_segments_code) *
                                                    (Max_APDU_Accepted - Segmented_Header))
            : std::clamp(device.max_apdu, 50, Max_APDU_Accepted) - 3;
    QList<QList<Property_Ref>> requests;
    QList<Property_Ref> current;
    int request = 0;
    int answer = 0;
    for (const Property_Ref& ref : refs) {
        // In the request an object takes its identifier (5) and list tags (2), a property its
        // encoded reference; in the answer the same object part, then per property its
        // identifier and index (up to 8), its value tags (2) and the value.
        const bool new_object = current.isEmpty() || !(current.last().object == ref.object);
        // Take a device with max APDU 50 that does not segment: request_limit is 46 and
        // answer_limit is 47. Suppose the refs are all for one object, each encodes in 2 bytes,
        // and answer_bytes is 4. The first ref adds 9 and 21, and each later one adds 2 and 14.
        // Answers grow 21, 35, 49, so the third ref opens a second request.
        Writer entry;
        Write_Ref_Of_Entry(entry, ref);
        const int request_grows = (new_object ? 7 : 0) + int(entry.bytes.size());
        const int answer_grows = (new_object ? 7 : 0) + 10 + answer_bytes;
        const bool fits =
            request + request_grows <= request_limit && answer + answer_grows <= answer_limit;
        // A ref that does not fit even alone still goes into a request of its own; Start then
        // refuses that request if the device cannot take it.
        if (!fits && !current.isEmpty()) {
            requests << current;
            current.clear();
            // The new request counts this ref as a new object, because the request must name its
            // object again.
            request = 7 + int(entry.bytes.size());
            answer = 7 + 10 + answer_bytes;
        } else {
            request += request_grows;
            answer += answer_grows;
        }
        current << ref;
    }
    if (!current.isEmpty())
        requests << current;
    return requests;
}

Client::Client(Client_Timing timing, Client_Limits limits) : timing_(timing), limits_(limits) {
    // The window is kept in 1 .. 127, the same range Segment accepts from the device.
    limits_.window = std::clamp<uint8_t>(limits_.window, 1, 127);
}

void Client::Send_APDU(const IP_Address& to, const QByteArray& apdu, bool broadcast,
                       bool expecting_reply) {
    // Nothing is sent while no send callback is set. The NPDU carries no destination.
    if (send)
        send({to, broadcast,
              BVLC_Wrap(NPDU_Header(std::nullopt, expecting_reply) + apdu, broadcast)});
}

void Client::Who_Is(const IP_Address& to, bool broadcast, std::optional<uint32_t> low,
                    std::optional<uint32_t> high) {
    Writer w;
    w.Raw(pdu::Unconfirmed_Request << 4);
    w.Raw(service::Who_Is);
    // The range is encoded only when both bounds are given; one bound alone gives an unranged
    // Who-Is.
    if (low && high) {
        w.Context_Unsigned(0, *low);
        w.Context_Unsigned(1, *high);
    }
    Send_APDU(to, w.bytes, broadcast, false);
}

bool Client::Read_Property(const Peer_Device& device, const Property_Ref& ref, Done done,
                           int64_t now_ms) {
    Writer w;
    w.Context_Object_Id(0, ref.object);
    w.Context_Enumerated(1, ref.property);
    if (ref.index)
        w.Context_Unsigned(2, *ref.index);
    return Start(device, service::Read_Property, w.bytes, {ref}, std::move(done), now_ms);
}

bool Client::Read_Property_Multiple(const Peer_Device& device, const QList<Property_Ref>& refs,
                                    Done done, int64_t now_ms) {
    if (refs.isEmpty())
        return false;
    return Start(device, service::Read_Property_Multiple, Read_Multiple_Request(refs), refs,
                 std::move(done), now_ms);
}

bool Client::Write_Property(const Peer_Device& device, const Property_Ref& ref, const Value& value,
                            std::optional<uint8_t> priority, Done done, int64_t now_ms) {
    Writer w;
    w.Context_Object_Id(0, ref.object);
    w.Context_Enumerated(1, ref.property);
    if (ref.index)
        w.Context_Unsigned(2, *ref.index);
    // The value goes between opening and closing tag 3. The priority, when given, follows with tag
    // 4.
    w.Opening(3);
    w.App(value);
    w.Closing(3);
    if (priority)
        w.Context_Unsigned(4, *priority);
    return Start(device, service::Write_Property, w.bytes, {ref}, std::move(done), now_ms);
}

std::optional<uint8_t> Client::Free_Invoke_Id(const IP_Address& to) {
    // Steps the shared counter at most 256 times, once through every 8-bit id. An id is free when
    // no outstanding request to the same address uses it, so different devices may share ids. When
    // all 256 are in use for this address, no id is given.
    for (int tries = 0; tries < 256; ++tries) {
        const uint8_t id = next_invoke_id_++;
        const bool used = std::any_of(requests_.begin(), requests_.end(), [&](const Request& r) {
            return r.to == to && r.invoke_id == id;
        });
        if (!used)
            return id;
    }
    return std::nullopt;
}

bool Client::Start(const Peer_Device& device, uint8_t service, const QByteArray& data,
                   QList<Property_Ref> refs, Done done, int64_t now) {
    // Requests are never segmented: one that the device cannot take whole is not sent.
    if (Request_Header + data.size() > std::clamp(device.max_apdu, 50, Max_APDU_Accepted) ||
        requests_.size() >= limits_.max_requests)
        return false;
    // On each refusal (too long, too many outstanding, no free id) false is returned and done is
    // never called.
    const std::optional<uint8_t> invoke_id = Free_Invoke_Id(device.address);
    if (!invoke_id)
        return false;
    Request r;
    r.to = device.address;
    r.invoke_id = *invoke_id;
    r.service = service;
    r.refs = std::move(refs);
    r.done = std::move(done);
    QByteArray apdu;
    apdu.append(char((pdu::Confirmed_Request << 4) | 0x02)); // segmented answers accepted
    // The high nibble holds the most segments the client accepts; the low nibble holds the largest
    // APDU it accepts.
    apdu.append(char((limits_.max_segments_code << 4) | Max_APDU_Code));
    apdu.append(char(r.invoke_id));
    apdu.append(char(service));
    apdu.append(data);
    // The whole datagram is kept so that Tick can resend it unchanged, with the same invoke id.
    r.datagram = BVLC_Wrap(NPDU_Header(std::nullopt, true) + apdu, false);
    r.deadline = now + timing_.apdu_timeout_ms;
    // The request is queued even without a send callback; it then ends by timeout.
    if (send)
        send({r.to, false, r.datagram});
    requests_.append(std::move(r));
    return true;
}

qsizetype Client::Find(const IP_Address& from, uint8_t invoke_id) const {
    for (qsizetype i = 0; i < requests_.size(); ++i)
        if (requests_[i].to == from && requests_[i].invoke_id == invoke_id)
            return i;
    return -1;
}

void Client::Finish(qsizetype index, Answer answer) {
    // Out of the list before the callback, which may start the next request.
    Request r = requests_.takeAt(index);
    if (r.done)
        r.done(answer);
}

void Client::Abort_Request(qsizetype index, uint8_t reason, Outcome outcome) {
    // The device is told to drop the transaction before the request ends locally.
    Send_APDU(requests_[index].to, Abort_PDU(requests_[index].invoke_id, reason, false), false,
              false);
    Answer answer;
    answer.outcome = outcome;
    answer.reason = reason;
    Finish(index, std::move(answer));
}

void Client::Receive(const uint8_t* data, size_t size, IP_Address from, int64_t now_ms) {
    // Only BVLC frames that carry an NPDU are looked at; all others are dropped.
    const Link_Frame frame = Parse_BVLC(data, size);
    if (frame.kind != Link_Frame::Kind::NPDU)
        return;
    Network_Header header;
    size_t apdu_offset = 0;
    // The client talks to devices on its own network: routed messages are not for it.
    if (!Parse_NPDU(frame.npdu, frame.npdu_size, header, apdu_offset) || header.network_message ||
        header.source || (header.destination && header.destination->network != 0xFFFF))
        return;
    const uint8_t* apdu = frame.npdu + apdu_offset;
    const size_t apdu_size = frame.npdu_size - apdu_offset;
    if (apdu_size < 2)
        return;
    // The PDU type sits in the high nibble of the first byte. For every answer type handled below,
    // the second byte is the invoke id.
    const uint8_t type = apdu[0] >> 4;
    if (type == pdu::Unconfirmed_Request) {
        if (apdu[1] != service::I_Am || !i_am)
            return;
        // An I-Am forwarded by a BBMD names the device's own address.
        if (const auto info =
                Parse_I_Am(apdu + 2, apdu_size - 2, frame.has_origin ? frame.origin : from))
            i_am(*info);
        return;
    }
    // Answers come straight from the device asked: a forwarded one names an address anyone
    // may write.
    if (frame.has_origin || apdu_size < 3)
        return;
    const qsizetype index = Find(from, apdu[1]);
    if (index < 0)
        return;
    const Request& r = requests_[index];
    Answer answer;
    switch (type) {
    case pdu::Simple_Ack:
        // Only WriteProperty is answered by a Simple-ACK. Such an answer is exactly type, invoke
        // id and service, so a longer one is Malformed even for the right service.
        answer.outcome = apdu[2] == r.service && r.service == service::Write_Property
                             ? Outcome::Ok
                             : Outcome::Mismatch;
        if (apdu_size != 3)
            answer.outcome = Outcome::Malformed;
        Finish(index, answer);
        return;
    case pdu::Complex_Ack:
        Complex_Ack(index, apdu, apdu_size, now_ms);
        return;
    case pdu::Error: {
        if (apdu[2] != r.service) {
            answer.outcome = Outcome::Mismatch;
        } else {
            Reader reader(apdu + 3, apdu_size - 3);
            // ReadPropertyMultiple wraps its error in tag 0 and may name the first failure.
            const bool wrapped = reader.Next_Is_Opening(0);
            const bool ok = (!wrapped || reader.Opening(0)) && Read_Error(reader, answer.error) &&
                            (!wrapped || reader.Closing(0));
            answer.outcome = ok ? Outcome::Error : Outcome::Malformed;
        }
        Finish(index, answer);
        return;
    }
    case pdu::Reject:
    case pdu::Abort:
        answer.outcome = type == pdu::Reject ? Outcome::Reject : Outcome::Abort;
        // The third byte is the reject or abort reason, passed on as answer.reason.
        answer.reason = apdu[2];
        Finish(index, answer);
        return;
    // Such a PDU leaves the request waiting for its deadline.
    default:
        return; // requests and segment acks are not answers
    }
}

void Client::Complex_Ack(qsizetype index, const uint8_t* apdu, size_t size, int64_t now) {
    Request& r = requests_[index];
    // Bit 0x08 of the first byte marks a segmented answer.
    const bool segmented = apdu[0] & 0x08;
    if (!segmented) {
        if (r.receiving) // an unsegmented answer amid the segments of one
            return Abort_Request(index, abort_reason::Invalid_APDU_In_This_State, Outcome::Abort);
        if (apdu[2] != r.service) {
            Answer answer;
            answer.outcome = Outcome::Mismatch;
            return Finish(index, answer);
        }
        // The service data of an unsegmented answer starts after type, invoke id and service.
        return Answered(index, apdu + 3, size - 3);
    }
    // A segment too short for its header, or one for another service, aborts the transaction.
    if (size < Segmented_Header || apdu[4] != r.service)
        return Abort_Request(index, abort_reason::Invalid_APDU_In_This_State, Outcome::Abort);
    Segment(index, apdu, size, now);
}

void Client::Segment(qsizetype index, const uint8_t* apdu, size_t size, int64_t now) {
    Request& r = requests_[index];
    const bool more = apdu[0] & 0x04;
    const uint8_t sequence = apdu[2];
    const uint8_t proposed = apdu[3];
    // r.segments counts the segments taken so far, so it is also the sequence number expected
    // next, modulo 256.
    const int expected = r.segments;
    if (sequence != (expected & 0xFF)) {
        // Take window 4 with 10 expected. Sequence 8 is 2 behind and is answered with an ack of 9.
        // Sequence 12 is 2 ahead and is dropped. Sequence 20 is neither within the window behind
        // nor ahead, so it aborts.
        const int behind = (expected - sequence) & 0xFF;
        const int ahead = (sequence - expected) & 0xFF;
        // Sent again because an acknowledgement was lost: say how far the answer came.
        if (r.receiving && behind >= 1 && behind <= r.window)
            return Send_Segment_Ack(r, expected - 1);
        // One before it was lost: the device sends its window again.
        if (r.receiving && ahead < r.window)
            return;
        return Abort_Request(index, abort_reason::Invalid_APDU_In_This_State, Outcome::Abort);
    }
    // The window the device proposes in its first segment must be 1 .. 127; the client then uses
    // the smaller of it and its own limit.
    if (!r.receiving) {
        if (proposed < 1 || proposed > 127)
            return Abort_Request(index, abort_reason::Window_Size_Out_Of_Range, Outcome::Abort);
        r.receiving = true;
        r.window = std::min<int>(proposed, limits_.window);
    }
    const int max_segments = Max_Segments(limits_.max_segments_code);
    const qsizetype payload = qsizetype(size) - Segmented_Header;
    // The answer is too long when there are more segments than the client allows, more bytes than
    // max_answer_bytes, a segment over the accepted APDU size, or a last allowed segment that says
    // more follow.
    if (r.segments + 1 > max_segments || r.assembled.size() + payload > limits_.max_answer_bytes ||
        size > size_t(Max_APDU_Accepted) || (more && r.segments + 1 == max_segments))
        return Abort_Request(index, abort_reason::Buffer_Overflow, Outcome::Too_Long);
    r.assembled.append(reinterpret_cast<const char*>(apdu + Segmented_Header), payload);
    ++r.segments;
    // Each segment restarts the timeout. With window 4, acks go out for sequences 0, 4, 8 and so
    // on, each time expected less last_acked reaches the window, and for the last segment.
    r.deadline = now + timing_.apdu_timeout_ms;
    // The first segment is acknowledged at once (it opens the window), then each full window
    // and the last segment.
    if (!more || expected == 0 || expected - r.last_acked >= r.window)
        Send_Segment_Ack(r, expected);
    if (!more) {
        // A copy of the assembled bytes is decoded, because Answered ends by removing the request
        // that owns r.assembled.
        const QByteArray assembled = r.assembled;
        Answered(index, reinterpret_cast<const uint8_t*>(assembled.constData()),
                 size_t(assembled.size()));
    }
}

// A Segment-ACK of four bytes: the type with its flag bits clear, the invoke id, the sequence
// acknowledged and the window the client grants. last_acked records the sequence for Segment's
// window count.
void Client::Send_Segment_Ack(Request& r, int sequence) {
    QByteArray apdu;
    apdu.append(char(pdu::Segment_Ack << 4));
    apdu.append(char(r.invoke_id));
    apdu.append(char(sequence & 0xFF));
    apdu.append(char(r.window));
    r.last_acked = sequence;
    Send_APDU(r.to, apdu, false, false);
}

void Client::Answered(qsizetype index, const uint8_t* data, size_t size) {
    const Request& r = requests_[index];
    Answer answer;
    // A ReadProperty request carries exactly one ref, so refs.first() is the one asked.
    if (r.service == service::Read_Property) {
        Property_Value value;
        answer.outcome = Decode_Read_Ack(data, size, r.refs.first(), value);
        answer.properties << value;
    } else if (r.service == service::Read_Property_Multiple) {
        answer.outcome = Decode_Read_Multiple_Ack(data, size, r.refs, answer.properties);
    } else {
        answer.outcome = Outcome::Mismatch; // WriteProperty has no data to answer with
    }
    // Properties are cleared on any outcome but Ok, so done sees values only for a well-formed,
    // matching answer.
    if (answer.outcome != Outcome::Ok)
        answer.properties.clear();
    Finish(index, std::move(answer));
}

void Client::Tick(int64_t now_ms) {
    // Deadlines are compared with the caller's clock. Before any segment has arrived, a late
    // request is resent up to timing_.retries times, each time with a fresh deadline. Once
    // segments are being received, or the retries are used up, the request ends with Timeout.
    for (qsizetype i = 0; i < requests_.size();) {
        Request& r = requests_[i];
        if (now_ms < r.deadline) {
            ++i;
        } else if (!r.receiving && r.retries < timing_.retries) {
            ++r.retries;
            r.deadline = now_ms + timing_.apdu_timeout_ms;
            if (send)
                send({r.to, false, r.datagram});
            ++i;
        } else {
            if (r.receiving) // the device stopped amid its segments: it is told
                Send_APDU(r.to, Abort_PDU(r.invoke_id, abort_reason::TSM_Timeout, false), false,
                          false);
            Answer answer;
            answer.outcome = Outcome::Timeout;
            Finish(i, answer); // the list may change in the callback: start over
            // Restarting at 0 re-checks earlier requests, which the callback may have added or
            // removed; those not yet due are passed over.
            i = 0;
        }
    }
}

void Client::Cancel_All() {
    // Drops every outstanding request without calling its done callback and without telling the
    // devices.
    requests_.clear();
}

} // namespace bacnet_ip
