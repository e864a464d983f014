#pragma once

#include <span>

namespace bacnet {

/// The BACnet engineering unit "no-units", which a HART unit without an equivalent takes.
inline constexpr int No_Units = 95;

/// One HART engineering-unit code and the BACnet unit of the same quantity and scale, or
/// No_Units when BACnet has none.
struct HART_Unit_Mapping {
    int hart_code;
    int bacnet_unit;
};

/// Every HART unit code 1 .. 156, in code order, with its BACnet unit.
std::span<const HART_Unit_Mapping> HART_Unit_Mappings();

/// @brief The BACnet unit of HART unit code @p hart_code: its equivalent of the same quantity
/// and scale, else No_Units (codes outside the table too).
int BACnet_Unit_Of_HART(int hart_code);

} // namespace bacnet
