#pragma once

#include "base/numbers.h"

namespace project {

// The number grammar sits in the base layer, below the string table that reads its ids with
// it; the project layer names it as before.
using base::Bits;
using base::Hex_Digit;
using base::Int32_Or;
using base::Int32_Value;
using base::Int_Or_Minus_One;
using base::Parse_Decimal;
using base::Parse_Int64;

} // namespace project
