#pragma once

#include "image/bank_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

/// @file
/// The records of both banks, field by field: where each lies, how wide it is, how it reads and
/// what it is called. The section writers, the reader, the text and JSON output and `diff` all
/// walk these tables, so they cannot disagree about a byte. No two fields of a table overlap
/// and the records of bank 2 are covered whole (checked at compile time); the bytes of bank 1
/// that no field names are its unused runs.

namespace image {

/// How a field's bytes read.
enum class Field_Kind : uint8_t {
    Number,      // unsigned, little-endian, of the field's width
    Dotted_Quad, // four bytes of an address, first octet first
    Text,        // one character per byte up to the first zero, zero padded
    Secret_Text, // a text never printed
    Float,       // a 32-bit floating-point number
    DHCP_Flags,  // bit 0 cable, bit 1 Wi-Fi: two settings of one field
    Diagnostic,  // 0 off, otherwise the diagnostic position + 1
    Bytes,       // raw bytes
};

/// What a field is to the converter and to the configurator.
enum class Field_Role : uint8_t {
    Value,    // a setting the project chooses: always shown, named by `diff`
    Reserved, // read by the converter, always written with `usual`: shown and named when not
    Fixed,    // read by the converter, always written with `usual`: shown and compared by offset
    Derived,  // follows from the other fields: checked by the reader, or compared through them
    Unused,   // nobody reads it; the compile leaves it zero: compared by offset
};

struct Bank_Field {
    size_t offset;
    size_t width;
    Field_Kind kind;
    Field_Role role;
    const char* key;    // the JSON key; the caption where there is no label
    int label = 0;      // string id of the caption, 0 when the key is the caption
    uint64_t usual = 0; // what the compile always writes into a fixed or reserved field
};

namespace fields {

using enum Field_Kind;
using enum Field_Role;

/// Bank 1, the parameter block. The settings come first, in the order they are shown; the
/// bytes no entry names are unused.
inline constexpr std::array Bank1{
    Bank_Field{bank1::IP_Address, 4, Dotted_Quad, Value, "ip_address", 1800},
    Bank_Field{bank1::Subnet_Mask, 4, Dotted_Quad, Value, "subnet_mask", 1801},
    Bank_Field{bank1::Gateway, 4, Dotted_Quad, Value, "gateway", 1802},
    Bank_Field{bank1::BACnet_Port, 2, Number, Value, "bacnet_port", 1803},
    Bank_Field{bank1::BACnet_Device_Name, bank1::BACnet_Device_Name_Width, Text, Value,
               "device_name", 1804},
    Bank_Field{bank1::BACnet_IP_Device_Identifier, 4, Number, Value, "bacnet_device_id", 1805},
    Bank_Field{bank1::MSTP_MAC_Address, 1, Number, Value, "mstp_mac_address", 1806},
    Bank_Field{bank1::MSTP_Max_Master, 1, Number, Value, "mstp_max_master", 1807},
    Bank_Field{bank1::MSTP_Max_Info_Frames, 1, Number, Value, "mstp_max_info_frames", 1808},
    Bank_Field{bank1::MSTP_Network, 2, Number, Value, "mstp_network", 1809},
    Bank_Field{bank1::MSTP_Device_Instance, 4, Number, Value, "mstp_device_instance", 1810},
    Bank_Field{bank1::MSTP_Baud, 4, Number, Value, "mstp_baud", 1811},
    Bank_Field{bank1::MSTP_Parity, 1, Number, Value, "mstp_parity", 1812},
    Bank_Field{bank1::DHCP_Flags, 2, DHCP_Flags, Value, "dhcp_cable", 1813}, // and 1814 Wi-Fi
    Bank_Field{bank1::Host_Name, bank1::Host_Name_Width, Text, Value, "host_name", 1815},
    Bank_Field{bank1::Primary_DNS, 4, Dotted_Quad, Value, "primary_dns", 1816},
    Bank_Field{bank1::Secondary_DNS, 4, Dotted_Quad, Value, "secondary_dns", 1817},
    Bank_Field{bank1::Web_Pages_User, bank1::Web_Pages_Login_Width, Text, Value, "web_user", 1818},
    Bank_Field{bank1::Web_Pages_Password, bank1::Web_Pages_Login_Width, Secret_Text, Value,
               "web_password", 1819},
    Bank_Field{bank1::Version_Text, 8, Text, Value, "version_text", 1820},
    Bank_Field{bank1::Hart_Diagnostic, 4, Diagnostic, Value, "hart_diagnostic", 1821},
    // The converter's own timings, serial line and application ports.
    Bank_Field{bank1::Timing_A, 4, Number, Fixed, "timing_a", 0, 250000},
    Bank_Field{bank1::Timing_B, 4, Number, Fixed, "timing_b", 0, 250000},
    Bank_Field{bank1::Serial_Baud, 4, Number, Fixed, "serial_baud", 0, 9600},
    Bank_Field{bank1::Port_A, 2, Number, Fixed, "port_a", 0, base::Application_Port},
    Bank_Field{bank1::Port_B, 2, Number, Fixed, "port_b", 0, base::Application_Port_Sec},
    Bank_Field{bank1::Port_C, 2, Number, Fixed, "port_c", 0, base::Application_Port_Sec},
    Bank_Field{bank1::Fixed_Eights, bank1::Fixed_Eights_Count, Bytes, Fixed, "fixed_eights", 0,
               0x0808080808080808},
    // Checked by the reader against the device addresses, the copies' fields, the objects and
    // the sum of the bytes.
    Bank_Field{bank1::Bank2_Address, 4, Number, Derived, "bank2_address"},
    Bank_Field{bank1::Hart_Bank_Address, 4, Number, Derived, "hart_bank_address"},
    Bank_Field{bank1::Web_Pages_Address, 4, Number, Derived, "web_pages_address"},
    Bank_Field{bank1::MSTP_Baud_Copy, 4, Number, Derived, "mstp_baud_copy"},
    Bank_Field{bank1::MSTP_Parity_Copy, 1, Number, Derived, "mstp_parity_copy"},
    Bank_Field{Object_Count_Offsets[0], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[1], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[2], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[3], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[4], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[5], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[6], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[7], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[8], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[9], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[10], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[11], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[12], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[13], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[14], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[15], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[16], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[17], 4, Number, Derived, "object_count"},
    Bank_Field{Object_Count_Offsets[18], 4, Number, Derived, "object_count"},
    Bank_Field{bank1::Checksum, 4, Number, Derived, "checksum"},
};
static_assert(Object_Count_Offsets.size() == 19);

/// The HART bank header (36 bytes), in the order shown; the HART master's two settings come
/// first.
namespace hart_header {
enum : size_t {
    Master_Address,
    Retry_Limit,
    Var_Number,
    First_Record,
    Routing_Rules_Number,
    Routing_Rules_Address,
    Hart_Type,
    Slave_Info_Address,
};
} // namespace hart_header
inline constexpr std::array Hart_Header{
    Bank_Field{20, 8, Number, Value, "hart_master_address", 1822},
    Bank_Field{28, 4, Number, Value, "hart_retry_limit", 1823},
    Bank_Field{0, 4, Number, Derived, "var_number"},
    Bank_Field{4, 4, Number, Derived, "hart_var_place_add"},
    Bank_Field{8, 4, Number, Reserved, "hart_routing_rules", 1829},
    Bank_Field{12, 4, Number, Reserved, "hart_routing_rules_address", 1830},
    Bank_Field{16, 4, Number, Reserved, "hart_type", 1831, 1},
    Bank_Field{32, 4, Number, Reserved, "hart_slave_info_address", 1832},
};

/// One HART record (76 bytes), in the order shown; the request bytes come after the list.
namespace hart_record {
enum : size_t {
    Device_Address,
    Preamble,
    Type,
    Number,
    Position,
    Operation,
    Timeout,
    Serial_Number,
    Limits,
    Upper_Range,
    Lower_Range,
    Upper_Transducer_Limit,
    Lower_Transducer_Limit,
    Damping,
    Minimum_Span,
    Units,
    Classification,
    Family,
    Properties,
    Status,
    Spare,
    Params_Address,
    Params_Length,
};
} // namespace hart_record
inline constexpr std::array Hart_Record{
    Bank_Field{0, 8, Number, Value, "device_address"},
    Bank_Field{8, 4, Number, Value, "preamble"},
    Bank_Field{12, 4, Number, Value, "type"},
    Bank_Field{16, 4, Number, Value, "number"},
    Bank_Field{68, 4, Number, Value, "position"},
    Bank_Field{72, 4, Number, Value, "operation"},
    Bank_Field{48, 4, Number, Value, "timeout"},
    // What the HART master learns from the device; the configurator leaves them zero.
    Bank_Field{20, 3, Number, Reserved, "serial_number"},
    Bank_Field{23, 1, Number, Reserved, "limits"},
    Bank_Field{24, 4, Float, Reserved, "upper_range"},
    Bank_Field{28, 4, Float, Reserved, "lower_range"},
    Bank_Field{32, 4, Float, Reserved, "upper_transducer_limit"},
    Bank_Field{36, 4, Float, Reserved, "lower_transducer_limit"},
    Bank_Field{40, 4, Float, Reserved, "damping"},
    Bank_Field{44, 4, Float, Reserved, "minimum_span"},
    Bank_Field{52, 1, Number, Reserved, "units"},
    Bank_Field{53, 1, Number, Reserved, "classification"},
    Bank_Field{54, 1, Number, Reserved, "family"},
    Bank_Field{55, 1, Number, Reserved, "properties"},
    Bank_Field{56, 1, Number, Reserved, "status"},
    Bank_Field{57, 3, Number, Reserved, "spare"},
    // Checked by the reader: the request bytes follow the records without gaps.
    Bank_Field{60, 4, Number, Derived, "params_add"},
    Bank_Field{64, 4, Number, Derived, "params_length"},
};

/// One BACnet object record (16 bytes).
namespace object_record {
enum : size_t { Position, Unit, Length, Flags, Name_Address, Object_Number, Bit, Reserved };
} // namespace object_record
inline constexpr std::array Object_Record{
    Bank_Field{0, 4, Number, Value, "position"}, Bank_Field{4, 2, Number, Value, "unit"},
    Bank_Field{6, 1, Number, Value, "length"},
    Bank_Field{7, 1, Number, Value, "flags"}, // shown as table, swap and swap_word
    // Shown as the name it points at; an address that moves without the name is reported
    // apart (the names follow each other from byte 1 of the description area).
    Bank_Field{8, 4, Number, Derived, "name_address"},
    Bank_Field{12, 2, Number, Derived, "object_number"}, // what objects are matched by
    Bank_Field{14, 1, Number, Value, "bit"},
    Bank_Field{15, 1, Number, Reserved, "reserved"}, // the reader refuses anything but 0
};

/// True when @p table names each byte of a @p size-byte record at most once (exactly once
/// when @p complete) and no field runs past its end.
template <size_t N>
constexpr bool Covers(const std::array<Bank_Field, N>& table, size_t size, bool complete) {
    size_t covered = 0;
    for (size_t i = 0; i < N; ++i) {
        if (table[i].width == 0 || table[i].offset + table[i].width > size)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (table[i].offset < table[j].offset + table[j].width &&
                table[j].offset < table[i].offset + table[i].width)
                return false;
        covered += table[i].width;
    }
    return !complete || covered == size;
}

static_assert(Covers(Bank1, Parameter_Block_Size, false));
static_assert(Covers(Hart_Header, Hart_Header_Size, true));
static_assert(Covers(Hart_Record, Hart_Record_Size, true));
static_assert(Covers(Object_Record, BACnet_Record_Size, true));

/// The entry of bank 1 at @p offset (where the field starts).
consteval const Bank_Field& Bank1_At(size_t offset) {
    for (const Bank_Field& field : Bank1)
        if (field.offset == offset)
            return field;
    throw "no bank 1 field starts at this offset";
}

} // namespace fields

/// Bank 1 in offset order, its unused runs included as entries of their own.
std::span<const Bank_Field> Bank1_Layout();

/// Stores @p value low byte first in the @p field of the record at @p base; the bytes of a
/// field wider than 8 bytes after the value's are zero.
inline void Put_Field(std::span<uint8_t> bytes, size_t base, const Bank_Field& field,
                      uint64_t value) {
    for (size_t i = 0; i < field.width; ++i)
        bytes[base + field.offset + i] = i < 8 ? static_cast<uint8_t>(value >> (8 * i)) : 0;
}

/// The @p field of the record at @p base, low byte first (at most 8 bytes).
inline uint64_t Get_Field(std::span<const uint8_t> bytes, size_t base, const Bank_Field& field) {
    uint64_t value = 0;
    for (size_t i = std::min<size_t>(field.width, 8); i-- > 0;)
        value = (value << 8) | bytes[base + field.offset + i];
    return value;
}

inline std::span<const uint8_t> Field_Bytes(std::span<const uint8_t> bytes, size_t base,
                                            const Bank_Field& field) {
    return bytes.subspan(base + field.offset, field.width);
}

} // namespace image
