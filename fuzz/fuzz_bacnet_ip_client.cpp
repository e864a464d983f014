// The BACnet/IP client's answer path: three requests (ReadProperty, ReadPropertyMultiple,
// WriteProperty) go to a device, and the input's datagrams (split at fuzz::File_Separator)
// come back as its answers, from its address or (by their length) another, with time passing. Every
// request must end exactly once, within its time-out and retries, whatever comes; an answer taken
// as Ok holds one value per property asked; what the client sends stays whole BVLC frames of at
// most one APDU. The answer decoders and the I-Am reader also walk the raw input on their own.

#include "bacnet_ip/bacnet_client.h"
#include "fuzz_support.h"

namespace {

using namespace bacnet_ip;

constexpr IP_Address Device_Address{0x7F000002, 47808};
constexpr IP_Address Elsewhere{0x7F000003, 47808};
constexpr Object_Id Any_Device{8, Wildcard_Instance};
constexpr int Timeout_Ms = 300;
constexpr int Retries = 2;

void Check_Sent(const Outgoing& out) {
    const QByteArray& d = out.datagram;
    if (d.size() < 4 || uint8_t(d[0]) != 0x81 || ((uint8_t(d[2]) << 8) | uint8_t(d[3])) != d.size())
        fuzz::Property_Broken("the client sent a broken BVLC frame");
    if (d.size() > 4 + 2 + Max_APDU_Accepted)
        fuzz::Property_Broken("the client sent more than one APDU");
}

void Walk_Decoders(const uint8_t* data, size_t size) {
    Property_Value one;
    Decode_Read_Ack(data, size, {Any_Device, 77, {}}, one);
    QList<Property_Value> many;
    const QList<Property_Ref> asked = {{{0, 0}, 85, {}}, {{0, 0}, 111, {}}, {Any_Device, 76, 0u}};
    if (Decode_Read_Multiple_Ack(data, size, asked, many) == Outcome::Ok &&
        many.size() != asked.size())
        fuzz::Property_Broken("an Ok answer without one value per property asked");
    Parse_I_Am(data, size, Device_Address);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Walk_Decoders(data, size);
    Client client({Timeout_Ms, Retries});
    client.send = Check_Sent;
    client.i_am = [](const I_Am_Info&) {};
    int answers[3] = {0, 0, 0};
    auto done = [&answers](int request, qsizetype properties) {
        return [&answers, request, properties](const Answer& answer) {
            ++answers[request];
            if (answer.outcome == Outcome::Ok && request < 2 &&
                answer.properties.size() != properties)
                fuzz::Property_Broken("an Ok answer without one value per property asked");
        };
    };
    const Peer_Device device{Device_Address, Max_APDU_Accepted, 0};
    const QList<Property_Ref> many = {{{0, 0}, 85, {}}, {{0, 0}, 111, {}}, {Any_Device, 76, 0u}};
    if (!client.Read_Property(device, {Any_Device, 77, {}}, done(0, 1), 0) ||
        !client.Read_Property_Multiple(device, many, done(1, many.size()), 0) ||
        !client.Write_Property(device, {{1, 0}, 85, {}}, 1.0f, 16, done(2, 0), 0))
        fuzz::Property_Broken("a request that fits was not sent");
    int64_t now = 0;
    for (const QByteArray& datagram : fuzz::Split_Files(fuzz::Bytes(data, size), 64)) {
        if (datagram.isEmpty())
            continue;
        client.Receive(datagram, (datagram.size() & 63) == 63 ? Elsewhere : Device_Address, now);
        now += 50;
        client.Tick(now);
    }
    // However the answers went, every request ends by its last time-out.
    const int64_t end = now + int64_t(Timeout_Ms) * (Retries + 1);
    while (now < end)
        client.Tick(now += 50);
    if (client.Pending() != 0)
        fuzz::Property_Broken("a request outlived its time-out and retries");
    for (int count : answers)
        if (count != 1)
            fuzz::Property_Broken("a request ended other than once");
    return 0;
}
