/*
 * Answers property reads and writes for one Device object and a fixed list of other objects,
 * holding only the priority arrays itself and taking present values and status from a
 * Value_Source. Free helpers map an object type to its present-value kind, its default value and
 * its required properties. Device_Model::Properties builds each object's property set from these,
 * and Has_Property gates both Read and Write. Read handles the property list itself, then hands
 * other properties to Read_Device or Read_Object, which encode straight into the caller's Writer.
 * Write checks the priority, property, access and value, then either commands a priority slot or
 * passes the value directly to the source.
 */
#include "bacnet_ip/bacnet_device.h"

namespace bacnet_ip {

namespace {

constexpr uint32_t Protocol_Revision_Value = 14;

using namespace bacnet_ip::object_type;

// Executed services, by their bit in Protocol_Services_Supported.
constexpr int Service_Bits[] = {
    5 /*SubscribeCOV*/,   12 /*ReadProperty*/, 14 /*ReadPropertyMultiple*/,
    15 /*WriteProperty*/, 33 /*Who-Has*/,      34 /*Who-Is*/};

using namespace prop;

// Required properties after identifier, name and type; the priority array and relinquish
// default of commandable objects and the property list are added by Properties().
QList<uint32_t> Type_Required(uint16_t type) {
    // Types not listed here, such as the character-string, date-time and octet-string values, get
    // only a present value and status flags. Integer, large analog and positive integer values add
    // units. Properties later offers the event state, out-of-service and reliability these lists
    // omit as optional properties.
    switch (type) {
    case Analog_Input:
    case Analog_Output:
    case Analog_Value:
        return {Present_Value, Status_Flags, Event_State, Out_Of_Service, Units};
    case Binary_Input:
    case Binary_Output:
        return {Present_Value, Status_Flags, Event_State, Out_Of_Service, Polarity};
    case Binary_Value:
        return {Present_Value, Status_Flags, Event_State, Out_Of_Service};
    case Multi_State_Input:
    case Multi_State_Output:
    case Multi_State_Value:
        return {Present_Value, Status_Flags, Event_State, Out_Of_Service, Number_Of_States};
    case Life_Safety_Point:
    case Life_Safety_Zone: {
        QList<uint32_t> list{Present_Value, Tracking_Value,    Status_Flags, Event_State,
                             Reliability,   Out_Of_Service,    Mode,         Accepted_Modes,
                             Silenced,      Operation_Expected};
        // The zone takes the point's list and adds its member list, which Read_Object always
        // encodes as an empty list.
        if (type == Life_Safety_Zone)
            list << Zone_Members;
        return list;
    }
    case Accumulator:
        return {Present_Value, Status_Flags, Event_State,   Out_Of_Service,
                Scale,         Units,        Max_Pres_Value};
    case Access_Door:
        return {Present_Value,
                Status_Flags,
                Event_State,
                Reliability,
                Out_Of_Service,
                Door_Pulse_Time,
                Door_Extended_Pulse_Time,
                Door_Open_Too_Long_Time};
    case Integer_Value:
    case Large_Analog_Value:
    case Positive_Integer_Value:
        return {Present_Value, Status_Flags, Units};
    default:
        return {Present_Value, Status_Flags};
    }
}

// Built on the first call and shared after that; Properties copies it into its own result.
// Description is left out because Properties puts it in the optional set of every object.
const QList<uint32_t>& Device_Required() {
    static const QList<uint32_t> list{Object_Identifier,
                                      Object_Name,
                                      Object_Type,
                                      System_Status,
                                      Vendor_Name,
                                      Vendor_Identifier,
                                      Model_Name,
                                      Firmware_Revision,
                                      Application_Software_Version,
                                      Protocol_Version,
                                      Protocol_Revision,
                                      Protocol_Services_Supported,
                                      Protocol_Object_Types_Supported,
                                      Object_List,
                                      Max_APDU_Length_Accepted,
                                      Segmentation_Supported,
                                      Max_Segments_Accepted,
                                      APDU_Segment_Timeout,
                                      APDU_Timeout,
                                      Number_Of_APDU_Retries,
                                      Device_Address_Binding,
                                      Database_Revision,
                                      Property_List};
    return list;
}

// Used only as the relinquish default of commandable objects, so its kind must match what
// Check_Value accepts for the type.
Value Default_Value(uint16_t type) {
    switch (Value_Kind_Of(type)) {
    case Value_Kind::Real:
        return 0.0f;
    case Value_Kind::Enumerated:
        return Enumerated{0};
    case Value_Kind::Unsigned:
        // Multi-state output and value start at state 1, the lowest state Check_Value allows;
        // every other unsigned type starts at 0.
        return uint32_t(type == Multi_State_Output || type == Multi_State_Value ? 1 : 0);
    case Value_Kind::Signed:
        return int32_t(0);
    case Value_Kind::Double:
        return 0.0;
    case Value_Kind::Text:
        return QString();
    case Value_Kind::Octets:
        return QByteArray();
    case Value_Kind::Date_Time:
        return Date_Time{};
    }
    // Reached only for a Value_Kind outside the enumerators handled above.
    return Null{};
}

// Check_Value uses this to compare a written value's alternative with the kind of the object type.
// A Null value matches none of the kinds, so it gives false here.
bool Value_Has_Kind(const Value& value, Value_Kind kind) {
    switch (kind) {
    case Value_Kind::Real:
        return std::holds_alternative<float>(value);
    case Value_Kind::Enumerated:
        return std::holds_alternative<Enumerated>(value);
    case Value_Kind::Unsigned:
        return std::holds_alternative<uint32_t>(value);
    case Value_Kind::Signed:
        return std::holds_alternative<int32_t>(value);
    case Value_Kind::Double:
        return std::holds_alternative<double>(value);
    case Value_Kind::Text:
        return std::holds_alternative<QString>(value);
    case Value_Kind::Octets:
        return std::holds_alternative<QByteArray>(value);
    case Value_Kind::Date_Time:
        return std::holds_alternative<Date_Time>(value);
    }
    return false;
}

// Unknown_Property, Not_An_Array and Bad_Index each build an Error of class Property, so every
// read and write path reports the same codes.
Error Unknown_Property() {
    return {error_class::Property, error_code::Unknown_Property};
}

Error Not_An_Array() {
    return {error_class::Property, error_code::Property_Is_Not_An_Array};
}

Error Bad_Index() {
    return {error_class::Property, error_code::Invalid_Array_Index};
}

} // namespace

// Unlisted types fall back to Real, and Default_Value then gives them a float. The kind returned
// here decides both the relinquish default and the values Check_Value accepts.
Value_Kind Value_Kind_Of(uint16_t type) {
    switch (type) {
    case Analog_Input:
    case Analog_Output:
    case Analog_Value:
        return Value_Kind::Real;
    case Binary_Input:
    case Binary_Output:
    case Binary_Value:
    case Life_Safety_Point:
    case Life_Safety_Zone:
    case Access_Door:
        return Value_Kind::Enumerated;
    case Multi_State_Input:
    case Multi_State_Output:
    case Multi_State_Value:
    case Accumulator:
    case Positive_Integer_Value:
        return Value_Kind::Unsigned;
    case Integer_Value:
        return Value_Kind::Signed;
    case Large_Analog_Value:
        return Value_Kind::Double;
    case Character_String_Value:
        return Value_Kind::Text;
    case Octet_String_Value:
        return Value_Kind::Octets;
    case Date_Time_Value:
        return Value_Kind::Date_Time;
    default:
        return Value_Kind::Real;
    }
}

bool Always_Commandable(uint16_t type) {
    return type == Analog_Output || type == Binary_Output || type == Multi_State_Output ||
           type == Access_Door;
}

// Linear scan of Served_Object_Types; the Device type is not in that table, so it gives false.
bool Known_Object_Type(uint16_t type) {
    for (uint16_t t : Served_Object_Types)
        if (t == type)
            return true;
    return false;
}

Device_Model::Device_Model(Device_Identity identity, QList<Object_Spec> objects,
                           Value_Source& source)
    : identity_(std::move(identity)), objects_(std::move(objects)), source_(source) {
    // One Command_State per object, indexed like objects_, so Read_Object and Write can index it
    // by object number without a lookup.
    commands_.resize(size_t(objects_.size()));
    by_id_.reserve(objects_.size());
    for (int i = 0; i < int(objects_.size()); ++i) {
        Object_Spec& spec = objects_[i];
        // Order matters: the forced commandable flag must be set before the writable check, so an
        // output or door always ends up writable.
        if (Always_Commandable(spec.type))
            spec.commandable = true;
        if (spec.commandable)
            spec.writable = true;
        // Keyed by the packed type and instance. QHash::insert replaces an existing key, so of two
        // specs with the same id only the later one is found by Find.
        by_id_.insert(Object_Id{spec.type, spec.instance}.Packed(), i);
        // Non-commandable objects keep an unused default-constructed Command_State.
        if (spec.commandable)
            commands_[size_t(i)].relinquish_default = Default_Value(spec.type);
    }
}

Object_Id Device_Model::Id_Of(int object) const {
    // Any other value indexes objects_ without a range check, so it must come from Find or
    // Find_Name, or be below the object count.
    if (object == Device_Object)
        return Device_Id();
    const Object_Spec& spec = objects_[object];
    return {spec.type, spec.instance};
}

QString Device_Model::Name_Of(int object) const {
    return object == Device_Object ? identity_.name : objects_[object].name;
}

int Device_Model::Find(Object_Id id) const {
    // Device ids never go through by_id_. They match only this device's instance or the wildcard
    // instance, so a Device id with another instance gives No_Object.
    if (id.type == object_type::Device)
        return id.instance == identity_.instance || id.instance == Wildcard_Instance ? Device_Object
                                                                                     : No_Object;
    // Non-device ids that are not in the hash give No_Object.
    return by_id_.value(id.Packed(), No_Object);
}

int Device_Model::Find_Name(const QString& name) const {
    // The device name is checked before any object, and the scan returns the first object with
    // that name, so duplicate names resolve to the lowest index.
    if (name == identity_.name)
        return Device_Object;
    for (int i = 0; i < int(objects_.size()); ++i)
        if (objects_[i].name == name)
            return i;
    return No_Object;
}

bool Device_Model::Commandable(int object) const {
    // Device_Object and No_Object are negative, so both give false without touching objects_.
    return object >= 0 && objects_[object].commandable;
}

// Example: a commandable Analog_Output gives required {identifier, name, type, present value,
// status flags, event state, out-of-service, units, priority array, relinquish default, property
// list}. Its optional set is {Description, Reliability}, because event state and out-of-service
// are already required.
QList<uint32_t> Device_Model::Properties(int object, Property_Set set) const {
    QList<uint32_t> required;
    QList<uint32_t> optional{Description};
    if (object == Device_Object) {
        required = Device_Required();
    } else {
        const Object_Spec& spec = objects_[object];
        required = {Object_Identifier, Object_Name, Object_Type};
        required += Type_Required(spec.type);
        if (spec.commandable)
            required << Priority_Array << Relinquish_Default;
        required << Property_List;
        // Every object tells its event state, out-of-service and reliability, also the types
        // for which they are optional.
        for (const uint32_t property : {Event_State, Out_Of_Service, Reliability})
            if (!required.contains(property))
                optional << property;
    }
    // All falls through to the concatenation, so required properties always come before optional
    // ones.
    switch (set) {
    case Property_Set::Required:
        return required;
    case Property_Set::Optional:
        return optional;
    case Property_Set::All:
        break;
    }
    return required + optional;
}

bool Device_Model::Has_Property(int object, uint32_t property) const {
    // Rebuilds the full list on every call; Read and Write both call this before anything else.
    return Properties(object, Property_Set::All).contains(property);
}

std::optional<Error> Device_Model::Read(int object, uint32_t property,
                                        std::optional<uint32_t> index, Writer& out) const {
    // A property missing from Properties never reaches Read_Device or Read_Object, so their
    // default branches see only properties the lists name but the switches lack.
    if (!Has_Property(object, property))
        return Unknown_Property();
    // Array properties: the object list, the property list and the priority array.
    if (property == Property_List) {
        QList<uint32_t> list = Properties(object, Property_Set::All);
        // The property list leaves out the identifier, name, type and itself, which every object
        // has anyway.
        list.removeIf([](uint32_t p) {
            return p == Object_Identifier || p == Object_Name || p == Object_Type ||
                   p == Property_List;
        });
        // Example: a non-commandable Binary_Value lists present value, status flags, event state,
        // out-of-service, Description and Reliability. Index 0 gives 6, index 6 gives Reliability
        // and index 7 gives Bad_Index.
        if (!index) {
            for (uint32_t p : list)
                out.App_Enumerated(p);
        } else if (*index == 0) {
            out.App_Unsigned(uint32_t(list.size()));
        } else if (*index <= uint32_t(list.size())) {
            out.App_Enumerated(list[*index - 1]);
        } else {
            return Bad_Index();
        }
        return std::nullopt;
    }
    // Property_List is handled above for both kinds of object; everything else splits here.
    if (object == Device_Object)
        return Read_Device(property, index, out);
    return Read_Object(object, property, index, out);
}

std::optional<Error> Device_Model::Read_Device(uint32_t property, std::optional<uint32_t> index,
                                               Writer& out) const {
    if (property == Object_List) {
        // The Device itself is the first element, so the count is one more than the number of
        // objects.
        const uint32_t count = uint32_t(objects_.size()) + 1;
        if (!index) {
            // Reserves room for the whole list up front, so the loop below does not keep growing
            // the buffer.
            out.bytes.reserve(out.bytes.size() + qsizetype(count) * 5);
            out.App_Object_Id(Device_Id());
            for (const Object_Spec& spec : objects_)
                out.App_Object_Id({spec.type, spec.instance});
        } else if (*index == 0) {
            out.App_Unsigned(count);
        } else if (*index <= count) {
            // Array index 1 maps to -1, which is Device_Object, and index 2 maps to object 0. So
            // index n reads object n - 2, matching the order of the full list above.
            out.App_Object_Id(Id_Of(int(*index) - 2));
        } else {
            return Bad_Index();
        }
        return std::nullopt;
    }
    // Every device property other than the object list is a scalar, so any index is refused.
    if (index)
        return Not_An_Array();
    const Device_Identity& d = identity_;
    switch (property) {
    case Object_Identifier:
        out.App_Object_Id(Device_Id());
        break;
    case Object_Name:
        out.App_Text(d.name);
        break;
    case Object_Type:
        out.App_Enumerated(object_type::Device);
        break;
    case Description:
        out.App_Text(d.description);
        break;
    case System_Status:
        out.App_Enumerated(0); // operational
        break;
    case Vendor_Name:
        out.App_Text(d.vendor_name);
        break;
    case Vendor_Identifier:
        out.App_Unsigned(d.vendor_identifier);
        break;
    case Model_Name:
        out.App_Text(d.model_name);
        break;
    case Firmware_Revision:
        out.App_Text(d.firmware_revision);
        break;
    case Application_Software_Version:
        out.App_Text(d.application_software_version);
        break;
    case Protocol_Version:
        out.App_Unsigned(1);
        break;
    case Protocol_Revision:
        out.App_Unsigned(Protocol_Revision_Value);
        break;
    case Protocol_Services_Supported: {
        // A 41-bit string with one bit set per entry in Service_Bits; the highest of those bits is
        // 34, so every shift stays within the 64-bit field.
        Bit_String bits{41, 0};
        for (int b : Service_Bits)
            bits.bits |= uint64_t(1) << b;
        out.App(bits);
        break;
    }
    case Protocol_Object_Types_Supported: {
        // Sets the Device bit and one bit per served type in a 55-bit string; the largest served
        // type is 48, so every bit stays inside the string.
        Bit_String bits{55, uint64_t(1) << object_type::Device};
        for (uint16_t t : Served_Object_Types)
            bits.bits |= uint64_t(1) << t;
        out.App(bits);
        break;
    }
    case Max_APDU_Length_Accepted:
        out.App_Unsigned(Max_APDU_Accepted);
        break;
    case Segmentation_Supported:
        out.App_Enumerated(Segmentation_Support);
        break;
    case Max_Segments_Accepted:
        out.App_Unsigned(Segments_Accepted);
        break;
    case APDU_Segment_Timeout:
        out.App_Unsigned(d.apdu_segment_timeout_ms);
        break;
    case APDU_Timeout:
        out.App_Unsigned(d.apdu_timeout_ms);
        break;
    case Number_Of_APDU_Retries:
        out.App_Unsigned(d.apdu_retries);
        break;
    case Device_Address_Binding:
        break; // an empty list: the device binds no other device
    case Database_Revision:
        out.App_Unsigned(d.database_revision);
        break;
    default:
        // Object_List and Property_List from Device_Required never get here, because they are
        // handled earlier.
        return Unknown_Property();
    }
    return std::nullopt;
}

std::optional<Error> Device_Model::Read_Object(int object, uint32_t property,
                                               std::optional<uint32_t> index, Writer& out) const {
    const Object_Spec& spec = objects_[object];
    // Has_Property admits Priority_Array only for commandable objects, so commands_ here always
    // holds live slots.
    if (property == Priority_Array) {
        const Command_State& state = commands_[size_t(object)];
        auto slot = [&](size_t i) {
            if (state.slots[i])
                out.App(*state.slots[i]);
            else
                out.App(Null{});
        };
        if (!index) {
            // All 16 slots are encoded in order, and an empty slot is sent as Null, so the array
            // always has 16 elements.
            for (size_t i = 0; i < 16; ++i)
                slot(i);
        } else if (*index == 0) {
            out.App_Unsigned(16);
        } else if (*index <= 16) {
            slot(*index - 1);
        } else {
            return Bad_Index();
        }
        return std::nullopt;
    }
    if (index)
        return Not_An_Array();
    // Read once per call, even for properties that do not use it.
    const Object_Status status = source_.Status(object);
    switch (property) {
    case Object_Identifier:
        out.App_Object_Id({spec.type, spec.instance});
        break;
    case Object_Name:
        out.App_Text(spec.name);
        break;
    case Object_Type:
        out.App_Enumerated(spec.type);
        break;
    case Description:
        out.App_Text(spec.description);
        break;
    // Tracking_Value reports the same source value as Present_Value.
    case Present_Value:
    case Tracking_Value:
        out.App(Current_Value(object));
        break;
    case Status_Flags:
        out.App(Current_Flags(object));
        break;
    case Event_State:
        out.App_Enumerated(0); // normal
        break;
    case Reliability:
        out.App_Enumerated(status.reliability);
        break;
    case Out_Of_Service:
        out.App(status.out_of_service);
        break;
    case Units:
        out.App_Enumerated(spec.units);
        break;
    case Polarity:
        out.App_Enumerated(0); // normal
        break;
    case Number_Of_States:
        out.App_Unsigned(spec.number_of_states);
        break;
    case Relinquish_Default:
        out.App(commands_[size_t(object)].relinquish_default);
        break;
    case Mode:
        out.App_Enumerated(1); // on
        break;
    case Accepted_Modes:
        out.App_Enumerated(0); // off
        out.App_Enumerated(1); // on
        break;
    case Silenced:
        out.App_Enumerated(0); // unsilenced
        break;
    case Operation_Expected:
        out.App_Enumerated(0); // none
        break;
    case Zone_Members:
        break; // an empty list
    case Scale:
        out.Context_Signed(1, 1); // integer scale 1
        break;
    case Max_Pres_Value:
        out.App_Unsigned(0xFFFFFFFF);
        break;
    case Door_Pulse_Time:
        out.App_Unsigned(30); // tenths of a second
        break;
    case Door_Extended_Pulse_Time:
        out.App_Unsigned(100);
        break;
    case Door_Open_Too_Long_Time:
        out.App_Unsigned(300);
        break;
    default:
        return Unknown_Property();
    }
    return std::nullopt;
}

Value Device_Model::Current_Value(int object) const {
    return source_.Present_Value(object);
}

Bit_String Device_Model::Current_Flags(int object) const {
    const Object_Status status = source_.Status(object);
    // Four flags, with a higher bit for each later flag. The lowest bit, in alarm, is never set,
    // which matches the event state always read as normal. Example: reliability 7 with
    // out-of-service gives 2 | 8 = 10.
    Bit_String flags{4, 0};
    if (status.reliability != 0)
        flags.bits |= 2; // fault
    if (status.overridden)
        flags.bits |= 4;
    if (status.out_of_service)
        flags.bits |= 8;
    return flags;
}

std::optional<Error> Device_Model::Check_Value(int object, const Value& value) const {
    const Object_Spec& spec = objects_[object];
    // A Null value, or any alternative other than the type's kind, is refused here before a range
    // is checked. That is why Write checks for Null before calling this.
    if (!Value_Has_Kind(value, Value_Kind_Of(spec.type)))
        return Error{error_class::Property, error_code::Invalid_Data_Type};
    const Error out_of_range{error_class::Property, error_code::Value_Out_Of_Range};
    switch (spec.type) {
    case Binary_Input:
    case Binary_Output:
    case Binary_Value:
        if (std::get<Enumerated>(value).value > 1)
            return out_of_range;
        break;
    case Multi_State_Input:
    case Multi_State_Output:
    case Multi_State_Value: {
        const uint32_t state = std::get<uint32_t>(value);
        // Example: with number_of_states 3, the values 1, 2 and 3 pass, while 0 and 4 give
        // Value_Out_Of_Range.
        if (state < 1 || state > spec.number_of_states)
            return out_of_range;
        break;
    }
    case Access_Door:
        if (std::get<Enumerated>(value).value > 3) // lock ... extended-pulse-unlock
            return out_of_range;
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<Error> Device_Model::Write(int object, uint32_t property,
                                         std::optional<uint32_t> index, const Value& value,
                                         uint8_t priority) {
    // Checked before the property and object, so a bad priority is reported even for an unknown
    // property.
    if (priority < 1 || priority > 16) // the slot of a priority array, as the caller gives it
        return Error{error_class::Services, error_code::Parameter_Out_Of_Range};
    // An unknown property gives Unknown_Property rather than Write_Access_Denied.
    if (!Has_Property(object, property))
        return Unknown_Property();
    const Error denied{error_class::Property, error_code::Write_Access_Denied};
    // Only the present value of an object whose spec is writable can be written; every property of
    // the Device object is refused.
    if (object == Device_Object || property != Present_Value || !objects_[object].writable)
        return denied;
    if (index)
        return Not_An_Array();
    // Null means relinquish, which only makes sense for a slot of a priority array.
    const bool relinquish = std::holds_alternative<Null>(value);
    // Non-commandable objects have no slot to release, so Null is refused as a wrong data type.
    if (!Commandable(object)) {
        if (relinquish)
            return Error{error_class::Property, error_code::Invalid_Data_Type};
        if (auto error = Check_Value(object, value))
            return error;
    } else {
        if (!relinquish)
            if (auto error = Check_Value(object, value))
                return error;
    }
    Value effective = value;
    if (Commandable(object)) {
        // Priority 6 belongs to minimum on and off times, which these objects do not have.
        if (priority == 6)
            return denied;
        Command_State& state = commands_[size_t(object)];
        // The old slot content is kept so that a write the source rejects can be undone.
        std::optional<Value> previous = state.slots[priority - 1];
        state.slots[priority - 1] = relinquish ? std::nullopt : std::optional<Value>(value);
        // The effective value is the first filled slot, else the relinquish default. Example: slot
        // 8 holds 50 and a write at priority 3 stores 20, so 20 is sent. Relinquishing 3 sends 50
        // again, and relinquishing 8 as well sends the relinquish default.
        effective = state.relinquish_default;
        for (const auto& slot : state.slots)
            if (slot) {
                effective = *slot;
                break;
            }
        // The source sees only the resulting value, never the priority. Even a relinquish that
        // leaves the value unchanged causes a write to the source.
        const Write_Result result = source_.Write_Present_Value(object, effective);
        // On refusal, only the slot is restored; the source is not written again.
        if (result != Write_Result::Accepted)
            state.slots[priority - 1] = previous; // the device keeps what it had
        if (result == Write_Result::Out_Of_Range)
            return Error{error_class::Property, error_code::Value_Out_Of_Range};
        if (result == Write_Result::Denied)
            return denied;
        return std::nullopt;
    }
    // Non-commandable objects pass the checked value directly to the source.
    switch (source_.Write_Present_Value(object, effective)) {
    case Write_Result::Accepted:
        return std::nullopt;
    case Write_Result::Out_Of_Range:
        return Error{error_class::Property, error_code::Value_Out_Of_Range};
    case Write_Result::Denied:
        break;
    }
    return denied;
}

Value Memory_Source::Present_Value(int object) const {
    // An index outside values gives a default-constructed Value instead of reading past the
    // vector.
    return object >= 0 && size_t(object) < values.size() ? values[size_t(object)] : Value{};
}

Write_Result Memory_Source::Write_Present_Value(int object, const Value& value) {
    // Writes never grow values, so every object the source should hold must already have an entry.
    if (object < 0 || size_t(object) >= values.size())
        return Write_Result::Denied;
    values[size_t(object)] = value;
    return Write_Result::Accepted;
}

Object_Status Memory_Source::Status(int object) const {
    // An index beyond status gives the default Object_Status: no fault, not overridden and in
    // service.
    return object >= 0 && size_t(object) < status.size() ? status[size_t(object)] : Object_Status{};
}

} // namespace bacnet_ip
