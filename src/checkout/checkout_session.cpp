/*
 * Wraps one device's conversation around the client's UDP loop: Read_Device learns the device's
 * max-APDU and segmentation, and the later Read, Write and Read_Many requests are sized by them.
 * Every answer reaches its callback from the event loop and never inside the asking call, even for
 * a request the protocol layer refuses to send. Read_Many sends its batches one at a time from a
 * shared Batch_Run and halves any batch that fails for size.
 */
#include "checkout/checkout_session.h"

#include <QTimer>

namespace checkout {

using namespace bacnet_ip;

namespace {

// The wildcard instance lets Read_Device ask before the device's own instance is known.
constexpr Object_Id Any_Device{object_type::Device, Wildcard_Instance};

/// Failures that a smaller request may avoid: the answer did not fit what either side takes.
bool Too_Big(const Answer& answer) {
    // Abort and Reject count only for the size reasons listed; Next_Batch takes any other outcome
    // as final.
    switch (answer.outcome) {
    case Outcome::Too_Long:
        return true;
    case Outcome::Abort:
        return answer.reason == abort_reason::Segmentation_Not_Supported ||
               answer.reason == abort_reason::Buffer_Overflow ||
               answer.reason == abort_reason::APDU_Too_Long;
    case Outcome::Reject:
        return answer.reason == reject::Buffer_Overflow;
    default:
        return false;
    }
}

} // namespace

Answer Refused(Outcome outcome) {
    Answer answer;
    answer.outcome = outcome;
    return answer;
}

Device_Session::Device_Session(const Timing& timing)
    : loop_(Client_Timing{timing.apdu_timeout_ms, timing.retries}) {}

QString Device_Session::Open() {
    if (loop_.Start())
        return {};
    return QStringLiteral("bind failed");
}

// A refused request is answered on the next turn of the event loop, as any other answer, so
// that no callback runs inside the call that asked.
static void Later(bacnet_ip::Udp_Client& loop, Device_Session::Answered done) {
    // Refused() defaults to Too_Long, so Next_Batch treats a refused batch as too big and halves
    // it.
    QTimer::singleShot(0, &loop, [done = std::move(done)] { done(Refused()); });
}

void Device_Session::Read_Device(Answered done) {
    const QList<Property_Ref> refs = {{Any_Device, prop::Object_Identifier, {}},
                                      {Any_Device, prop::Object_Name, {}},
                                      {Any_Device, prop::Vendor_Identifier, {}},
                                      {Any_Device, prop::Max_APDU_Length_Accepted, {}},
                                      {Any_Device, prop::Segmentation_Supported, {}}};
    // Nothing is known of the device yet: the request fits the smallest APDU.
    const Peer_Device unknown{device.address, 50, 3};
    // The answer's properties follow the order of refs, so indices 3 and 4 are max-APDU and
    // segmentation. Each is kept only when it holds exactly one value of the expected type. A
    // reported max-APDU of 20 becomes 50, and one above Max_APDU_Accepted is cut to that limit.
    auto take = [this, done](const Answer& answer) {
        if (answer.outcome == Outcome::Ok) {
            const QList<Value>& max_apdu = answer.properties[3].values;
            const QList<Value>& segmentation = answer.properties[4].values;
            if (max_apdu.size() == 1 && std::holds_alternative<uint32_t>(max_apdu[0]))
                device.max_apdu = int(
                    std::clamp<uint32_t>(std::get<uint32_t>(max_apdu[0]), 50, Max_APDU_Accepted));
            if (segmentation.size() == 1 && std::holds_alternative<Enumerated>(segmentation[0]))
                device.segmentation = std::get<Enumerated>(segmentation[0]).value;
        }
        done(answer);
    };
    // A refused request still calls take, and take leaves device unchanged because the outcome is
    // not Ok.
    if (!loop_.Protocol().Read_Property_Multiple(unknown, refs, take, loop_.Now()))
        Later(loop_, take);
}

void Device_Session::Read(const Property_Ref& ref, Answered done) {
    if (!loop_.Protocol().Read_Property(device, ref, done, loop_.Now()))
        Later(loop_, std::move(done));
}

void Device_Session::Write(const Property_Ref& ref, const Value& value,
                           std::optional<uint8_t> priority, Answered done) {
    if (!loop_.Protocol().Write_Property(device, ref, value, priority, done, loop_.Now()))
        Later(loop_, std::move(done));
}

struct Device_Session::Batch_Run {
    QList<QList<Property_Ref>> batches;
    QList<Property_Value> values;
    int total = 0; // properties asked
    Read_Done done;
    Progress progress;
};

void Device_Session::Read_Many(const QList<Property_Ref>& refs, int answer_bytes, Read_Done done,
                               Progress progress) {
    // The run is shared so that it outlives this call for as long as a pending answer callback
    // holds it.
    auto run = std::make_shared<Batch_Run>();
    run->batches = Split_Requests(refs, device, answer_bytes, loop_.Protocol().Limits());
    run->total = int(refs.size());
    run->done = std::move(done);
    run->progress = std::move(progress);
    Next_Batch(run);
}

void Device_Session::Next_Batch(const std::shared_ptr<Batch_Run>& run) {
    // With every batch done, including when refs was empty, done gets all the values and no
    // failure on the next loop turn.
    if (run->batches.isEmpty()) {
        QTimer::singleShot(0, &loop_, [run] { run->done(run->values, std::nullopt); });
        return;
    }
    auto answered = [this, run](const Answer& answer) {
        // The front batch is the one sent below, and a run has one request in flight at a time, so
        // the batch is removed only here.
        const QList<Property_Ref> batch = run->batches.takeFirst();
        if (answer.outcome == Outcome::Ok) {
            run->values << answer.properties;
            if (run->progress)
                run->progress(int(run->values.size()), run->total);
        } else if (Too_Big(answer) && batch.size() > 1) {
            // A too-big batch of 5 becomes batches of 2 and 3, placed in front in that order, so
            // the values keep the order of refs.
            const qsizetype half = batch.size() / 2;
            run->batches.prepend(batch.mid(half));
            run->batches.prepend(batch.first(half));
        } else {
            // Any other failure, or a single property that is still too big, ends the run: done
            // gets the values read so far together with the answer.
            run->done(run->values, answer);
            return;
        }
        Next_Batch(run);
    };
    if (!loop_.Protocol().Read_Property_Multiple(device, run->batches.first(), answered,
                                                 loop_.Now()))
        Later(loop_, answered);
}

} // namespace checkout
