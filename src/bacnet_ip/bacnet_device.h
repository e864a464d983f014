#pragma once

#include "bacnet_ip/bacnet_codec.h"
#include "bacnet_ip/bacnet_frames.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

/// The device model the request engine answers from.
///
/// How a value server plugs in (the virtual converter, a test, the benchmark):
///  1. Describe the device (Device_Identity) and its objects (Object_Spec, one per object, in the
///     order the object list shall show them; type numbers as in the object-type catalogue).
///  2. Implement Value_Source: Present_Value(i) returns the current present value of object i
///     (its type fixed by Value_Kind_Of(type)); Write_Present_Value(i, v) stores a written value
///     (already checked against the type and range) and may refuse it; Status(i) tells
///     reliability, overridden and out-of-service, which give the status flags.
///  3. Build Device_Model(identity, objects, source) and hand it to an Engine (or Udp_Server).
///     When a value changes outside a write (a new reading), call Engine::Value_Changed(i) so
///     that COV subscribers are told at once; Udp_Server also compares the monitored values on
///     every tick (Engine::Check_Subscriptions), so a source that reports nothing still works.
/// Commandable objects keep their priority array and relinquish default here; the value
/// source only sees the resulting present value.
namespace bacnet_ip {

namespace prop {
enum : uint32_t {
    Accepted_Modes = 175,
    All = 8,
    APDU_Segment_Timeout = 10,
    APDU_Timeout = 11,
    Application_Software_Version = 12,
    Database_Revision = 155,
    Description = 28,
    Device_Address_Binding = 30,
    Door_Extended_Pulse_Time = 227,
    Door_Open_Too_Long_Time = 229,
    Door_Pulse_Time = 230,
    Event_State = 36,
    Firmware_Revision = 44,
    Max_APDU_Length_Accepted = 62,
    Max_Segments_Accepted = 167,
    Max_Pres_Value = 65,
    Mode = 160,
    Model_Name = 70,
    Number_Of_APDU_Retries = 73,
    Number_Of_States = 74,
    Object_Identifier = 75,
    Object_List = 76,
    Object_Name = 77,
    Object_Type = 79,
    Operation_Expected = 161,
    Optional = 80,
    Out_Of_Service = 81,
    Polarity = 84,
    Present_Value = 85,
    Priority_Array = 87,
    Property_List = 371,
    Protocol_Object_Types_Supported = 96,
    Protocol_Revision = 139,
    Protocol_Services_Supported = 97,
    Protocol_Version = 98,
    Relinquish_Default = 104,
    Reliability = 103,
    Required = 105,
    Scale = 187,
    Segmentation_Supported = 107,
    Silenced = 163,
    Status_Flags = 111,
    System_Status = 112,
    Tracking_Value = 164,
    Units = 117,
    Vendor_Identifier = 120,
    Vendor_Name = 121,
    Zone_Members = 165,
};
}

/// The standard's numbers of the Device and of the object types the converter's image holds.
namespace object_type {
inline constexpr uint16_t Analog_Input = 0;
inline constexpr uint16_t Analog_Output = 1;
inline constexpr uint16_t Analog_Value = 2;
inline constexpr uint16_t Binary_Input = 3;
inline constexpr uint16_t Binary_Output = 4;
inline constexpr uint16_t Binary_Value = 5;
inline constexpr uint16_t Device = 8;
inline constexpr uint16_t Multi_State_Input = 13;
inline constexpr uint16_t Multi_State_Output = 14;
inline constexpr uint16_t Multi_State_Value = 19;
inline constexpr uint16_t Life_Safety_Point = 21;
inline constexpr uint16_t Life_Safety_Zone = 22;
inline constexpr uint16_t Accumulator = 23;
inline constexpr uint16_t Access_Door = 30;
inline constexpr uint16_t Character_String_Value = 40;
inline constexpr uint16_t Date_Time_Value = 44;
inline constexpr uint16_t Integer_Value = 45;
inline constexpr uint16_t Large_Analog_Value = 46;
inline constexpr uint16_t Octet_String_Value = 47;
inline constexpr uint16_t Positive_Integer_Value = 48;
} // namespace object_type

/// The object types the device model answers for, besides the Device.
inline constexpr uint16_t Served_Object_Types[] = {
    object_type::Analog_Input,          object_type::Analog_Output,
    object_type::Analog_Value,          object_type::Binary_Input,
    object_type::Binary_Output,         object_type::Binary_Value,
    object_type::Multi_State_Input,     object_type::Multi_State_Output,
    object_type::Multi_State_Value,     object_type::Life_Safety_Point,
    object_type::Life_Safety_Zone,      object_type::Accumulator,
    object_type::Access_Door,           object_type::Character_String_Value,
    object_type::Date_Time_Value,       object_type::Integer_Value,
    object_type::Large_Analog_Value,    object_type::Octet_String_Value,
    object_type::Positive_Integer_Value};

/// The datatype of an object type's present value.
enum class Value_Kind { Real, Enumerated, Unsigned, Signed, Double, Text, Octets, Date_Time };
Value_Kind Value_Kind_Of(uint16_t type);
/// True when the object type always has a priority array (the output types and the door).
bool Always_Commandable(uint16_t type);
/// True when the device serves objects of this type.
bool Known_Object_Type(uint16_t type);

struct Device_Identity {
    uint32_t instance = 1;
    QString name;
    QString description;
    QString vendor_name;
    uint16_t vendor_identifier = 0;
    QString model_name;
    QString firmware_revision;
    QString application_software_version;
    uint32_t database_revision = 1;
    uint32_t apdu_timeout_ms = 3000;
    uint32_t apdu_segment_timeout_ms = 2000;
    uint32_t apdu_retries = 3;
};

inline constexpr uint16_t No_Units = 95;

struct Object_Spec {
    uint16_t type = 0;
    uint32_t instance = 0;
    QString name;
    QString description;
    uint16_t units = No_Units;     // types with units
    bool writable = false;         // WriteProperty of the present value is accepted
    bool commandable = false;      // priority array and relinquish default (implies writable)
    uint32_t number_of_states = 2; // multi-state types: present values 1 .. number_of_states
};

/// Reliability and the status flags the value source controls.
struct Object_Status {
    uint32_t reliability = 0; // 0: no fault detected; anything else sets the fault flag
    bool overridden = false;
    bool out_of_service = false;
    friend bool operator==(const Object_Status&, const Object_Status&) = default;
};

/// What a value source answers to a write.
enum class Write_Result { Accepted, Out_Of_Range, Denied };

class Value_Source {
public:
    virtual ~Value_Source() = default;
    virtual Value Present_Value(int object) const = 0;
    virtual Write_Result Write_Present_Value(int object, const Value& value) = 0;
    virtual Object_Status Status(int /*object*/) const { return {}; }
};

/// A value source holding the values in memory (simulations, tests): writes are stored as
/// they come; objects beyond the lists read as Null with no fault.
class Memory_Source : public Value_Source {
public:
    std::vector<Value> values;
    std::vector<Object_Status> status;

    Value Present_Value(int object) const override;
    Write_Result Write_Present_Value(int object, const Value& value) override;
    Object_Status Status(int object) const override;
};

/// Object index of the Device object itself in the model's calls.
inline constexpr int Device_Object = -1;
inline constexpr int No_Object = -2;

/// Which properties a ReadPropertyMultiple special property selects.
enum class Property_Set { All, Required, Optional };

class Device_Model {
public:
    Device_Model(Device_Identity identity, QList<Object_Spec> objects, Value_Source& source);

    const Device_Identity& Identity() const { return identity_; }
    const QList<Object_Spec>& Objects() const { return objects_; }
    Object_Id Device_Id() const { return {object_type::Device, identity_.instance}; }
    Object_Id Id_Of(int object) const;
    QString Name_Of(int object) const;

    /// Device_Object, an object index, or No_Object. The wildcard instance
    /// (Wildcard_Instance) names this device.
    int Find(Object_Id id) const;
    int Find_Name(const QString& name) const;

    QList<uint32_t> Properties(int object, Property_Set set) const;
    bool Has_Property(int object, uint32_t property) const;

    /// Encodes one property (application tagged) into @p out, or returns the error.
    std::optional<Error> Read(int object, uint32_t property, std::optional<uint32_t> index,
                              Writer& out) const;
    /// Writes one property; only present values of writable objects are writable. A priority
    /// outside 1 to 16 is refused (Parameter_Out_Of_Range).
    std::optional<Error> Write(int object, uint32_t property, std::optional<uint32_t> index,
                               const Value& value, uint8_t priority);

    /// The present value and status flags a COV notification carries.
    Value Current_Value(int object) const;
    Bit_String Current_Flags(int object) const;

private:
    struct Command_State {
        std::array<std::optional<Value>, 16> slots;
        Value relinquish_default;
    };

    std::optional<Error> Read_Device(uint32_t property, std::optional<uint32_t> index,
                                     Writer& out) const;
    std::optional<Error> Read_Object(int object, uint32_t property, std::optional<uint32_t> index,
                                     Writer& out) const;
    bool Commandable(int object) const;
    std::optional<Error> Check_Value(int object, const Value& value) const;

    Device_Identity identity_;
    QList<Object_Spec> objects_;
    Value_Source& source_;
    QHash<uint32_t, int> by_id_;
    std::vector<Command_State> commands_; // one per object; used by commandable ones
};

} // namespace bacnet_ip
