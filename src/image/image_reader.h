#pragma once

#include "bacnet/bacnet_object_types.h"
#include "image/bank_layout.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lang {
class String_Table;
}

namespace image {

using Octets = std::array<uint8_t, 4>;

/// @brief The communication fields of bank 1 as the image holds them.
/// The image does not carry: the BACnet type (the update passes it apart; only the fields of
/// the chosen type are written, the others stay zero), the Ethernet block when BACnet/IP is
/// chosen (the BACnet addresses take its place), the gateway and DNS enable flags (a disabled
/// gateway reads 255.255.255.255, disabled DNS 0.0.0.0), the HART master address chosen in the
/// project (the converter always gets 1), the MS/TP baud and parity choices beyond their codes,
/// and the description-length option except through the layout of the names.
struct Image_Settings {
    Octets ip_address{};
    Octets subnet_mask{};
    Octets gateway{};
    uint16_t bacnet_port = 0;
    QString device_name; // BACnet device name, shared by both BACnet types
    uint32_t bacnet_ip_device_id = 0;
    uint8_t mstp_mac_address = 0;
    uint8_t mstp_max_master = 0;
    uint8_t mstp_max_info_frames = 0;
    uint16_t mstp_network = 0;
    uint32_t mstp_device_instance = 0;
    uint32_t mstp_baud = 0;
    uint8_t mstp_parity = 0;
    bool dhcp_cable = false;
    bool dhcp_wifi = false;
    QString host_name;
    Octets primary_dns{};
    Octets secondary_dns{};
    QString web_user;
    QString web_password;
    QString version_text;
    uint32_t hart_diagnostic = 0; // 0 off, else the diagnostic position + 1
};

/// The HART bank header (bank 2 after the BACnet object area).
struct Image_Hart_Header {
    uint32_t routing_rules_number = 0;
    uint32_t routing_rules_add = 0;
    uint32_t hart_type = 0;
    uint64_t master_address = 0;
    uint32_t retry_limit = 0;
    uint32_t slave_info_address = 0;
    std::array<uint8_t, Hart_Header_Size> bytes{}; // as read, every field included
};

/// @brief One polled HART variable or command. The image does not carry the row's mnemonic,
/// disabled rows, the request text as typed (only its bytes; an odd last digit is dropped), nor
/// the texts of Type and Operations (only their codes).
struct Image_Hart_Record {
    uint64_t device_address = 0;
    uint32_t preamble_count = 0;
    uint32_t type = 0; // 0 variable, 1 variable in burst mode, 2 command
    uint32_t number = 0;
    uint32_t timeout = 0; // milliseconds
    uint32_t position = 0;
    uint32_t operation = 0;
    std::vector<uint8_t> params;                   // the request bytes
    std::array<uint8_t, Hart_Record_Size> bytes{}; // the record as read, every field included
    size_t offset = 0;                             // where the record lies in bank 2

    bool Swap() const { return (operation & 0x5) != 0; }
    bool Conv_Int() const { return (operation & 0x2) != 0; }
    /// 1 for "x 10" ... 6 for "x 1000000", 0 for none.
    int Scale_Exponent() const;

    bool operator==(const Image_Hart_Record&) const = default;
};

/// @brief One BACnet object in image order (grouped by type in catalogue order). The image does
/// not carry rows whose type matches nothing (they only shift the write rows' object numbers),
/// the `Data_Type` text as typed, nor the characters of a name beyond its cut or its low bytes.
struct Image_Object {
    bacnet::Access_Table table = bacnet::Access_Table::Read;
    int type_index = 0;         // index in bacnet::BACnet_Object_Types()
    int object_type = 0;        // the BACnet object-type number
    uint32_t instance = 0;      // 0, 1, 2 ... within its type, in image order
    uint16_t object_number = 0; // as stored: read rows from 1, write rows after all read rows
    QString name;               // as stored, already cut to the name length
    uint16_t unit = 0;
    uint32_t position = 0;
    uint8_t bit = 0;
    uint8_t length = 0;
    bool swap = false;
    bool swap_word = false;
    std::array<uint8_t, BACnet_Record_Size> bytes{}; // the record as read
    size_t offset = 0;                               // where the record lies in bank 2
    /// How far the name lies from the end of the name before it (0 as the compile stores them).
    int64_t name_shift = 0;

    const char* Type_Name() const;
    bool operator==(const Image_Object&) const = default;
};

/// A configuration image read back from its two banks.
struct Decoded_Image {
    Image_Settings settings;
    Image_Hart_Header hart_header;
    std::vector<Image_Hart_Record> hart;
    std::vector<Image_Object> objects;
    std::array<uint32_t, Object_Type_Count> type_counts{};
    /// Names of up to 32 characters (1023 objects); nothing when no object tells.
    std::optional<bool> long_names;

    /// Bank 1 as read, every byte of it.
    std::array<uint8_t, Parameter_Block_Size> parameter_block{};
    /// The description area as read, where it lies in bank 2, and where its names end: the
    /// bytes after them are unused.
    std::vector<uint8_t> description_area;
    size_t description_offset = 0;
    size_t names_end = 1;
};

struct Image_Read {
    std::optional<Decoded_Image> image;
    QString error; // when refused: the file, the field and why
};

/// @brief Decodes a pair of bank files. Refuses a pair of the wrong size or shape, counts
/// that disagree with the records, addresses that point outside the file or elsewhere than the
/// compile puts them, a device instance no device may take, with a message of @p texts naming
/// the field. Never reads outside the two spans.
Image_Read Read_Image(std::span<const uint8_t> bank1, std::span<const uint8_t> bank2,
                      const lang::String_Table& texts);

/// Reads bank1.bin and bank2.bin of @p bin_folder and decodes them. What is not a regular file
/// (a FIFO, a device, a folder) is refused before it is opened, files too large to be banks
/// with their size and without being read.
Image_Read Read_Image_Files(const QString& bin_folder, const lang::String_Table& texts);

} // namespace image
