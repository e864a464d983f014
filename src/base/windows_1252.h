#pragma once

#include <array>

/// @file
/// The Windows code page spreadsheets and older tools save text in, defined once for every
/// reader and writer of it.

namespace base {

/// Windows-1252 differs from ISO-8859-1 only in 0x80..0x9F: the character of byte 0x80 + i,
/// or 0 for the five bytes the code page leaves unassigned.
inline constexpr std::array<char16_t, 32> Windows_1252_High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace base
