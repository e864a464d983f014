#pragma once

#include "bacnet_ip/bacnet_codec.h"
#include "bacnet_ip/bacnet_numbers.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>

/// BVLC (BACnet/IP link), NPDU (network layer) and APDU headers: parsing and building.
namespace bacnet_ip {

namespace bvlc {
inline constexpr uint8_t Type = 0x81;
enum Function : uint8_t {
    Result = 0x00,
    Write_BDT = 0x01,
    Read_BDT = 0x02,
    Read_BDT_Ack = 0x03,
    Forwarded_NPDU = 0x04,
    Register_Foreign_Device = 0x05,
    Read_FDT = 0x06,
    Read_FDT_Ack = 0x07,
    Delete_FDT_Entry = 0x08,
    Distribute_Broadcast = 0x09,
    Original_Unicast = 0x0A,
    Original_Broadcast = 0x0B,
};
} // namespace bvlc

/// An IPv4 address and UDP port, as BVLC carries it (6 bytes).
struct IP_Address {
    uint32_t ip = 0;
    uint16_t port = 0;
    friend bool operator==(const IP_Address&, const IP_Address&) = default;
};

/// Sees every datagram a UDP loop receives and sends: sender, receiver, bytes.
using Datagram_Tap =
    std::function<void(const IP_Address& from, const IP_Address& to, const QByteArray& data)>;

/// A network-layer address beyond the B/IP link: a remote network and its MAC address.
struct Remote_Address {
    uint16_t network = 0;
    QByteArray mac; // 0 to 255 bytes
    friend bool operator==(const Remote_Address&, const Remote_Address&) = default;
};

/// What the link layer makes of one datagram.
struct Link_Frame {
    enum class Kind { NPDU, BBMD_Request, Ignore } kind = Kind::Ignore;
    bool broadcast = false;
    IP_Address origin; // Forwarded-NPDU: the original sender; else unset
    bool has_origin = false;
    uint8_t function = 0; // BVLC function
    const uint8_t* npdu = nullptr;
    size_t npdu_size = 0;
};

/// Parses the BVLC header. BBMD functions come back as BBMD_Request (the device answers them
/// with a BVLC-Result NAK); results, acks and anything malformed are Ignore.
Link_Frame Parse_BVLC(const uint8_t* data, size_t size);

/// The BVLC-Result NAK code for a BBMD request function; 0 when none is due.
uint16_t BVLC_NAK_For(uint8_t function);
QByteArray BVLC_Result(uint16_t code);
/// Wraps an NPDU as Original-Unicast-NPDU or Original-Broadcast-NPDU.
QByteArray BVLC_Wrap(const QByteArray& npdu, bool broadcast);

/// The network layer header of a message.
struct Network_Header {
    bool network_message = false; // a network-layer message: the device ignores it
    bool expecting_reply = false;
    uint8_t priority = 0;
    std::optional<Remote_Address> destination; // DNET/DADR
    std::optional<Remote_Address> source;      // SNET/SADR
    uint8_t hop_count = 0;
};

/// Parses the NPDU header; on success @p apdu_offset is where the APDU starts.
bool Parse_NPDU(const uint8_t* data, size_t size, Network_Header& header, size_t& apdu_offset);
/// An NPDU header for an answer: routed back to @p to when the request came through a router.
QByteArray NPDU_Header(const std::optional<Remote_Address>& to, bool expecting_reply);

namespace pdu {
enum Type : uint8_t {
    Confirmed_Request = 0,
    Unconfirmed_Request = 1,
    Simple_Ack = 2,
    Complex_Ack = 3,
    Segment_Ack = 4,
    Error = 5,
    Reject = 6,
    Abort = 7,
};
}

namespace service {
// Confirmed services
inline constexpr uint8_t Confirmed_COV_Notification = 1;
inline constexpr uint8_t Subscribe_COV = 5;
inline constexpr uint8_t Read_Property = 12;
inline constexpr uint8_t Read_Property_Multiple = 14;
inline constexpr uint8_t Write_Property = 15;
// Unconfirmed services
inline constexpr uint8_t I_Am = 0;
inline constexpr uint8_t I_Have = 1;
inline constexpr uint8_t Unconfirmed_COV_Notification = 2;
inline constexpr uint8_t Who_Has = 7;
inline constexpr uint8_t Who_Is = 8;
} // namespace service

/// An error as a device reports it: class and code.
struct Error {
    uint8_t error_class = 0;
    uint16_t code = 0;
    friend bool operator==(const Error&, const Error&) = default;
};

/// The fixed header of a confirmed request.
struct Confirmed_Header {
    bool segmented = false;
    bool more_follows = false;
    bool segmented_response_accepted = false;
    uint8_t max_segments = 0; // encoded 0..7
    uint8_t max_apdu = 0;     // encoded 0..15
    uint8_t invoke_id = 0;
    uint8_t sequence_number = 0;
    uint8_t proposed_window = 0;
    uint8_t service = 0;
    size_t data_offset = 0; // service request from here
};

/// Parses a confirmed request header; false when the APDU is too short for one.
bool Parse_Confirmed_Header(const uint8_t* apdu, size_t size, Confirmed_Header& header);

/// The largest APDU a max-APDU code allows (50 to Max_APDU_BIP); 0 for a reserved code.
int Max_APDU_Size(uint8_t code);
/// The most segments a max-segments code allows; -1 for "unspecified" or more than 64.
int Max_Segments(uint8_t code);

QByteArray Simple_Ack(uint8_t invoke_id, uint8_t service);
QByteArray Complex_Ack_Header(uint8_t invoke_id, uint8_t service);
QByteArray Error_PDU(uint8_t invoke_id, uint8_t service, Error error);
QByteArray Reject_PDU(uint8_t invoke_id, uint8_t reason);
QByteArray Abort_PDU(uint8_t invoke_id, uint8_t reason, bool from_server = true);

} // namespace bacnet_ip
