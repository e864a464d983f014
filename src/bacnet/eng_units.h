#pragma once

#include <QString>

#include <span>

namespace bacnet {

/// Units 0 .. Unit_Catalogue_Size - 1 of the BACnet engineering-units enumeration have names.
inline constexpr int Unit_Catalogue_Size = 237;

/// One group of the unit picker: its fixed name and its unit numbers in list order.
struct Unit_Category {
    const char* name;
    std::span<const int> units;
};

/// @brief The catalogue name of unit @p number ("degrees-Celsius" for 62), or "unknown" for
/// any number outside the catalogue, negative numbers included.
QString Desc_Unit(int number);

/// The 23 categories of the picker, "Acceleration" first and "Other" last. Every catalogue
/// unit belongs to exactly one of them.
std::span<const Unit_Category> Unit_Categories();

/// Where a unit stands in the picker: the index of its category and its row in that list.
struct Unit_Place {
    int category = -1;
    int row = -1;
};

/// The place of catalogue unit @p number; -1 and -1 for a number outside the catalogue.
Unit_Place Find_Unit_Place(int number);

/// @brief The picker's find box: true when @p filter, trimmed, is empty, is the unit's number,
/// or occurs in its name ignoring case; a blank in the filter matches the name's hyphen.
bool Unit_Matches(int number, const QString& filter);

/// @brief The cell text read as a unit number as the picker label reads it: a decimal
/// integer, or -1 (which names no unit) for anything else.
int Unit_Number(const QString& text);

/// @brief What an Eng. Unit cell shows for its text @p cell: a catalogue unit's number
/// followed by its name ("62 degrees-Celsius"); any other text as it is. The cell, and the
/// file, keep the number alone.
QString Unit_Display(const QString& cell);

} // namespace bacnet
