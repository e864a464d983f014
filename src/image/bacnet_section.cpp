/*
 * Compiles the BACnet access file into the image's object records, description area and per-type
 * counts, and later writes them out as bytes. Build_BACnet_Objects reads and checks the file and
 * numbers its objects. It then fills one record per object in record order through Fill_Record,
 * appending each mnemonic to the description area through Name_Store. Copy_Object_Type_Counts
 * moves the counts into the parameter block. Write_BACnet_Area lays out the records from the
 * shared field table, then the description area, then zeros to the area's fixed size; every error
 * comes back as text, empty meaning success.
 */
#include "image/bacnet_section.h"

#include "bacnet/bacnet_access.h"
#include "base/numbers.h"
#include "image/bank_fields.h"
#include "image/byte_order.h"
#include "lang/string_table.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <vector>

namespace image {

using base::Bits;
using base::Int32_Value;

namespace {

using bacnet::Access_Table;
using bacnet::Stored_Row;

QString Attribute_Error(const QString& file, const bacnet::Numbered_Object& object,
                        bacnet::Row_Attribute attribute, const QString& what,
                        const lang::String_Table& texts) {
    // Rows are stored from 0 but reported from 1.
    return bacnet::Row_Attribute_Error(file, object.table, object.row + 1,
                                       bacnet::Attribute_Name(attribute), what, texts);
}

QString Missing_Attribute(const QString& file, const bacnet::Numbered_Object& object,
                          bacnet::Row_Attribute attribute, const lang::String_Table& texts) {
    return Attribute_Error(file, object, attribute, texts.Text(bacnet::attribute_text::Missing),
                           texts);
}

QString Integer_Attribute(const Stored_Row& row, const QString& file,
                          const bacnet::Numbered_Object& object, bacnet::Row_Attribute attribute,
                          int32_t& value, const lang::String_Table& texts) {
    if (!row.Has(attribute))
        return Missing_Attribute(file, object, attribute, texts);
    // Text that does not parse as a 32-bit integer yields no value, and the message quotes that
    // text.
    const std::optional<int32_t> number = Int32_Value(row.Text(attribute));
    if (!number)
        return Attribute_Error(
            file, object, attribute,
            texts.Text(bacnet::attribute_text::Not_Integer).arg(row.Text(attribute)), texts);
    value = *number;
    return {};
}

// Fills everything but the name, from the row's attributes.
QString Fill_Record(const Stored_Row& row, const QString& file,
                    const bacnet::Numbered_Object& object, int read_row_count,
                    BACnet_Object_Record& record, const lang::String_Table& texts) {
    int32_t eng_unit = 0;
    int32_t position = 0;
    int32_t length = 0;
    // Checks run in the order eng unit, position, bit, length, mnemonic and stop at the first
    // error, so a row missing several attributes reports only the first. Bit and mnemonic are
    // checked only for presence.
    QString error = Integer_Attribute(row, file, object, bacnet::Attr_Eng_Unit, eng_unit, texts);
    if (error.isEmpty())
        error = Integer_Attribute(row, file, object, bacnet::Attr_Position, position, texts);
    if (error.isEmpty() && !row.Has(bacnet::Attr_Bit))
        error = Missing_Attribute(file, object, bacnet::Attr_Bit, texts);
    if (error.isEmpty())
        error = Integer_Attribute(row, file, object, bacnet::Attr_Length, length, texts);
    if (error.isEmpty() && !row.Has(bacnet::Attr_Mnemonic))
        error = Missing_Attribute(file, object, bacnet::Attr_Mnemonic, texts);
    if (!error.isEmpty())
        return error;

    const bool write_table = object.table == Access_Table::Write;
    // The casts keep only the low bits: eng unit to 16, length and bit to 8; nothing here checks
    // their ranges.
    record.position = Bits(position);
    record.eng_unit = static_cast<uint16_t>(eng_unit);
    record.length = static_cast<uint8_t>(length);
    // A bit text that is present but not an integer is stored as 0 rather than reported.
    record.bit = static_cast<uint8_t>(Int32_Value(row.fields.Bit).value_or(0));
    record.flags = write_table ? Flag_Write_Table : 0;
    if (row.fields.Swap == QLatin1String("Y"))
        record.flags |= Flag_Swap;
    if (row.fields.SwapWord == QLatin1String("Y"))
        record.flags |= Flag_Swap_Word;
    // Numbers are one-based, and write rows continue after all read rows: with 5 read rows, read
    // row 0 gets 1 and write row 0 gets 6.
    const int number = object.row + 1 + (write_table ? read_row_count : 0);
    record.object_number = static_cast<uint16_t>(number);
    return {};
}

// Names follow each other from byte 1 of the description area; byte 0 is the empty name.
class Name_Store {
public:
    // area_address is the device address of byte 0 of the area; byte 0 stays zero and serves every
    // empty name.
    Name_Store(std::vector<uint8_t>& area, uint32_t area_address, size_t limit)
        : area_(area), area_address_(area_address), limit_(limit) {}

    uint32_t Add(const QString& mnemonic) {
        // Mnemonics longer than the limit are cut to it. Each stored name takes its characters
        // plus a terminating zero. Example: limit 16, "Temp" as the first name gets address
        // area_address + 1, fills bytes 1..4, puts its zero at byte 5 and leaves next_ at 6.
        const size_t length = std::min(limit_, static_cast<size_t>(mnemonic.size()));
        if (length == 0)
            return area_address_;
        // The bound is checked only in debug builds.
        Q_ASSERT(next_ + length + 1 <= area_.size());
        const uint32_t address = area_address_ + static_cast<uint32_t>(next_);
        next_ += Put_Text(area_, next_, mnemonic, length);
        area_[next_++] = 0;
        return address;
    }

private:
    std::vector<uint8_t>& area_;
    uint32_t area_address_;
    size_t limit_;
    size_t next_ = 1;
};

// One record at @p base of @p buffer; the table covers every byte of it.
void Write_Record(const BACnet_Object_Record& record, std::span<uint8_t> buffer, size_t base) {
    namespace o = fields::object_record;
    // Offsets and widths come only from fields::Object_Record, so the reader and writers agree on
    // the layout.
    const auto put = [&](size_t field, uint64_t value) {
        Put_Field(buffer, base, fields::Object_Record[field], value);
    };
    put(o::Position, record.position);
    put(o::Unit, record.eng_unit);
    put(o::Length, record.length);
    put(o::Flags, record.flags);
    put(o::Name_Address, record.name_address);
    put(o::Object_Number, record.object_number);
    put(o::Bit, record.bit);
    put(o::Reserved, record.reserved);
}

} // namespace

QString Build_BACnet_Objects(const QString& path, uint32_t base, Image_State& image,
                             const lang::String_Table& texts) {
    // This option changes both how many records are written and how long a name may be.
    const bool long_names = image.Desc_Chars_Limit;
    const size_t records_written = BACnet_Records_Written(long_names);
    const bacnet::BACnet_Access_File file = bacnet::Read_BACnet_Access_File(path, texts);
    if (file.status != project::Load_Status::Loaded)
        return file.error; // empty when the file is missing
    QString error = bacnet::Check_Required_Attributes(file, {bacnet::Attr_Data_Type}, texts);
    if (!error.isEmpty())
        return error;
    const bacnet::Object_Numbering numbering = bacnet::Number_Objects(
        file.Data_Types(Access_Table::Read), file.Data_Types(Access_Table::Write));
    error = bacnet::Check_Image_Capacity(file.file, numbering.objects.size(), long_names, texts);
    if (!error.isEmpty())
        return error;

    // Names start right after the written records in bank 2. Example: 100 records of 16 bytes put
    // byte 0 of the area at base + 1600.
    Name_Store names(image.Description_Area,
                     base + static_cast<uint32_t>(BACnet_Record_Size * records_written),
                     BACnet_Name_Limit(long_names));
    const int read_rows = static_cast<int>(file.read_rows.size());
    size_t slot = 0;
    // On an error, the records already filled stay in the image and the counts are left untouched.
    for (const bacnet::Numbered_Object& object : numbering.Record_Order()) {
        const Stored_Row& row = file.Rows(object.table)[object.row];
        BACnet_Object_Record& record = image.BACnet_Objects[slot++];
        error = Fill_Record(row, file.file, object, read_rows, record, texts);
        if (!error.isEmpty())
            return error;
        // Set only after Fill_Record succeeds, so a failing row stores no name.
        record.name_address = names.Add(row.fields.Mnemonic);
    }
    // Counts per type come from the numbering, not from the loop above.
    for (size_t type = 0; type < Object_Type_Count; ++type)
        image.Object_Type_Counts[type] = static_cast<uint32_t>(numbering.counts[type]);
    return {};
}

void Copy_Object_Type_Counts(Image_State& image) {
    // Each of the per-type counts goes into its own fixed offset of the parameter block.
    for (size_t type = 0; type < Object_Type_Count; ++type)
        Put_U32(image.Parameter_Block, Object_Count_Offsets[type], image.Object_Type_Counts[type]);
}

size_t Write_BACnet_Area(const Image_State& image, std::span<uint8_t> buffer, size_t offset) {
    const size_t records_written = BACnet_Records_Written(image.Desc_Chars_Limit);
    // Records plus description area must fit in BACnet_Area_Size, or the zero fill count below
    // would wrap.
    Q_ASSERT(offset + BACnet_Area_Size <= buffer.size());
    // Only the records this option writes are laid out; the description area directly follows
    // them.
    for (size_t slot = 0; slot < records_written; ++slot)
        Write_Record(image.BACnet_Objects[slot], buffer, offset + slot * BACnet_Record_Size);
    Byte_Cursor out(buffer, offset + records_written * BACnet_Record_Size);
    out.Bytes(image.Description_Area);
    out.Zeros(offset + BACnet_Area_Size - out.Position());
    return out.Position();
}

} // namespace image
