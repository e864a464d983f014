#pragma once

#include "image/bank_fields.h"
#include "image/image_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace lang {
class String_Table;
}

namespace image {

/// How a field's value reads in JSON.
enum class Json_Kind { Number, String, Bool, Null, Real };

/// One field of a decoded image as it is printed and compared.
struct Image_Field {
    const char* key; // the JSON key
    QString label;   // the caption in text output and differences
    QString text;    // the value as printed and compared (texts in quotes, escaped)
    Json_Kind kind = Json_Kind::Number;
    QString string;      // Json_Kind::String: the value without quotes or escapes
    bool secret = false; // shown only as changed, never printed
    /// A field the compile always writes the same way, holding that value: not printed.
    bool usual = false;
    /// The bytes the value comes from (nothing for fields the record's place tells).
    const Bank_Field* source = nullptr;
};

/// The communication fields of bank 1 and the HART master fields of the HART bank header, then
/// the header's other fields where they do not hold what the compile writes. The name length
/// (known only when the image holds objects) comes last.
QList<Image_Field> Settings_Fields(const Decoded_Image& image, const lang::String_Table& texts);
/// Every field of a record, those holding what the compile always writes included: what
/// `diff` compares.
QList<Image_Field> All_Settings_Fields(const Decoded_Image& image, const lang::String_Table& texts);
QList<Image_Field> Hart_Fields(const Image_Hart_Record& record);
QList<Image_Field> Object_Fields(const Image_Object& object);

/// @p text with `\`, `"` and every control character escaped (`\n`, `\x1B`...), so that a
/// name printed on a line can neither break it nor reach the terminal.
QString Escaped(const QString& text);

/// "bank1 0x00C..0x00F" (bank 2 offsets have five digits).
QString Offset_Range(int bank, size_t first, size_t last);
/// "81 25 00 00"
QString Hex_Spaced(std::span<const uint8_t> bytes);

/// "read 12 \"Boiler Mode\"": the table, the object number and the name.
QString Object_Label(const Image_Object& object);

/// Three sections, settings, hart and bacnet, one line per field, record or object; bytes the
/// compile would have written otherwise, outside the fields, as "bank1 0x00C..0x00F: 81 25 00 00"
/// at the end of the settings (bank 1) and bacnet (the unused description bytes) sections.
QString Image_Text(const Decoded_Image& image, const lang::String_Table& texts);
/// One JSON object with the keys settings, hart and bacnet.
QByteArray Image_Json(const Decoded_Image& image, const lang::String_Table& texts);

} // namespace image
