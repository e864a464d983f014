/*
 * Provides a fixed BACnet/IP test device and byte-level builders for its requests, so engine tests
 * can feed datagrams straight into Engine::Receive and read what the engine sends back. The
 * builders nest: Confirmed_APDU or Segment_Ack_APDU makes an APDU, and Unicast or Forwarded adds
 * the NPDU header and the BVLC frame. Test_Device builds a Device_Model over a Memory_Source from
 * fourteen object specs, paired by index with fourteen values, and routes the engine's send into
 * its sent list. Request clears that list before each datagram.
 */
#pragma once

#include "bacnet_ip/bacnet_engine.h"

#include <QByteArray>
#include <QList>

#include <memory>

/// The test device the vectors of vectors.txt are written for (make_vectors.mjs describes the
/// same objects), and helpers to drive an engine without a socket.
namespace bacnet_ip_test {

using namespace bacnet_ip;

// Instance 1234 and vendor identifier 999 are what the client tests expect in the I-Am and as the
// wildcard device's identifier.
inline Device_Identity Test_Identity() {
    Device_Identity d;
    d.instance = 1234;
    d.name = QStringLiteral("Quillon Test Device");
    d.description = QStringLiteral("Protocol core fixture");
    d.vendor_name = QStringLiteral("Quillon");
    d.vendor_identifier = 999;
    d.model_name = QStringLiteral("QBC-1");
    d.firmware_revision = QStringLiteral("1.0");
    d.application_software_version = QStringLiteral("1.002");
    d.database_revision = 7;
    return d;
}

/// An APDU as the NPDU of an Original-Unicast-NPDU (expecting a reply).
inline QByteArray Unicast(const QByteArray& apdu) {
    return BVLC_Wrap(QByteArray::fromHex("0104") + apdu, false);
}

/// An APDU in a Forwarded-NPDU that names @p origin as its original source.
inline QByteArray Forwarded(IP_Address origin, const QByteArray& apdu) {
    QByteArray frame = QByteArray::fromHex("8104");
    const QByteArray npdu = QByteArray::fromHex("0104") + apdu;
    // The BVLC length counts the whole datagram: 2 bytes of type and function, 2 of length, 4 of
    // IP and 2 of port make 10, plus the NPDU. A 6-byte APDU gives an 8-byte NPDU and a length of
    // 18.
    const int length = 10 + int(npdu.size());
    frame.append(char(length >> 8)).append(char(length & 0xFF));
    // The origin's IP goes out most significant byte first, followed by the port in the same
    // order.
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.append(char((origin.ip >> shift) & 0xFF));
    frame.append(char(origin.port >> 8)).append(char(origin.port & 0xFF));
    return frame + npdu;
}

/// The APDU of a confirmed request; max_apdu_code 0 is 50 bytes, max_segments_code 7 more
/// than 64 segments.
inline QByteArray Confirmed_APDU(uint8_t invoke_id, uint8_t service, const QByteArray& body,
                                 uint8_t max_apdu_code = 5, uint8_t max_segments_code = 7,
                                 bool segmented_ok = true) {
    QByteArray apdu;
    // segmented_ok sets bit 1 of the first byte; the upper nibble stays 0, the confirmed-request
    // PDU type.
    apdu.append(char(segmented_ok ? 0x02 : 0x00));
    // Max segments go in the upper nibble and max APDU in the lower, so the defaults 7 and 5 give
    // 0x75.
    apdu.append(char((max_segments_code << 4) | max_apdu_code));
    apdu.append(char(invoke_id));
    apdu.append(char(service));
    return apdu + body;
}

inline QByteArray Confirmed(uint8_t invoke_id, uint8_t service, const QByteArray& body,
                            uint8_t max_apdu_code = 5, uint8_t max_segments_code = 7,
                            bool segmented_ok = true) {
    return Unicast(
        Confirmed_APDU(invoke_id, service, body, max_apdu_code, max_segments_code, segmented_ok));
}

inline QByteArray Segment_Ack_APDU(uint8_t invoke_id, uint8_t sequence, uint8_t window,
                                   bool nak = false, bool server = false) {
    QByteArray apdu;
    // The PDU type fills the upper nibble; bit 1 marks a negative acknowledgement and bit 0 one
    // sent by a server, so a client's plain ack has both clear.
    apdu.append(char((pdu::Segment_Ack << 4) | (nak ? 0x02 : 0) | (server ? 0x01 : 0)));
    apdu.append(char(invoke_id));
    apdu.append(char(sequence));
    apdu.append(char(window));
    return apdu;
}

inline QByteArray Segment_Ack(uint8_t invoke_id, uint8_t sequence, uint8_t window,
                              bool nak = false) {
    return Unicast(Segment_Ack_APDU(invoke_id, sequence, window, nak));
}

inline QByteArray Read_Property_Body(Object_Id id, uint32_t property) {
    Writer w;
    w.Context_Object_Id(0, id);
    w.Context_Enumerated(1, property);
    return w.bytes;
}

/// The APDU of an answer: past the BVLC and a plain NPDU header.
inline QByteArray APDU_Of(const Outgoing& out) {
    // Skips six bytes: the 4-byte BVLC header and a 2-byte NPDU without addresses. An answer with
    // a longer NPDU would be cut in the wrong place.
    return out.datagram.mid(6);
}

// Holds the engine through unique_ptr so a test can reset or replace it; sent collects every
// datagram the engine hands to send.
struct Test_Device {
    Memory_Source source;
    std::unique_ptr<Device_Model> model;
    std::unique_ptr<Engine> engine;
    QList<Outgoing> sent;

    explicit Test_Device(Engine_Limits limits = {}) {
        auto spec = [](uint16_t type, QString name, uint16_t units = No_Units) {
            Object_Spec s;
            s.type = type;
            s.name = std::move(name);
            s.units = units;
            return s;
        };
        QList<Object_Spec> objects;
        // The tests address each of these objects as instance 0 of its type, e.g. {0, 0} for this
        // analog input.
        Object_Spec ai = spec(0, QStringLiteral("Temperature"), 62);
        ai.description = QStringLiteral("Boiler flow");
        objects << ai;
        objects << spec(1, QStringLiteral("Valve"), 98);
        Object_Spec bv = spec(5, QStringLiteral("Pump"));
        bv.writable = true;
        objects << bv;
        Object_Spec msv = spec(19, QStringLiteral("Mode"));
        msv.writable = true;
        msv.number_of_states = 3;
        objects << msv;
        Object_Spec csv = spec(40, QStringLiteral("Label"));
        csv.writable = true;
        objects << csv;
        objects << spec(45, QStringLiteral("Offset")) << spec(48, QStringLiteral("Count"));
        objects << spec(46, QStringLiteral("Energy"), 19);
        Object_Spec dtv = spec(44, QStringLiteral("Stamp"));
        dtv.writable = true;
        objects << dtv;
        objects << spec(47, QStringLiteral("Raw")) << spec(3, QStringLiteral("Alarm"));
        objects << spec(23, QStringLiteral("Meter"), 19) << spec(21, QStringLiteral("Smoke"));
        objects << spec(30, QStringLiteral("Door"));

        // Values pair with objects by index: 21.5 belongs to Temperature, and Enumerated{1} to
        // Pump, which a client write changes to 0.
        source.values = {
            Value(21.5f),
            Value(40.0f),
            Value(Enumerated{1}),
            Value(uint32_t(2)),
            Value(QStringLiteral("Grüße")),
            Value(int32_t(-300)),
            Value(uint32_t(70000)),
            Value(12345.678),
            Value(Date_Time{Date{{126, 12, 13, 7}}, Time{{5, 20, 30, 25}}}),
            Value(QByteArray("\x01\x02\xFF", 3)),
            Value(Enumerated{0}),
            Value(uint32_t(4000000)),
            Value(Enumerated{0}),
            Value(Enumerated{0}),
        };
        // One status entry per object, all default except index 10, the Alarm object.
        source.status.resize(size_t(objects.size()));
        source.status[10] = {7, false, true}; // the binary input: unreliable, out of service
        model = std::make_unique<Device_Model>(Test_Identity(), objects, source);
        engine = std::make_unique<Engine>(*model, limits);
        // The engine sends through this callback instead of a socket.
        engine->send = [this](const Outgoing& out) { sent.append(out); };
    }

    // Requests come from this address unless a test names another.
    static constexpr IP_Address Client{0x7F000001, 47809};

    // Returns only what the engine sent while handling this one datagram, since sent is cleared
    // first; anything sent later from Tick is not included.
    QList<Outgoing> Request(const QByteArray& datagram, int64_t now = 0, IP_Address from = Client) {
        sent.clear();
        engine->Receive(datagram, from, now);
        return sent;
    }
};

} // namespace bacnet_ip_test
