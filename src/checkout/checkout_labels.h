#pragma once

#include "checkout/checkout_result.h"
#include "checkout/checkout_run.h"

#include <QString>

/// How the window and the report name what a checkout found.
namespace checkout {

/// The object as the standard names it, "analog-input 3", "device 77" (the type's number for
/// a type the converter does not serve).
QString Object_Label(const Object_Ref& object);
/// The object a check is about.
Object_Ref Object_Of(const Check& check);

/// The present value of a Value line, then its set status flags in brackets when there are any:
/// "23.5", "0 (fault, out-of-service)".
QString Reading_Text(const Reading& reading);

} // namespace checkout
