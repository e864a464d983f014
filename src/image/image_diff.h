#pragma once

#include "image/image_reader.h"

#include <QStringList>

namespace lang {
class String_Table;
}

namespace image {

/// @brief What changes on the converter when @p after replaces @p before: one line per
/// field that differs ("settings BACnet port: 47809 -> 47810", "hart 2: position 4 -> 8",
/// "bacnet read 12 \"Boiler Mode\": unit 95 -> 62") and per record or object added or removed
/// ("hart 3: added"). HART records are matched by their place in the list, BACnet objects by
/// their object number. Empty when the images are the same.
QStringList Image_Differences(const Decoded_Image& before, const Decoded_Image& after,
                              const lang::String_Table& texts);

} // namespace image
