/*
 * Turns the HART variables file into a THart_Bank and writes that bank into bank 2.
 * Build_Hart_Bank keeps only the enabled rows as records, checks that header, records and request
 * bytes fit between the BACnet area and the web-pages image, and assigns the device addresses of
 * the records and of each row's request bytes. Write_Hart_Section later lays out header, records
 * and request bytes back to back in the same order. It depends on the counts and params_add that
 * Build_Hart_Bank set.
 */
#include "image/hart_section.h"

#include "base/numbers.h"
#include "hart/hart_variables.h"
#include "image/bank_fields.h"
#include "image/byte_order.h"
#include "lang/string_table.h"
#include "project/xml_file.h"

#include <QDir>

#include <bit>
#include <limits>

namespace image {

using base::Bits;
using base::Int32_Or;

namespace {

constexpr int Str_Hart_Section_Too_Large = 1557;

// The timeout is an unsigned 32-bit number of milliseconds; negative values keep their
// 32-bit pattern as a signed reading would.
uint32_t Timeout_Value(const QString& text) {
    // Accepted range is INT32_MIN..UINT32_MAX: "-1" stores 0xFFFFFFFF, while "5000000000" or a
    // non-number stores 0.
    const std::optional<qint64> value = base::Parse_Decimal(text);
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<uint32_t>::max())
        return 0;
    return static_cast<uint32_t>(*value);
}

uint32_t Operation_Bits(const hart::HART_Variable_Texts& row) {
    uint32_t operation = 0;
    // ConvInt adds 2; Swap adds 4 when ConvInt is set and 1 otherwise. For example, both boxes
    // plus "x 10" give 2+4+8 = 14, and Swap alone gives 1.
    if (hart::Converter_Checked(row.ConvInt))
        operation += 2;
    if (hart::Converter_Checked(row.Swap))
        operation += (operation & 2) ? 4 : 1;
    return operation + Hart_Operation_Code(row.Var_Operation);
}

THart_Var_Place Read_Record(const hart::HART_Variable_Texts& row) {
    THart_Var_Place place;
    // An address that does not parse is stored as 0.
    place.device_address =
        static_cast<uint64_t>(hart::Parse_HART_Address(row.Device_Address).value_or(0));
    // A preamble count that is not a number defaults to 5.
    place.preamble_count = Bits(Int32_Or(row.Preamble_Count, 5));
    place.Var_Type = Hart_Type_Code(row.Var_Cmd_Type);
    place.variable_number = Bits(Int32_Or(row.Var_Cmd_Number, 0));
    place.params = hart::Request_Bytes(row.Cmd_Params);
    place.params_length = static_cast<uint32_t>(place.params.size());
    place.position = Bits(Int32_Or(row.Position, 0));
    place.operation = Operation_Bits(row);
    place.TimeOut = Timeout_Value(row.TimeOut);
    return place;
}

// The header at @p base of @p buffer, field by field.
void Write_Header(const THart_Bank& bank, std::span<uint8_t> buffer, size_t base) {
    namespace h = fields::hart_header;
    const auto put = [&](size_t field, uint64_t value) {
        Put_Field(buffer, base, fields::Hart_Header[field], value);
    };
    put(h::Var_Number, bank.var_number);
    put(h::First_Record, bank.hart_var_place_add);
    put(h::Routing_Rules_Number, bank.routing_rules_number);
    put(h::Routing_Rules_Address, bank.routing_rules_add);
    put(h::Hart_Type, bank.Hart_type);
    put(h::Master_Address, bank.address);
    put(h::Retry_Limit, bank.retry_limit);
    put(h::Slave_Info_Address, bank.slave_info_address);
}

// One record at @p base of @p buffer; the table covers every byte of it.
void Write_Record(const THart_Var_Place& place, std::span<uint8_t> buffer, size_t base) {
    namespace r = fields::hart_record;
    const auto put = [&](size_t field, uint64_t value) {
        Put_Field(buffer, base, fields::Hart_Record[field], value);
    };
    const auto put_float = [&](size_t field, float value) {
        // Each float is stored as its 32-bit pattern, not converted to an integer.
        put(field, std::bit_cast<uint32_t>(value));
    };
    put(r::Device_Address, place.device_address);
    put(r::Preamble, place.preamble_count);
    put(r::Type, place.Var_Type);
    put(r::Number, place.variable_number);
    put(r::Serial_Number, place.variable_transducer_serial_number);
    put(r::Limits, place.variable_limits);
    put_float(r::Upper_Range, place.variable_upper_range);
    put_float(r::Lower_Range, place.variable_lower_range);
    put_float(r::Upper_Transducer_Limit, place.variable_upper_transducer_limit);
    put_float(r::Lower_Transducer_Limit, place.variable_lower_transducer_limit);
    put_float(r::Damping, place.variable_damping_value);
    put_float(r::Minimum_Span, place.variable_minimum_span);
    put(r::Timeout, place.TimeOut);
    put(r::Units, place.variable_units);
    put(r::Classification, place.variable_classification);
    put(r::Family, place.variable_family);
    put(r::Properties, place.variable_properties);
    put(r::Status, place.variable_status);
    // The three spare bytes are packed with spare[0] in the lowest byte.
    put(r::Spare,
        uint32_t(place.spare[0]) | uint32_t(place.spare[1]) << 8 | uint32_t(place.spare[2]) << 16);
    put(r::Params_Address, place.params_add);
    put(r::Params_Length, place.params_length);
    put(r::Position, place.position);
    put(r::Operation, place.operation);
}

} // namespace

void Reset_Hart_Bank(THart_Bank& bank) {
    bank = THart_Bank{};
    bank.Hart_type = 1;
}

uint32_t Hart_Type_Code(const QString& type) {
    for (const hart::HART_Choice& choice : hart::Type_Choices)
        if (type == QLatin1String(choice.text))
            return choice.code;
    // Any unrecognised text, including an empty one, selects the command type.
    return hart::Command_Type.code;
}

uint32_t Hart_Operation_Code(const QString& operation) {
    for (const hart::HART_Choice& choice : hart::Operation_Choices)
        if (operation == QLatin1String(choice.text))
            return choice.code;
    // An unrecognised text adds nothing to the operation bits.
    return 0;
}

QString Build_Hart_Bank(const QString& path, uint32_t base, THart_Bank& bank,
                        const lang::String_Table& texts) {
    const hart::HART_Texts_Load load = hart::Read_HART_Variable_Texts(
        path, hart::Converter_Defaults(), hart::HART_Variables_Rows, texts);
    if (load.status != project::Load_Status::Loaded)
        return load.error; // empty when the file is missing
    const QString too_many = hart::Too_Many_Rows(path, load.row_count, texts);
    if (!too_many.isEmpty())
        return too_many;
    // Disabled rows are dropped; the records keep the file's row order.
    for (const hart::HART_Variable_Texts& row : load.rows)
        if (hart::Converter_Checked(row.Enable))
            bank.hart_var_place.push_back(Read_Record(row));
    // No enabled rows means success with the header left as reset: var_number and every address 0.
    if (bank.hart_var_place.empty())
        return {};
    const QString file = QDir::toNativeSeparators(path);

    // The list follows the BACnet object area and must end before the web-pages image.
    const size_t limit = Bank2_Room - BACnet_Area_Size;
    if (Hart_Section_Size(bank) > limit)
        return texts.Text(Str_Hart_Section_Too_Large)
            .arg(file, QString::number(Hart_Section_Size(bank)), QString::number(limit),
                 QString::number(bank.hart_var_place.size()));

    bank.var_number = static_cast<uint32_t>(bank.hart_var_place.size());
    bank.hart_var_place_add = base + Hart_Header_Size;
    // For example, with two records whose requests take 3 and 4 bytes, the records start at
    // base+36 and the requests at base+188 and base+191.
    uint32_t request_address = base + Hart_Header_Size + Hart_Record_Size * bank.var_number;
    for (THart_Var_Place& place : bank.hart_var_place) {
        place.params_add = request_address;
        request_address += place.params_length;
    }
    return {};
}

size_t Hart_Section_Size(const THart_Bank& bank) {
    size_t size = Hart_Header_Size + Hart_Record_Size * bank.hart_var_place.size();
    for (const THart_Var_Place& place : bank.hart_var_place)
        size += place.params.size();
    return size;
}

size_t Write_Hart_Section(const THart_Bank& bank, std::span<uint8_t> buffer, size_t offset) {
    // Q_ASSERT is compiled out of release builds, so there the caller alone guarantees the room.
    Q_ASSERT(offset + Hart_Section_Size(bank) <= buffer.size());
    Write_Header(bank, buffer, offset);
    size_t record = offset + Hart_Header_Size;
    for (const THart_Var_Place& place : bank.hart_var_place) {
        Write_Record(place, buffer, record);
        record += Hart_Record_Size;
    }
    Byte_Cursor out(buffer, record);
    // The request bytes are written in the same order that Build_Hart_Bank assigned params_add.
    for (const THart_Var_Place& place : bank.hart_var_place)
        out.Bytes(place.params);
    // The offset after the last request byte, which becomes Bank2_Length.
    return out.Position();
}

} // namespace image
