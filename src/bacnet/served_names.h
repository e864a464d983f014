#pragma once

#include "base/converter_facts.h"

#include <QString>

namespace bacnet {

// Characters of the object and device names the configuration image keeps.
using base::Device_Name_Chars;
using base::Object_Name_Chars;

/// @brief A name as the converter serves it: the image keeps one byte per character, the low
/// byte of each of the first @p limit UTF-16 code units, and the converter reads those bytes
/// as ISO 8859-1 up to the first zero byte. So "€" (U+20AC) is served as "¬" (0xAC), and a
/// code unit whose low byte is 0 ends the name.
QString Served_Text(const QString& text, int limit);

} // namespace bacnet
