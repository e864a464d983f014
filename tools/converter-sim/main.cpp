// converter-sim: answers the configurator's HART network scan like the converter does, with a
// built-in plant or one read from a file, and with faults on request. Every request received
// is echoed on stdout as "<- REQUEST", so a test or a curious user can follow the exchange.

#include "plant.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSet>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>

namespace {

// Fault switches filled from the command line. With their defaults (false, empty, -1, 0, null
// address) the converter answers normally.
struct Faults {
    bool silent = false;         // answers nothing
    bool wrong_header = false;   // record replies carry another device's header
    QSet<QByteArray> lose_first; // the first reply to each of these requests is lost
    int stray_after_ms = -1;     // a stray status datagram this long after the search starts
    int reply_delay_ms = 0;      // every reply waits this long
    QHostAddress impostor;       // another address that answers first, always wrongly
    bool endless_search = false; // every status poll reports a search still running
    bool garbage_status = false; // every search is confirmed, every status poll gets garbage
};

// Flushes after each line, so a parent reading stdout through a pipe sees it at once.
// Start_Simulator waits for the listening line this way.
void Print(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

/// The converter side of the scan protocol.
class Converter final : public QObject {
public:
    Converter(QList<sim::Plant_Device> plant, int running_polls, int forced_count, Faults faults)
        : plant_(std::move(plant)), running_polls_(running_polls), forced_count_(forced_count),
          faults_(std::move(faults)) {}

    // Binds the main socket and, only when an impostor address is set, a second socket there on a
    // system-chosen port. Returns false if either bind fails.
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
    // Drains every queued datagram on each readyRead. Each request is echoed before Answer, so the
    // echo appears even when no reply follows.
    void Read() {
        while (socket_.hasPendingDatagrams()) {
            const QNetworkDatagram request = socket_.receiveDatagram();
            Print("<- " + request.data());
            Answer(request);
        }
    }

    // Faults apply in this order. Silence ends everything. The impostor replies next, even to
    // requests that get no real reply. Unknown requests get nothing. A listed request loses its
    // reply once. Then the real reply, and any stray, are scheduled.
    void Answer(const QNetworkDatagram& request) {
        if (faults_.silent)
            return;
        const QByteArray text = request.data();
        // The impostor's wrong status goes out at once, so it arrives ahead of the real reply,
        // which waits for the event loop even at zero delay.
        if (!faults_.impostor.isNull())
            impostor_.writeDatagram(QByteArray("SEARCH STATUS=00 now 0 devices (impostor)"),
                                    request.senderAddress(), quint16(request.senderPort()));
        const QByteArray reply = Reply(text);
        if (reply.isEmpty())
            return;
        // QSet::remove returns true only when the text was present and removes it, so only the
        // first of identical requests loses its reply.
        if (faults_.lose_first.remove(text)) {
            Print("   (reply lost)");
            return;
        }
        Send_Later(reply, request, faults_.reply_delay_ms);
        // The stray follows the search confirmation. With --reply-delay 100 and --stray-after 50,
        // it goes out 150 ms after the request. A lost confirmation sends no stray.
        if (text.startsWith("F_FULL_") && faults_.stray_after_ms >= 0)
            Send_Later("SEARCH STATUS=00 now 0 devices (stray)", request,
                       faults_.reply_delay_ms + faults_.stray_after_ms);
    }

    // Address and port are copied out so the lambda owns them after request is gone. The timer is
    // tied to this, so pending replies die with the converter.
    void Send_Later(const QByteArray& bytes, const QNetworkDatagram& request, int delay_ms) {
        const QHostAddress to = request.senderAddress();
        const quint16 port = quint16(request.senderPort());
        QTimer::singleShot(delay_ms, this,
                           [this, bytes, to, port] { socket_.writeDatagram(bytes, to, port); });
    }

    // Maps a request text to its reply. An empty result means no answer at all.
    QByteArray Reply(const QByteArray& text) {
        if (text.startsWith("F_FULL_")) {
            // The text after the 7-character prefix is the requested count: F_FULL_05 gives 5, and
            // a non-number gives 0. Each new search restarts the poll count.
            requested_ = text.mid(7).toInt();
            polls_ = 0;
            return "FULL DEVICES SEARCH STARTED";
        }
        if (text == "F_TEST") {
            if (faults_.garbage_status)
                return "#?!GARBAGE";
            if (faults_.endless_search)
                return "SEARCH STATUS=01 now 3 devices found";
            return Status_Reply();
        }
        if (text.startsWith("F_READ")) {
            bool ok = false;
            // F_READ01 gives index 1. A suffix that is not a number gets no answer.
            const int index = text.mid(6).toInt(&ok);
            return ok ? Record_Reply(index) : QByteArray();
        }
        return {};
    }

    QByteArray Status_Reply() {
        // --count overrides everything. Otherwise the count is the plant size capped by the
        // requested count, with a negative request read as 0. With a plant of 3, F_FULL_05 reports
        // 3 and F_FULL_02 reports 2.
        const int found = forced_count_ >= 0
                              ? forced_count_
                              : std::min<int>(int(plant_.size()), std::max(requested_, 0));
        ++polls_;
        // The first running_polls_ polls since the last F_FULL_ report a running search.
        const bool running = polls_ <= running_polls_;
        // While searching, the devices turn up one poll after the other.
        const int count = running ? std::min(found, polls_ - 1) : found;
        // With --polls 3 and 3 devices, the polls report 0, 1 and 2 while running, then 3 with
        // status 00.
        return QByteArray("SEARCH STATUS=") + (running ? "01" : "00") + " now " +
               QByteArray::number(count) + " devices found";
    }

    QByteArray Record_Reply(int index) {
        // With wrong-header set, a request for index 2 is answered with the header DEV 3=.
        const int header_index = faults_.wrong_header ? index + 1 : index;
        // Indices below 10 get a space after DEV, so DEV 3= and DEV12= are both six characters
        // long.
        const QByteArray header = header_index < 10
                                      ? "DEV " + QByteArray::number(header_index) + "="
                                      : "DEV" + QByteArray::number(header_index) + "=";
        // An index past the end of the plant is answered with 1000 zero bytes instead of a record.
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
    // requested_ is the count from the last F_FULL_ request. polls_ counts the F_TEST status
    // replies since then.
    int requested_ = 0;
    int polls_ = 0;
};

// Returns fallback when the option is absent, otherwise the parsed value. It clears ok for a
// non-number or a negative value. ok is only ever cleared, so one flag collects the result of
// several calls.
int Int_Option(const QCommandLineParser& parser, const QString& name, int fallback, bool& ok) {
    if (!parser.isSet(name))
        return fallback;
    bool parsed = false;
    const int value = parser.value(name).toInt(&parsed);
    ok = ok && parsed && value >= 0;
    return value;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("converter-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulates the converter's side of the HART network scan over UDP.\n"
                       "Built-in plant: TT-101 (temperature), PT-201 (pressure), FT-301 (flow)."));
    parser.addHelpOption();
    parser.addOptions({
        {"address", "Address to listen on (default 127.0.0.1).", "ip", "127.0.0.1"},
        {"port", "UDP port (default 10000; 0 lets the system choose).", "port", "10000"},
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
    });
    // process prints the help text or an unknown-option error and exits the program itself.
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
    // Int_Option rejects negative ports. Values above 65535 are rejected just below, before the
    // narrowing to quint16.
    const int port = Int_Option(parser, QStringLiteral("port"), 10000, ok);
    const QHostAddress address(parser.value(QStringLiteral("address")));
    // Every bad option value ends here with exit code 2, before anything is bound. A bad plant
    // file or a failed bind gives 1.
    if (!ok || port > 65535 || address.isNull()) {
        std::fputs("converter-sim: bad option value; see --help\n", stderr);
        return 2;
    }

    QList<sim::Plant_Device> plant = sim::Built_In_Plant();
    if (parser.isSet(QStringLiteral("devices"))) {
        QString error;
        if (!sim::Read_Plant_File(parser.value(QStringLiteral("devices")), plant, error)) {
            std::fprintf(stderr, "converter-sim: %s\n", qPrintable(error));
            return 1;
        }
    }

    Converter converter(plant, polls, count, faults);
    if (!converter.Listen(address, quint16(port))) {
        std::fprintf(stderr, "converter-sim: cannot listen on %s:%d\n",
                     qPrintable(address.toString()), port);
        return 1;
    }
    // The port printed is the one actually bound, so --port 0 reports the system's choice.
    // Start_Simulator parses this line for it.
    Print("converter-sim listening on " + address.toString().toLatin1() + ":" +
          QByteArray::number(converter.Port()) + " with " + QByteArray::number(plant.size()) +
          " devices");
    return application.exec();
}
