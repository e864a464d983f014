// converter-sim: answers the configurator's HART network scan like the converter does, with a
// built-in plant or one read from a file, and with faults on request. Every request received
// is echoed on stdout as "<- REQUEST", so a test or a curious user can follow the exchange.
// With --image it is also a virtual converter: it serves a compiled configuration image over
// BACnet/IP, its data area fed by the plant.

#include "bacnet_link.h"
#include "base/converter_facts.h"
#include "image/image_reader.h"
#include "lang/string_table.h"
#include "plant.h"
#include "virtual_converter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSet>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>
#include <memory>

namespace {

// The misbehaviours chosen on the command line. Converter reads them on each request, and the only
// field that changes is lose_first, which gives up an entry as soon as that request has lost its
// reply.
struct Faults {
    bool silent = false;         // answers nothing
    bool wrong_header = false;   // record replies carry another device's header
    QSet<QByteArray> lose_first; // the first reply to each of these requests is lost
    // Negative turns the stray datagram off. The delay is counted from when the search
    // confirmation goes out, so the stray arrives at reply_delay_ms plus this value after the
    // request.
    int stray_after_ms = -1;     // a stray status datagram this long after the search starts
    int reply_delay_ms = 0;      // every reply waits this long
    // A null address means there is no impostor; otherwise Listen binds a second socket on it at a
    // port the system chooses.
    QHostAddress impostor;       // another address that answers first, always wrongly
    bool endless_search = false; // every status poll reports a search still running
    bool garbage_status = false; // every search is confirmed, every status poll gets garbage
};

// Flushes after every line so that a test reading stdout through a pipe sees each line as it
// happens, not when the buffer fills.
void Print(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

/// The converter side of the scan protocol.
class Converter final : public QObject {
public:
    // running_polls is how many status polls after a search start still report the search running.
    // A negative forced_count lets the plant size and the requested count decide the final count.
    Converter(QList<sim::Plant_Device> plant, int running_polls, int forced_count, Faults faults)
        : plant_(std::move(plant)), running_polls_(running_polls), forced_count_(forced_count),
          faults_(std::move(faults)) {}

    // False when either bind fails. The main socket may already be bound by then, and main exits
    // at once in that case.
    bool Listen(const QHostAddress& address, quint16 port) {
        if (!socket_.bind(address, port))
            return false;
        connect(&socket_, &QUdpSocket::readyRead, this, &Converter::Read);
        if (!faults_.impostor.isNull() && !impostor_.bind(faults_.impostor, 0))
            return false;
        return true;
    }

    quint16 Port() const { return socket_.localPort(); }

private:
    // Drains every pending datagram, since one readyRead may stand for several. Each request is
    // echoed before it is answered, so the echo always precedes its reply on stdout.
    void Read() {
        while (socket_.hasPendingDatagrams()) {
            const QNetworkDatagram request = socket_.receiveDatagram();
            Print("<- " + request.data());
            Answer(request);
        }
    }

    // The impostor's reply goes out at once and before any delay, so it reaches the client ahead
    // of the real one, even for requests the converter ignores. Reply runs before the lose check,
    // so a lost F_FULL_ still restarts the search state.
    void Answer(const QNetworkDatagram& request) {
        if (faults_.silent)
            return;
        const QByteArray text = request.data();
        if (!faults_.impostor.isNull())
            impostor_.writeDatagram(QByteArray("SEARCH STATUS=00 now 0 devices (impostor)"),
                                    request.senderAddress(), quint16(request.senderPort()));
        const QByteArray reply = Reply(text);
        if (reply.isEmpty())
            return;
        // remove() is true only the first time a listed request arrives, so the repeated request
        // is answered normally.
        if (faults_.lose_first.remove(text)) {
            Print("   (reply lost)");
            return;
        }
        Send_Later(reply, request, faults_.reply_delay_ms);
        // Only a search start schedules the stray status, and it comes after the confirmation's
        // own delay.
        if (text.startsWith("F_FULL_") && faults_.stray_after_ms >= 0)
            Send_Later("SEARCH STATUS=00 now 0 devices (stray)", request,
                       faults_.reply_delay_ms + faults_.stray_after_ms);
    }

    // Copies the address and port out of the request so the lambda does not hold the datagram.
    // With this object as context, the send is dropped if the converter is destroyed first. A zero
    // delay still defers the send to the event loop.
    void Send_Later(const QByteArray& bytes, const QNetworkDatagram& request, int delay_ms) {
        const QHostAddress to = request.senderAddress();
        const quint16 port = quint16(request.senderPort());
        QTimer::singleShot(delay_ms, this,
                           [this, bytes, to, port] { socket_.writeDatagram(bytes, to, port); });
    }

    // An empty result means no reply. F_FULL_3 sets requested_ to 3 from the text after the
    // seven-character prefix, and a non-number gives 0. F_READ01 gives index 1 from the text after
    // six characters, and a non-number gets no reply.
    QByteArray Reply(const QByteArray& text) {
        if (text.startsWith("F_FULL_")) {
            requested_ = text.mid(7).toInt();
            polls_ = 0;
            return "FULL DEVICES SEARCH STARTED";
        }
        // garbage_status wins over endless_search. Neither path advances polls_, so the search
        // never reaches its end.
        if (text == "F_TEST") {
            if (faults_.garbage_status)
                return "#?!GARBAGE";
            if (faults_.endless_search)
                return "SEARCH STATUS=01 now 3 devices found";
            return Status_Reply();
        }
        if (text.startsWith("F_READ")) {
            bool ok = false;
            const int index = text.mid(6).toInt(&ok);
            return ok ? Record_Reply(index) : QByteArray();
        }
        return {};
    }

    // Example with 3 plant devices, F_FULL_5, running_polls 1 and no forced count: found is min(3,
    // 5) = 3. Poll 1 gives "SEARCH STATUS=01 now 0 devices found" and poll 2 gives "SEARCH
    // STATUS=00 now 3 devices found". With running_polls 3, the running polls report 0, 1 and 2
    // devices. Before any F_FULL_, requested_ is 0, so found is 0.
    QByteArray Status_Reply() {
        const int found = forced_count_ >= 0
                              ? forced_count_
                              : std::min<int>(int(plant_.size()), std::max(requested_, 0));
        ++polls_;
        const bool running = polls_ <= running_polls_;
        // While searching, the devices turn up one poll after the other.
        const int count = running ? std::min(found, polls_ - 1) : found;
        return QByteArray("SEARCH STATUS=") + (running ? "01" : "00") + " now " +
               QByteArray::number(count) + " devices found";
    }

    // A single-digit index is padded with a space, so indexes 0 to 99 all get a six-character
    // header: 3 gives "DEV 3=" and 12 gives "DEV12=". With wrong_header, index 9 gets "DEV10=". An
    // index past the plant gets 1000 zero bytes as its record.
    QByteArray Record_Reply(int index) {
        const int header_index = faults_.wrong_header ? index + 1 : index;
        const QByteArray header = header_index < 10
                                      ? "DEV " + QByteArray::number(header_index) + "="
                                      : "DEV" + QByteArray::number(header_index) + "=";
        const QByteArray record =
            index < plant_.size() ? sim::Device_Record(plant_[index]) : QByteArray(1000, '\0');
        return header + record;
    }

    QList<sim::Plant_Device> plant_;
    int running_polls_ = 0;
    int forced_count_ = -1;
    Faults faults_;
    QUdpSocket socket_;
    QUdpSocket impostor_;
    // Set by each F_FULL_ and kept until the next one. polls_ counts the status polls since then
    // and drives Status_Reply's running window.
    int requested_ = 0;
    int polls_ = 0;
};

// Returns the fallback when the option is absent and leaves ok untouched. Otherwise it ANDs ok
// with whether the text parsed to a non-negative int, so one bad option makes main reject the
// whole command line. The value is returned even when bad.
int Int_Option(const QCommandLineParser& parser, const QString& name, int fallback, bool& ok) {
    if (!parser.isSet(name))
        return fallback;
    bool parsed = false;
    const int value = parser.value(name).toInt(&parsed);
    ok = ok && parsed && value >= 0;
    return value;
}

/// The virtual converter: the image's objects over BACnet/IP, the plant feeding them.
class BACnet_Side {
public:
    // server_ is built from converter_'s model. This works only because converter_ is declared
    // before server_; reordering those fields would hand the server an unbuilt model.
    BACnet_Side(const image::Decoded_Image& image, const QList<sim::Plant_Device>& plant)
        : converter_(image, plant), server_(converter_.Model()), mstp_(sim::Is_MSTP_Image(image)),
          image_port_(image.settings.bacnet_port) {}

    /// Opens the capture, binds the socket and starts the plant; the listening line or the
    /// reason it cannot run.
    bool Start(const QHostAddress& address, int port, const QString& pcap, int plant_period_ms,
               QByteArray& line) {
        // The capture opens before the link starts, so it can record from the first datagram on.
        if (!pcap.isEmpty() && !pcap_.Open(pcap)) {
            line = "cannot write " + pcap.toLocal8Bit() + ": " + pcap_.Error().toLocal8Bit();
            return false;
        }
        // Negative means --bacnet-port was not given. An explicit 0 is kept, so the system picks
        // the port.
        if (port < 0) // the image's port; an MS/TP image has none
            port = mstp_ || image_port_ == 0 ? bacnet_ip::Default_Port : image_port_;
        // pcap_ is passed even when no capture was asked for, since Pcap_Writer::Write does
        // nothing while its file is closed.
        if (!sim::Start_Bacnet_Link(server_, address, uint16_t(port), pcap_)) {
            line = "cannot listen for BACnet/IP on " + address.toString().toLatin1() + ":" +
                   QByteArray::number(port);
            return false;
        }
        // Polls once at time zero so the data area holds values before the first tick. Later ticks
        // pass the seconds since this moment: 2500 ms elapsed gives 2.5.
        clock_.start();
        converter_.Poll_Plant(0);
        plant_timer_.setInterval(plant_period_ms);
        QObject::connect(&plant_timer_, &QTimer::timeout,
                         [this] { converter_.Poll_Plant(double(clock_.elapsed()) / 1000.0); });
        plant_timer_.start();
        // Reports server_.Port() rather than the requested port, so with port 0 the system's
        // choice is printed.
        line = "BACnet/IP on " + address.toString().toLatin1() + ":" +
               QByteArray::number(server_.Port()) + " device " +
               QByteArray::number(converter_.Model().Identity().instance) + ", " +
               QByteArray::number(converter_.Model().Objects().size()) + " objects";
        if (mstp_)
            line += " (MS/TP image: its MS/TP device served over BACnet/IP)";
        return true;
    }

private:
    sim::Virtual_Converter converter_;
    sim::Pcap_Writer pcap_;
    bacnet_ip::Udp_Server server_;
    bool mstp_ = false;
    uint16_t image_port_ = 0;
    QTimer plant_timer_;
    QElapsedTimer clock_;
};

} // namespace

// Every option is checked before anything is opened. The plant and image are read next, and the
// HART socket binds before the BACnet side starts. Exit code 2 means a bad option value; 1 means a
// file that could not be read or a socket that could not bind.
int main(int argc, char* argv[]) {
    using base::Application_Port;
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("converter-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Simulates the converter's side of the HART network scan over UDP.\n"
            "Built-in plant: TT-101 (temperature), PT-201 (pressure), FT-301 (flow).\n"
            "With --image it also serves a compiled configuration image over BACnet/IP.\n\n") +
        sim::Value_Model_Text());
    parser.addHelpOption();
    parser.addOptions({
        {"address", "Address to listen on (default 127.0.0.1).", "ip", "127.0.0.1"},
        {"port",
         QStringLiteral("UDP port (default %1; 0 lets the system choose).").arg(Application_Port),
         "port", QString::number(Application_Port)},
        {"devices",
         "Read the plant from FILE: ADDRESS_HEX|PREAMBLE|NAME|CODE:CLASS:UNIT ... "
         "per line.",
         "file"},
        {"polls",
         "Status polls that still report a running search (default 1; more makes a "
         "slow search).",
         "n", "1"},
        {"count", "Device count to report when the search ends, whatever the plant holds.", "n"},
        {"silent", "Answer nothing at all."},
        {"wrong-header", "Answer record requests with the header of another device."},
        {"lose", "Lose the first reply to REQUEST (for example F_READ01); repeatable.", "request"},
        {"stray-after", "Send a stray status datagram MS after confirming a search.", "ms"},
        {"reply-delay", "Delay every reply by MS.", "ms", "0"},
        {"impostor", "Answer every request first, wrongly, from a second socket on IP.", "ip"},
        {"endless-search", "Report a running search at every status poll, for ever."},
        {"garbage-status", "Confirm every search, then answer every status poll with garbage."},
        {"image",
         "Serve the configuration image of BIN_FOLDER (bank1.bin, bank2.bin) over BACnet/IP.",
         "bin_folder"},
        {"bacnet-address", "Address to serve BACnet/IP on (default 127.0.0.1).", "ip", "127.0.0.1"},
        {"bacnet-port",
         QStringLiteral("BACnet/IP UDP port (default: the image's port, %1 for an MS/TP image; 0 "
                        "lets the system choose).")
             .arg(bacnet_ip::Default_Port),
         "port"},
        {"pcap", "Write every BACnet datagram received and sent to FILE (libpcap format).", "file"},
        {"plant-period", "Milliseconds between new process values (default 1000).", "ms", "1000"},
    });
    // Handles --help and unknown options itself and ends the process in those cases.
    parser.process(application);

    bool ok = true;
    Faults faults;
    faults.silent = parser.isSet(QStringLiteral("silent"));
    faults.wrong_header = parser.isSet(QStringLiteral("wrong-header"));
    faults.endless_search = parser.isSet(QStringLiteral("endless-search"));
    faults.garbage_status = parser.isSet(QStringLiteral("garbage-status"));
    for (const QString& request : parser.values(QStringLiteral("lose")))
        faults.lose_first.insert(request.toLatin1());
    faults.stray_after_ms = Int_Option(parser, QStringLiteral("stray-after"), -1, ok);
    faults.reply_delay_ms = Int_Option(parser, QStringLiteral("reply-delay"), 0, ok);
    if (parser.isSet(QStringLiteral("impostor")))
        faults.impostor = QHostAddress(parser.value(QStringLiteral("impostor")));
    const int polls = Int_Option(parser, QStringLiteral("polls"), 1, ok);
    const int count = Int_Option(parser, QStringLiteral("count"), -1, ok);
    const int port = Int_Option(parser, QStringLiteral("port"), Application_Port, ok);
    const QHostAddress address(parser.value(QStringLiteral("address")));
    const int bacnet_port = Int_Option(parser, QStringLiteral("bacnet-port"), -1, ok);
    const int plant_period = Int_Option(parser, QStringLiteral("plant-period"), 1000, ok);
    const QHostAddress bacnet_address(parser.value(QStringLiteral("bacnet-address")));
    // Ports above 65535 are refused here because Int_Option rejects only negatives. An absent
    // bacnet-port stays -1 and passes. The BACnet address must be IPv4, while the HART address may
    // be any address that parses.
    if (!ok || port > 65535 || address.isNull() || bacnet_port > 65535 || plant_period < 1 ||
        bacnet_address.protocol() != QAbstractSocket::IPv4Protocol) {
        std::fputs("converter-sim: bad option value; see --help\n", stderr);
        return 2;
    }

    // --devices replaces the built-in plant entirely.
    QList<sim::Plant_Device> plant = sim::Built_In_Plant();
    if (parser.isSet(QStringLiteral("devices"))) {
        QString error;
        if (!sim::Read_Plant_File(parser.value(QStringLiteral("devices")), plant, error)) {
            std::fprintf(stderr, "converter-sim: %s\n", qPrintable(error));
            return 1;
        }
    }

    // The image is read before the HART socket binds, so a bad image ends the program before
    // anything listens.
    std::unique_ptr<BACnet_Side> bacnet;
    if (parser.isSet(QStringLiteral("image"))) {
        const lang::String_Table texts;
        const image::Image_Read read =
            image::Read_Image_Files(parser.value(QStringLiteral("image")), texts);
        if (!read.image) {
            std::fprintf(stderr, "converter-sim: %s\n", qPrintable(read.error));
            return 1;
        }
        bacnet = std::make_unique<BACnet_Side>(*read.image, plant);
    }

    // Converter takes its own copy of the plant, the same devices the BACnet side was given.
    Converter converter(plant, polls, count, faults);
    if (!converter.Listen(address, quint16(port))) {
        std::fprintf(stderr, "converter-sim: cannot listen on %s:%d\n",
                     qPrintable(address.toString()), port);
        return 1;
    }
    // Prints Port() rather than the option, so a test started with --port 0 can read the chosen
    // port from this line.
    Print("converter-sim listening on " + address.toString().toLatin1() + ":" +
          QByteArray::number(converter.Port()) + " with " + QByteArray::number(plant.size()) +
          " devices");
    if (bacnet) {
        QByteArray line;
        if (!bacnet->Start(bacnet_address, bacnet_port, parser.value(QStringLiteral("pcap")),
                           plant_period, line)) {
            std::fprintf(stderr, "converter-sim: %s\n", line.constData());
            return 1;
        }
        Print(line);
    }
    return application.exec();
}
