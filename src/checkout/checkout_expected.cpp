/*
 * Works out the device and objects a checkout expects from a project folder, and converts between
 * address text and IP addresses. Compile_Expected compiles the project into an in-memory image
 * state, reads both banks back as an image, and fills an Expected from the image settings and from
 * Expected_Of applied to each image object. Parse_Address turns "a.b.c.d[:port]" into an address,
 * and Address_Text turns an address back into that text. Object_Text gives the "type:instance"
 * form the checkout lines use.
 */
#include "checkout/checkout_expected.h"

#include "bacnet/bacnet_object_types.h"
#include "checkout/checkout_texts.h"
#include "image/compile_image.h"
#include "image/image_reader.h"
#include "lang/string_table.h"
#include "net/network.h"
#include "project/project_paths.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace checkout {

namespace {

Expected_Object Expected_Of(const image::Image_Object& object) {
    Expected_Object e;
    e.type = uint16_t(object.object_type);
    e.instance = object.instance;
    e.name = object.name;
    const auto types = bacnet::BACnet_Object_Types();
    // Units are kept only when the object's type index lies inside the type table and that type
    // carries units; an index of -1 or one past the end leaves units empty.
    if (object.type_index >= 0 && size_t(object.type_index) < types.size() &&
        types[size_t(object.type_index)].units)
        e.units = object.unit;
    e.write = object.table == bacnet::Access_Table::Write;
    return e;
}

} // namespace

std::optional<Expected> Compile_Expected(const QString& project_folder,
                                         const lang::String_Table& texts, QString& error) {
    // A missing folder would compile as an empty project.
    if (!QFileInfo(project_folder).isDir()) {
        error = texts[text::No_Folder].arg(project_folder);
        return std::nullopt;
    }
    const auto paths = project::Project_Paths::In_Folder(project_folder);
    const auto state = std::make_unique<image::Image_State>();
    error = image::Compile_Image(paths, *state, texts);
    // The image is read back only when compilation reported no error. Otherwise an empty
    // Image_Read, which has no image, leads to the failure branch below, and that branch shows the
    // compile error rather than a read error.
    const image::Image_Read read =
        error.isEmpty() ? image::Read_Image(state->Bank1_Bytes(), state->Bank2_Bytes(), texts)
                        : image::Image_Read{};
    if (!read.image) {
        error = texts[text::Does_Not_Compile].arg(error.isEmpty() ? read.error : error);
        return std::nullopt;
    }
    const image::Image_Settings& s = read.image->settings;
    Expected expected;
    // Every MS/TP image carries its baud rate; the device then takes its MS/TP instance.
    expected.device_instance = s.mstp_baud != 0 ? s.mstp_device_instance : s.bacnet_ip_device_id;
    expected.device_name = s.device_name;
    const auto& ip = s.ip_address;
    expected.address = {(uint32_t(ip[0]) << 24) | (uint32_t(ip[1]) << 16) | (uint32_t(ip[2]) << 8) |
                            ip[3],
                        s.bacnet_port != 0 ? s.bacnet_port : bacnet_ip::Default_Port};
    for (const image::Image_Object& object : read.image->objects)
        expected.objects << Expected_Of(object);
    return expected;
}

std::optional<bacnet_ip::IP_Address> Parse_Address(const QString& text, uint16_t default_port) {
    const QStringList parts = text.trimmed().split(u':');
    // More than one colon, as in an IPv6 text, is refused.
    if (parts.size() > 2)
        return std::nullopt;
    // The pattern checks only the shape, four groups of one to three digits; octet values are left
    // to Ipv4_Address below.
    static const QRegularExpression Dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    if (!Dotted.match(parts[0]).hasMatch())
        return std::nullopt;
    const std::optional<uint32_t> host = net::Network().Ipv4_Address(parts[0]);
    if (!host)
        return std::nullopt;
    uint16_t port = default_port;
    if (parts.size() == 2) {
        bool ok = false;
        const uint value = parts[1].toUInt(&ok);
        // A leading plus sign is refused, so only plain digits form a port. 0 and anything above
        // 65535 fall outside the port range.
        if (!ok || value < 1 || value > 65535 || parts[1].startsWith(u'+'))
            return std::nullopt;
        port = uint16_t(value);
    }
    return bacnet_ip::IP_Address{*host, port};
}

QString Address_Text(const bacnet_ip::IP_Address& address) {
    return QStringLiteral("%1:%2").arg(net::Ipv4_Text(address.ip)).arg(address.port);
}

QString Object_Text(uint32_t type, uint32_t instance) {
    return QStringLiteral("%1:%2").arg(type).arg(instance);
}

} // namespace checkout
