#pragma once

#include "bacnet_ip/bacnet_client.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lang {
class String_Table;
}

/// How the checkout shows what a device served, and why a request failed.
namespace checkout {

/// The string table's texts of the checkout jobs.
namespace text {
enum : int {
    Bad_Address = 2300,
    No_Port = 2301,
    No_Answer = 2302,
    Error_Answer = 2303,
    Rejected = 2304,
    Aborted = 2305,
    Malformed = 2306,
    Mismatch = 2307,
    Too_Long = 2308,
    Request_Too_Long = 2309,
    Does_Not_Compile = 2310,
    No_Device = 2311,
    No_Object_List = 2312,
    No_Folder = 2313,
};
}

/// A present value as text: a number, a text, "null"; several values joined by ",".
QString Value_Display(const QList<bacnet_ip::Value>& values);
/// The set status flags, in their order ("in-alarm", "fault", "overridden", "out-of-service").
QStringList Set_Flags(const QList<bacnet_ip::Value>& values);
/// "both", "transmit", "receive" or "none".
QString Segmentation_Name(uint32_t segmentation);
/// What a served column shows for a property the device answered with an error: "error 2:32".
QString Error_Text(const bacnet_ip::Error& error);
/// Why a request to the device at @p address failed, for the user.
QString Failure_Text(const bacnet_ip::Answer& answer, const QString& address,
                     const lang::String_Table& texts);

} // namespace checkout
