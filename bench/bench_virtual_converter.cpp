// The virtual converter on loopback: ReadPropertyMultiple of name, type, units and present value
// of every object of the largest project (goal: all answered in under 100 ms). The requests
// are as large as one unsegmented request may be; the answers come in segments, acknowledged
// window by window as a BACnet client does. The converter runs on its own thread, the client
// on this one, over real UDP sockets. Measure a release build: the sanitizers of the test build
// slow the engine many times over.

#include "served_largest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

using namespace bacnet_ip;

namespace {

using bench::Largest_Image;
using bench::Server_Thread;

constexpr int Max_Request_APDU = Max_APDU_BIP;

/// Request bodies naming every object, each as long as one request may be.
std::vector<QByteArray> Requests(const QList<Object_Spec>& objects) {
    std::vector<QByteArray> requests;
    Writer w;
    for (const Object_Spec& spec : objects) {
        Writer one;
        one.Context_Object_Id(0, {spec.type, spec.instance});
        one.Opening(1);
        for (uint32_t p : {prop::Object_Name, prop::Object_Type, prop::Units, prop::Present_Value})
            one.Context_Enumerated(0, p);
        one.Closing(1);
        if (w.bytes.size() + one.bytes.size() + 4 > Max_Request_APDU) {
            requests.push_back(w.bytes);
            w.bytes.clear();
        }
        w.bytes += one.bytes;
    }
    requests.push_back(w.bytes);
    return requests;
}

/// Sends one request and takes in its answer, acknowledging the segments; the answer's
/// service bytes, or empty on a failure.
QByteArray Ask(QUdpSocket& socket, uint16_t port, uint8_t invoke_id, const QByteArray& body) {
    QByteArray apdu = QByteArray::fromHex("0275"); // segments accepted, 1476 bytes
    apdu.append(char(invoke_id));
    apdu.append(char(service::Read_Property_Multiple));
    socket.writeDatagram(BVLC_Wrap(QByteArray::fromHex("0104") + apdu + body, false),
                         QHostAddress::LocalHost, port);
    QByteArray answer;
    int in_window = 0;
    while (socket.waitForReadyRead(2000)) {
        while (socket.hasPendingDatagrams()) {
            const QByteArray datagram = socket.receiveDatagram().data();
            const QByteArray reply = datagram.mid(6); // BVLC and NPDU of a plain answer
            if (reply.size() < 3 || (uint8_t(reply[0]) >> 4) != 3 ||
                uint8_t(reply[1]) != invoke_id) {
                std::printf("unexpected (invoke %d): %s\n", invoke_id,
                            datagram.left(16).toHex().constData());
                return {};
            }
            if (!(uint8_t(reply[0]) & 0x08)) // unsegmented
                return reply.mid(3);
            const bool more = uint8_t(reply[0]) & 0x04;
            const uint8_t sequence = uint8_t(reply[2]);
            const int window = uint8_t(reply[3]);
            answer += reply.mid(5);
            // The first segment waits for the client's window size; then one ACK a window.
            if (sequence == 0 || ++in_window == window || !more) {
                in_window = 0;
                const char ack[] = {char(0x40), char(invoke_id), char(sequence), char(window)};
                socket.writeDatagram(
                    BVLC_Wrap(QByteArray::fromHex("0100") + QByteArray(ack, 4), false),
                    QHostAddress::LocalHost, port);
            }
            if (!more)
                return answer;
        }
    }
    std::printf("no answer (invoke %d) after %lld bytes\n", invoke_id,
                static_cast<long long>(answer.size()));
    return {};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const std::optional<image::Decoded_Image> image = Largest_Image(folder.path());
    if (!image) {
        std::printf("the largest project does not compile\n");
        return 1;
    }
    Server_Thread server(*image);
    server.start();
    while (server.port == 0)
        QThread::msleep(5);
    if (server.port < 0) {
        std::printf("cannot listen on loopback\n");
        return 1;
    }
    QList<Object_Spec> objects;
    for (const image::Image_Object& object : image->objects) {
        Object_Spec spec;
        spec.type = uint16_t(object.object_type);
        spec.instance = object.instance;
        objects << spec;
    }
    const std::vector<QByteArray> requests = Requests(objects);

    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    std::vector<double> times;
    size_t answered = 0;
    uint8_t invoke_id = 0;
    for (int run = 0; run < 21; ++run) {
        QElapsedTimer timer;
        timer.start();
        answered = 0;
        for (const QByteArray& request : requests)
            answered +=
                Ask(socket, uint16_t(int(server.port)), invoke_id++, request).isEmpty() ? 0 : 1;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    server.quit();
    server.wait();
    const double median = Median(times);
    std::printf("ReadPropertyMultiple of name, type, units and present value of %lld objects, "
                "%zu requests (%zu answered): %.1f ms (median of %zu; goal under 100 ms)\n",
                static_cast<long long>(objects.size()), requests.size(), answered, median,
                times.size());
    return answered == requests.size() && median < 100 ? 0 : 1;
}
