/*
 * Polls the present values and status flags of a list of objects on a timer. Start parses the
 * address, opens a session and reads the device first. The timer starts only when that read
 * answers Ok, and each tick runs Round, which reads two properties per object in one batch and
 * emits Values. Any failure goes through Fail, which tears the state down on the next event-loop
 * turn and emits Failed. state_ owns the session, the timer and the object list together, so Stop
 * or a new Start discards all of them at once.
 */
#include "checkout/checkout_expected.h"
#include "checkout/checkout_run.h"
#include "checkout/checkout_session.h"
#include "checkout/checkout_texts.h"
#include "lang/string_table.h"

#include <QTimer>

namespace checkout {

using namespace bacnet_ip;

namespace {
constexpr int Answer_Bytes_Per_Value = 24;
}

/// One round at a time: a round that outlasts the interval delays the next.
struct Live_Values::State {
    Live_Values& owner;
    const lang::String_Table& texts;
    Device_Session session;
    QString address;
    QList<Object_Ref> objects;
    QTimer timer;
    bool busy = false;

    State(Live_Values& o, const lang::String_Table& t, const Timing& timing)
        : owner(o), texts(t), session(timing) {}

    void Fail(const QString& reason) {
        Live_Values& live = owner;
        // The teardown is deferred so that a receiver may delete or restart the Live_Values. The
        // pointer check drops the signal if Stop or Start has already replaced this state.
        QTimer::singleShot(0, &live, [&live, reason, state = this] {
            if (live.state_.get() == state) {
                live.state_.reset();
                Q_EMIT live.Failed(reason);
            }
        });
    }

    void Round() {
        // While a round is still waiting for its answers, a tick does nothing, so a slow device
        // stretches the interval instead of piling up reads.
        if (busy)
            return;
        busy = true;
        QList<Property_Ref> refs;
        for (const Object_Ref& o : objects) {
            const Object_Id id{uint16_t(o.object_type), o.instance};
            refs << Property_Ref{id, prop::Present_Value, {}}
                 << Property_Ref{id, prop::Status_Flags, {}};
        }
        session.Read_Many(
            refs, Answer_Bytes_Per_Value,
            [this](const QList<Property_Value>& values, const std::optional<Answer>& failure) {
                busy = false;
                if (failure)
                    return Fail(Failure_Text(*failure, address, texts));
                Q_EMIT owner.Values(Readings(values));
            });
    }

    QList<Live_Value> Readings(const QList<Property_Value>& values) const {
        QList<Live_Value> readings;
        for (qsizetype i = 0; i < objects.size(); ++i) {
            // Round asks for the present value and then the status flags of each object, so the
            // answers for object i sit at indices 2i and 2i+1.
            const Property_Value& present = values[2 * i];
            const Property_Value& flags = values[2 * i + 1];
            Live_Value reading;
            reading.object = objects[i];
            reading.read = !present.error && !present.values.isEmpty();
            // A present value that came back as an error leaves the text empty, and read is false,
            // so the model shows its no-answer text instead.
            reading.present_value = present.error ? QString() : Value_Display(present.values);
            reading.set_flags = Set_Flags(flags.values);
            readings << reading;
        }
        return readings;
    }
};

Live_Values::Live_Values(const lang::String_Table& texts, QObject* parent)
    : QObject(parent), texts_(texts) {}

Live_Values::~Live_Values() = default;

void Live_Values::Start(const QString& address, const QList<Object_Ref>& objects, int interval_ms,
                        const Timing& timing) {
    Stop();
    state_ = std::make_unique<State>(*this, texts_, timing);
    State& s = *state_;
    const std::optional<IP_Address> to = Parse_Address(address, Default_Port);
    if (!to)
        return s.Fail(texts_[text::Bad_Address].arg(address));
    s.address = Address_Text(*to);
    s.session.device.address = *to;
    s.objects = objects;
    const QString refused = s.session.Open();
    if (!refused.isEmpty())
        return s.Fail(texts_[text::No_Port].arg(refused));
    s.timer.setInterval(std::max(interval_ms, 1));
    connect(&s.timer, &QTimer::timeout, this, [&s] { s.Round(); });
    s.session.Read_Device([&s](const Answer& answer) {
        if (answer.outcome != Outcome::Ok)
            return s.Fail(Failure_Text(answer, s.address, s.texts));
        s.timer.start();
        s.Round();
    });
}

void Live_Values::Stop() {
    state_.reset();
}

} // namespace checkout
