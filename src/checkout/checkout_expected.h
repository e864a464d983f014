#pragma once

#include "bacnet_ip/bacnet_client.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace lang {
class String_Table;
}

/// What the project's image says the converter serves, and the addresses the jobs take.
namespace checkout {

struct Expected_Object {
    uint16_t type = 0;
    uint32_t instance = 0;
    QString name;
    std::optional<uint16_t> units; // types with units only
    bool write = false;            // a write-table object: the write test moves it
};

struct Expected {
    uint32_t device_instance = 0;
    QString device_name;
    bacnet_ip::IP_Address address; // as the image gives it
    QList<Expected_Object> objects;
};

/// Compiles the project in memory (bin untouched) and reads the image back; the reason to
/// show in @p error when the folder is missing or the project does not compile.
std::optional<Expected> Compile_Expected(const QString& project_folder,
                                         const lang::String_Table& texts, QString& error);

/// "a.b.c.d" or "a.b.c.d:port" (port 1 to 65535); the port defaults to @p default_port.
std::optional<bacnet_ip::IP_Address> Parse_Address(const QString& text, uint16_t default_port);
QString Address_Text(const bacnet_ip::IP_Address& address);

/// "0:3": an object identifier as the lines show it.
QString Object_Text(uint32_t type, uint32_t instance);

} // namespace checkout
