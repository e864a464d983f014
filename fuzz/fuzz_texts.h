#pragma once

#include "fuzz_support.h"
#include "lang/string_table.h"

namespace fuzz {

/// The built-in English texts the readers and writers word their messages with.
inline const lang::String_Table& Texts() {
    static const lang::String_Table texts;
    return texts;
}

} // namespace fuzz
