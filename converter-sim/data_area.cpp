/*
 * Models the simulated converter's byte-addressed data area, both the HART side that fills it and
 * the BACnet side that reads and writes it. Plant_Feed is built once from the image's HART rows
 * and the plant. It records the rows the plant can serve and the bytes nobody writes; Write then
 * puts each served row's wave value at its position. Object_Place says where an object's bytes
 * lie, and Read_Value, Write_Value and Reliability all check its Byte_Count first. An object whose
 * length or position does not fit therefore reads zeros, refuses writes and reports configuration
 * error. The silent bytes from Plant_Feed drive Reliability's communication-failure check.
 */
#include "data_area.h"

#include "bacnet/bacnet_object_types.h"
#include "hart/hart_variables.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace sim {

namespace {

using bacnet_ip::Value;
using bacnet_ip::Write_Result;

// Width of one fed HART variable row. Plant_Feed marks this many bytes per variable row, and
// Put_Big_Endian writes this many.
constexpr int Row_Bytes = base::HART_Value_Bytes;

using namespace bacnet_ip::object_type;

// The engineering range of a device variable, by its unit code.
std::pair<double, double> Engineering_Range(const Plant_Variable& variable) {
    // Unit codes not listed fall back to a range of 0 to 100.
    switch (variable.unit) {
    case 32: // degC
        return {0, 150};
    case 7: // bar
        return {0, 16};
    case 12: // kPa
        return {0, 1600};
    case 19: // m3/h
        return {0, 100};
    case 39: // mA
        return {4, 20};
    default:
        return {0, 100};
    }
}

// Byte i goes to position + i. Normally the shifts count down from the most significant byte;
// reversed counts up, so the least significant byte comes first. With 4-byte rows, 0x11223344 is
// written as 11 22 33 44, or 44 33 22 11 when reversed. Bytes that would fall past the end of the
// area are dropped, so a row at the very end is cut short.
void Put_Big_Endian(uint32_t bits, bool reversed, uint32_t position, Data_Area& area) {
    for (int i = 0; i < Row_Bytes && position + uint32_t(i) < uint32_t(Data_Area_Size); ++i) {
        const int shift = reversed ? 8 * i : 8 * (Row_Bytes - 1 - i);
        area[position + uint32_t(i)] = uint8_t(bits >> shift);
    }
}

// Index in the data area of the byte of significance @p i (0 most significant).
uint32_t Byte_At(const Object_Place& p, int i) {
    const int words = p.length / 2;
    int source = i;
    if (i < 2 * words) {
        int word = i / 2;
        int half = i % 2;
        if (p.swap_word)
            word = words - 1 - word;
        if (p.swap)
            half = 1 - half;
        source = 2 * word + half;
    }
    return p.position + uint32_t(source);
}

// The bytes are gathered most significant first; the swapping is all done inside Byte_At. A Length
// of up to 8 fits in the 64-bit result.
uint64_t Read_Bits(const Object_Place& p, const Data_Area& area) {
    uint64_t bits = 0;
    for (int i = 0; i < p.length; ++i)
        bits = (bits << 8) | area[Byte_At(p, i)];
    return bits;
}

void Write_Bits(const Object_Place& p, uint64_t bits, Data_Area& area) {
    // This mirrors Read_Bits: the least significant byte is stored at the last significance index
    // and the value is shifted down as the loop goes.
    for (int i = p.length - 1; i >= 0; --i) {
        area[Byte_At(p, i)] = uint8_t(bits);
        bits >>= 8;
    }
}

// The value is moved to the top of 64 bits and then shifted back arithmetically. Example: length 2
// with bits 0xFFFE gives shift 48, and the result is -2.
int64_t Sign_Extend(uint64_t bits, int length) {
    const int shift = 64 - 8 * length;
    return int64_t(bits << shift) >> shift;
}

bool Kind_Of_Type(int type, bacnet_ip::Value_Kind kind) {
    return bacnet_ip::Value_Kind_Of(uint16_t(type)) == kind;
}

bool Is_Analog(int type) {
    return type == Analog_Input || type == Analog_Output || type == Analog_Value ||
           type == Large_Analog_Value;
}

bool Is_Binary(int type) {
    // Types missing from the catalogue count as neither binary nor multi-state.
    const bacnet::BACnet_Object_Type* known = bacnet::Catalogue_Type(type);
    return known && known->binary;
}

bool Is_Multi_State(int type) {
    const bacnet::BACnet_Object_Type* known = bacnet::Catalogue_Type(type);
    return known && known->multi_state;
}

bool Is_Single_Byte(int type) {
    return Is_Multi_State(type) || type == Life_Safety_Point || type == Life_Safety_Zone ||
           type == Access_Door;
}

// Lengths the value model reads for the type; other lengths are a configuration error.
bool Length_Fits(int type, int length) {
    // Binary and single-byte types accept any Length, because they only ever touch one byte.
    if (Is_Binary(type) || Is_Single_Byte(type))
        return true;
    if (Is_Analog(type))
        return length == 1 || length == 2 || length == 4 || length == 8;
    switch (type) {
    case Integer_Value:
    case Positive_Integer_Value:
    case Accumulator:
        return length == 1 || length == 2 || length == 4;
    case Date_Time_Value:
        return length == 8;
    case Character_String_Value:
    case Octet_String_Value:
        return length >= 1;
    default:
        return false;
    }
}

// Callers use this only for analog types, and Length_Fits leaves 8 as the only other Length, so
// the default case reads a double.
double Read_Number(const Object_Place& p, const Data_Area& area) {
    const uint64_t bits = Read_Bits(p, area);
    switch (p.length) {
    case 1:
        return double(bits);
    case 2:
        return double(Sign_Extend(bits, 2));
    case 4:
        return double(std::bit_cast<float>(uint32_t(bits)));
    default:
        return std::bit_cast<double>(bits);
    }
}

Write_Result Write_Number(const Object_Place& p, double v, Data_Area& area) {
    // Non-finite values have no integer encoding, so they are refused for Lengths 1 and 2. Lengths
    // 4 and 8 store them as they are.
    if (!std::isfinite(v) && p.length < 4)
        return Write_Result::Out_Of_Range;
    uint64_t bits = 0;
    switch (p.length) {
    case 1:
    case 2: {
        // The value is rounded before the range check. For Length 1, 255.4 is stored as 255 and
        // 255.6 is refused. For Length 2, -3 is stored as 0xFFFD.
        const double rounded = std::round(v);
        const double low = p.length == 1 ? 0 : -32768;
        const double high = p.length == 1 ? 255 : 32767;
        if (rounded < low || rounded > high)
            return Write_Result::Out_Of_Range;
        bits = uint64_t(int64_t(rounded)) & (p.length == 1 ? 0xFF : 0xFFFF);
        break;
    }
    case 4:
        bits = std::bit_cast<uint32_t>(float(v));
        break;
    default:
        bits = std::bit_cast<uint64_t>(v);
        break;
    }
    Write_Bits(p, bits, area);
    return Write_Result::Accepted;
}

Write_Result Write_Integer(const Object_Place& p, int64_t v, bool is_signed, Data_Area& area) {
    const int bits = 8 * p.length;
    // The range follows from Length. Length 2 allows -32768..32767 when signed and 0..65535 when
    // unsigned. Negative values pass through uint64_t as two's complement, and Write_Bits keeps
    // only the low Length bytes.
    const int64_t low = is_signed ? -(int64_t(1) << (bits - 1)) : 0;
    const int64_t high = is_signed ? (int64_t(1) << (bits - 1)) - 1 : (int64_t(1) << bits) - 1;
    if (v < low || v > high)
        return Write_Result::Out_Of_Range;
    Write_Bits(p, uint64_t(v), area);
    return Write_Result::Accepted;
}

} // namespace

Plant_Feed::Plant_Feed(const std::vector<image::Image_Hart_Record>& rows,
                       const QList<Plant_Device>& plant) {
    // fed gathers every byte that at least one served row writes.
    std::bitset<Data_Area_Size> fed;
    for (const image::Image_Hart_Record& record : rows) {
        const Plant_Variable* variable = nullptr;
        // Only rows whose type is not 2 search the plant. The first matching variable of the first
        // device with that long address wins, and later duplicates are ignored.
        if (record.type != 2)
            for (const Plant_Device& device : plant)
                if (device.long_address == record.device_address)
                    for (const Plant_Variable& v : device.variables)
                        if (v.code == record.number && !variable)
                            variable = &v;
        // A command's answer length is not known: it marks its Position only.
        const uint32_t span = record.type == hart::Command_Type.code ? 1 : Row_Bytes;
        for (uint32_t b = record.position;
             b < record.position + span && b < uint32_t(Data_Area_Size); ++b)
            (variable ? fed : silent_).set(b);
        if (variable)
            rows_.push_back({record.device_address, *variable, record.position, record.Swap(),
                             record.Conv_Int(), record.Scale_Exponent()});
    }
    // A byte stays silent only if no served row writes it, so the order of the rows does not
    // change the result.
    silent_ &= ~fed; // a byte some device writes is alive
}

double Plant_Feed::Process_Value(quint64 device, const Plant_Variable& variable, double seconds) {
    const auto [low, high] = Engineering_Range(variable);
    // The seed is fixed for a device and code, so a variable always follows the same wave. The
    // period is 20 to 59 seconds and the phase is 0 to 6.27 radians. Because the amplitude is 0.4,
    // the value stays between 10% and 90% of the range: for bar (0 to 16) it runs from 1.6 to
    // 14.4.
    const size_t seed = qHash(device) ^ (size_t(variable.code) * 2654435761u);
    const double period = 20.0 + double(seed % 40);  // seconds
    const double phase = double(seed % 628) / 100.0; // radians
    const double wave = std::sin(2.0 * M_PI * seconds / period + phase);
    return low + (high - low) * (0.5 + 0.4 * wave);
}

void Plant_Feed::Write(double seconds, Data_Area& area) const {
    for (const Row& row : rows_) {
        const double value = Process_Value(row.device, row.variable, seconds);
        uint32_t bits = 0;
        // With Conv Int, the value is multiplied by 10 to the row's exponent, rounded and clamped
        // to int32. For example, 5.5 with exponent 1 is stored as 55.
        if (row.conv_int) {
            const double scaled = std::round(value * std::pow(10.0, row.exponent));
            const double clamped = std::clamp(scaled, double(std::numeric_limits<int32_t>::min()),
                                              double(std::numeric_limits<int32_t>::max()));
            bits = uint32_t(int32_t(clamped));
        } else {
            bits = std::bit_cast<uint32_t>(float(value));
        }
        Put_Big_Endian(bits, row.swap, row.position, area);
    }
}

Object_Place Object_Place::Of(const image::Image_Object& object) {
    return {object.object_type, object.position, object.length,
            object.bit,         object.swap,     object.swap_word};
}

uint32_t Object_Place::First_Byte() const {
    // A binary object's bit can go past the first byte: bit 11 lies in position + 1, as bit 3 of
    // that byte.
    return Is_Binary(object_type) ? position + uint32_t(bit / 8) : position;
}

int Object_Place::Byte_Count() const {
    // 0 means the object cannot be used: either its Length does not suit the type or its bytes run
    // past the area. The end is summed in 64 bits so a large position cannot wrap around.
    if (!Length_Fits(object_type, length))
        return 0;
    const int count = Is_Binary(object_type) || Is_Single_Byte(object_type) ? 1 : length;
    if (uint64_t(First_Byte()) + uint64_t(count) > uint64_t(Data_Area_Size))
        return 0;
    return count;
}

Value Read_Value(const Object_Place& p, const Data_Area& area) {
    // An unreadable object still returns a value of its own kind, built from zeros. Reliability is
    // what reports it as a configuration error.
    const bool readable = p.Byte_Count() > 0;
    const uint8_t byte = readable ? area[p.First_Byte()] : 0;
    const int type = p.object_type;
    if (Is_Binary(type))
        return bacnet_ip::Enumerated{uint32_t((byte >> (p.bit % 8)) & 1)};
    if (Is_Multi_State(type))
        return uint32_t(byte == 0 ? 1 : byte);
    if (Is_Single_Byte(type))
        return bacnet_ip::Enumerated{byte};
    if (type == Large_Analog_Value)
        return readable ? Read_Number(p, area) : 0.0;
    if (Is_Analog(type))
        return float(readable ? Read_Number(p, area) : 0.0);
    if (Kind_Of_Type(type, bacnet_ip::Value_Kind::Signed))
        return int32_t(readable ? Sign_Extend(Read_Bits(p, area), p.length) : 0);
    if (Kind_Of_Type(type, bacnet_ip::Value_Kind::Unsigned))
        return uint32_t(readable ? Read_Bits(p, area) : 0);
    if (type == Character_String_Value) {
        QString text;
        // Reading stops at Length or at the first zero byte. Each byte becomes one Latin-1
        // character.
        for (int i = 0; readable && i < p.length && area[p.position + uint32_t(i)] != 0; ++i)
            text += QChar(area[p.position + uint32_t(i)]);
        return text;
    }
    if (type == Octet_String_Value)
        return readable ? QByteArray(reinterpret_cast<const char*>(&area[p.position]), p.length)
                        : QByteArray();
    if (type == Date_Time_Value) {
        bacnet_ip::Date_Time dt;
        if (readable) {
            // The first 4 bytes are copied as the date and the next 4 as the time.
            std::copy_n(&area[p.position], 4, dt.date.b.begin());
            std::copy_n(&area[p.position + 4], 4, dt.time.b.begin());
        }
        return dt;
    }
    // Types the model does not cover read as Null.
    return bacnet_ip::Null{};
}

Write_Result Write_Value(const Object_Place& p, const Value& value, Data_Area& area) {
    if (p.Byte_Count() == 0)
        return Write_Result::Denied;
    const int type = p.object_type;
    // This reference is valid because Byte_Count above has confirmed that First_Byte lies inside
    // the area.
    uint8_t& byte = area[p.First_Byte()];
    if (const auto* e = std::get_if<bacnet_ip::Enumerated>(&value)) {
        // For a binary object only its bit is set or cleared, and the other bits of the byte keep
        // their values. Any other type takes the whole byte, up to 255.
        if (Is_Binary(type)) {
            const uint8_t mask = uint8_t(1u << (p.bit % 8));
            byte = e->value ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
            return Write_Result::Accepted;
        }
        if (e->value > 255)
            return Write_Result::Out_Of_Range;
        byte = uint8_t(e->value);
        return Write_Result::Accepted;
    }
    if (const auto* f = std::get_if<float>(&value))
        return Write_Number(p, double(*f), area);
    if (const auto* d = std::get_if<double>(&value))
        return Write_Number(p, *d, area);
    if (const auto* u = std::get_if<uint32_t>(&value)) {
        // Multi-state objects take only 1 to 255, so state 0, which reads as a fault, cannot be
        // written. Other unsigned objects are range-checked by their Length.
        if (Is_Multi_State(type)) {
            if (*u < 1 || *u > 255)
                return Write_Result::Out_Of_Range;
            byte = uint8_t(*u);
            return Write_Result::Accepted;
        }
        return Write_Integer(p, int64_t(*u), false, area);
    }
    if (const auto* i = std::get_if<int32_t>(&value))
        return Write_Integer(p, *i, true, area);
    if (const auto* text = std::get_if<QString>(&value)) {
        const QByteArray bytes = text->toLatin1();
        // Text longer than Length is refused, as is text whose Latin-1 byte count differs from its
        // character count.
        if (bytes.size() > p.length || text->size() != bytes.size())
            return Write_Result::Out_Of_Range;
        // The whole field is cleared first, so a shorter value is followed by zeros and a later
        // read stops at its end.
        std::fill_n(&area[p.position], p.length, uint8_t(0));
        std::memcpy(&area[p.position], bytes.constData(), size_t(bytes.size()));
        return Write_Result::Accepted;
    }
    if (const auto* octets = std::get_if<QByteArray>(&value)) {
        if (octets->size() > p.length)
            return Write_Result::Out_Of_Range;
        std::fill_n(&area[p.position], p.length, uint8_t(0));
        std::memcpy(&area[p.position], octets->constData(), size_t(octets->size()));
        return Write_Result::Accepted;
    }
    if (const auto* dt = std::get_if<bacnet_ip::Date_Time>(&value)) {
        std::copy(dt->date.b.begin(), dt->date.b.end(), &area[p.position]);
        std::copy(dt->time.b.begin(), dt->time.b.end(), &area[p.position + 4]);
        return Write_Result::Accepted;
    }
    return Write_Result::Denied;
}

// Reliability is checked in this order: configuration error, then any silent byte within the
// covered range, then multi-state state 0. A binary object only checks the byte that holds its
// bit.
uint32_t Reliability(const Object_Place& p, const Data_Area& area,
                     const std::bitset<Data_Area_Size>& silent) {
    const int count = p.Byte_Count();
    if (count == 0)
        return reliability::Configuration_Error;
    const uint32_t first = p.First_Byte();
    for (int i = 0; i < count; ++i)
        if (silent.test(first + uint32_t(i)))
            return reliability::Communication_Failure;
    if (Is_Multi_State(p.object_type) && area[first] == 0)
        return reliability::Multi_State_Fault;
    return reliability::No_Fault;
}

QString Value_Model_Text() {
    // %1 is filled in with base::Data_Area_Size.
    return QStringLiteral(
               "Value model: how objects read the %1-byte data area (by their Position,\n"
               "Length, Start Bit, Swap and Swap Word):\n"
               "  Values are stored most significant byte first. Swap exchanges the two bytes of\n"
               "  every 16-bit word, Swap Word the order of the words; both reverse a 4-byte "
               "value.\n"
               "  Analog Input/Output/Value: Length 4 IEEE-754 single, 8 double, 2 signed 16-bit\n"
               "    integer, 1 unsigned byte. Large Analog Value: the same, as a double.\n"
               "  Integer Value: signed integer of Length 1, 2 or 4. Positive Integer Value,\n"
               "    Accumulator: unsigned integer of Length 1, 2 or 4.\n"
               "  Binary Input/Output/Value: bit Start Bit (0 = least significant) of the byte at\n"
               "    Position; 0 inactive, 1 active.\n"
               "  Multi State Input/Output/Value: the byte at Position is the state (1..255); 0\n"
               "    reads as state 1 with reliability multi-state-fault.\n"
               "  Life Safety Point/Zone, Access Door: the byte at Position, as enumerated value.\n"
               "  CharacterString Value: Length bytes, ISO 8859-1, up to the first zero byte.\n"
               "  Octet String: Length bytes. DateTime Value: Length 8, BACnet date then time.\n"
               "  Other Lengths, or bytes past 1439: reliability configuration-error.\n"
               "HART side, every second: each enabled \"Var\"/\"Var Burst\" row of a device and\n"
               "  device variable of the plant writes 4 bytes at its Position: the process value\n"
               "  (a slow wave in the variable's range) as IEEE-754 single, most significant byte\n"
               "  first, reversed with Swap; with Conv Int the 32-bit integer of the value times\n"
               "  the Operations factor. Other variable rows (devices or variables not in the\n"
               "  plant) leave their 4 bytes alone, \"Command\" rows (not simulated) the byte at\n"
               "  their Position: objects reading them report fault and reliability\n"
               "  communication-failure.\n"
               "Write-table objects accept WriteProperty of present-value and write these bytes;\n"
               "  outputs (and Access Door) are commandable with priority array and relinquish\n"
               "  default.\n")
        .arg(base::Data_Area_Size);
}

} // namespace sim
