/*
 * Turns a decoded image into a plain-text listing and an indented JSON document, both holding its
 * settings, HART records and BACnet objects. Each record is first rendered into Image_Field values
 * that carry a display text, a JSON kind, a raw string where needed and a pointer to the layout
 * field they came from. Render chooses the text from the layout field's kind and the bytes it
 * reads. Reserved fields still at their usual value are dropped by Shown and Json_Object. Bytes in
 * bank 1's fixed or unused fields, and nonzero bytes after the last name, that differ from what
 * the compile writes are reported as offset ranges followed by hex bytes.
 */
#include "image/image_text.h"

#include "lang/string_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <bit>

namespace image {

namespace {

constexpr int Str_Off = 1825;

QString Dotted(std::span<const uint8_t> octets) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(octets[0])
        .arg(octets[1])
        .arg(octets[2])
        .arg(octets[3]);
}

// Uppercase hex with no separators: {0x81,0x25} gives "8125".
QString Hex_Bytes(std::span<const uint8_t> bytes) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
            .toHex()
            .toUpper());
}

// Escaping comes before quoting, so a quote inside the text shows as \" and cannot end the value
// early.
QString Quoted(const QString& text) {
    return u'"' + Escaped(text) + u'"';
}

// No raw string is kept; Json_Value parses the text back into an integer.
Image_Field Number(const char* key, QString label, qint64 value) {
    return {key, std::move(label), QString::number(value), Json_Kind::Number, {}};
}

// The display text is quoted and escaped, while the raw value is kept in the string member so JSON
// exports it unescaped.
Image_Field Text(const char* key, QString label, const QString& value) {
    return {key, std::move(label), Quoted(value), Json_Kind::String, value};
}

// The secret mark keeps the field out of Json_Object and out of the settings lines of Image_Text.
Image_Field Secret(const char* key, QString label, const QString& value) {
    Image_Field field = Text(key, std::move(label), value);
    field.secret = true;
    return field;
}

// A text printed without quotes; only texts the configurator makes itself.
Image_Field Plain(const char* key, QString label, const QString& value) {
    return {key, std::move(label), value, Json_Kind::String, value};
}

// Json_Value turns the text "1" back into true and anything else into false.
Image_Field Flag(const char* key, QString label, bool value) {
    return {key,
            std::move(label),
            value ? QStringLiteral("1") : QStringLiteral("0"),
            Json_Kind::Bool,
            {}};
}

// A zero-padded fixed-width text field: its bytes up to the first zero, one character each.
QString Field_Text(std::span<const uint8_t> bytes) {
    // Each byte becomes the code point of the same value, so bytes are read as Latin-1. A field
    // filled to its full width needs no terminating zero, because the loop also stops at the end
    // of the span.
    QString text;
    for (size_t i = 0; i < bytes.size() && bytes[i] != 0; ++i)
        text += QChar(char16_t(bytes[i]));
    return text;
}

// A label of 0 falls back to the field key. The shift picks a later text id, which lets one field
// give a caption to a second shown value.
QString Caption(const Bank_Field& field, const lang::String_Table& texts, int shift = 0) {
    return field.label ? texts.Text(field.label + shift) : QLatin1String(field.key);
}

// The fields one entry of a table shows, read from the record at @p base of @p bytes.
QList<Image_Field> Render(const Bank_Field& field, std::span<const uint8_t> bytes, size_t base,
                          const lang::String_Table& texts) {
    // The raw bytes serve the text kinds and the dotted and hex kinds; the numeric value serves
    // the others and the usual-value test below.
    const auto held = Field_Bytes(bytes, base, field);
    const uint64_t value = Get_Field(bytes, base, field);
    const QString label = Caption(field, texts);
    QList<Image_Field> shown;
    switch (field.kind) {
    case Field_Kind::Number:
        shown << Image_Field{field.key, label, QString::number(value), Json_Kind::Number, {}};
        break;
    case Field_Kind::Dotted_Quad:
        shown << Plain(field.key, label, Dotted(held));
        break;
    case Field_Kind::Text:
        shown << Text(field.key, label, Field_Text(held));
        break;
    case Field_Kind::Secret_Text:
        shown << Secret(field.key, label, Field_Text(held));
        break;
    case Field_Kind::Float: {
        // The low 32 bits are reinterpreted as a float, and nine significant digits are enough to
        // round-trip any float.
        const auto real = std::bit_cast<float>(static_cast<uint32_t>(value));
        shown << Image_Field{field.key, label, QString::number(real, 'g', 9), Json_Kind::Real, {}};
        break;
    }
    // One stored field gives two flags, with bit 0 for cable and bit 1 for Wi-Fi. A value of 3
    // sets both; the Wi-Fi caption uses the next text id.
    case Field_Kind::DHCP_Flags:
        shown << Flag("dhcp_cable", label, (value & 1) != 0)
              << Flag("dhcp_wifi", Caption(field, texts, 1), (value & 2) != 0);
        break;
    // Zero shows the text at Str_Off and exports JSON null. Any other value is stored as position
    // + 1, so 5 shows as 4.
    case Field_Kind::Diagnostic:
        shown << (value == 0
                      ? Image_Field{field.key, label, texts.Text(Str_Off), Json_Kind::Null, {}}
                      : Number(field.key, label, qint64(value) - 1));
        break;
    case Field_Kind::Bytes:
        shown << Plain(field.key, label, Hex_Bytes(held));
        break;
    }
    // Only reserved fields whose value equals the layout's usual value are marked, so those fields
    // appear only when they hold something unexpected.
    for (Image_Field& out : shown) {
        out.source = &field;
        out.usual = field.role == Field_Role::Reserved && value == field.usual;
    }
    return shown;
}

// Every shown field of a table's entries of @p role.
template <size_t N>
void Render_All(QList<Image_Field>& out, const std::array<Bank_Field, N>& table, Field_Role role,
                std::span<const uint8_t> bytes, size_t base, const lang::String_Table& texts) {
    // Output follows table order, skipping entries of other roles.
    for (const Bank_Field& field : table)
        if (field.role == role)
            out << Render(field, bytes, base, texts);
}

QList<Image_Field> Shown(QList<Image_Field> fields) {
    fields.removeIf([](const Image_Field& field) { return field.usual; });
    return fields;
}

QJsonValue Json_Value(const Image_Field& field) {
    switch (field.kind) {
    case Json_Kind::Number:
        return field.text.toLongLong();
    case Json_Kind::Real:
        return field.text.toDouble();
    case Json_Kind::String:
        return field.string;
    case Json_Kind::Bool:
        return field.text == QLatin1String("1");
    case Json_Kind::Null:
        break;
    }
    return {};
}

QJsonObject Json_Object(const QList<Image_Field>& fields) {
    QJsonObject object;
    for (const Image_Field& field : fields)
        if (!field.secret && !field.usual)
            object.insert(QLatin1String(field.key), Json_Value(field));
    return object;
}

// Where a run of bytes differs from what the compile writes: "bank1 0x00C..0x00F: 81 25 00 00".
QString Unexpected_Line(int bank, size_t base, std::span<const uint8_t> held,
                        std::span<const uint8_t> expected) {
    // Only the span from the first differing byte to the last is reported. For example, held 00 81
    // 25 00 against zeros at base 0x00C gives "bank1 0x00D..0x00E: 81 25". The backward loop stops
    // because at least one byte differs at or after first. An empty result means the bytes match.
    size_t first = 0;
    while (first < held.size() && held[first] == expected[first])
        ++first;
    if (first == held.size())
        return {};
    size_t last = held.size() - 1;
    while (held[last] == expected[last])
        --last;
    return Offset_Range(bank, base + first, base + last) + QStringLiteral(": ") +
           Hex_Spaced(held.subspan(first, last - first + 1));
}

// Fixed and unused bytes of bank 1 that hold something else than the compile writes.
QStringList Unexpected_Bank1(const Decoded_Image& image) {
    QStringList lines;
    for (const Bank_Field& field : Bank1_Layout()) {
        if (field.role != Field_Role::Fixed && field.role != Field_Role::Unused)
            continue;
        // A whole zeroed block is built so Put_Field can encode the expected value at the field's
        // own offset and width. Fixed fields expect their usual value and unused fields expect
        // zero.
        std::vector<uint8_t> expected(Parameter_Block_Size);
        Put_Field(expected, 0, field, field.role == Field_Role::Fixed ? field.usual : 0);
        const QString line =
            Unexpected_Line(1, field.offset, Field_Bytes(image.parameter_block, 0, field),
                            std::span<const uint8_t>(expected).subspan(field.offset, field.width));
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Description bytes after the last name that are not zero.
QString Unexpected_Names(const Decoded_Image& image) {
    // When the names fill the area, or run past it, there is no tail; this check also keeps the
    // subspan below in range.
    if (image.names_end >= image.description_area.size())
        return {};
    const auto tail = std::span<const uint8_t>(image.description_area).subspan(image.names_end);
    const std::vector<uint8_t> zeros(tail.size());
    return Unexpected_Line(2, image.description_offset + image.names_end, tail, zeros);
}

} // namespace

QString Escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\\' || code == u'"')
            out += u'\\' + QString(c);
        else if (code == u'\n')
            out += QStringLiteral("\\n");
        else if (code == u'\r')
            out += QStringLiteral("\\r");
        else if (code == u'\t')
            out += QStringLiteral("\\t");
        else if (code < 0x20 || (code >= 0x7F && code < 0xA0) || !c.isPrint())
            out += (code < 0x100 ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
                   QString::number(code, 16).toUpper().rightJustified(code < 0x100 ? 2 : 4, u'0');
        else
            out += c;
    }
    return out;
}

QString Offset_Range(int bank, size_t first, size_t last) {
    // Bank 1 offsets are padded to three hex digits and bank 2 offsets to five. Longer offsets are
    // not cut, so Offset_Range(2, 0x1A, 0x1F) gives "bank2 0x0001A..0x0001F".
    const int digits = bank == 1 ? 3 : 5;
    const auto hex = [digits](size_t offset) {
        return QStringLiteral("0x") +
               QString::number(offset, 16).toUpper().rightJustified(digits, u'0');
    };
    return QStringLiteral("bank%1 %2..%3").arg(bank).arg(hex(first), hex(last));
}

// Two uppercase digits per byte, separated by spaces: "81 25 00 00".
QString Hex_Spaced(std::span<const uint8_t> bytes) {
    QStringList hex;
    for (const uint8_t byte : bytes)
        hex << QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    return hex.join(u' ');
}

// Fields come in this order: bank 1 values, HART header values, HART header reserved fields, then
// the name length. Settings_Fields later removes reserved fields at their usual value.
QList<Image_Field> All_Settings_Fields(const Decoded_Image& image,
                                       const lang::String_Table& texts) {
    QList<Image_Field> fields;
    Render_All(fields, fields::Bank1, Field_Role::Value, image.parameter_block, 0, texts);
    Render_All(fields, fields::Hart_Header, Field_Role::Value, image.hart_header.bytes, 0, texts);
    Render_All(fields, fields::Hart_Header, Field_Role::Reserved, image.hart_header.bytes, 0,
               texts);
    constexpr int Str_Name_Length = 1824;
    Image_Field names{
        "name_length", texts.Text(Str_Name_Length), QStringLiteral("-"), Json_Kind::Null, {}};
    // The name length stays "-" with JSON null unless some object showed whether names are long;
    // otherwise it becomes the limit BACnet_Name_Limit gives for that choice.
    if (image.long_names)
        names = Number("name_length", names.label, BACnet_Name_Limit(*image.long_names));
    fields << names;
    return fields;
}

QList<Image_Field> Settings_Fields(const Decoded_Image& image, const lang::String_Table& texts) {
    return Shown(All_Settings_Fields(image, texts));
}

QList<Image_Field> Hart_Fields(const Image_Hart_Record& record) {
    namespace r = fields::hart_record;
    static const lang::String_Table no_labels; // the record's fields have none
    QList<Image_Field> fields;
    Render_All(fields, fields::Hart_Record, Field_Role::Value, record.bytes, 0, no_labels);
    // Render gave the address as a decimal number. Here it becomes "0x" followed by ten hex digits
    // and is exported as a JSON string, so 1 shows as 0x0000000001.
    fields[r::Device_Address].kind = Json_Kind::String;
    fields[r::Device_Address].string = fields[r::Device_Address].text =
        QStringLiteral("0x") +
        QString::number(record.device_address, 16).toUpper().rightJustified(10, u'0');
    const QString params = Hex_Bytes(record.params);
    // An empty request shows "-" in the text but exports an empty JSON string. Its source is the
    // length field, because the bytes themselves have no single layout entry.
    Image_Field request{"params", QStringLiteral("params"),
                        params.isEmpty() ? QStringLiteral("-") : params, Json_Kind::String, params};
    request.source = &fields::Hart_Record[r::Params_Length];
    fields << request;
    // Reserved fields come after the request, so they end each HART line.
    Render_All(fields, fields::Hart_Record, Field_Role::Reserved, record.bytes, 0, no_labels);
    return fields;
}

// Object_Fields starts with the table; the name is at this place.
constexpr qsizetype Object_Name_Field = 4;

// Built from the decoded object rather than from its record bytes. The order of this list fixes
// Object_Name_Field and the sources array below.
QList<Image_Field> Object_Fields(const Image_Object& object) {
    namespace o = fields::object_record;
    const bool write = object.table == bacnet::Access_Table::Write;
    const QString table = write ? QStringLiteral("write") : QStringLiteral("read");
    const QString type_name = QLatin1String(object.Type_Name());
    QList<Image_Field> fields{
        Plain("table", QStringLiteral("table"), table),
        Number("type", QStringLiteral("type"), object.object_type),
        Text("type_name", QStringLiteral("type_name"), type_name),
        Number("instance", QStringLiteral("instance"), object.instance),
        Text("name", QStringLiteral("name"), object.name),
        Number("unit", QStringLiteral("unit"), object.unit),
        Number("position", QStringLiteral("position"), object.position),
        Number("bit", QStringLiteral("bit"), object.bit),
        Number("length", QStringLiteral("length"), object.length),
        Flag("swap", QStringLiteral("swap"), object.swap),
        Flag("swap_word", QStringLiteral("swap_word"), object.swap_word),
    };
    // Type and instance follow from the object-type counts, not from the record.
    const auto at = [](size_t field) { return &fields::Object_Record[field]; };
    // One entry per field above, in the same order, because the loop pairs them by position. Flags
    // backs table, swap and swap_word.
    const std::array<const Bank_Field*, 11> sources{
        at(o::Flags),    nullptr,    nullptr,       nullptr,      at(o::Name_Address), at(o::Unit),
        at(o::Position), at(o::Bit), at(o::Length), at(o::Flags), at(o::Flags)};
    for (qsizetype i = 0; i < fields.size(); ++i)
        fields[i].source = sources[size_t(i)];
    return fields;
}

QString Object_Label(const Image_Object& object) {
    // For example, a write object numbered 12 and named Flow gives: write 12 "Flow".
    return QStringLiteral("%1 %2 %3")
        .arg(object.table == bacnet::Access_Table::Write ? QStringLiteral("write")
                                                         : QStringLiteral("read"))
        .arg(object.object_number)
        .arg(Quoted(object.name));
}

QString Image_Text(const Decoded_Image& image, const lang::String_Table& texts) {
    QString out;
    // Only a size estimate, so a longer output still grows as needed.
    out.reserve(qsizetype(200 * (image.objects.size() + image.hart.size()) + 2000));
    // "key value key value ...": the record's fields after its label.
    const auto append_fields = [&out](const QList<Image_Field>& fields, qsizetype from) {
        for (qsizetype i = from; i < fields.size(); ++i) {
            // The first field follows ": " and each later one a space, so fields a=1 and b=2 give
            // ": a 1 b 2".
            out += i > from ? QStringLiteral(" ") : QStringLiteral(": ");
            out += fields[i].label;
            out += u' ';
            out += fields[i].text;
        }
        out += u'\n';
    };
    out += QStringLiteral("settings\n");
    // One "label: value" line per setting; secret settings are left out.
    for (const Image_Field& field : Settings_Fields(image, texts))
        if (!field.secret)
            out += field.label + QStringLiteral(": ") + field.text + u'\n';
    for (const QString& line : Unexpected_Bank1(image))
        out += line + u'\n';
    out += QStringLiteral("hart\n");
    for (size_t i = 0; i < image.hart.size(); ++i) {
        // HART records are numbered from 1 before their fields.
        out += QString::number(i + 1);
        append_fields(Shown(Hart_Fields(image.hart[i])), 0);
    }
    out += QStringLiteral("bacnet\n");
    for (const Image_Object& object : image.objects) {
        out += Object_Label(object);
        // The label already says the table and the name.
        QList<Image_Field> fields = Object_Fields(object);
        // Removing the name first keeps the table at index 0, and starting at 1 then skips it,
        // since the label already shows both.
        fields.removeAt(Object_Name_Field);
        append_fields(fields, 1);
    }
    const QString names = Unexpected_Names(image);
    if (!names.isEmpty())
        out += names + u'\n';
    return out;
}

// The JSON leaves out secret fields and reserved fields at their usual value. Unlike the text, it
// keeps every object field, including table and name.
QByteArray Image_Json(const Decoded_Image& image, const lang::String_Table& texts) {
    QJsonArray hart;
    for (const Image_Hart_Record& record : image.hart)
        hart.append(Json_Object(Hart_Fields(record)));
    QJsonArray bacnet;
    for (const Image_Object& object : image.objects)
        bacnet.append(Json_Object(Object_Fields(object)));
    QJsonObject root;
    root.insert(QStringLiteral("settings"), Json_Object(Settings_Fields(image, texts)));
    root.insert(QStringLiteral("hart"), hart);
    root.insert(QStringLiteral("bacnet"), bacnet);
    // Bytes outside the fields that the compile would have written otherwise; only then.
    QStringList lines = Unexpected_Bank1(image);
    // Unexpected_Names may be empty; the loop below drops empty lines, so "unexpected_bytes"
    // appears only when some byte differs.
    lines << Unexpected_Names(image);
    QJsonArray unexpected;
    for (const QString& line : lines)
        if (!line.isEmpty())
            unexpected.append(line);
    if (!unexpected.isEmpty())
        root.insert(QStringLiteral("unexpected_bytes"), unexpected);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace image
