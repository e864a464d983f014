#pragma once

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
enum class Json_Kind { Number, String, Bool, Null };

/// One field of a decoded image as it is printed and compared.
struct Image_Field {
    const char* key; // the JSON key
    QString label;   // the caption in text output and differences
    QString text;    // the value as printed and compared (texts in quotes)
    Json_Kind kind = Json_Kind::Number;
    QString string;      // Json_Kind::String: the value without quotes
    bool secret = false; // shown only as changed, never printed
};

/// The communication fields of bank 1 and the HART master fields of the HART bank header.
/// The name length (known only when the image holds objects) comes last.
QList<Image_Field> Settings_Fields(const Decoded_Image& image, const lang::String_Table& texts);
QList<Image_Field> Hart_Fields(const Image_Hart_Record& record);
QList<Image_Field> Object_Fields(const Image_Object& object);

/// "read 12 \"Boiler Mode\"": the table, the object number and the name.
QString Object_Label(const Image_Object& object);

/// Three sections, settings, hart and bacnet, one line per field, record or object.
QString Image_Text(const Decoded_Image& image, const lang::String_Table& texts);
/// One JSON object with the keys settings, hart and bacnet.
QByteArray Image_Json(const Decoded_Image& image, const lang::String_Table& texts);

} // namespace image
