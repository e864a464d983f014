#pragma once

#include "checkout/checkout_result.h"

#include <QTimeZone>

/// A small checkout as the command line and the window get it: the device, two analog inputs
/// (the first with a wrong unit, the second in fault with a name that needs escaping in
/// HTML), an output the device does not serve and one whose write test passed.
inline checkout::Result Sample_Checkout() {
    using checkout::Status;
    checkout::Result result;
    result.device = {77,
                     QStringLiteral("127.0.0.1:47809"),
                     QStringLiteral("Demo Plant"),
                     999,
                     1476,
                     QStringLiteral("both")};
    result.checks = {
        {Status::Pass, 8, 77, "object-name", "Demo Plant", "Demo Plant"},
        {Status::Pass, 0, 1, "object-identifier", "analog-input 1", "analog-input 1"},
        {Status::Pass, 0, 1, "object-name", "TT-101 PV", "TT-101 PV"},
        {Status::Fail, 0, 1, "units", "62", "64"},
        {Status::Value, 0, 1, "present-value", "", checkout::Value_Text("21.5", {})},
        {Status::Pass, 0, 2, "object-identifier", "analog-input 2", "analog-input 2"},
        {Status::Pass, 0, 2, "object-name", "PT-201 <PV>", "PT-201 <PV>"},
        {Status::Pass, 0, 2, "units", "55", "55"},
        {Status::Value, 0, 2, "present-value", "",
         checkout::Value_Text("1.25", {"fault", "out-of-service"})},
        {Status::Fail, 1, 1, "object-identifier", "analog-output 1", ""},
        {Status::Pass, 1, 2, "object-identifier", "analog-output 2", "analog-output 2"},
        {Status::Pass, 1, 2, "write-test", "7", "7"},
    };
    result.summary.objects = 4;
    result.summary.started = QDateTime(QDate(2026, 12, 13), QTime(17, 0, 1), QTimeZone::utc());
    result.summary.finished = result.summary.started.addSecs(2);
    checkout::Count_Checks(result);
    return result;
}
