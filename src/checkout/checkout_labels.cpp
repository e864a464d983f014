/*
 * Builds the short texts that name an object and show a Value line's reading.
 */
#include "checkout/checkout_labels.h"

#include "bacnet/bacnet_object_types.h"
#include "bacnet_ip/bacnet_device.h"

namespace checkout {

QString Object_Label(const Object_Ref& object) {
    QString type;
    // The device is named before the catalogue lookup. A type missing from the catalogue shows as
    // its number, so type 200, instance 3 reads "200 3".
    if (object.object_type == bacnet_ip::object_type::Device)
        type = QStringLiteral("device");
    else if (const auto* known = bacnet::Catalogue_Type(int(object.object_type)))
        type = QString::fromLatin1(known->standard_name);
    else
        type = QString::number(object.object_type);
    return type + u' ' + QString::number(object.instance);
}

Object_Ref Object_Of(const Check& check) {
    return {check.object_type, check.instance};
}

QString Reading_Text(const Reading& reading) {
    if (reading.set_flags.isEmpty())
        return reading.present_value;
    return reading.present_value + QStringLiteral(" (") +
           reading.set_flags.join(QStringLiteral(", ")) + u')';
}

} // namespace checkout
