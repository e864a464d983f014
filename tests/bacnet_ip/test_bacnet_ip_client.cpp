// The client against the request engine over datagrams (no socket, a clock of our own), and
// against hand-made hostile answers: wrong invoke ids and addresses, malformed and mismatched
// answers, bad and endless segments, a flood. Every request must end, and within its
// time-out and retries.

#include "bacnet_ip/bacnet_client.h"
#include "bacnet_ip_fixture.h"

#include <QTest>

#include <deque>

using namespace bacnet_ip_test;

namespace {

// The device and client addresses differ in both IP and port; the hostile cases change just one of
// the two to check that the client matches both.
constexpr IP_Address Device_Address{0x7F000002, 47808};
constexpr IP_Address Client_Address{0x7F000001, 50000};
// Reading the wildcard instance reads whichever device answers; Reads expects the answer to carry
// the real identifier, 1234.
constexpr Object_Id Wildcard_Device{object_type::Device, Wildcard_Instance};

/// A client wired to a device engine; datagrams wait in a queue until Pump() (which can drop
/// some, as a network may).
struct Link {
    // The fixture's device; Segmented_Answer destroys its engine and answers through another.
    Test_Device device;
    Client client;
    // Datagrams in flight, in sending order; the flag is true for those the device receives and
    // false for those the client receives.
    std::deque<std::pair<bool, QByteArray>> queue; // (to the device, datagram)
    // Every datagram the client sent, kept after delivery.
    QList<QByteArray> to_device;
    // The shared clock in milliseconds, passed to both Receive and Tick.
    int64_t now = 0;

    explicit Link(Client_Timing timing = {}, Client_Limits limits = {},
                  Engine_Limits engine_limits = {})
        : device(engine_limits), client(timing, limits) {
        // Both sides only queue what they send, so nothing arrives until Pump and a test can lose
        // datagrams in between.
        client.send = [this](const Outgoing& out) {
            to_device << out.datagram;
            queue.emplace_back(true, out.datagram);
        };
        device.engine->send = [this](const Outgoing& out) {
            queue.emplace_back(false, out.datagram);
        };
    }

    // The peer as the client sees it: the device's address, with Max_APDU_Accepted as the largest
    // APDU it takes.
    Peer_Device Peer() const { return {Device_Address, Max_APDU_Accepted, 1}; }

    /// Delivers queued datagrams; @p drop says which (counted from 0) get lost.
    void Pump(const std::function<bool(int)>& drop = {}) {
        // n counts every datagram handled in this call, in both directions, including answers that
        // deliveries queue during the same call, because the loop runs until the queue is empty.
        // With drop returning n == 0, only the first is lost.
        for (int n = 0; !queue.empty(); ++n) {
            auto [to_device_side, datagram] = queue.front();
            queue.pop_front();
            if (drop && drop(n))
                continue;
            if (to_device_side)
                device.engine->Receive(datagram, Client_Address, now);
            else
                client.Receive(datagram, Device_Address, now);
        }
    }

    /// Advances the clock in steps, ticking both sides, until @p done or @p limit_ms.
    void Run(const bool& done, int limit_ms = 60000) {
        // Delivers what is already queued before the first tick. Each 10 ms step then ticks the
        // client before the engine and delivers whatever the ticks sent. done is read through its
        // reference, so a callback that sets it ends the loop.
        Pump();
        while (!done && now < limit_ms) {
            now += 10;
            client.Tick(now);
            device.engine->Tick(now);
            Pump();
        }
    }
};

Answer Run_Read(Link& link, const Property_Ref& ref) {
    Answer answer;
    bool done = false;
    // On failure QVERIFY returns from the enclosing function, which compiles only in a void
    // function, hence the lambda. The callback's comma expression stores the answer and sets done;
    // if the call is refused, Run waits out its limit and an empty Answer comes back.
    [&] {
        QVERIFY(link.client.Read_Property(
            link.Peer(), ref, [&](const Answer& a) { answer = a, done = true; }, link.now));
    }();
    link.Run(done);
    return answer;
}

/// A device model of @p count analog inputs: its object list takes several segments.
struct Large_Device {
    Memory_Source source;
    std::unique_ptr<Device_Model> model;
    // Instances run from 0 to count - 1, so with 1200 objects the device's object list ends with
    // analog input 1199.
    explicit Large_Device(int count) {
        QList<Object_Spec> objects;
        for (int i = 0; i < count; ++i) {
            Object_Spec s;
            s.type = object_type::Analog_Input;
            s.instance = uint32_t(i);
            s.name = QStringLiteral("AI %1").arg(i);
            objects << s;
        }
        model = std::make_unique<Device_Model>(Test_Identity(), objects, source);
    }
};

// ---- Hand-made answers of a device to a ReadProperty of the device's object-name.

QByteArray Complex(uint8_t invoke_id, uint8_t service, const QByteArray& body) {
    // An unsegmented complex acknowledgement with the given invoke id and service, wrapped as a
    // unicast datagram.
    return Unicast(Complex_Ack_Header(invoke_id, service) + body);
}

// The body of a ReadProperty answer: object, property, and the text "Name" between opening and
// closing tag 3. The defaults describe the device object's name, which the hostile cases vary.
QByteArray Name_Body(Object_Id object = {object_type::Device, 1234},
                     uint32_t property = prop::Object_Name) {
    Writer w;
    w.Context_Object_Id(0, object);
    w.Context_Enumerated(1, property);
    w.Opening(3);
    w.App_Text(QStringLiteral("Name"));
    w.Closing(3);
    return w.bytes;
}

QByteArray Segment(uint8_t invoke_id, uint8_t sequence, bool more, const QByteArray& payload,
                   uint8_t window = 4, uint8_t service = service::Read_Property) {
    QByteArray apdu;
    // Bit 3 marks the answer as segmented and bit 2 says more segments follow; the last segment
    // passes more as false.
    apdu.append(char((pdu::Complex_Ack << 4) | 0x08 | (more ? 0x04 : 0)));
    apdu.append(char(invoke_id));
    apdu.append(char(sequence));
    apdu.append(char(window));
    // After invoke id, sequence number and proposed window comes the service, which every segment
    // repeats.
    apdu.append(char(service));
    return Unicast(apdu + payload);
}

struct Hostile_Case {
    const char* name;
    /// The datagrams the device sends to a request with @p id, and from where.
    std::function<QList<std::pair<IP_Address, QByteArray>>(uint8_t id)> answers;
    // The outcome the client must report for this case.
    Outcome outcome;
    bool client_aborts; // the client tells the device it gave up
};

QList<Hostile_Case> Hostile_Cases() {
    using Sent = QList<std::pair<IP_Address, QByteArray>>;
    const IP_Address elsewhere{0x7F000003, 47808};
    const IP_Address other_port{Device_Address.ip, 47809};
    return {
        {"wrong invoke id",
         [](uint8_t id) {
             // One past the request's invoke id, so the client must ignore it and time out.
             return Sent{{Device_Address, Complex(id + 1, 12, Name_Body())}};
         },
         Outcome::Timeout, false},
        {"another address",
         [=](uint8_t id) {
             // Right invoke id from the wrong IP; only the device's own address counts.
             return Sent{{elsewhere, Complex(id, 12, Name_Body())}};
         },
         Outcome::Timeout, false},
        {"another port",
         [=](uint8_t id) {
             return Sent{{other_port, Complex(id, 12, Name_Body())}};
         },
         Outcome::Timeout, false},
        {"forwarded answer",
         [](uint8_t id) {
             // Even a forwarded answer naming the device as its origin is ignored, so the request
             // times out.
             return Sent{{Device_Address,
                          Forwarded(Device_Address, Complex_Ack_Header(id, 12) + Name_Body())}};
         },
         Outcome::Timeout, false},
        {"another service",
         [](uint8_t id) {
             // Service 14 instead of the 12 the other answers carry: the invoke id fits but the
             // answer is for something else, so it ends as Mismatch, not Timeout.
             return Sent{{Device_Address, Complex(id, 14, Name_Body())}};
         },
         Outcome::Mismatch, false},
        {"another object",
         [](uint8_t id) {
             // Same service and property, but object {0, 1} instead of the device that was asked.
             return Sent{{Device_Address, Complex(id, 12, Name_Body({0, 1}))}};
         },
         Outcome::Mismatch, false},
        {"another property",
         [](uint8_t id) {
             return Sent{
                 {Device_Address, Complex(id, 12, Name_Body({8, 1234}, prop::Description))}};
         },
         Outcome::Mismatch, false},
        {"simple ack to a read",
         [](uint8_t id) {
             return Sent{{Device_Address, Unicast(Simple_Ack(id, 12))}};
         },
         Outcome::Mismatch, false},
        {"truncated",
         [](uint8_t id) {
             // Two bytes short, which cuts off the closing tag, so the body cannot be decoded.
             return Sent{{Device_Address, Complex(id, 12, Name_Body().chopped(2))}};
         },
         Outcome::Malformed, false},
        {"trailing bytes",
         [](uint8_t id) {
             // A whole answer followed by two extra bytes; the decoder must reject the surplus
             // rather than ignore it.
             return Sent{{Device_Address, Complex(id, 12, Name_Body() + "\x21\x01")}};
         },
         Outcome::Malformed, false},
        {"error without codes",
         [](uint8_t id) {
             // An error PDU with invoke id and service but without the error class and code that
             // must follow.
             return Sent{{Device_Address, Unicast(QByteArray::fromHex("50") + char(id) + "\x0c")}};
         },
         Outcome::Malformed, false},
        {"segment beyond the window",
         [](uint8_t id) {
             // Sequence 9 lies outside the window of 4 that segment 0 proposed, so the client
             // aborts.
             return Sent{{Device_Address, Segment(id, 0, true, Name_Body().left(6))},
                         {Device_Address, Segment(id, 9, true, Name_Body().mid(6))}};
         },
         Outcome::Abort, true},
        {"segment ahead, the one before lost",
         [](uint8_t id) {
             // Segment 1 never comes and segment 2 is within the window, so the client waits,
             // times out, and tells the device with an abort.
             return Sent{{Device_Address, Segment(id, 0, true, Name_Body().left(6))},
                         {Device_Address, Segment(id, 2, false, Name_Body().mid(6))}};
         },
         Outcome::Timeout, true},
        {"first segment not the first",
         [](uint8_t id) {
             // A segmented answer must start at sequence 0; starting at 5 is aborted.
             return Sent{{Device_Address, Segment(id, 5, true, Name_Body())}};
         },
         Outcome::Abort, true},
        {"segmented answer of another service",
         [](uint8_t id) {
             // A segment whose service differs from the request's is aborted, not taken as a
             // Mismatch.
             return Sent{{Device_Address, Segment(id, 0, true, Name_Body(), 4, 14)}};
         },
         Outcome::Abort, true},
        {"window zero",
         [](uint8_t id) {
             // A proposed window of 0 cannot be acknowledged and is aborted.
             return Sent{{Device_Address, Segment(id, 0, true, Name_Body(), 0)}};
         },
         Outcome::Abort, true},
        {"endless segments",
         [](uint8_t id) {
             Sent sent;
             // 300 segments of 400 bytes, each saying more follow, with sequence numbers wrapping
             // past 255. The client must stop at its own length limit with Too_Long and abort.
             for (int s = 0; s < 300; ++s)
                 sent.append({Device_Address, Segment(id, uint8_t(s), true, QByteArray(400, 'x'))});
             return sent;
         },
         Outcome::Too_Long, true},
        {"segments that stop",
         [](uint8_t id) {
             // Only the first of several segments arrives; the client times out waiting and
             // aborts.
             return Sent{{Device_Address, Segment(id, 0, true, Name_Body().left(6))}};
         },
         Outcome::Timeout, true},
        {"unsegmented answer amid segments",
         [](uint8_t id) {
             // An unsegmented answer with the same invoke id while segments are being collected.
             return Sent{{Device_Address, Segment(id, 0, true, Name_Body().left(6))},
                         {Device_Address, Complex(id, 12, Name_Body())}};
         },
         Outcome::Abort, true},
        {"flood of garbage",
         [](uint8_t id) {
             Sent sent;
             for (int n = 0; n < 5000; ++n) {
                 // Invoke ids run from id + 1 to id + 200; since 200 is less than 256, none wraps
                 // round to the request's own id. Bodies are 0 to 63 bytes of filler.
                 QByteArray junk =
                     Complex(uint8_t(id + 1 + n % 200), 12, QByteArray(n % 64, char(n)));
                 // Two in three come from the device's address and the rest from made-up
                 // addresses. Each pass also sends a datagram of up to 39 bytes of 0x81 from the
                 // device.
                 sent.append({n % 3 ? Device_Address : IP_Address{uint32_t(n), 1}, junk});
                 sent.append({Device_Address, QByteArray(n % 40, char(0x81))});
             }
             return sent;
         },
         Outcome::Timeout, false},
    };
}

} // namespace

class Test_BACnet_IP_Client : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The device answers a Who-Is with its I-Am, which the client reads.
    void Who_Is_And_I_Am() {
        Link link;
        QList<I_Am_Info> heard;
        link.client.i_am = [&](const I_Am_Info& info) { heard << info; };
        link.client.Who_Is(Device_Address, false);
        link.Pump();
        QCOMPARE(heard.size(), 1);
        // Instance 1234 and vendor 999 come from Test_Identity.
        QCOMPARE(heard[0], (I_Am_Info{Device_Address, 1234, Max_APDU_Accepted, 1, 999}));
        link.client.Who_Is(Device_Address, false, 1, 1000); // out of range: no answer
        link.Pump();
        QCOMPARE(heard.size(), 1);
    }

    // ReadProperty and ReadPropertyMultiple through the engine: the values in the order asked,
    // a property the object lacks as its error, a wildcard device as the device itself.
    void Reads() {
        Link link;
        Answer one = Run_Read(link, {Wildcard_Device, prop::Object_Name, {}});
        QCOMPARE(one.outcome, Outcome::Ok);
        QCOMPARE(one.properties.size(), 1);
        QCOMPARE(one.properties[0].values,
                 QList<Value>{Value(QStringLiteral("Quillon Test Device"))});
        QCOMPARE(one.properties[0].ref.object, (Object_Id{object_type::Device, 1234}));

        // {0, 0} is the Temperature input (21.5, units 62). The binary value {5, 0} has no Units,
        // so that entry must come back as an error in its place without ending the request.
        const QList<Property_Ref> refs = {{{0, 0}, prop::Present_Value, {}},
                                          {{0, 0}, prop::Units, {}},
                                          {{0, 0}, prop::Status_Flags, {}},
                                          {{5, 0}, prop::Units, {}},
                                          {{19, 0}, prop::Object_Name, {}}};
        Answer many;
        bool done = false;
        QVERIFY(link.client.Read_Property_Multiple(
            link.Peer(), refs, [&](const Answer& a) { many = a, done = true; }, link.now));
        link.Run(done);
        QCOMPARE(many.outcome, Outcome::Ok);
        QCOMPARE(many.properties.size(), refs.size());
        QCOMPARE(many.properties[0].values, QList<Value>{Value(21.5f)});
        QCOMPARE(many.properties[1].values, QList<Value>{Value(Enumerated{62})});
        QCOMPARE(many.properties[2].values.size(), 1);
        QVERIFY(std::holds_alternative<Bit_String>(many.properties[2].values[0]));
        QVERIFY(many.properties[3].error); // a binary value has no units
        QCOMPARE(many.properties[4].values, QList<Value>{Value(QStringLiteral("Mode"))});
        // A finished request leaves nothing pending.
        QCOMPARE(link.client.Pending(), 0);
    }

    // Writes: accepted, refused with the device's error, and a relinquish (Null).
    void Writes() {
        Link link;
        Answer answer;
        bool done = false;
        auto write = [&](Object_Id object, const Value& value, std::optional<uint8_t> priority) {
            // Cleared so that each write's Run waits for its own answer.
            done = false;
            QVERIFY(link.client.Write_Property(
                link.Peer(), {object, prop::Present_Value, {}}, value, priority,
                [&](const Answer& a) { answer = a, done = true; }, link.now));
            link.Run(done);
        };
        write({5, 0}, Enumerated{0}, 16);
        QCOMPARE(answer.outcome, Outcome::Ok);
        // Pump's value, which the fixture starts at Enumerated{1}.
        QCOMPARE(link.device.source.values[2], Value(Enumerated{0}));
        write({0, 0}, 3.0f, 16); // an analog input is not writable
        QCOMPARE(answer.outcome, Outcome::Error);
        QCOMPARE(answer.error, (Error{error_class::Property, error_code::Write_Access_Denied}));
        write({5, 0}, Null{}, 16); // not commandable: no relinquish
        QCOMPARE(answer.outcome, Outcome::Error);
    }

    // A segmented answer, window by window; a lost segment or acknowledgement is sent again.
    void Segmented_Answer_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("lost");
        QTest::newRow("window 16, nothing lost") << 16 << -1;
        QTest::newRow("window 2, nothing lost") << 2 << -1;
        // lost counts datagrams from the start of the exchange in both directions, so index 7 or 4
        // lands on a segment or an acknowledgement depending on the window.
        QTest::newRow("window 3, a datagram lost") << 3 << 7;
        QTest::newRow("window 1, a datagram lost") << 1 << 4;
    }
    void Segmented_Answer() {
        QFETCH(int, window);
        QFETCH(int, lost);
        Large_Device large(1200);
        Client_Limits limits;
        limits.window = uint8_t(window);
        Link link({}, limits);
        Engine engine(*large.model);
        // This test then hands datagrams to engine itself and never calls Pump or Run, which would
        // reach the destroyed engine.
        link.device.engine.reset(); // the large device answers instead
        // The large device's answers join the Link's queue as datagrams for the client.
        engine.send = [&](const Outgoing& out) { link.queue.emplace_back(false, out.datagram); };
        Answer answer;
        bool done = false;
        QVERIFY(link.client.Read_Property(
            link.Peer(), {{8, 1234}, prop::Object_List, {}},
            [&](const Answer& a) { answer = a, done = true; }, 0));
        // Unlike Pump, n is never reset, so lost picks one datagram of the whole exchange. Each 10
        // ms pass empties the queue first, then ticks both sides.
        for (int n = 0; !done && link.now < 60000; link.now += 10) {
            while (!link.queue.empty()) {
                auto [to_device_side, datagram] = link.queue.front();
                link.queue.pop_front();
                if (n++ == lost)
                    continue;
                if (to_device_side)
                    engine.Receive(datagram, Client_Address, link.now);
                else
                    link.client.Receive(datagram, Device_Address, link.now);
            }
            link.client.Tick(link.now);
            engine.Tick(link.now);
        }
        QCOMPARE(answer.outcome, Outcome::Ok);
        // 1200 analog inputs plus the device object.
        QCOMPARE(answer.properties[0].values.size(), 1201); // the device first
        QCOMPARE(answer.properties[0].values[1200], Value(Object_Id{0, 1199}));
        // Once the answer is complete, the engine holds no transaction.
        QCOMPARE(engine.Transactions(), 0);
    }

    // Nothing answers: the request is sent 1 + retries times and ends as a time-out after
    // (1 + retries) time-outs.
    void Time_Out_And_Retries() {
        // APDU time-out 500 ms and 2 retries.
        Client client({500, 2});
        int sent = 0;
        client.send = [&](const Outgoing&) { ++sent; };
        std::optional<Answer> answer;
        QVERIFY(client.Read_Property(
            {Device_Address}, {Wildcard_Device, prop::Object_Name, {}},
            [&](const Answer& a) { answer = a; }, 0));
        int64_t ended = -1;
        // Ticks in 10 ms steps from 0 and records the first tick after which the callback has run.
        for (int64_t now = 0; now <= 5000 && ended < 0; now += 10) {
            client.Tick(now);
            if (answer)
                ended = now;
        }
        QCOMPARE(sent, 3);
        QCOMPARE(answer->outcome, Outcome::Timeout);
        // Three sends, each given 500 ms, end the request at 1500.
        QCOMPARE(ended, 1500);
        QCOMPARE(client.Pending(), 0);
    }

    // What a hostile device answers ends the request with the outcome named, never later than
    // the time-out and retries, with no request or memory left behind.
    void Hostile_Answers_data() {
        QTest::addColumn<int>("index");
        const QList<Hostile_Case> cases = Hostile_Cases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }
    void Hostile_Answers() {
        QFETCH(int, index);
        const Hostile_Case c = Hostile_Cases()[index];
        // Time-out 300 ms and one retry; the tick loop below stops at 600 ms, the latest a request
        // may end.
        const Client_Timing timing{300, 1};
        Client client(timing);
        QList<QByteArray> sent;
        client.send = [&](const Outgoing& out) { sent << out.datagram; };
        std::optional<Answer> answer;
        QVERIFY(client.Read_Property(
            {Device_Address}, {Wildcard_Device, prop::Object_Name, {}},
            [&](const Answer& a) { answer = a; }, 0));
        // After 4 bytes of BVLC and 2 of NPDU, the APDU holds its flags, then max segments and max
        // APDU, then the invoke id at byte 8, as Confirmed_APDU lays it out.
        const uint8_t id = uint8_t(sent.first()[8]); // BVLC 4, NPDU 2, then the APDU
        // All answers arrive at time 0, before any tick.
        for (const auto& [from, datagram] : c.answers(id))
            client.Receive(datagram, from, 0);
        for (int64_t now = 0; now <= 2 * timing.apdu_timeout_ms && !answer; now += 10)
            client.Tick(now);
        QVERIFY(answer);
        QCOMPARE(answer->outcome, c.outcome);
        QCOMPARE(client.Pending(), 0);
        // Byte 6 is the first APDU byte: the Abort PDU type in its upper nibble with bit 0 clear,
        // meaning sent by the client, not a server.
        const bool aborted = std::any_of(sent.begin(), sent.end(), [](const QByteArray& d) {
            return d.size() >= 9 && (uint8_t(d[6]) >> 4) == pdu::Abort && !(uint8_t(d[6]) & 1);
        });
        QCOMPARE(aborted, c.client_aborts);
    }

    // Every request fits the device's max-APDU; answers fit one APDU of a device that sends
    // no segments.
    void Split_Requests_data() {
        QTest::addColumn<int>("max_apdu");
        QTest::addColumn<int>("segmentation");
        // Segmentation code 3 for a device with no segments, 1 for one that transmits them, 0 for
        // both, as the row names say.
        QTest::newRow("50, no segments") << 50 << 3;
        QTest::newRow("206, no segments") << 206 << 3;
        QTest::newRow("480, transmits") << 480 << 1;
        QTest::newRow("1476, both") << 1476 << 0;
    }
    void Split_Requests() {
        QFETCH(int, max_apdu);
        QFETCH(int, segmentation);
        QList<Property_Ref> refs;
        // 900 references: three properties for each of 300 analog inputs.
        for (uint32_t i = 0; i < 300; ++i)
            for (uint32_t property : {prop::Object_Name, prop::Units, prop::Present_Value})
                refs << Property_Ref{{0, i}, property, {}};
        const Peer_Device device{Device_Address, max_apdu, uint32_t(segmentation)};
        const QList<QList<Property_Ref>> requests = bacnet_ip::Split_Requests(refs, device, 20);
        QList<Property_Ref> joined;
        for (const QList<Property_Ref>& request : requests) {
            QVERIFY(!request.isEmpty());
            // 4 bytes of confirmed-request header plus the encoded ReadPropertyMultiple body must
            // fit the device's max APDU.
            QVERIFY(4 + Read_Multiple_Request(request).size() <= max_apdu);
            // A device that cannot send segments must answer in one APDU, so each request is
            // limited to 30 bytes of that APDU per property.
            if (!Transmits_Segments(uint32_t(segmentation)))
                QVERIFY(request.size() * 30 <= max_apdu);
            joined << request;
        }
        // Splitting keeps every reference, once and in order.
        QCOMPARE(joined, refs);
    }

    // A request longer than the device takes is not sent; invoke ids run out per device.
    void Refused_Requests() {
        Client_Limits limits;
        // Raises the request limit so only invoke ids can stop new requests.
        limits.max_requests = 1000;
        Client client({}, limits);
        client.send = [](const Outgoing&) {};
        QList<Property_Ref> refs;
        for (uint32_t i = 0; i < 20; ++i)
            refs << Property_Ref{{0, i}, prop::Object_Name, {}};
        // Twenty references do not fit a device with a max APDU of 50 and no segments, so
        // Read_Property_Multiple refuses to send.
        QVERIFY(!client.Read_Property_Multiple({Device_Address, 50, 3}, refs, {}, 0));
        int accepted = 0;
        while (client.Read_Property({Device_Address}, {{0, 0}, prop::Object_Name, {}}, {}, 0))
            ++accepted;
        // 256 requests: one per one-byte invoke id, while none has ended.
        QCOMPARE(accepted, 256);
        // A device at another address has its own invoke ids, so it still takes a request.
        QVERIFY(client.Read_Property({{Device_Address.ip + 1, 47808}},
                                     {{0, 0}, prop::Object_Name, {}}, {}, 0));
    }
};

QTEST_GUILESS_MAIN(Test_BACnet_IP_Client)
#include "test_bacnet_ip_client.moc"
