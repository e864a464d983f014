#pragma once

#include "lang/string_table.h"

/// The built-in English texts, for the readers, checks and writers that take a string table:
/// their messages then read as quillon-cli prints them.
inline const lang::String_Table& Built_In_Texts() {
    static const lang::String_Table texts;
    return texts;
}
