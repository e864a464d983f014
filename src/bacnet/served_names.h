#pragma once

#include <QString>

namespace bacnet {

/// Characters of an object name the configuration image keeps: 32 with the
/// description-length option, 16 without.
constexpr int Object_Name_Chars(bool long_names) {
    return long_names ? 32 : 16;
}

/// Characters of the BACnet device name the configuration image keeps.
inline constexpr int Device_Name_Chars = 15;

/// @brief A name as the converter serves it: the image keeps one byte per character, the low
/// byte of each of the first @p limit UTF-16 code units, and the converter reads those bytes
/// as ISO 8859-1 up to the first zero byte. So "€" (U+20AC) is served as "¬" (0xAC), and a
/// code unit whose low byte is 0 ends the name.
QString Served_Text(const QString& text, int limit);

} // namespace bacnet
