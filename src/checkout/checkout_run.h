#pragma once

#include "checkout/checkout_result.h"

#include <QObject>

#include <memory>

namespace lang {
class String_Table;
}

/// The checkout over the network: discovery, the point-by-point comparison of a project with
/// the converter that serves it, and the live values of its objects. Each job is a QObject
/// driven by the event loop that reports by signals, so neither the window nor the command
/// line ever waits inside it.
namespace checkout {

struct Object_Ref {
    uint32_t object_type = 0;
    uint32_t instance = 0;
    friend bool operator==(const Object_Ref&, const Object_Ref&) = default;
};

/// The timing of the requests: the standard's defaults; tests shorten them.
struct Timing {
    int apdu_timeout_ms = 3000;
    int retries = 3;
};

struct Options {
    Timing timing;
    bool write_test = false; // moves real outputs: never by default
};

/// What the project says about the device to check, read from its compiled image (compiled in
/// memory; bin is untouched).
struct Project_Target {
    QString address;       // "a.b.c.d:port" as the image gives it
    int objects = 0;       // objects the converter must serve, the device object not counted
    int write_objects = 0; // the objects a write test moves
    QString error; // why the project gives no target (does not compile...); empty if it does
};
Project_Target Read_Project_Target(const QString& project_folder, const lang::String_Table& texts);

/// Compares what the device at an address serves with what the project's image says.
class Checkout_Run : public QObject {
    Q_OBJECT
public:
    explicit Checkout_Run(const lang::String_Table& texts, QObject* parent = nullptr);
    ~Checkout_Run() override;

    /// @p address is "a.b.c.d" or "a.b.c.d:port"; the port defaults to the image's.
    void Start(const QString& project_folder, const QString& address, const Options& options);
    /// Ends the run at once: neither Finished nor Failed follows.
    void Stop();

Q_SIGNALS:
    void Progress(int done, int total);
    void Finished(const checkout::Result& result);
    /// The run could not be made (the project does not compile, the address is wrong, the
    /// device does not answer...): the reason to show.
    void Failed(const QString& reason);

private:
    struct State;
    void Fail_Later(const QString& reason);

    const lang::String_Table& texts_;
    std::unique_ptr<State> state_;
    int starts_ = 0; // a failure told later is dropped when the run was stopped or restarted
};

/// The present value and status flags of one object as last read.
struct Live_Value {
    Object_Ref object;
    QString present_value;
    QStringList set_flags; // of "in-alarm", "fault", "overridden", "out-of-service"
    bool read = false;     // false: the last read of this object failed
};

/// Reads the present value and status flags of a list of objects again and again (with
/// ReadPropertyMultiple, as few requests as the device's max-APDU allows) until stopped.
class Live_Values : public QObject {
    Q_OBJECT
public:
    explicit Live_Values(const lang::String_Table& texts, QObject* parent = nullptr);
    ~Live_Values() override;

    void Start(const QString& address, const QList<Object_Ref>& objects, int interval_ms = 1000,
               const Timing& timing = {});
    void Stop();

Q_SIGNALS:
    /// One round: every object of the list, in its order.
    void Values(const QList<checkout::Live_Value>& values);
    void Failed(const QString& reason);

private:
    struct State;

    const lang::String_Table& texts_;
    std::unique_ptr<State> state_;
};

/// Who-Is to the local broadcast address or to one target; each device that answers within
/// the wait is read for its object-name.
class Discovery : public QObject {
    Q_OBJECT
public:
    explicit Discovery(const lang::String_Table& texts, QObject* parent = nullptr);
    ~Discovery() override;

    /// @p target empty: the local broadcast; else "a.b.c.d" or "a.b.c.d:port".
    void Start(const QString& target, int wait_ms, const Timing& timing = {});
    void Stop();

Q_SIGNALS:
    /// Every device that answered, sorted by instance (empty when none did).
    void Finished(const QList<checkout::Device>& devices);
    void Failed(const QString& reason);

private:
    struct State;

    const lang::String_Table& texts_;
    std::unique_ptr<State> state_;
};

} // namespace checkout
