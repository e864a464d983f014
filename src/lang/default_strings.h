#pragma once

#include <span>
#include <string_view>

namespace lang {

struct Default_String {
    int id;
    // UTF-16 in the program's own data: the table refers to it, nothing is decoded or copied.
    std::u16string_view text;
};

/// The built-in English texts that differ from a single blank, in identifier order.
std::span<const Default_String> Default_Strings();

} // namespace lang
