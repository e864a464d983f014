/*
 * Discovery finds BACnet devices. It sends Who-Is to the broadcasts or to one address, collects
 * the distinct I-Am answers for a set wait, and then reads each device's object name before
 * reporting the list. All of a search's data lives in one State owned by state_, so Stop or a new
 * Start drops the whole search at once. Results and failures go out through Tell, which emits only
 * if that same State is still current.
 */
#include "checkout/checkout_expected.h"
#include "checkout/checkout_run.h"
#include "checkout/checkout_session.h"
#include "checkout/checkout_texts.h"
#include "lang/string_table.h"
#include "net/network.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

namespace checkout {

using namespace bacnet_ip;

namespace {

constexpr int Max_Devices = 4096; // a flood of I-Ams keeps no more
constexpr int Names_At_Once = 8;  // object-name reads in progress together
constexpr uint32_t Limited_Broadcast = 0xFFFFFFFF;

/// The limited broadcast and the broadcast of every IPv4 network of this machine.
QList<IP_Address> Broadcasts() {
    // The limited broadcast comes first. A zero address and a duplicate of one already listed are
    // skipped.
    QList<IP_Address> to{{Limited_Broadcast, Default_Port}};
    for (const uint32_t ip : net::Network().Ipv4_Broadcasts())
        if (ip != 0 && !to.contains(IP_Address{ip, Default_Port}))
            to << IP_Address{ip, Default_Port};
    return to;
}

} // namespace

struct Discovery::State {
    Discovery& owner;
    Device_Session session;
    QList<I_Am_Info> heard;
    QSet<QPair<uint32_t, quint64>> seen;
    QList<Device> devices;
    int named = 0;
    QTimer wait;

    State(Discovery& o, const Timing& timing) : owner(o), session(timing) {}

    // Emitting on a later loop turn means a Failed reported inside Start reaches the caller after
    // Start returns. The pointer check discards a report whose search was stopped or replaced
    // meanwhile. Resetting state_ before emitting lets a slot start a new search.
    void Tell(std::function<void(Discovery&)> signal) {
        Discovery& d = owner;
        QTimer::singleShot(0, &d, [&d, signal = std::move(signal), state = this] {
            if (d.state_.get() == state) {
                d.state_.reset();
                signal(d);
            }
        });
    }

    void Heard(const I_Am_Info& info) {
        // The key joins the instance with the sender's IP and port, so one device heard twice
        // across broadcasts counts once. For example, IP 0xC0A80105 and port 0xBAC0 give
        // 0xC0A80105BAC0.
        const QPair<uint32_t, quint64> key{info.instance,
                                           (quint64(info.from.ip) << 16) | info.from.port};
        if (seen.contains(key) || heard.size() >= Max_Devices)
            return;
        seen.insert(key);
        heard << info;
    }

    void Read_Names() {
        // Clearing the handler ignores I-Ams that arrive after the wait.
        session.Loop().Protocol().i_am = {};
        // Sorting keeps heard and devices in the same order, because Read_Name uses one index for
        // both.
        std::sort(heard.begin(), heard.end(), [](const I_Am_Info& a, const I_Am_Info& b) {
            return a.instance != b.instance ? a.instance < b.instance : a.from.ip < b.from.ip;
        });
        for (const I_Am_Info& info : heard)
            devices << Device{
                info.instance,  Address_Text(info.from), {},
                info.vendor_id, info.max_apdu,           Segmentation_Name(info.segmentation)};
        if (devices.isEmpty())
            return Tell([](Discovery& d) { Q_EMIT d.Finished({}); });
        // At most Names_At_Once reads are pending. Each answer starts the read Names_At_Once
        // further on, so with 20 devices, read 3 leads to read 11 and read 11 to read 19.
        for (int i = 0; i < Names_At_Once && i < heard.size(); ++i)
            Read_Name(i);
    }

    void Read_Name(int index) {
        const I_Am_Info& info = heard[index];
        // The shared session's target is replaced for each read, with the answer size clamped to
        // 50..Max_APDU_Accepted.
        session.device = {info.from,
                          int(std::clamp<uint32_t>(info.max_apdu, 50, Max_APDU_Accepted)),
                          info.segmentation};
        const Property_Ref ref{{object_type::Device, info.instance}, prop::Object_Name, {}};
        session.Read(ref, [this, index](const Answer& answer) {
            // A failed read or a non-string value leaves the name empty, but the answer still
            // counts towards named.
            const QList<Value>& v =
                answer.outcome == Outcome::Ok ? answer.properties[0].values : QList<Value>{};
            if (v.size() == 1 && std::holds_alternative<QString>(v[0]))
                devices[index].name = std::get<QString>(v[0]);
            if (++named == devices.size())
                return Tell([devices = devices](Discovery& d) { Q_EMIT d.Finished(devices); });
            if (index + Names_At_Once < heard.size())
                Read_Name(index + Names_At_Once);
        });
    }
};

Discovery::Discovery(const lang::String_Table& texts, QObject* parent)
    : QObject(parent), texts_(texts) {}

Discovery::~Discovery() = default;

void Discovery::Start(const QString& target, int wait_ms, const Timing& timing) {
    // Any earlier search is dropped first.
    Stop();
    state_ = std::make_unique<State>(*this, timing);
    State& s = *state_;
    QList<IP_Address> to;
    if (target.isEmpty()) {
        to = Broadcasts();
    } else if (const auto address = Parse_Address(target, Default_Port)) {
        to << *address;
    } else {
        const QString reason = texts_[text::Bad_Address].arg(target);
        return s.Tell([reason](Discovery& d) { Q_EMIT d.Failed(reason); });
    }
    const QString refused = s.session.Open();
    if (!refused.isEmpty()) {
        const QString reason = texts_[text::No_Port].arg(refused);
        return s.Tell([reason](Discovery& d) { Q_EMIT d.Failed(reason); });
    }
    // Devices that broadcast their I-Am send it to the standard port.
    if (target.isEmpty())
        s.session.Loop().Listen_Also(0, Default_Port);
    Client& client = s.session.Loop().Protocol();
    client.i_am = [&s](const I_Am_Info& info) { s.Heard(info); };
    for (const IP_Address& address : to)
        client.Who_Is(address, target.isEmpty());
    s.wait.setSingleShot(true);
    connect(&s.wait, &QTimer::timeout, this, [&s] { s.Read_Names(); });
    // A negative wait is treated as 0.
    s.wait.start(std::max(wait_ms, 0));
}

void Discovery::Stop() {
    // Dropping the State also destroys its timer, so Read_Names never runs, and any pending Tell
    // finds another pointer and emits nothing.
    state_.reset();
}

} // namespace checkout
