/*
 * Checks and decodes a compiled image, made of bank 1 (the parameter block) and bank 2 (BACnet
 * object records, a description area of names, then a HART header, records and request bytes),
 * into a Decoded_Image. Decoder runs its steps in a fixed order, and each step relies on the ones
 * before it: the bank 1 size and settings come first, because the object-type counts read there
 * decide how many object records Read_Objects walks. Every check that fails throws a Refusal
 * carrying the message, which ends the decode at the first fault. Read_Image turns that into an
 * empty result with the message. Read_Image_Files first reads both files from a folder under size
 * limits.
 */
#include "image/image_reader.h"

#include "bacnet/ede_full_layout.h"
#include "image/bank_fields.h"
#include "image/compile_image.h"
#include "lang/string_table.h"
#include "project/project_paths.h"
#include "project/xml_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>

namespace image {

namespace {

constexpr int Str_Refused = 1880;        // %1 file, %2 field, %3 reason
constexpr int Str_File_Size = 1881;      // %1 actual, %2 expected
constexpr int Str_File_Too_Short = 1882; // %1 actual, %2 least
constexpr int Str_Holds_Expected = 1883; // %1 held, %2 expected
constexpr int Str_Records_Do_Not_Fit = 1884;
constexpr int Str_Length_Disagrees = 1885; // %1 bytes the list takes, %2 bytes the file holds
constexpr int Str_Too_Many_Objects = 1886; // %1 counted, %2 capacity
constexpr int Str_Object_Beyond_Counts = 1887;
constexpr int Str_Outside_Area = 1888;
constexpr int Str_Name_Unterminated = 1889;
constexpr int Str_Unknown_Bits = 1890;
constexpr int Str_No_Object_Number = 1891;
constexpr int Str_Copy_Differs = 1892; // %1 copy, %2 field
constexpr int Str_Cannot_Read = 1893;  // %1 reason
constexpr int Str_Area_Start = 1894;
constexpr int Str_Fill_Not_Zero = 1895;
constexpr int Str_Write_Before_Read = 1896;
constexpr int Str_Two_Areas = 1897;
constexpr int Str_Not_A_File = 1575;
constexpr int Str_Not_An_Instance = 1576; // %1 held, %2 the highest instance

using fields::Bank1_At;

// Takes four bytes in file order, for example an IP address. There is no bounds check: the only
// callers read bank 1 fields after Check_Bank1 has fixed its size.
Octets Four(std::span<const uint8_t> bytes, size_t offset) {
    return {bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]};
}

// A zero-padded fixed-width text field: its bytes up to the first zero, one character each.
QString Text(std::span<const uint8_t> bytes, size_t offset, size_t width) {
    // Each byte becomes the character with the same code. A field without a zero takes all @p
    // width bytes: width 4 holding 'A','B',0,'C' gives "AB".
    QString text;
    for (size_t i = 0; i < width && bytes[offset + i] != 0; ++i)
        text += QChar(char16_t(bytes[offset + i]));
    return text;
}

// Lower-case hexadecimal with no padding, so 255 gives "0xff".
QString Hex(uint64_t value) {
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

// Thrown inside the decoder only, to leave at the first refusal with its message.
struct Refusal {
    QString message;
};

// Keeps only views of the two banks, so the caller's bytes must outlive Run. image_ and next_name_
// build up during Run, so each decode needs a fresh Decoder.
class Decoder {
public:
    Decoder(std::span<const uint8_t> bank1, std::span<const uint8_t> bank2,
            const lang::String_Table& texts)
        : bank1_(bank1), bank2_(bank2), texts_(texts) {}

    // Read_Settings fills type_counts, which Read_Objects needs. Check_Bank2_Size must precede
    // Read_Hart, which takes bank 2 from BACnet_Area_Size on. The result is a copy of image_.
    Decoded_Image Run() {
        Check_Bank1();
        Read_Settings();
        Check_Bank2_Size();
        Read_Hart();
        Read_Objects();
        return image_;
    }

private:
    // Never returns: the throw leaves Run at once, and Read_Image catches it.
    [[noreturn]] void Refuse(const char* file, const QString& field, const QString& reason) const {
        throw Refusal{texts_.Text(Str_Refused).arg(QLatin1String(file), field, reason)};
    }

    // Prints both values in hexadecimal so that addresses and bit masks read naturally.
    [[noreturn]] void Refuse_Value(const char* file, const QString& field, uint64_t held,
                                   uint64_t expected) const {
        Refuse(file, field, texts_.Text(Str_Holds_Expected).arg(Hex(held), Hex(expected)));
    }

    // Reads the field from bank 1 at base 0 and keeps its low 32 bits before comparing.
    void Expect_U32(const Bank_Field& field, const char* name, uint32_t expected) const {
        const auto held = static_cast<uint32_t>(Get_Field(bank1_, 0, field));
        if (held != expected)
            Refuse_Value(project::Bank1_File_Name, QLatin1String(name), held, expected);
    }

    void Check_Bank1() const {
        // The size is checked first because every later read indexes bank 1 at fixed field
        // offsets. The device addresses must equal the fixed constants, so a bank laid out for
        // other addresses is refused.
        if (bank1_.size() != Parameter_Block_Size)
            Refuse(project::Bank1_File_Name, QStringLiteral("size"),
                   texts_.Text(Str_File_Size).arg(bank1_.size()).arg(Parameter_Block_Size));
        Expect_U32(Bank1_At(bank1::Checksum), "checksum", Parameter_Block_Checksum(bank1_));
        Expect_U32(Bank1_At(bank1::Bank2_Address), "bank 2 address", Bank2_Device_Address);
        Expect_U32(Bank1_At(bank1::Hart_Bank_Address), "HART bank address",
                   Hart_Bank_Device_Address);
        Expect_U32(Bank1_At(bank1::Web_Pages_Address), "web pages address",
                   Web_Pages_Device_Address);
        Expect_Copy(Bank1_At(bank1::MSTP_Baud_Copy), Bank1_At(bank1::MSTP_Baud), "MS/TP baud rate");
        Expect_Copy(Bank1_At(bank1::MSTP_Parity_Copy), Bank1_At(bank1::MSTP_Parity),
                    "MS/TP parity");
        Expect_Instance(Bank1_At(bank1::BACnet_IP_Device_Identifier));
        Expect_Instance(Bank1_At(bank1::MSTP_Device_Instance));
    }

    // The field is stored twice. The message shows the copy first and the main value second.
    void Expect_Copy(const Bank_Field& copy, const Bank_Field& field, const char* name) const {
        const uint64_t copied = Get_Field(bank1_, 0, copy);
        const uint64_t value = Get_Field(bank1_, 0, field);
        if (copied != value)
            Refuse(project::Bank1_File_Name, QLatin1String(name),
                   texts_.Text(Str_Copy_Differs).arg(Hex(copied), Hex(value)));
    }

    // The converter serves its device object under this instance; the highest number is the
    // wildcard that addresses every device, which no device may take.
    void Expect_Instance(const Bank_Field& field) const {
        const uint64_t held = Get_Field(bank1_, 0, field);
        // Values up to Max_Device_Instance pass. The message names the field by its label text,
        // not by a fixed key.
        if (held > uint64_t(bacnet::Max_Device_Instance))
            Refuse(project::Bank1_File_Name, texts_.Text(field.label),
                   texts_.Text(Str_Not_An_Instance).arg(held).arg(bacnet::Max_Device_Instance));
    }

    // Keeps the low 32 bits. Callers narrow further where the setting is smaller, for example the
    // port to 16 bits.
    uint32_t Value(const Bank_Field& field) const {
        return static_cast<uint32_t>(Get_Field(bank1_, 0, field));
    }

    QString Bank1_Text(const Bank_Field& field) const {
        return Text(bank1_, field.offset, field.width);
    }

    Octets Bank1_Octets(const Bank_Field& field) const { return Four(bank1_, field.offset); }

    void Read_Settings() {
        // Bank 1 holds exactly Parameter_Block_Size bytes here, because Check_Bank1 refused any
        // other size.
        std::copy(bank1_.begin(), bank1_.end(), image_.parameter_block.begin());
        Image_Settings& s = image_.settings;
        s.ip_address = Bank1_Octets(Bank1_At(bank1::IP_Address));
        s.subnet_mask = Bank1_Octets(Bank1_At(bank1::Subnet_Mask));
        s.gateway = Bank1_Octets(Bank1_At(bank1::Gateway));
        s.bacnet_port = static_cast<uint16_t>(Value(Bank1_At(bank1::BACnet_Port)));
        s.device_name = Bank1_Text(Bank1_At(bank1::BACnet_Device_Name));
        s.mstp_mac_address = static_cast<uint8_t>(Value(Bank1_At(bank1::MSTP_MAC_Address)));
        s.mstp_max_master = static_cast<uint8_t>(Value(Bank1_At(bank1::MSTP_Max_Master)));
        s.mstp_max_info_frames = static_cast<uint8_t>(Value(Bank1_At(bank1::MSTP_Max_Info_Frames)));
        s.mstp_network = static_cast<uint16_t>(Value(Bank1_At(bank1::MSTP_Network)));
        s.mstp_device_instance = Value(Bank1_At(bank1::MSTP_Device_Instance));
        s.bacnet_ip_device_id = Value(Bank1_At(bank1::BACnet_IP_Device_Identifier));
        s.hart_diagnostic = Value(Bank1_At(bank1::Hart_Diagnostic));
        s.mstp_baud = Value(Bank1_At(bank1::MSTP_Baud));
        s.mstp_parity = static_cast<uint8_t>(Value(Bank1_At(bank1::MSTP_Parity)));
        const uint32_t dhcp = Value(Bank1_At(bank1::DHCP_Flags));
        // Bit 0 is the cable interface and bit 1 is WiFi, so 3 turns both on. Other bits are
        // ignored.
        s.dhcp_cable = (dhcp & 1) != 0;
        s.dhcp_wifi = (dhcp & 2) != 0;
        s.host_name = Bank1_Text(Bank1_At(bank1::Host_Name));
        s.secondary_dns = Bank1_Octets(Bank1_At(bank1::Secondary_DNS));
        s.primary_dns = Bank1_Octets(Bank1_At(bank1::Primary_DNS));
        s.version_text = Bank1_Text(Bank1_At(bank1::Version_Text));
        s.web_user = Bank1_Text(Bank1_At(bank1::Web_Pages_User));
        s.web_password = Bank1_Text(Bank1_At(bank1::Web_Pages_Password));
        // Each type's count is the bank 1 field whose offset equals that type's entry in
        // Object_Count_Offsets. A type with no such field keeps its default count.
        for (const Bank_Field& field : fields::Bank1)
            for (size_t type = 0; type < Object_Type_Count; ++type)
                if (field.offset == Object_Count_Offsets[type])
                    image_.type_counts[type] = Value(field);
    }

    void Check_Bank2_Size() const {
        // Read_Hart reads the HART header directly after the BACnet area, so bank 2 must reach at
        // least that far. Bank2_Room bounds it from above.
        const size_t least = BACnet_Area_Size + Hart_Header_Size;
        if (bank2_.size() < least)
            Refuse(project::Bank2_File_Name, QStringLiteral("size"),
                   texts_.Text(Str_File_Too_Short).arg(bank2_.size()).arg(least));
        if (bank2_.size() > Bank2_Room)
            Refuse(project::Bank2_File_Name, QStringLiteral("size"),
                   texts_.Text(Str_File_Size).arg(bank2_.size()).arg(Bank2_Room));
    }

    void Read_Hart() {
        namespace h = fields::hart_header;
        namespace r = fields::hart_record;
        // The HART part begins where the BACnet area ends. Offsets below are relative to it unless
        // they are device addresses.
        const auto hart = bank2_.subspan(BACnet_Area_Size);
        const auto header = [&](size_t field) {
            return Get_Field(hart, 0, fields::Hart_Header[field]);
        };
        const auto count = static_cast<uint32_t>(header(h::Var_Number));
        const auto first = static_cast<uint32_t>(header(h::First_Record));
        Image_Hart_Header& hh = image_.hart_header;
        std::copy_n(hart.begin(), Hart_Header_Size, hh.bytes.begin());
        hh.routing_rules_number = static_cast<uint32_t>(header(h::Routing_Rules_Number));
        hh.routing_rules_add = static_cast<uint32_t>(header(h::Routing_Rules_Address));
        hh.hart_type = static_cast<uint32_t>(header(h::Hart_Type));
        hh.master_address = header(h::Master_Address);
        hh.retry_limit = static_cast<uint32_t>(header(h::Retry_Limit));
        hh.slave_info_address = static_cast<uint32_t>(header(h::Slave_Info_Address));

        const size_t room = hart.size() - Hart_Header_Size;
        // Comparing against room divided by the record size cannot overflow, while count times the
        // size could. If a record took 24 bytes, 100 bytes of room would allow 4 records.
        if (count > room / Hart_Record_Size)
            Refuse(project::Bank2_File_Name, QStringLiteral("var_number"),
                   texts_.Text(Str_Records_Do_Not_Fit).arg(count));
        // The records follow the header directly, so the first one sits at the HART bank's device
        // address plus the header size. With no records the field must be 0.
        const uint32_t expected_first = count ? Hart_Bank_Device_Address + Hart_Header_Size : 0;
        if (first != expected_first)
            Refuse_Value(project::Bank2_File_Name, QStringLiteral("hart_var_place_add"), first,
                         expected_first);

        // Request bytes follow the records in record order, without gaps, up to the file's end.
        size_t params_offset = Hart_Header_Size + Hart_Record_Size * count;
        for (uint32_t i = 0; i < count; ++i) {
            const size_t base = Hart_Header_Size + Hart_Record_Size * i;
            const auto field = [&](size_t f) {
                return Get_Field(hart, base, fields::Hart_Record[f]);
            };
            const QString name = QStringLiteral("HART record %1 ").arg(i + 1);
            const auto params_add = static_cast<uint32_t>(field(r::Params_Address));
            const auto params_length = static_cast<uint32_t>(field(r::Params_Length));
            // Each record's request bytes must start exactly where the previous record's ended.
            // The first starts right after the last record.
            const uint32_t expected_add =
                Hart_Bank_Device_Address + static_cast<uint32_t>(params_offset);
            if (params_add != expected_add)
                Refuse_Value(project::Bank2_File_Name,
                             name + QLatin1String(fields::Hart_Record[r::Params_Address].key),
                             params_add, expected_add);
            // Subtracting on the size side keeps the test free of overflow. params_offset never
            // passes hart.size() here, because the records fit and each earlier length was checked
            // the same way.
            if (params_length > hart.size() - params_offset)
                Refuse(project::Bank2_File_Name,
                       name + QLatin1String(fields::Hart_Record[r::Params_Length].key),
                       texts_.Text(Str_Outside_Area).arg(params_length));
            Image_Hart_Record place;
            place.device_address = field(r::Device_Address);
            place.preamble_count = static_cast<uint32_t>(field(r::Preamble));
            place.type = static_cast<uint32_t>(field(r::Type));
            place.number = static_cast<uint32_t>(field(r::Number));
            place.timeout = static_cast<uint32_t>(field(r::Timeout));
            place.position = static_cast<uint32_t>(field(r::Position));
            place.operation = static_cast<uint32_t>(field(r::Operation));
            // The raw record bytes are kept as well as the decoded fields.
            std::copy_n(hart.begin() + qsizetype(base), Hart_Record_Size, place.bytes.begin());
            // The offset is counted from the start of bank 2, not of the HART part.
            place.offset = BACnet_Area_Size + base;
            const auto params = hart.subspan(params_offset, params_length);
            place.params.assign(params.begin(), params.end());
            params_offset += params_length;
            image_.hart.push_back(std::move(place));
        }
        // Every byte must belong to some record's request. The message states both lengths
        // relative to all of bank 2.
        if (params_offset != hart.size())
            Refuse(project::Bank2_File_Name, QStringLiteral("size"),
                   texts_.Text(Str_Length_Disagrees)
                       .arg(BACnet_Area_Size + params_offset)
                       .arg(bank2_.size()));
    }

    // The description area's device address follows from the names: the first record points
    // at the area (empty name) or one byte into it (the first name).
    void Find_Name_Length(uint32_t total) {
        // With no objects there is nothing to place. long_names stays unset, and Read_Objects
        // falls back to short names.
        if (total == 0)
            return;
        // Reads the name address of the first object record, which lies at base 0 of bank 2.
        const auto first_name = static_cast<uint32_t>(
            Get_Field(bank2_, 0, fields::Object_Record[fields::object_record::Name_Address]));
        // The area starts after however many records each name length writes, so the address tells
        // the layouts apart. Should both match, the short-name result of the second pass stands.
        for (bool long_names : {true, false}) {
            const uint32_t area = Area_Address(long_names);
            if (first_name == area || first_name == area + 1)
                image_.long_names = long_names;
        }
        // Tests whether either layout matched at all, not which one did.
        if (!image_.long_names)
            Refuse(project::Bank2_File_Name, QStringLiteral("BACnet object 1 name address"),
                   texts_.Text(Str_Outside_Area).arg(Hex(first_name)));
    }

    // The description area begins right after the records written for the given name length.
    static uint32_t Area_Address(bool long_names) {
        return Bank2_Device_Address +
               static_cast<uint32_t>(BACnet_Record_Size * BACnet_Records_Written(long_names));
    }

    void Read_Objects() {
        // Summed in 64 bits, so many large 32-bit counts cannot wrap.
        uint64_t total = 0;
        for (uint32_t count : image_.type_counts)
            total += count;
        // With names of 16 characters the image holds the most records.
        if (total > BACnet_Records_Written(false))
            Refuse(project::Bank1_File_Name, QStringLiteral("object-type counts"),
                   texts_.Text(Str_Too_Many_Objects).arg(total).arg(BACnet_Records_Written(false)));
        // The first check used the largest capacity, the short-name one. Once the layout is known,
        // the count is checked again against that layout's slots.
        Find_Name_Length(static_cast<uint32_t>(total));
        const bool long_names = image_.long_names.value_or(false);
        const size_t slots = BACnet_Records_Written(long_names);
        if (total > slots)
            Refuse(project::Bank1_File_Name, QStringLiteral("object-type counts"),
                   texts_.Text(Str_Too_Many_Objects).arg(total).arg(slots));
        // The description area follows the record slots and lies inside the BACnet area, whose
        // size Check_Bank2_Size guaranteed.
        const size_t area_offset = BACnet_Record_Size * slots;
        const auto area = bank2_.subspan(area_offset, Description_Area_Size);
        // Byte 0 is the terminator shared by every empty name.
        if (area[0] != 0)
            Refuse(project::Bank2_File_Name, QStringLiteral("description area"),
                   texts_.Text(Str_Area_Start));
        image_.description_area.assign(area.begin(), area.end());
        image_.description_offset = area_offset;

        // Slots fill in type order. Instances are numbered from 0 again within each type.
        size_t slot = 0;
        for (size_t type = 0; type < Object_Type_Count; ++type) {
            // Within a type, read-table objects come first. A read object after a write object is
            // refused.
            bool seen_write = false;
            for (uint32_t instance = 0; instance < image_.type_counts[type]; ++instance) {
                Image_Object object = Read_Object(slot++, area, long_names);
                object.type_index = static_cast<int>(type);
                object.object_type = bacnet::BACnet_Object_Types()[type].object_type;
                object.instance = instance;
                const bool is_write = object.table == bacnet::Access_Table::Write;
                if (seen_write && !is_write)
                    Refuse(project::Bank2_File_Name, Object_Field(slot - 1, "flags"),
                           texts_.Text(Str_Write_Before_Read));
                seen_write = seen_write || is_write;
                image_.objects.push_back(std::move(object));
            }
        }
        // Unused slots between the last counted object and the area must be all zero. The message
        // names the first unused object.
        Check_Zero(slot * BACnet_Record_Size, area_offset, Str_Object_Beyond_Counts,
                   QStringLiteral("BACnet object %1").arg(slot + 1));
        // Everything from the end of the description area to the end of the BACnet area must be
        // zero.
        Check_Zero(area_offset + Description_Area_Size, BACnet_Area_Size, Str_Fill_Not_Zero,
                   QStringLiteral("zero fill"));
    }

    // Needs from ≤ to. It reports the device address of the first non-zero byte: from 0x100 with
    // the third byte set gives Bank2_Device_Address + 0x102.
    void Check_Zero(size_t from, size_t to, int reason, const QString& field) const {
        const auto bytes = bank2_.subspan(from, to - from);
        const auto held = std::find_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b; });
        if (held != bytes.end())
            Refuse(project::Bank2_File_Name, field,
                   texts_.Text(reason).arg(
                       Hex(Bank2_Device_Address + from + size_t(held - bytes.begin()))));
    }

    // Slots are numbered from 1 in messages, while the code counts from 0.
    static QString Object_Field(size_t slot, const char* field) {
        return QStringLiteral("BACnet object %1 %2").arg(slot + 1).arg(QLatin1String(field));
    }

    Image_Object Read_Object(size_t slot, std::span<const uint8_t> area, bool long_names) {
        namespace o = fields::object_record;
        const size_t base = slot * BACnet_Record_Size;
        const auto field = [&](size_t f) {
            return Get_Field(bank2_, base, fields::Object_Record[f]);
        };
        Image_Object object;
        // Keeps the raw record bytes and the record's offset within bank 2.
        std::copy_n(bank2_.begin() + qsizetype(base), BACnet_Record_Size, object.bytes.begin());
        object.offset = base;
        object.position = static_cast<uint32_t>(field(o::Position));
        object.unit = static_cast<uint16_t>(field(o::Unit));
        object.length = static_cast<uint8_t>(field(o::Length));
        const auto flags = static_cast<uint32_t>(field(o::Flags));
        // Only the write-table, swap and swap-word bits may be set. Any other bit is refused with
        // the whole flags value.
        if ((flags & ~uint32_t{Flag_Write_Table | Flag_Swap | Flag_Swap_Word}) != 0)
            Refuse(project::Bank2_File_Name, Object_Field(slot, "flags"),
                   texts_.Text(Str_Unknown_Bits).arg(Hex(flags)));
        if (field(o::Reserved) != 0)
            Refuse(project::Bank2_File_Name, Object_Field(slot, "reserved"),
                   texts_.Text(Str_Unknown_Bits).arg(Hex(field(o::Reserved))));
        object.table =
            (flags & Flag_Write_Table) ? bacnet::Access_Table::Write : bacnet::Access_Table::Read;
        object.swap = (flags & Flag_Swap) != 0;
        object.swap_word = (flags & Flag_Swap_Word) != 0;
        object.object_number = static_cast<uint16_t>(field(o::Object_Number));
        // Object number 0 is refused, which makes every decoded object carry a number.
        if (object.object_number == 0)
            Refuse(project::Bank2_File_Name, Object_Field(slot, "object number"),
                   texts_.Text(Str_No_Object_Number));
        object.bit = static_cast<uint8_t>(field(o::Bit));
        const auto address = static_cast<uint32_t>(field(o::Name_Address));
        // Name checks that the address lies inside the area, so Place_Name may subtract the area
        // address without wrapping.
        object.name = Name(address, slot, area, long_names);
        Place_Name(object, address, long_names);
        return object;
    }

    // The compile stores the names one after the other from byte 1 of the area, an empty name
    // at byte 0. How far a name lies from there is kept, so that `diff` sees an address that
    // moved without changing the name; the bytes after the last name are unused.
    void Place_Name(Image_Object& object, uint32_t address, bool long_names) {
        // start is the name's offset from the area's first byte.
        const uint32_t start = address - Area_Address(long_names);
        const auto length = static_cast<uint32_t>(object.name.size());
        // An empty name is expected at 0, a non-empty one at next_name_. If "Pump" sits at 1, its
        // shift is 0 and next_name_ becomes 6. "Fan" at 6 then has shift 0, while "Fan" at 8 has
        // shift 2.
        const uint32_t expected = length == 0 ? 0 : next_name_;
        object.name_shift = int64_t(start) - int64_t(expected);
        if (length != 0)
            next_name_ = start + length + 1;
        // Counts the terminating zero. An empty name at 0 ends at 1.
        image_.names_end = std::max<size_t>(image_.names_end, start + length + 1);
    }

    QString Name(uint32_t address, size_t slot, std::span<const uint8_t> area,
                 bool long_names) const {
        const uint32_t area_address = Area_Address(long_names);
        // Subtracting only after the lower test keeps the offset from wrapping.
        if (address < area_address || address - area_address >= area.size()) {
            // An address inside the other layout's area gets its own message, since records and
            // names then disagree on the name length.
            const bool other = address >= Area_Address(!long_names) &&
                               address - Area_Address(!long_names) < area.size();
            Refuse(project::Bank2_File_Name, Object_Field(slot, "name address"),
                   texts_.Text(other ? Str_Two_Areas : Str_Outside_Area).arg(Hex(address)));
        }
        const size_t start = address - area_address;
        const size_t limit = BACnet_Name_Limit(long_names);
        // The name and its terminating zero lie within the area and the name length.
        const auto room = area.subspan(start, std::min(limit + 1, area.size() - start));
        const auto end = std::find(room.begin(), room.end(), uint8_t{0});
        if (end != room.end())
            return QString::fromLatin1(reinterpret_cast<const char*>(room.data()),
                                       end - room.begin());
        Refuse(project::Bank2_File_Name, Object_Field(slot, "name"),
               texts_.Text(Str_Name_Unterminated).arg(limit));
    }

    std::span<const uint8_t> bank1_;
    std::span<const uint8_t> bank2_;
    const lang::String_Table& texts_;
    Decoded_Image image_;
    uint32_t next_name_ = 1; // where the next name starts when the names follow each other
};

// The path is shown with the platform's separators.
QString Bank_Refusal(const QString& path, const QString& field, const QString& reason,
                     const lang::String_Table& texts) {
    return texts.Text(Str_Refused).arg(QDir::toNativeSeparators(path), field, reason);
}

// What is not a regular file is refused before it is opened (opening a FIFO waits for a
// writer); a file larger than @p limit is refused with its size, unread.
bool Read_Bank(const QString& path, qint64 limit, QByteArray& bytes, QString& error,
               const lang::String_Table& texts) {
    const QFileInfo info(path);
    // A missing file passes this test and then fails to open, with the system's reason.
    if (info.exists() && !info.isFile()) {
        error = Bank_Refusal(path, QStringLiteral("file"), texts.Text(Str_Not_A_File), texts);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !project::Read_At_Most(file, limit, bytes)) {
        error = Bank_Refusal(path, QStringLiteral("file"),
                             texts.Text(Str_Cannot_Read).arg(file.errorString()), texts);
        return false;
    }
    // This message names the file by its name alone. It reports the larger of the file's size and
    // the bytes read.
    if (bytes.size() > limit) {
        error = texts.Text(Str_Refused)
                    .arg(info.fileName(), QStringLiteral("size"),
                         texts.Text(Str_File_Size)
                             .arg(std::max(file.size(), qint64(bytes.size())))
                             .arg(limit));
        return false;
    }
    return true;
}

// Views the array's bytes without copying them, so it is valid only while the QByteArray lives.
std::span<const uint8_t> Span(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

} // namespace

int Image_Hart_Record::Scale_Exponent() const {
    // Bits 3 to 8 of operation. The exponent is the position of the lowest set bit plus 1, so
    // operation 0x40 gives scaling 8 and exponent 4, and scaling 0b1010 gives 2.
    const uint32_t scaling = (operation >> 3) & 0x3F;
    return scaling == 0 ? 0 : std::countr_zero(scaling) + 1;
}

const char* Image_Object::Type_Name() const {
    const auto types = bacnet::BACnet_Object_Types();
    // An index outside the type table gives an empty name.
    return type_index >= 0 && size_t(type_index) < types.size() ? types[size_t(type_index)].name
                                                                : "";
}

Image_Read Read_Image(std::span<const uint8_t> bank1, std::span<const uint8_t> bank2,
                      const lang::String_Table& texts) {
    // Only Refusal is caught. Any other exception passes to the caller.
    try {
        return {Decoder(bank1, bank2, texts).Run(), {}};
    } catch (const Refusal& refusal) {
        return {std::nullopt, refusal.message};
    }
}

Image_Read Read_Image_Files(const QString& bin_folder, const lang::String_Table& texts) {
    const QDir folder(bin_folder);
    QByteArray bank1;
    QByteArray bank2;
    QString error;
    // One byte past a bank's largest size is enough to refuse it.
    if (!Read_Bank(folder.filePath(QLatin1String(project::Bank1_File_Name)), Parameter_Block_Size,
                   bank1, error, texts) ||
        !Read_Bank(folder.filePath(QLatin1String(project::Bank2_File_Name)), Bank2_Room, bank2,
                   error, texts))
        return {std::nullopt, error};
    return Read_Image(Span(bank1), Span(bank2), texts);
}

} // namespace image
