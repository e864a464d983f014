/*
 * Builds a cached view of the bank 1 field table sorted by offset, where each run no field names
 * becomes its own Unused entry, so walkers see every byte of the parameter block exactly once.
 */
#include "image/bank_fields.h"

#include <algorithm>
#include <vector>

namespace image {

namespace {

std::vector<Bank_Field> Make_Bank1_Layout() {
    std::vector<Bank_Field> layout(fields::Bank1.begin(), fields::Bank1.end());
    std::sort(layout.begin(), layout.end(),
              [](const Bank_Field& a, const Bank_Field& b) { return a.offset < b.offset; });
    std::vector<Bank_Field> with_gaps;
    size_t next = 0;
    // Example: a field ending at 10 followed by one at 14 adds an unused entry at offset 10, width
    // 4.
    const auto gap_until = [&](size_t end) {
        if (end > next)
            with_gaps.push_back(
                {next, end - next, Field_Kind::Bytes, Field_Role::Unused, "unused"});
    };
    for (const Bank_Field& field : layout) {
        gap_until(field.offset);
        with_gaps.push_back(field);
        next = field.offset + field.width;
    }
    // Covers the bytes after the last named field.
    gap_until(Parameter_Block_Size);
    return with_gaps;
}

} // namespace

std::span<const Bank_Field> Bank1_Layout() {
    // Built once on first call; the returned span stays valid for the whole program.
    static const std::vector<Bank_Field> layout = Make_Bank1_Layout();
    return layout;
}

} // namespace image
