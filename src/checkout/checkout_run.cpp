/*
 * Runs a checkout: it compares what a BACnet/IP device serves with what the project's compiled
 * image expects, and can also test writing to each write-table object. Start compiles the
 * expectation, parses the address and opens a session. From then on, each step starts from the
 * callback of the one before: Device_Read, the object list (read whole or entry by entry),
 * Compare_Objects, Read_Properties, Compare_Properties, the write-test loop, then Finish. All run
 * state lives in State, which state_ owns. Outcomes reach listeners through deferred signals that
 * first check the state is still current.
 */
#include "checkout/checkout_run.h"

#include "checkout/checkout_expected.h"
#include "checkout/checkout_session.h"
#include "checkout/checkout_texts.h"
#include "lang/string_table.h"

#include <QHash>
#include <QSet>
#include <QTimer>

#include <cmath>

namespace checkout {

using namespace bacnet_ip;

namespace {

constexpr int Answer_Bytes_Per_Property = 48; // a name of 32 characters and its tags
constexpr int Max_Object_List = 65535;        // more entries than any converter serves
// 16 is the lowest BACnet command priority, so the test write gives way to any other commander.
constexpr uint8_t Test_Priority = 16;

uint32_t Key(uint32_t type, uint32_t instance) {
    // The type goes in the upper bits and the instance in the low 22 bits, the layout of a BACnet
    // object identifier: type 0, instance 3 gives 3, and type 1, instance 3 gives 0x400003.
    return (type << 22) | (instance & 0x3FFFFF);
}

/// A value to write in the write test: small and whole, so that any length and conversion of
/// the data area keeps it, and unlike @p now so that reading it back proves the write.
std::optional<Value> Test_Value(const Value& now) {
    // Each kind of value switches between two values, so the test value always differs from the
    // current one. A float of 1.0 gets 2.0 and any other float gets 1.0; an Enumerated of 1 gets
    // 0, otherwise 1; a string "test" gets "TEST". Any other kind of value gets nullopt, and
    // Write_Test then records a failing write-test line.
    if (const auto* v = std::get_if<float>(&now))
        return Value(*v == 1.0f ? 2.0f : 1.0f);
    if (const auto* v = std::get_if<double>(&now))
        return Value(*v == 1.0 ? 2.0 : 1.0);
    if (const auto* v = std::get_if<uint32_t>(&now))
        return Value(uint32_t(*v == 1 ? 2 : 1));
    if (const auto* v = std::get_if<int32_t>(&now))
        return Value(int32_t(*v == 1 ? 2 : 1));
    if (const auto* v = std::get_if<Enumerated>(&now))
        return Value(Enumerated{v->value == 1 ? 0u : 1u});
    if (const auto* v = std::get_if<bool>(&now))
        return Value(!*v);
    if (const auto* v = std::get_if<QString>(&now))
        return Value(*v == QLatin1String("test") ? QStringLiteral("TEST") : QStringLiteral("test"));
    return std::nullopt;
}

Check Make_Check(bool pass, uint32_t type, uint32_t instance, const char* property,
                 const QString& expected, const QString& served) {
    return {pass ? Status::Pass : Status::Fail,
            type,
            instance,
            QLatin1String(property),
            expected,
            served};
}

QString Served_Text(const Property_Value& value) {
    // When the device answered a property with an error, the error is shown in place of a value.
    return value.error ? Error_Text(*value.error) : Value_Display(value.values);
}

} // namespace

// Reads only what the image expects and does not touch the network: the address the image gives,
// and how many objects and write-table objects a checkout would cover.
Project_Target Read_Project_Target(const QString& project_folder, const lang::String_Table& texts) {
    Project_Target target;
    QString error;
    const std::optional<Expected> expected = Compile_Expected(project_folder, texts, error);
    if (!expected) {
        target.error = error;
        return target;
    }
    target.address = Address_Text(expected->address);
    target.objects = int(expected->objects.size());
    target.write_objects = int(std::count_if(expected->objects.begin(), expected->objects.end(),
                                             [](const Expected_Object& o) { return o.write; }));
    return target;
}

/// The run's steps, each started by the answer to the one before: device, object list,
/// properties of the objects, write test.
struct Checkout_Run::State {
    Checkout_Run& run;
    const lang::String_Table& texts;
    Options options;
    Expected expected;
    Device_Session session;
    QString address;
    Result result;
    QList<Check> readings;            // the Value and write-test lines, after the checks
    QList<int> found;                 // expected objects the device serves, by index
    QList<Check> identifier_checks;   // one per expected object
    QList<Check> unexpected;          // objects served beyond the image
    QHash<int, Value> present_values; // as read, for the write test
    int step = 0;                     // progress: objects done
    int total = 0;

    State(Checkout_Run& r, const lang::String_Table& t, const Options& o, Expected e)
        : run(r), texts(t), options(o), expected(std::move(e)), session(o.timing) {}

    void Fail(const QString& reason);
    void Fail(const Answer& answer) { Fail(Failure_Text(answer, address, texts)); }
    void Finish();
    void Device_Read(const Answer& answer);
    void Read_Object_List();
    void Read_Object_List_By_Index();
    void Compare_Objects(const QList<Value>& list);
    void Read_Properties();
    void Compare_Properties(const QList<Property_Value>& answered);
    void Write_Test(int next);
    void Write_Test_Read_Back(int object, const Value& test);
    void Relinquish(int object, const Check& check);
    void Advance(int by);
};

void Checkout_Run::State::Fail(const QString& reason) {
    Checkout_Run& r = run;
    // Told on the next turn of the event loop: the receiver may delete the run.
    QTimer::singleShot(0, &r, [&r, reason, state = this] {
        // Comparing the state pointer makes sure a Stop or a new Start in between silences this
        // failure.
        if (r.state_.get() == state) {
            r.state_.reset();
            Q_EMIT r.Failed(reason);
        }
    });
}

void Checkout_Run::State::Finish() {
    // The Value and write-test lines go after all the checks, and the counts are then taken over
    // the full list.
    result.checks << readings;
    result.summary.finished = QDateTime::currentDateTimeUtc();
    Count_Checks(result);
    Checkout_Run& r = run;
    // result is copied into the lambda because state_ is reset before Finished is emitted, which
    // destroys this State.
    QTimer::singleShot(0, &r, [&r, result = result, state = this] {
        if (r.state_.get() == state) {
            r.state_.reset();
            Q_EMIT r.Finished(result);
        }
    });
}

void Checkout_Run::State::Advance(int by) {
    step += by;
    // The reported step is capped at total, so listeners never see more work done than was
    // planned.
    Q_EMIT run.Progress(std::min(step, total), total);
}

void Checkout_Run::State::Device_Read(const Answer& answer) {
    if (answer.outcome != Outcome::Ok)
        return Fail(answer);
    const QList<Property_Value>& p = answer.properties;
    // These indices assume the device answer lists the identifier, the name and the vendor
    // identifier, in that order.
    const Object_Id id = p[0].ref.object;
    Device& device = result.device;
    device.instance = id.instance;
    device.address = address;
    // A name answered as one string is used as it is. An error, or an answer of any other shape,
    // is shown through Served_Text instead.
    device.name = p[1].values.size() == 1 && std::holds_alternative<QString>(p[1].values[0])
                      ? std::get<QString>(p[1].values[0])
                      : Served_Text(p[1]);
    if (p[2].values.size() == 1 && std::holds_alternative<uint32_t>(p[2].values[0]))
        device.vendor_id = std::get<uint32_t>(p[2].values[0]);
    device.max_apdu = uint32_t(session.device.max_apdu);
    device.segmentation = Segmentation_Name(session.device.segmentation);
    const uint32_t instance = expected.device_instance;
    // The device checks are filed under the expected instance even when a different device
    // answered, so each line says which device was wanted.
    result.checks << Make_Check(id.instance == instance, object_type::Device, instance,
                                "object-identifier", QString::number(instance),
                                QString::number(id.instance));
    result.checks << Make_Check(device.name == expected.device_name && !p[1].error,
                                object_type::Device, instance, "object-name", expected.device_name,
                                device.name);
    Read_Object_List();
}

void Checkout_Run::State::Read_Object_List() {
    // A device that cannot send segmented answers is asked entry by entry from the start. A device
    // that can is first asked for the whole list.
    if (!Transmits_Segments(session.device.segmentation))
        return Read_Object_List_By_Index();
    session.Read({{object_type::Device, result.device.instance}, prop::Object_List, {}},
                 [this](const Answer& answer) {
                     if (answer.outcome == Outcome::Ok && !answer.properties[0].error)
                         return Compare_Objects(answer.properties[0].values);
                     Read_Object_List_By_Index(); // too long for the device to send whole
                 });
}

void Checkout_Run::State::Read_Object_List_By_Index() {
    const Object_Id device{object_type::Device, result.device.instance};
    // Index 0 of a BACnet array holds its length; entries 1 up to that count are then read in
    // batches.
    session.Read({device, prop::Object_List, 0u}, [this, device](const Answer& answer) {
        if (answer.outcome != Outcome::Ok)
            return Fail(answer);
        const QList<Value>& count = answer.properties[0].values;
        if (answer.properties[0].error || count.size() != 1 ||
            !std::holds_alternative<uint32_t>(count[0]) ||
            std::get<uint32_t>(count[0]) > Max_Object_List)
            return Fail(texts[text::No_Object_List].arg(address));
        QList<Property_Ref> refs;
        for (uint32_t i = 1; i <= std::get<uint32_t>(count[0]); ++i)
            refs << Property_Ref{device, prop::Object_List, i};
        session.Read_Many(
            refs, 8,
            [this](const QList<Property_Value>& entries, const std::optional<Answer>& failure) {
                if (failure)
                    return Fail(*failure);
                QList<Value> list;
                for (const Property_Value& value : entries)
                    list << value.values;
                Compare_Objects(list);
            });
    });
}

void Checkout_Run::State::Compare_Objects(const QList<Value>& list) {
    QSet<uint32_t> served;
    QList<Object_Id> order;
    for (const Value& value : list) {
        const auto* id = std::get_if<Object_Id>(&value);
        if (!id)
            return Fail(texts[text::No_Object_List].arg(address));
        // The device itself and duplicate entries are skipped. order keeps each served object at
        // its first appearance.
        if (id->type == object_type::Device || served.contains(Key(id->type, id->instance)))
            continue;
        served.insert(Key(id->type, id->instance));
        order << *id;
    }
    QSet<uint32_t> wanted;
    for (int i = 0; i < expected.objects.size(); ++i) {
        const Expected_Object& o = expected.objects[i];
        const bool served_too = served.contains(Key(o.type, o.instance));
        wanted.insert(Key(o.type, o.instance));
        const QString text = Object_Text(o.type, o.instance);
        // An expected object the device does not serve fails with an empty served text, and its
        // properties are not read.
        identifier_checks << Make_Check(served_too, o.type, o.instance, "object-identifier", text,
                                        served_too ? text : QString());
        if (served_too)
            found << i;
    }
    for (const Object_Id& id : order)
        if (!wanted.contains(Key(id.type, id.instance)))
            unexpected << Make_Check(false, id.type, id.instance, "object-identifier", {},
                                     Object_Text(id.type, id.instance));
    Read_Properties();
}

void Checkout_Run::State::Read_Properties() {
    QList<Property_Ref> refs;
    for (int i : found) {
        const Expected_Object& o = expected.objects[i];
        const Object_Id id{o.type, o.instance};
        // For each found object the reads are: name, units only when the type has them, present
        // value, then status flags. Compare_Properties walks the answers in this same order and
        // count, so the two must change together.
        refs << Property_Ref{id, prop::Object_Name, {}};
        if (o.units)
            refs << Property_Ref{id, prop::Units, {}};
        refs << Property_Ref{id, prop::Present_Value, {}}
             << Property_Ref{id, prop::Status_Flags, {}};
    }
    const int objects = int(found.size());
    session.Read_Many(
        refs, Answer_Bytes_Per_Property,
        [this](const QList<Property_Value>& answered, const std::optional<Answer>& failure) {
            if (failure)
                return Fail(*failure);
            Compare_Properties(answered);
        },
        [this, objects, properties = int(refs.size())](int done, int) {
            // Converts answered properties into finished objects. With 10 objects and 40
            // properties, 20 answers give 5, and Advance adds the difference from the last report.
            // With no properties, as when nothing was found, the result is 0.
            const int now = properties ? done * objects / properties : 0;
            Advance(now - step);
        });
}

void Checkout_Run::State::Compare_Properties(const QList<Property_Value>& answered) {
    // Each expected object's checks together, in the image's order; then what is served
    // beyond the image.
    int at = 0;
    // found holds expected indices in rising order, so the single cursor next_found tells whether
    // object i was served without searching.
    for (qsizetype i = 0, next_found = 0; i < expected.objects.size(); ++i) {
        // Every expected object gets its identifier check; an unserved one gets nothing more.
        result.checks << identifier_checks[i];
        if (next_found >= found.size() || found[next_found] != i)
            continue;
        ++next_found;
        const Expected_Object& o = expected.objects[i];
        const Property_Value& name = answered[at++];
        const QString served_name =
            name.values.size() == 1 && std::holds_alternative<QString>(name.values[0])
                ? std::get<QString>(name.values[0])
                : Served_Text(name);
        result.checks << Make_Check(served_name == o.name && !name.error, o.type, o.instance,
                                    "object-name", o.name, served_name);
        if (o.units) {
            const Property_Value& units = answered[at++];
            // Units are compared as text: the expected enumeration number in decimal against the
            // served value as Value_Display shows it.
            const QString expected_units = QString::number(*o.units);
            const QString served_units = Served_Text(units);
            result.checks << Make_Check(served_units == expected_units, o.type, o.instance, "units",
                                        expected_units, served_units);
        }
        const Property_Value& present = answered[at++];
        const Property_Value& flags = answered[at++];
        // The present value is kept for the write test only when it is a single value. An object
        // without one fails its write test because it has no value to start from.
        if (present.values.size() == 1)
            present_values.insert(int(i), present.values[0]);
        readings << Check{Status::Value,
                          o.type,
                          o.instance,
                          QStringLiteral("present-value"),
                          {},
                          Value_Text(Served_Text(present), Set_Flags(flags.values))};
    }
    result.checks << unexpected;
    Write_Test(0);
}

void Checkout_Run::State::Write_Test(int next) {
    if (!options.write_test)
        return Finish();
    // Skips found objects outside the write table, and write-table objects with no stored present
    // value; each of the latter gets a failing write-test line.
    while (next < found.size() &&
           (!expected.objects[found[next]].write || !present_values.contains(found[next]))) {
        const Expected_Object& o = expected.objects[found[next]];
        if (o.write) // served, but with no present value to start from
            readings << Make_Check(false, o.type, o.instance, "write-test", {}, {});
        ++next;
    }
    if (next >= found.size())
        return Finish();
    const int object = found[next];
    const Expected_Object& o = expected.objects[object];
    const std::optional<Value> test = Test_Value(present_values[object]);
    // A present value of a kind Test_Value cannot vary fails the write test, showing the value
    // found, and the loop moves on to the next object.
    if (!test) {
        readings << Make_Check(false, o.type, o.instance, "write-test", {},
                               Value_Display({present_values[object]}));
        return Write_Test(next + 1);
    }
    // The next step starts only after this answer arrives, so only one object is under test at a
    // time.
    session.Write({{o.type, o.instance}, prop::Present_Value, {}}, *test, Test_Priority,
                  [this, object, next, test = *test](const Answer& answer) {
                      const Expected_Object& e = expected.objects[object];
                      if (answer.outcome != Outcome::Ok) {
                          readings << Make_Check(false, e.type, e.instance, "write-test",
                                                 Value_Display({test}),
                                                 answer.outcome == Outcome::Error
                                                     ? Error_Text(answer.error)
                                                     : Failure_Text(answer, address, texts));
                          Advance(1);
                          // A refused write leaves nothing to undo, so no relinquish is sent.
                          return Write_Test(next + 1);
                      }
                      Write_Test_Read_Back(object, test);
                  });
}

void Checkout_Run::State::Write_Test_Read_Back(int object, const Value& test) {
    const Expected_Object& o = expected.objects[object];
    session.Read({{o.type, o.instance}, prop::Present_Value, {}}, [this, object,
                                                                   test](const Answer& answer) {
        const Expected_Object& e = expected.objects[object];
        const QString wrote = Value_Display({test});
        const QString served = answer.outcome == Outcome::Ok ? Served_Text(answer.properties[0])
                                                             : Failure_Text(answer, address, texts);
        const bool pass =
            answer.outcome == Outcome::Ok && answer.properties[0].values == QList<Value>{test};
        Relinquish(object, Make_Check(pass, e.type, e.instance, "write-test", wrote, served));
    });
}

void Checkout_Run::State::Relinquish(int object, const Check& check) {
    const Expected_Object& o = expected.objects[object];
    const Property_Ref ref{{o.type, o.instance}, prop::Present_Value, {}};
    // Relinquished where the object keeps a priority array; a plain writable object takes
    // back the value it had.
    session.Write(ref, Null{}, Test_Priority, [this, object, check, ref](const Answer& answer) {
        auto next = [this, object, check] {
            readings << check;
            Advance(1);
            // The object's position in found is looked up again because this callback carries the
            // expected index, not next.
            Write_Test(int(found.indexOf(object)) + 1);
        };
        if (answer.outcome == Outcome::Ok)
            return next();
        // If the Null write is refused, the stored present value is written back instead. That
        // answer is ignored, and the run goes on either way.
        session.Write(ref, present_values[object], Test_Priority,
                      [next](const Answer&) { next(); });
    });
}

Checkout_Run::Checkout_Run(const lang::String_Table& texts, QObject* parent)
    : QObject(parent), texts_(texts) {}

Checkout_Run::~Checkout_Run() = default;

void Checkout_Run::Start(const QString& project_folder, const QString& address,
                         const Options& options) {
    Stop();
    QString error;
    std::optional<Expected> expected = Compile_Expected(project_folder, texts_, error);
    if (!expected) {
        // Failures that happen before the state exists are deferred too, so Failed never reaches a
        // listener from inside Start.
        Fail_Later(error);
        return;
    }
    // The image's port becomes the default for an address typed without one.
    const std::optional<IP_Address> to = Parse_Address(address, expected->address.port);
    if (!to) {
        Fail_Later(texts_[text::Bad_Address].arg(address));
        return;
    }
    state_ = std::make_unique<State>(*this, texts_, options, std::move(*expected));
    State& s = *state_;
    s.address = Address_Text(*to);
    s.session.device.address = *to;
    s.result.summary.objects = int(s.expected.objects.size());
    s.result.summary.started = QDateTime::currentDateTimeUtc();
    // Progress counts one step per expected object, plus one per write-table object when the write
    // test runs.
    s.total = int(s.expected.objects.size());
    if (options.write_test)
        s.total += int(std::count_if(s.expected.objects.begin(), s.expected.objects.end(),
                                     [](const Expected_Object& o) { return o.write; }));
    const QString refused = s.session.Open();
    if (!refused.isEmpty())
        return s.Fail(texts_[text::No_Port].arg(refused));
    s.session.Read_Device([&s](const Answer& answer) { s.Device_Read(answer); });
}

void Checkout_Run::Fail_Later(const QString& reason) {
    // starts_ is captured so that a Stop or a new Start after this call, either of which
    // increments it, silences this failure.
    QTimer::singleShot(0, this, [this, reason, start = starts_] {
        if (start == starts_)
            Q_EMIT Failed(reason);
    });
}

void Checkout_Run::Stop() {
    // Incrementing starts_ cancels any Fail_Later still queued; resetting state_ destroys the
    // session and the run state.
    ++starts_;
    state_.reset();
}

} // namespace checkout
