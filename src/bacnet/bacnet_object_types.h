#pragma once

#include "bacnet_ip/bacnet_device.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <span>

namespace lang {
class String_Table;
}

namespace bacnet {

/// Which of the two access tables a row belongs to.
enum class Access_Table { Read, Write };

/// @brief One BACnet object type the converter serves, with everything the configurator
/// decides by it. Its position in Object_Type_Catalogue is its image order: the configuration
/// image groups its objects by type in that order.
struct BACnet_Object_Type {
    /// The upper-cased `Data_Type` text that selects it (the converter's own tables).
    const char* name;
    /// The text of the tables' drop-downs, the `Data_Type` the dialog writes.
    const char* display;
    /// Its number in the standard's BACnetObjectType enumeration, and its name there (the
    /// object-type text of the EDE files).
    int object_type;
    const char* standard_name;
    /// The tables whose drop-downs offer it, and its place among their choices.
    bool in_read;
    bool in_write;
    int choice_order;
    /// A binary object reads one bit of the data area and takes no length.
    bool binary;
    /// A multi-state object reads its state, 1 and up, from the data area.
    bool multi_state;
    /// The converter serves a Units property for it (the analog, integer and accumulator
    /// types); the others have no unit, whatever the row's Eng. Unit holds.
    bool units;
    /// Lengths in bytes it takes, with the message of each table for one outside them
    /// (0: that table does not check its length).
    int min_length;
    int max_length;
    int read_length_message;
    int write_length_message;
    /// The length a row takes when the type is chosen (0: none): always in the Write table,
    /// only while the length is empty in the Read table (binary types).
    int preset_length;
    /// Where bank 1 keeps the count of its objects.
    size_t count_offset;

    constexpr bool In_Table(Access_Table table) const {
        return table == Access_Table::Read ? in_read : in_write;
    }
    constexpr int Length_Message(Access_Table table) const {
        return table == Access_Table::Read ? read_length_message : write_length_message;
    }
};

/// Number of object types the converter knows.
inline constexpr size_t Object_Type_Count = 19;

namespace catalogue {
namespace ot = bacnet_ip::object_type;
constexpr bool R = true;
constexpr bool W = true;
constexpr bool Bin = true;
constexpr bool MS = true;
constexpr bool U = true;
constexpr bool no = false;
// clang-format off
inline constexpr std::array<BACnet_Object_Type, Object_Type_Count> Types{{
    // name, display, number, standard name, read, write, choice, binary, multi-state, units,
    // min, max, read msg, write msg, preset, bank-1 count offset
    {"ANALOG INPUT", "Analog Input", ot::Analog_Input, "analog-input", R, no, 0, no, no, U, 1, 4, 1335, 0, 0, 0x138},
    {"ANALOG OUT", "Analog Out", ot::Analog_Output, "analog-output", no, W, 1, no, no, U, 1, 4, 0, 1349, 4, 0x13C},
    {"BINARY INPUT", "Binary Input", ot::Binary_Input, "binary-input", R, no, 3, Bin, no, no, 0, 0, 0, 0, 1, 0x144},
    {"BINARY OUT", "Binary Out", ot::Binary_Output, "binary-output", no, W, 4, Bin, no, no, 0, 0, 0, 0, 1, 0x148},
    {"LARGE ANALOG VALUE", "Large Analog Value", ot::Large_Analog_Value, "large-analog-value", R, W, 7, no, no, U, 1, 8, 1337, 1352, 8, 0x150},
    {"DATETIME VALUE", "Datetime Value", ot::Date_Time_Value, "datetime-value", no, no, -1, no, no, no, 0, 0, 0, 0, 0, 0x154},
    {"POSITIVE INTEGER VALUE", "Positive Integer Value", ot::Positive_Integer_Value, "positive-integer-value", R, W, 6, no, no, U, 1, 4, 1336, 1351, 4, 0x158},
    {"CHARACTERSTRING VALUE", "Characterstring Value", ot::Character_String_Value, "characterstring-value", no, no, -1, no, no, no, 0, 0, 0, 0, 0, 0x15C},
    // The converter takes at most 4 bytes for an integer value, whichever table it is in.
    {"INTEGER VALUE", "Integer Value", ot::Integer_Value, "integer-value", R, W, 8, no, no, U, 1, 4, 1363, 1353, 4, 0x160},
    {"MULTI STATE INPUT", "Multi State Input", ot::Multi_State_Input, "multi-state-input", R, no, 9, no, MS, no, 1, 4, 1339, 0, 0, 0x164},
    {"MULTI STATE OUTPUT", "Multi State Output", ot::Multi_State_Output, "multi-state-output", no, W, 10, no, MS, no, 1, 4, 0, 1354, 4, 0x168},
    {"MULTI STATE VALUE", "Multi State Value", ot::Multi_State_Value, "multi-state-value", R, W, 11, no, MS, no, 1, 4, 1340, 1355, 4, 0x16C},
    {"ANALOG VALUE", "Analog Value", ot::Analog_Value, "analog-value", R, W, 2, no, no, U, 1, 4, 1338, 1350, 4, 0x140},
    {"BINARY VALUE", "Binary Value", ot::Binary_Value, "binary-value", R, W, 5, Bin, no, no, 0, 0, 0, 0, 1, 0x14C},
    {"LIFE SAFETY POINT", "Life Safety Point", ot::Life_Safety_Point, "life-safety-point", R, no, 12, no, no, no, 1, 2, 1341, 0, 0, 0x170},
    {"LIFE SAFETY ZONE", "Life Safety Zone", ot::Life_Safety_Zone, "life-safety-zone", R, no, 13, no, no, no, 1, 2, 1342, 0, 0, 0x174},
    {"ACCESS DOOR", "Access Door", ot::Access_Door, "access-door", R, W, 14, no, no, no, 1, 1, 1343, 1356, 1, 0x178},
    {"ACCUMULATOR", "Accumulator", ot::Accumulator, "accumulator", R, no, 15, no, no, U, 1, 4, 1344, 0, 0, 0x17C},
    {"OCTET STRING", "Octet String", ot::Octet_String_Value, "octetstring-value", no, no, -1, no, no, no, 0, 0, 0, 0, 0, 0x700},
}};
// clang-format on
} // namespace catalogue

/// The object types the converter serves, in image order.
inline constexpr const std::array<BACnet_Object_Type, Object_Type_Count>& Object_Type_Catalogue =
    catalogue::Types;

/// The catalogue's entry of the standard's object type @p object_type, or null.
constexpr const BACnet_Object_Type* Catalogue_Type(int object_type) {
    for (const BACnet_Object_Type& type : Object_Type_Catalogue)
        if (type.object_type == object_type)
            return &type;
    return nullptr;
}

/// @brief The object types in the order the converter keeps their records: the configuration
/// image groups its objects by type in this order.
std::span<const BACnet_Object_Type> BACnet_Object_Types();

/// @brief The index in BACnet_Object_Types() of the type a `Data_Type` text selects, or -1.
/// The text is upper-cased letter by letter (ASCII only) and compared as it stands: blanks
/// around it match nothing, as in the converter's own tables.
int Object_Type_Index(const QString& data_type);

/// @brief The type a `Data_Type` text of @p table's drop-down selects (exact text, the type
/// offered by that table), or null: the table's checks and presets go by it.
const BACnet_Object_Type* Table_Type(Access_Table table, const QString& data_type);

/// The drop-down choices of @p table, in their order.
const QStringList& Table_Type_Choices(Access_Table table);

/// One object of the access tables: where its row is and which instance of its type it is.
struct Numbered_Object {
    Access_Table table = Access_Table::Read;
    int row = 0;        // position in its table, counting from 0
    int type_index = 0; // index in BACnet_Object_Types()
    int instance = 0;   // 0, 1, 2 ... within its type
};

/// @brief The objects of both tables with their instance numbers.
/// Within each type the instances run 0, 1, 2 ... over the read rows, then the write rows,
/// each in table order; rows whose `Data_Type` selects no type are no object.
struct Object_Numbering {
    QList<Numbered_Object> objects; // read rows, then write rows, in table order
    std::array<int, Object_Type_Count> counts{};

    /// The objects grouped by type in catalogue order, each type in instance order: the
    /// order of the records in the configuration image.
    QList<Numbered_Object> Record_Order() const;
};

Object_Numbering Number_Objects(const QList<QString>& read_types,
                                const QList<QString>& write_types);

/// Objects the converter's image holds: fewer when the names may hold 32 characters.
inline constexpr size_t Image_Object_Capacity(bool long_names) {
    return long_names ? 1023 : 2047;
}

/// @brief The refusal of more objects than the image holds, naming @p file and the count; empty
/// when they fit. The compile and the EDE export both ask it, so an EDE file never lists
/// objects the converter does not serve.
[[nodiscard]] QString Check_Image_Capacity(const QString& file, qsizetype objects, bool long_names,
                                           const lang::String_Table& texts);

} // namespace bacnet
