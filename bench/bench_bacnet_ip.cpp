// The BACnet/IP request engine in-process, without sockets: ReadProperty requests decoded and
// answered per second on one core (goal 50 000/s), and the time to answer the object list and
// a ReadPropertyMultiple of everything of a 2000-object device in segments, with the client's
// Segment-ACKs fed straight back. Measure a release build: the sanitizers of the test build
// slow the engine about forty-fold.

#include "bacnet_ip/bacnet_engine.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace bacnet_ip;

namespace {

// Each Device built below holds this many objects.
constexpr int Objects = 2000;
constexpr IP_Address Client{0x7F000001, 47809};

// Builds a confirmed request from the two header bytes, the invoke id, the service choice and the
// body, then wraps it with BVLC_Wrap.
QByteArray Confirmed(uint8_t invoke_id, uint8_t service, const QByteArray& body) {
    QByteArray apdu = QByteArray::fromHex("0275"); // segments accepted, 1476 bytes
    apdu.append(char(invoke_id));
    apdu.append(char(service));
    return BVLC_Wrap(QByteArray::fromHex("0104") + apdu + body, false);
}

// One model with its engine. Every datagram the engine sends is appended to sent, and
// Segmented_Answer_Ms drains that list. The send lambda captures this, so a Device must stay where
// it was built.
struct Device {
    Memory_Source source;
    std::unique_ptr<Device_Model> model;
    std::unique_ptr<Engine> engine;
    std::vector<QByteArray> sent;

    Device() {
        // Types cycle every ten objects and the instance is i / 10, so each type and instance pair
        // is unique. For example, object 23 is Types[3] with instance 2.
        static const uint16_t Types[] = {0, 1, 2, 3, 4, 5, 13, 14, 19, 45};
        QList<Object_Spec> objects;
        for (int i = 0; i < Objects; ++i) {
            Object_Spec s;
            s.type = Types[i % 10];
            s.instance = uint32_t(i / 10);
            s.name = QStringLiteral("Object name %1").arg(i, 5, 10, QLatin1Char('0'));
            s.units = 62;
            s.number_of_states = 4;
            objects << s;
            // Adds one value per object to source.values, in object order and chosen by value
            // kind. A Real object at i = 10 gets 2.5.
            switch (Value_Kind_Of(s.type)) {
            case Value_Kind::Real:
                source.values.push_back(float(i) / 4);
                break;
            case Value_Kind::Enumerated:
                source.values.push_back(Enumerated{uint32_t(i % 2)});
                break;
            case Value_Kind::Unsigned:
                source.values.push_back(uint32_t(1 + i % 4));
                break;
            default:
                source.values.push_back(int32_t(-i));
                break;
            }
        }
        Device_Identity identity;
        identity.instance = 77;
        identity.name = QStringLiteral("Bench device");
        model = std::make_unique<Device_Model>(identity, objects, source);
        // The engine is built from *model. model is declared before engine, so it is destroyed
        // after the engine that refers to it.
        engine = std::make_unique<Engine>(*model);
        engine->send = [this](const Outgoing& out) { sent.push_back(out.datagram); };
    }
};

// The 4096 requests are built before the timer starts, so only decoding and answering are
// measured.
double Read_Property_Rate() {
    Device device;
    // Requests made up front: present values, names and status flags of objects all over the
    // device.
    std::vector<QByteArray> requests;
    const uint32_t Properties[] = {prop::Present_Value, prop::Object_Name, prop::Status_Flags,
                                   prop::Present_Value};
    for (int i = 0; i < 4096; ++i) {
        // Multiplying by 7919 spreads the picks over the device. For example, i = 2 gives 15838 %
        // 2000, which is object 1838.
        const Object_Spec& spec = device.model->Objects()[(i * 7919) % Objects];
        Writer w;
        w.Context_Object_Id(0, {spec.type, spec.instance});
        w.Context_Enumerated(1, Properties[i % 4]);
        requests.push_back(Confirmed(uint8_t(i), service::Read_Property, w.bytes));
    }
    constexpr int Count = 400000;
    size_t bytes = 0;
    // Replaces the Device's send so that no answers are stored during the timing. Only their byte
    // count is kept, to show that answers came back.
    device.engine->send = [&](const Outgoing& out) { bytes += size_t(out.datagram.size()); };
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Count; ++i)
        device.engine->Receive(requests[size_t(i) & 4095], Client, 0);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (bytes == 0)
        std::printf("no answers!\n");
    return Count / seconds;
}

/// Milliseconds to answer @p body whole, acknowledging each window of 16 as it comes.
double Segmented_Answer_Ms(uint8_t service, const QByteArray& body, int& segments) {
    Device device;
    QElapsedTimer timer;
    timer.start();
    device.engine->Receive(Confirmed(1, service, body), Client, 0);
    segments = 0;
    // Each pass takes everything the engine sent since the last request and adds it to segments,
    // but looks only at the last datagram. When that datagram's more-follows flag is clear, the
    // answer is complete.
    while (!device.sent.empty()) {
        const QByteArray last = device.sent.back();
        segments += int(device.sent.size());
        device.sent.clear();
        const QByteArray apdu = last.mid(6);
        if (!(uint8_t(apdu[0]) & 0x04))
            break;
        // The acknowledgement echoes the sequence number of the last segment and grants a window
        // of 16.
        QByteArray ack = QByteArray::fromHex("4001");
        ack.append(apdu[2]);
        ack.append(char(16));
        device.engine->Receive(BVLC_Wrap(QByteArray::fromHex("0100") + ack, false), Client, 0);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    std::vector<double> rates;
    for (int run = 0; run < 5; ++run)
        rates.push_back(Read_Property_Rate());
    std::printf("ReadProperty decoded and answered: %.0f per second (goal 50000)\n", Median(rates));

    Writer list;
    // Asks object type 8, instance 77, the device object given by identity, for its list. The
    // count printed below is Objects + 1 because the list includes the device itself.
    list.Context_Object_Id(0, {8, 77});
    list.Context_Enumerated(1, prop::Object_List);
    Writer all;
    {
        // This temporary Device is used only to list the objects. Each Device is built from the
        // same loop, so its list matches the ones the timed runs answer.
        Device device;
        for (const Object_Spec& spec : device.model->Objects()) {
            all.Context_Object_Id(0, {spec.type, spec.instance});
            all.Opening(1);
            all.Context_Enumerated(0, prop::All);
            all.Closing(1);
        }
    }
    int segments = 0;
    std::vector<double> times;
    // Odd run counts make the middle index the true median. segments keeps the count from the last
    // run.
    for (int run = 0; run < 21; ++run)
        times.push_back(Segmented_Answer_Ms(service::Read_Property, list.bytes, segments));
    std::printf("Object list of %d objects, %d segments: %.2f ms (median of %zu)\n", Objects + 1,
                segments, Median(times), times.size());
    times.clear();
    for (int run = 0; run < 11; ++run)
        times.push_back(Segmented_Answer_Ms(service::Read_Property_Multiple, all.bytes, segments));
    std::printf("ReadPropertyMultiple of all properties of %d objects, %d segments: %.2f ms "
                "(median of %zu)\n",
                Objects, segments, Median(times), times.size());
    // The exit code reflects only the ReadProperty goal; the segmented times are just printed.
    return Median(rates) >= 50000 ? 0 : 1;
}
