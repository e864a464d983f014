/*
 * Turns raw BACnet/IP datagrams into views of their link, network and application headers, and
 * builds the same headers for answers. Parse_BVLC checks the link frame and returns a pointer into
 * the caller's buffer where the NPDU starts. Parse_NPDU then reads that NPDU for routing fields
 * and the APDU offset, and Parse_Confirmed_Header decodes a request's fixed fields. The builders
 * return separate QByteArrays that the caller joins: an APDU after NPDU_Header, and the whole
 * wrapped by BVLC_Wrap. The parsers keep no state, and the pointers in a Link_Frame are valid only
 * while the datagram's bytes are.
 */
#include "bacnet_ip/bacnet_frames.h"

namespace bacnet_ip {

namespace {

// Writes v big-endian, high byte first, the layout of the 16-bit BVLC and NPDU fields; 0x1234
// appends 0x12 then 0x34.
void Put16(QByteArray& out, uint16_t v) {
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

} // namespace

// Every early return leaves kind as Ignore, so a short datagram, a wrong type byte or a length
// mismatch is dropped without the caller checking further.
Link_Frame Parse_BVLC(const uint8_t* data, size_t size) {
    Link_Frame frame;
    if (size < 4 || data[0] != bvlc::Type)
        return frame;
    // Example: bytes 2 and 3 of 0x00 0x0C give 12, which must equal the datagram size.
    const size_t length = (size_t(data[2]) << 8) | data[3];
    // The BVLC length counts the whole datagram; a mismatch is a broken frame.
    if (length != size)
        return frame;
    frame.function = data[1];
    switch (data[1]) {
    case bvlc::Original_Unicast:
    case bvlc::Original_Broadcast:
        frame.kind = Link_Frame::Kind::NPDU;
        frame.broadcast = data[1] == bvlc::Original_Broadcast;
        frame.npdu = data + 4;
        frame.npdu_size = size - 4;
        return frame;
    // Six bytes of original source, a 4-byte IPv4 address and a 2-byte port, both big-endian,
    // precede the NPDU, so 10 bytes is the shortest valid frame; it is always flagged broadcast.
    case bvlc::Forwarded_NPDU:
        if (size < 10)
            return frame;
        frame.kind = Link_Frame::Kind::NPDU;
        frame.broadcast = true;
        frame.has_origin = true;
        frame.origin.ip = (uint32_t(data[4]) << 24) | (uint32_t(data[5]) << 16) |
                          (uint32_t(data[6]) << 8) | data[7];
        frame.origin.port = uint16_t((data[8] << 8) | data[9]);
        frame.npdu = data + 10;
        frame.npdu_size = size - 10;
        return frame;
    // Any other function counts as a BBMD request only when BVLC_NAK_For has a code for it;
    // results, acks and unknown functions stay Ignore.
    default:
        if (BVLC_NAK_For(data[1]) != 0)
            frame.kind = Link_Frame::Kind::BBMD_Request;
        return frame;
    }
}

uint16_t BVLC_NAK_For(uint8_t function) {
    switch (function) {
    case bvlc::Write_BDT:
        return 0x0010;
    case bvlc::Read_BDT:
        return 0x0020;
    case bvlc::Register_Foreign_Device:
        return 0x0030;
    case bvlc::Read_FDT:
        return 0x0040;
    case bvlc::Delete_FDT_Entry:
        return 0x0050;
    case bvlc::Distribute_Broadcast:
        return 0x0060;
    default:
        return 0;
    }
}

// A BVLC-Result is always 6 bytes: type, function, the length 6 and the 16-bit result code.
QByteArray BVLC_Result(uint16_t code) {
    QByteArray out;
    out.append(char(bvlc::Type));
    out.append(char(bvlc::Result));
    Put16(out, 6);
    Put16(out, code);
    return out;
}

// The length field counts the 4-byte BVLC header plus the NPDU.
QByteArray BVLC_Wrap(const QByteArray& npdu, bool broadcast) {
    QByteArray out;
    out.reserve(npdu.size() + 4);
    out.append(char(bvlc::Type));
    out.append(char(broadcast ? bvlc::Original_Broadcast : bvlc::Original_Unicast));
    Put16(out, uint16_t(npdu.size() + 4));
    out.append(npdu);
    return out;
}

// The header is reset first, so a parse that fails part way leaves no fields from an earlier
// message.
bool Parse_NPDU(const uint8_t* data, size_t size, Network_Header& header, size_t& apdu_offset) {
    header = {};
    if (size < 2 || data[0] != 0x01)
        return false;
    const uint8_t control = data[1];
    // Bits 6 and 4 are reserved and must be zero.
    if (control & 0x50)
        return false;
    header.network_message = control & 0x80;
    header.expecting_reply = control & 0x04;
    header.priority = control & 0x03;
    size_t at = 2;
    // Reads a 2-byte network number, a 1-byte MAC length and that many MAC bytes while advancing
    // at, which never passes size, so size - at cannot wrap; an empty MAC is accepted only where
    // allow_empty is set.
    auto address = [&](Remote_Address& out, bool allow_empty) {
        if (size - at < 3)
            return false;
        out.network = uint16_t((data[at] << 8) | data[at + 1]);
        const uint8_t length = data[at + 2];
        at += 3;
        if ((length == 0 && !allow_empty) || size - at < length)
            return false;
        out.mac = QByteArray(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return true;
    };
    if (control & 0x20) {
        Remote_Address destination;
        if (!address(destination, true))
            return false;
        header.destination = destination;
    }
    if (control & 0x08) {
        Remote_Address source;
        // A source network address is never a broadcast: SNET 0xFFFF and SLEN 0 are invalid.
        if (!address(source, false) || source.network == 0xFFFF)
            return false;
        header.source = source;
    }
    // A hop count follows the addresses only when a destination is present.
    if (header.destination) {
        if (at >= size)
            return false;
        header.hop_count = data[at++];
    }
    // Message types 0x80 and up carry two more bytes, which are skipped; the message itself is not
    // decoded, only stepped over to find the offset.
    if (header.network_message) {
        if (at >= size)
            return false;
        const uint8_t type = data[at++];
        if (type >= 0x80) {
            if (size - at < 2)
                return false;
            at += 2;
        }
    }
    apdu_offset = at;
    return true;
}

// Without a route the header is two bytes, version and control; with one, the network number, MAC
// length, MAC and hop count follow.
QByteArray NPDU_Header(const std::optional<Remote_Address>& to, bool expecting_reply) {
    QByteArray out;
    out.append(char(0x01));
    uint8_t control = expecting_reply ? 0x04 : 0x00;
    if (to)
        control |= 0x20;
    out.append(char(control));
    if (to) {
        Put16(out, to->network);
        out.append(char(to->mac.size()));
        out.append(to->mac);
        out.append(char(0xFF)); // hop count
    }
    return out;
}

// The PDU type is the high nibble of byte 0; a segmented request puts a sequence number and
// proposed window before the service choice, so it needs 6 bytes instead of 4.
bool Parse_Confirmed_Header(const uint8_t* apdu, size_t size, Confirmed_Header& header) {
    if (size < 4 || (apdu[0] >> 4) != pdu::Confirmed_Request)
        return false;
    header = {};
    header.segmented = apdu[0] & 0x08;
    header.more_follows = apdu[0] & 0x04;
    header.segmented_response_accepted = apdu[0] & 0x02;
    header.max_segments = (apdu[1] >> 4) & 0x07;
    header.max_apdu = apdu[1] & 0x0F;
    header.invoke_id = apdu[2];
    size_t at = 3;
    if (header.segmented) {
        if (size < 6)
            return false;
        header.sequence_number = apdu[3];
        header.proposed_window = apdu[4];
        at = 5;
    }
    header.service = apdu[at];
    header.data_offset = at + 1;
    return true;
}

// Example: code 3 gives 480 and code 5 gives Max_APDU_BIP; codes 6 to 15 give 0.
int Max_APDU_Size(uint8_t code) {
    static constexpr int Sizes[] = {50, 128, 206, 480, 1024, Max_APDU_BIP};
    return code < 6 ? Sizes[code] : 0;
}

// Example: code 3 gives 1 << 3 = 8 segments and code 6 gives 64; codes 0 and 7 give -1.
int Max_Segments(uint8_t code) {
    return code == 0 || code >= 7 ? -1 : 1 << code;
}

QByteArray Simple_Ack(uint8_t invoke_id, uint8_t service) {
    QByteArray out;
    out.append(char(pdu::Simple_Ack << 4));
    out.append(char(invoke_id));
    out.append(char(service));
    return out;
}

QByteArray Complex_Ack_Header(uint8_t invoke_id, uint8_t service) {
    QByteArray out;
    out.append(char(pdu::Complex_Ack << 4));
    out.append(char(invoke_id));
    out.append(char(service));
    return out;
}

// The class and code are written as application-tagged enumerations through Writer, unlike the
// fixed raw bytes of the other answers.
QByteArray Error_PDU(uint8_t invoke_id, uint8_t service, Error error) {
    Writer w;
    w.Raw(pdu::Error << 4);
    w.Raw(invoke_id);
    w.Raw(service);
    w.App_Enumerated(error.error_class);
    w.App_Enumerated(error.code);
    return w.bytes;
}

QByteArray Reject_PDU(uint8_t invoke_id, uint8_t reason) {
    QByteArray out;
    out.append(char(pdu::Reject << 4));
    out.append(char(invoke_id));
    out.append(char(reason));
    return out;
}

// The low bit of the first byte is the server flag.
QByteArray Abort_PDU(uint8_t invoke_id, uint8_t reason, bool from_server) {
    QByteArray out;
    out.append(char((pdu::Abort << 4) | (from_server ? 1 : 0)));
    out.append(char(invoke_id));
    out.append(char(reason));
    return out;
}

} // namespace bacnet_ip
