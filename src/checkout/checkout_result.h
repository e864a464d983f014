#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

/// What a checkout found: the device that answered, one check per compared property and one
/// reading per object, and the summary. The command line prints it, the Check Device window
/// shows it, a saved checkout is its JSON, and the commissioning report reads that JSON back.
namespace checkout {

enum class Status { Pass, Fail, Value };

/// "PASS", "FAIL" or "VALUE".
QString Status_Name(Status status);
std::optional<Status> Status_From_Name(const QString& name);

/// @brief One line of the checkout. `property` is the standard's name of the property
/// ("object-identifier", "object-name", "description", "units", "present-value",
/// "status-flags", "reliability"...), or "write-test"; `object_type` is the BACnet number
/// (8 for the device). A Value line has the property "present-value", nothing expected, and
/// serves Value_Text(): the present value, a blank and the set status flags in braces
/// ("23.5 {}", "0 {fault,out-of-service}"); it is a reading, never a failure.
struct Check {
    Status status = Status::Pass;
    uint32_t object_type = 0;
    uint32_t instance = 0;
    QString property;
    QString expected;
    QString served;
    friend bool operator==(const Check&, const Check&) = default;
};

/// The device that answered, as its I-Am and Device object say.
struct Device {
    uint32_t instance = 0;
    QString address; // "a.b.c.d:port"
    QString name;
    uint32_t vendor_id = 0;
    uint32_t max_apdu = 0;
    QString segmentation; // "both", "transmit", "receive" or "none"
    friend bool operator==(const Device&, const Device&) = default;
};

struct Summary {
    int objects = 0; // objects the image expects, the device object not counted
    int checks = 0;  // Pass and Fail lines; Value lines are readings, not checks
    int failed = 0;
    QDateTime started; // UTC
    QDateTime finished;
    friend bool operator==(const Summary&, const Summary&) = default;
};

struct Result {
    Device device;
    QList<Check> checks;
    Summary summary;
    friend bool operator==(const Result&, const Result&) = default;
};

/// The present value and status flags of a Value line, and back.
QString Value_Text(const QString& present_value, const QStringList& set_flags);
struct Reading {
    QString present_value;
    QStringList set_flags; // of "in-alarm", "fault", "overridden", "out-of-service"
};
Reading Split_Value_Text(const QString& served);

/// Counts the Pass and Fail lines of @p result into its summary (objects and times stay).
void Count_Checks(Result& result);

/// `status<TAB>object-type<TAB>instance<TAB>property<TAB>expected<TAB>served`, tabs and line
/// ends inside the texts replaced by blanks so that every check stays one line.
QString Check_Line(const Check& check);
/// "N objects, M checks, F failed".
QString Summary_Line(const Summary& summary);

/// One JSON object with the keys "device", "checks" (objects with the keys "status",
/// "object-type", "instance", "property", "expected", "served") and "summary" ("objects",
/// "checks", "failed", "started", "finished"; times in ISO 8601 UTC).
QByteArray To_Json(const Result& result);
/// Reads what To_Json wrote; nullopt with the reason in @p error for anything else.
std::optional<Result> From_Json(const QByteArray& json, QString* error = nullptr);

} // namespace checkout
