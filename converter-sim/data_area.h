#pragma once

#include "bacnet_ip/bacnet_device.h"
#include "base/converter_facts.h"
#include "image/image_reader.h"
#include "plant.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

namespace sim {

/// The converter's data area: the bytes HART variables write and BACnet objects read.
using base::Data_Area_Size;
using Data_Area = std::array<uint8_t, Data_Area_Size>;

/// Reliability codes the virtual converter reports.
namespace reliability {
inline constexpr uint32_t No_Fault = 0;
inline constexpr uint32_t Multi_State_Fault = 9;
inline constexpr uint32_t Configuration_Error = 10;
inline constexpr uint32_t Communication_Failure = 12;
} // namespace reliability

/// @brief The HART side of the virtual converter: the polling list of the image, served by the
/// plant. A variable row ("Var" or "Var Burst") of a device the plant holds, naming one of its
/// device variables, writes that variable's process value at its Position: 4 bytes, an
/// IEEE-754 single most significant byte first (the HART order), all four reversed with Swap;
/// with Conv Int the 32-bit integer of the value times the Operations factor instead. Every
/// other variable row (device or variable not in the plant) leaves its 4 bytes alone and marks
/// them as not communicating; a command row, whose answer length is not known, marks the byte
/// at its Position.
class Plant_Feed {
public:
    Plant_Feed(const std::vector<image::Image_Hart_Record>& rows, const QList<Plant_Device>& plant);

    /// Writes every fed row's value at @p seconds of simulated time.
    void Write(double seconds, Data_Area& area) const;
    /// Bytes of rows the plant does not answer.
    const std::bitset<Data_Area_Size>& Silent_Bytes() const { return silent_; }
    int Fed_Rows() const { return int(rows_.size()); }

    /// The process value of a device variable at @p seconds: a slow wave within its range.
    static double Process_Value(quint64 device, const Plant_Variable& variable, double seconds);

private:
    struct Row {
        quint64 device = 0;
        Plant_Variable variable;
        uint32_t position = 0;
        bool swap = false;
        bool conv_int = false;
        int exponent = 0;
    };
    std::vector<Row> rows_;
    std::bitset<Data_Area_Size> silent_;
};

/// @brief The value model: how an object of the image reads and writes the data area.
/// Multi-byte values are most significant byte first; Swap exchanges the two bytes of every
/// 16-bit word and Swap Word the order of the words (both together reverse a 4-byte value).
///  - Analog Input / Output / Value: Length 4 IEEE-754 single, 8 double, 2 signed 16-bit
///    integer, 1 unsigned byte.
///  - Large Analog Value: the same Lengths, as a double.
///  - Integer Value: signed integer of Length 1, 2 or 4; Positive Integer Value and
///    Accumulator: unsigned integer of Length 1, 2 or 4.
///  - Binary Input / Output / Value: bit Start Bit of the byte at Position (0 inactive,
///    1 active; bit 8 and above go on in the following bytes).
///  - Multi State Input / Output / Value: the byte at Position is the state (1..255); 0 is no
///    state: present value 1, reliability multi-state fault.
///  - Life Safety Point / Zone, Access Door: the byte at Position is the enumerated value.
///  - CharacterString Value: Length bytes, ISO 8859-1, up to the first zero byte.
///  - Octet String: Length bytes. DateTime Value: Length 8, date then time as BACnet holds
///    them (year - 1900, month, day, weekday; hour, minute, second, hundredths).
/// Other Lengths, and bytes beyond the data area, are a configuration error.
struct Object_Place {
    int object_type = 0;
    uint32_t position = 0;
    int length = 0;
    int bit = 0;
    bool swap = false;
    bool swap_word = false;

    static Object_Place Of(const image::Image_Object& object);
    /// First byte and number of bytes the object covers; count 0 when it cannot be read.
    uint32_t First_Byte() const;
    int Byte_Count() const;
};

bacnet_ip::Value Read_Value(const Object_Place& place, const Data_Area& area);
bacnet_ip::Write_Result Write_Value(const Object_Place& place, const bacnet_ip::Value& value,
                                    Data_Area& area);
/// Reliability of the object: configuration error, communication failure of its HART rows,
/// multi-state fault, or no fault.
uint32_t Reliability(const Object_Place& place, const Data_Area& area,
                     const std::bitset<Data_Area_Size>& silent);

/// The value model as text for --help and the README.
QString Value_Model_Text();

} // namespace sim
