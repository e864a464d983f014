#include "bacnet/hart_units.h"

#include <array>

namespace bacnet {

namespace {

constexpr int NU = No_Units;

// A HART unit maps only where a BACnet unit measures the same quantity on the same scale.
// No_Units where BACnet has none, or where its unit is not the same: water columns at another
// reference temperature, "tons" (not said to be metric or short), "normal" and "standard"
// volumes, per-centimetre conductivities, barrels.
// clang-format off
constexpr std::array<HART_Unit_Mapping, 156> Mappings{{
    {1, 58},    // inH2O (68 °F)     inches-of-water
    {2, 61},    // inHg              inches-of-mercury
    {3, NU},    // ftH2O
    {4, 206},   // mmH2O             millimeters-of-water
    {5, 59},    // mmHg              millimeters-of-mercury
    {6, 56},    // psi               pounds-force-per-square-inch
    {7, 55},    // bar               bars
    {8, 134},   // mbar              millibars
    {9, NU},    // g/cm²
    {10, NU},   // kg/cm²
    {11, 53},   // Pa                pascals
    {12, 54},   // kPa               kilopascals
    {13, NU},   // Torr
    {14, NU},   // at
    {15, 84},   // ft³/min           cubic-feet-per-minute
    {16, 89},   // gal/min           us-gallons-per-minute
    {17, 88},   // l/min             liters-per-minute
    {18, 86},   // gal (UK)/min      imperial-gallons-per-minute
    {19, 135},  // m³/h              cubic-meters-per-hour
    {20, 76},   // ft/s              feet-per-second
    {21, 74},   // m/s               meters-per-second
    {22, NU},   // gal/s
    {23, NU},   // Mgal/d
    {24, 87},   // l/s               liters-per-second
    {25, NU},   // Ml/d
    {26, 142},  // ft³/s             cubic-feet-per-second
    {27, NU},   // ft³/d
    {28, 85},   // m³/s              cubic-meters-per-second
    {29, NU},   // m³/d
    {30, NU},   // gal (UK)/h
    {31, NU},   // gal (UK)/d
    {32, 62},   // °C                degrees-Celsius
    {33, 64},   // °F                degrees-Fahrenheit
    {34, NU},   // °R
    {35, 63},   // K                 degrees-Kelvin
    {36, 124},  // mV                millivolts
    {37, 4},    // Ω                 ohms
    {38, 27},   // Hz                hertz
    {39, 2},    // mA                milliamperes
    {40, 83},   // gal               us-gallons
    {41, 82},   // l                 liters
    {42, 81},   // gal (UK)          imperial-gallons
    {43, 80},   // m³                cubic-meters
    {44, 33},   // ft                feet
    {45, 31},   // m                 meters
    {46, NU},   // bbl
    {47, 32},   // in                inches
    {48, 118},  // cm                centimeters
    {49, 30},   // mm                millimeters
    {50, 72},   // min               minutes
    {51, 73},   // s                 seconds
    {52, 71},   // h                 hours
    {53, 70},   // d                 days
    {54, NU},   // cSt
    {55, NU},   // cP
    {56, 190},  // µS                micro-siemens
    {57, 98},   // %                 percent
    {58, 5},    // V                 volts
    {59, 234},  // pH                ph
    {60, 195},  // g                 grams
    {61, 39},   // kg                kilograms
    {62, NU},   // t (metric tons)
    {63, 40},   // lb                pounds-mass
    {64, NU},   // ton (short tons)
    {65, NU},   // ton (UK)
    {66, NU},   // mS/cm
    {67, NU},   // µS/cm
    {68, 153},  // N                 newton
    {69, 16},   // J                 joules
    {70, 154},  // g/s               grams-per-second
    {71, 155},  // g/min             grams-per-minute
    {72, NU},   // g/h
    {73, 42},   // kg/s              kilograms-per-second
    {74, 43},   // kg/min            kilograms-per-minute
    {75, 44},   // kg/h              kilograms-per-hour
    {76, NU},   // kg/d
    {77, NU},   // t/min
    {78, NU},   // t/h
    {79, NU},   // t/d
    {80, 119},  // lb/s              pounds-mass-per-second
    {81, 45},   // lb/min            pounds-mass-per-minute
    {82, 46},   // lb/h              pounds-mass-per-hour
    {83, NU},   // lb/d
    {84, NU},   // ton/min
    {85, NU},   // ton/h
    {86, NU},   // ton/d
    {87, NU},   // ton (UK)/h
    {88, NU},   // ton (UK)/d
    {89, NU},   // DTH
    {90, NU},   // SG
    {91, 221},  // g/cm³             grams-per-cubic-centimeter
    {92, 186},  // kg/m³             kilograms-per-cubic-meter
    {93, NU},   // lb/gal
    {94, NU},   // lb/ft³
    {95, 213},  // g/ml              grams-per-milliliter
    {96, NU},   // kg/l
    {97, 214},  // g/l               grams-per-liter
    {98, NU},   // lb/in³
    {99, NU},   // ton/yd³
    {100, NU},  // °Tw
    {101, NU},  // °Bx
    {102, NU},  // B° heavy
    {103, NU},  // B° light
    {104, NU},  // degrees API
    {105, NU},  // % solids per weight
    {106, NU},  // % solids per volume
    {107, NU},  // °Bg
    {108, NU},  // proof/vol
    {109, NU},  // proof/mass
    {110, NU},  // bu
    {111, NU},  // yd³
    {112, 79},  // ft³               cubic-feet
    {113, NU},  // in³
    {114, NU},  // in/s
    {115, NU},  // in/min
    {116, 77},  // ft/min            feet-per-minute
    {117, NU},  // °/s
    {118, NU},  // rps
    {119, 104}, // rpm               revolutions-per-minute
    {120, 164}, // m/h               meters-per-hour
    {121, NU},  // Nm³/h
    {122, NU},  // Nl/h
    {123, NU},  // SCF/min
    {124, NU},  // bbl (US)
    {125, NU},  // oz
    {126, NU},  // lbf
    {127, 48},  // kW                kilowatts
    {128, 19},  // kWh               kilowatt-hours
    {129, 51},  // hp                horsepower
    {130, 191}, // ft³/h             cubic-feet-per-hour
    {131, 165}, // m³/min            cubic-meters-per-minute
    {132, NU},  // bbl/s
    {133, NU},  // bbl/min
    {134, NU},  // bbl/h
    {135, NU},  // bbl/d
    {136, 192}, // gal/h             us-gallons-per-hour
    {137, NU},  // gal (UK)/s
    {138, 136}, // l/h               liters-per-hour
    {139, 96},  // ppm               parts-per-million
    {140, NU},  // Mcal/h
    {141, NU},  // MJ/h
    {142, 50},  // Btu/h             btus-per-hour
    {143, 90},  // °                 degrees-angular
    {144, 103}, // rad               radians
    {145, NU},  // inH2O (60 °F)
    {146, 216}, // µg/l              micrograms-per-liter
    {147, 219}, // µg/m³             micrograms-per-cubic-meter
    {148, NU},  // % consistency
    {149, NU},  // vol%
    {150, NU},  // % steam quality
    {151, NU},  // ft in sixteenths
    {152, NU},  // ft³/lb
    {153, NU},  // pF
    {154, NU},  // ml/l
    {155, NU},  // µl/l
    {156, 199}, // dB                decibels
}};
// clang-format on

} // namespace

std::span<const HART_Unit_Mapping> HART_Unit_Mappings() {
    return Mappings;
}

int BACnet_Unit_Of_HART(int hart_code) {
    const int index = hart_code - 1;
    if (index < 0 || index >= int(Mappings.size()))
        return No_Units;
    return Mappings[size_t(index)].bacnet_unit;
}

} // namespace bacnet
