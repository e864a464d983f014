/*
 * Looks up and numbers the object types of Object_Type_Catalogue for the access tables.
 * Object_Type_Index matches a row's Data_Type text to a catalogue index. Number_Objects walks the
 * read table, then the write table, and gives each recognised row the next instance of its type.
 * Record_Order regroups that list by type for the image. Table_Type and Table_Type_Choices serve
 * the dialog's drop-downs from the same catalogue, and Check_Image_Capacity turns an object count
 * into a refusal text.
 */
#include "bacnet/bacnet_object_types.h"

#include "lang/string_table.h"

#include <algorithm>
#include <string>

namespace bacnet {

namespace {

constexpr int Str_Too_Many_Objects = 1373;
constexpr int Str_Long_Descriptions = 1374;
constexpr int Str_Short_Descriptions = 1375;

constexpr const auto& Types = Object_Type_Catalogue;

// The device model of the protocol layer answers for exactly these types.
constexpr bool Served_By_Device_Model() {
    // Equal sizes, plus every catalogue type found in the served list, make the two sets match;
    // the static_assert below stops the build when they drift apart.
    if (std::size(bacnet_ip::Served_Object_Types) != Types.size())
        return false;
    for (const BACnet_Object_Type& type : Types)
        if (std::find(std::begin(bacnet_ip::Served_Object_Types),
                      std::end(bacnet_ip::Served_Object_Types),
                      type.object_type) == std::end(bacnet_ip::Served_Object_Types))
            return false;
    return true;
}
static_assert(Served_By_Device_Model());

bool Same_Type_Name(const QString& data_type, const char* name) {
    qsizetype i = 0;
    // Only a to z are upper-cased, so "analog input" matches "ANALOG INPUT" and a non-ASCII letter
    // never matches. The loop stops at whichever text ends first, and the final test needs both to
    // end together, so "ANALOG" or "ANALOG INPUTS" gives false.
    for (; i < data_type.size() && name[i]; ++i) {
        char16_t c = data_type[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != static_cast<unsigned char>(name[i]))
            return false;
    }
    return i == data_type.size() && name[i] == '\0';
}

void Number_Table(const QList<QString>& types, Access_Table table, Object_Numbering& numbering) {
    for (qsizetype row = 0; row < types.size(); ++row) {
        const int index = Object_Type_Index(types[row]);
        if (index < 0)
            continue;
        // One counter per type is shared by both calls of Number_Table, so write rows continue the
        // read rows' instances: two Analog Value read rows take 0 and 1, and an Analog Value write
        // row then takes 2.
        int& count = numbering.counts[static_cast<size_t>(index)];
        numbering.objects.append({table, static_cast<int>(row), index, count++});
    }
}

} // namespace

std::span<const BACnet_Object_Type> BACnet_Object_Types() {
    return Types;
}

const BACnet_Object_Type* Table_Type(Access_Table table, const QString& data_type) {
    for (const BACnet_Object_Type& type : Types)
        if (type.In_Table(table) && data_type == QLatin1String(type.display))
            return &type;
    return nullptr;
}

const QStringList& Table_Type_Choices(Access_Table table) {
    // Built once per table on the first call; a type offered by neither table never appears,
    // whatever its choice_order.
    static const auto choices = [](Access_Table of) {
        QList<const BACnet_Object_Type*> offered;
        for (const BACnet_Object_Type& type : Types)
            if (type.In_Table(of))
                offered << &type;
        std::sort(offered.begin(), offered.end(),
                  [](const auto* a, const auto* b) { return a->choice_order < b->choice_order; });
        QStringList texts;
        for (const BACnet_Object_Type* type : offered)
            texts << QLatin1String(type->display);
        return texts;
    };
    static const QStringList read = choices(Access_Table::Read);
    static const QStringList write = choices(Access_Table::Write);
    return table == Access_Table::Read ? read : write;
}

int Object_Type_Index(const QString& data_type) {
    // The lengths first: most names are told apart by them alone.
    static constexpr auto Lengths = [] {
        std::array<qsizetype, Types.size()> lengths{};
        for (size_t i = 0; i < Types.size(); ++i)
            lengths[i] = qsizetype(std::char_traits<char>::length(Types[i].name));
        return lengths;
    }();
    for (size_t i = 0; i < Types.size(); ++i)
        if (Lengths[i] == data_type.size() && Same_Type_Name(data_type, Types[i].name))
            return static_cast<int>(i);
    return -1;
}

QList<Numbered_Object> Object_Numbering::Record_Order() const {
    QList<Numbered_Object> ordered = objects;
    // The stable sort keeps table order within a type, which is already instance order because
    // Number_Table handed out instances in that order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Numbered_Object& a, const Numbered_Object& b) {
                         return a.type_index < b.type_index;
                     });
    return ordered;
}

Object_Numbering Number_Objects(const QList<QString>& read_types,
                                const QList<QString>& write_types) {
    Object_Numbering numbering;
    Number_Table(read_types, Access_Table::Read, numbering);
    Number_Table(write_types, Access_Table::Write, numbering);
    return numbering;
}

QString Check_Image_Capacity(const QString& file, qsizetype objects, bool long_names,
                             const lang::String_Table& texts) {
    // With long names the capacity is 1023, so 1023 objects pass, while 1024 give the refusal
    // naming the file, 1024 and 1023.
    const size_t capacity = Image_Object_Capacity(long_names);
    if (static_cast<size_t>(objects) <= capacity)
        return {};
    return texts.Text(Str_Too_Many_Objects)
        .arg(file, QString::number(objects), QString::number(capacity),
             texts.Text(long_names ? Str_Long_Descriptions : Str_Short_Descriptions));
}

} // namespace bacnet
