// The BACnet/IP request decoder and the device's answer path: datagrams (the input, split at
// fuzz::File_Separator) go to a device of every object type the converter serves, with time
// passing between them. Every answer must be a whole BVLC frame no longer than the device's
// largest, sent to one host (never a broadcast, multicast or unspecified address named in a
// Forwarded-NPDU); segments and notifications go only to the senders themselves. The tag
// reader also walks the raw input on its own.

#include "bacnet_ip/bacnet_engine.h"
#include "fuzz_support.h"

namespace {

using namespace bacnet_ip;

constexpr uint16_t Types[] = {0, 1, 2, 3, 4, 5, 13, 14, 19, 21, 22, 23, 30, 40, 44, 45, 46, 47, 48};
// BVLC header, the longest NPDU header (routed back with a 255-byte address), 1476-byte APDU.
constexpr qsizetype Longest_Answer = 4 + 2 + 3 + 255 + 1 + 1476;
constexpr uint32_t Sender = 0x7F000001;          // every datagram comes from 127.0.0.1
constexpr uint32_t Local_Broadcast = 0x0AFFFFFF; // the device's network: 10.0.0.0/8

Value Initial(uint16_t type, int i) {
    switch (Value_Kind_Of(type)) {
    case Value_Kind::Real:
        return float(i);
    case Value_Kind::Enumerated:
        return Enumerated{0};
    case Value_Kind::Unsigned:
        return uint32_t(1);
    case Value_Kind::Signed:
        return int32_t(-i);
    case Value_Kind::Double:
        return double(i);
    case Value_Kind::Text:
        return QStringLiteral("Text %1").arg(i);
    case Value_Kind::Octets:
        return QByteArray(3, char(i));
    case Value_Kind::Date_Time:
        return Date_Time{};
    }
    return Null{};
}

void Check_Answer(const Outgoing& out) {
    const QByteArray& d = out.datagram;
    if (d.size() < 4 || uint8_t(d[0]) != 0x81)
        fuzz::Property_Broken("answer without a BVLC header");
    if (((uint8_t(d[2]) << 8) | uint8_t(d[3])) != d.size())
        fuzz::Property_Broken("BVLC length differs from the datagram");
    if (d.size() > Longest_Answer)
        fuzz::Property_Broken("answer longer than the device may send");
    if (out.broadcast)
        return;
    const uint8_t first = uint8_t(out.to.ip >> 24);
    if (out.to.port == 0 || first == 0 || first >= 224 || out.to.ip == Local_Broadcast)
        fuzz::Property_Broken("answer to an address that is no single host");
    // The APDU past the BVLC and NPDU headers: segments and confirmed notifications are owed
    // to a sender only, never to an origin a Forwarded-NPDU names.
    qsizetype at = 6;
    if (d.size() > 8 && (uint8_t(d[5]) & 0x20))
        at += 3 + qsizetype(uint8_t(d[8])) + 1;
    if (at >= d.size())
        return;
    const uint8_t type = uint8_t(d[at]);
    const bool segment = (type >> 4) == 3 && (type & 0x08);
    const bool request = (type >> 4) == 0;
    if ((segment || request) && out.to.ip != Sender)
        fuzz::Property_Broken("segment or notification to an address that did not ask");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        Reader r(data, size);
        Value v;
        while (r.App(v) == Decode::Ok || r.Skip()) {
        }
    }
    Memory_Source source;
    QList<Object_Spec> objects;
    for (int i = 0; i < 2 * int(std::size(Types)); ++i) {
        Object_Spec s;
        s.type = Types[size_t(i) % std::size(Types)];
        s.instance = uint32_t(i / int(std::size(Types)));
        s.name = QStringLiteral("Object %1").arg(i);
        s.writable = i >= int(std::size(Types));
        s.commandable = s.writable && i % 2;
        s.number_of_states = 3;
        objects << s;
        source.values.push_back(Initial(s.type, i));
    }
    Device_Identity identity;
    identity.instance = 1234;
    identity.name = QStringLiteral("Fuzz device");
    Device_Model model(identity, objects, source);
    Engine_Limits limits;
    limits.max_transactions = 4;
    limits.max_subscriptions = 8;
    limits.max_transactions_per_peer = 2;
    limits.max_subscriptions_per_peer = 4;
    Engine engine(model, limits);
    engine.Set_Local_Broadcasts({Local_Broadcast});
    engine.send = Check_Answer;

    const QList<QByteArray> datagrams = fuzz::Split_Files(fuzz::Bytes(data, size), 64);
    int64_t now = 0;
    for (const QByteArray& datagram : datagrams) {
        if (datagram.isEmpty())
            continue;
        // The sender's port comes from the datagram so that different clients meet.
        engine.Receive(datagram, {Sender, uint16_t(47809 + (uint8_t(datagram.back()) & 1))}, now);
        now += 700;
        engine.Tick(now);
        engine.Value_Changed(int(uint8_t(datagram[0]) % objects.size()), now);
        engine.Check_Subscriptions(now);
    }
    engine.Tick(now + 3600 * 1000);
    return 0;
}
