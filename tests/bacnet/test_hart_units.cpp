/*
 * Checks the table that turns a HART unit code into a BACnet unit number, using both catalogues'
 * names. The first test walks codes 1 to 255 and reads hart::Unit_Name for each. It compares the
 * HART symbol, and the BACnet name of the mapping, with the Expected table; codes the HART list
 * does not name, and named codes absent from Expected, must map to no-units. The other tests check
 * that HART_Unit_Mappings holds codes 1 to 156 in order with units inside the BACnet catalogue,
 * and that codes outside that range give No_Units.
 */
#include "bacnet/eng_units.h"
#include "bacnet/hart_units.h"
#include "hart/hart_reference.h"

#include <QTest>

#include <map>

namespace {

// One expected mapping: a HART code, the start of its HART name and the full BACnet name it must
// map to.
struct Expected_Unit {
    int hart_code;
    const char16_t* hart_symbol; // the HART name up to " ("
    // Compared whole with bacnet::Desc_Unit of the unit the code maps to.
    const char* bacnet_name;
};

// Every HART unit with a BACnet equivalent, by both catalogues' names; every other code of the
// HART list is expected to map to no-units.
const Expected_Unit Expected[] = {
    {1, u"inH2O", "inches-of-water"},
    {2, u"inHg", "inches-of-mercury"},
    {4, u"mmH2O", "millimeters-of-water"},
    {5, u"mmHg", "millimeters-of-mercury"},
    {6, u"psi", "pounds-force-per-square-inch"},
    {7, u"bar", "bars"},
    {8, u"mbar", "millibars"},
    {11, u"Pa", "pascals"},
    {12, u"kPa", "kilopascals"},
    {15, u"ft³/min", "cubic-feet-per-minute"},
    {16, u"gal/min", "us-gallons-per-minute"},
    {17, u"l/min", "liters-per-minute"},
    {18, u"gal", "imperial-gallons-per-minute"},
    {19, u"m³/h", "cubic-meters-per-hour"},
    {20, u"ft/s", "feet-per-second"},
    {21, u"m/s", "meters-per-second"},
    {24, u"l/s", "liters-per-second"},
    {26, u"ft³/s", "cubic-feet-per-second"},
    {28, u"m³/s", "cubic-meters-per-second"},
    {32, u"°C", "degrees-Celsius"},
    {33, u"°F", "degrees-Fahrenheit"},
    {35, u"K", "degrees-Kelvin"},
    {36, u"mV", "millivolts"},
    {37, u"Ω", "ohms"},
    {38, u"Hk", "hertz"},
    {39, u"mA", "milliamperes"},
    {40, u"gal", "us-gallons"},
    {41, u"l", "liters"},
    {42, u"gal", "imperial-gallons"},
    {43, u"m³", "cubic-meters"},
    {44, u"fl", "feet"},
    {45, u"m", "meters"},
    {47, u"in", "inches"},
    {48, u"cm", "centimeters"},
    {49, u"mm", "millimeters"},
    {50, u"min", "minutes"},
    {51, u"s", "seconds"},
    {52, u"h", "hours"},
    {53, u"d", "days"},
    {56, u"µS", "micro-siemens"},
    {57, u"%", "percent"},
    {58, u"V", "volts"},
    {59, u"pH", "ph"},
    {60, u"g", "grams"},
    {61, u"kg", "kilograms"},
    {63, u"lb", "pounds-mass"},
    {68, u"N", "newton"},
    {69, u"J", "joules"},
    {70, u"g/s", "grams-per-second"},
    {71, u"g/min", "grams-per-minute"},
    {73, u"kg/s", "kilograms-per-second"},
    {74, u"kg/min", "kilograms-per-minute"},
    {75, u"kg/h", "kilograms-per-hour"},
    {80, u"lb/s", "pounds-mass-per-second"},
    {81, u"lb/min", "pounds-mass-per-minute"},
    {82, u"lb/h", "pounds-mass-per-hour"},
    {91, u"g/cm³", "grams-per-cubic-centimeter"},
    {92, u"kg/m³", "kilograms-per-cubic-meter"},
    {95, u"g/ml", "grams-per-milliliter"},
    {97, u"g/l", "grams-per-liter"},
    {112, u"ft³", "cubic-feet"},
    {116, u"ft/min", "feet-per-minute"},
    {119, u"rpm", "revolutions-per-minute"},
    {120, u"m/h", "meters-per-hour"},
    {127, u"kW", "kilowatts"},
    {128, u"kWh", "kilowatt-hours"},
    {129, u"hp", "horsepower"},
    {130, u"ft³/h", "cubic-feet-per-hour"},
    {131, u"m³/min", "cubic-meters-per-minute"},
    {136, u"gal/h", "us-gallons-per-hour"},
    {138, u"l/h", "liters-per-hour"},
    {139, u"ppm", "parts-per-million"},
    {142, u"Btu/h", "btus-per-hour"},
    {143, u"°", "degrees-angular"},
    {144, u"rad", "radians"},
    {146, u"µg/l", "micrograms-per-liter"},
    {147, u"µg/m³", "micrograms-per-cubic-meter"},
    {156, u"dB", "decibels"},
};

} // namespace

class Test_HART_Units : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void every_hart_unit_maps_by_name() {
        // Keyed by code so each HART code finds its row. A code listed twice would keep only its
        // last row and leave mapped short of std::size(Expected).
        std::map<int, const Expected_Unit*> expected;
        for (const Expected_Unit& unit : Expected)
            expected[unit.hart_code] = &unit;
        int mapped = 0;
        for (int code = 1; code <= 255; ++code) {
            const QString hart_name = hart::Unit_Name(quint8(code));
            // For a code it does not name, hart::Unit_Name gives back the bare number, which marks
            // the code as past the HART list.
            if (hart_name == QString::number(code)) {
                QCOMPARE(bacnet::BACnet_Unit_Of_HART(code), bacnet::No_Units);
                continue; // past the HART list
            }
            const QString bacnet_name = bacnet::Desc_Unit(bacnet::BACnet_Unit_Of_HART(code));
            const auto found = expected.find(code);
            if (found == expected.end()) {
                QVERIFY2(bacnet_name == QLatin1String("no-units"), qPrintable(hart_name));
                continue;
            }
            ++mapped;
            // Requiring " (" right after the symbol stops a short symbol from matching a longer
            // one, such as "m" against a name starting "m³".
            QVERIFY2(hart_name.startsWith(QString::fromUtf16(found->second->hart_symbol) +
                                          QStringLiteral(" (")),
                     qPrintable(hart_name));
            QCOMPARE(bacnet_name, QLatin1String(found->second->bacnet_name));
        }
        // Every row of Expected must have met a named code, so a row for a code the HART list does
        // not name fails here.
        QCOMPARE(mapped, int(std::size(Expected)));
    }

    void table_lists_every_code_in_order() {
        const auto mappings = bacnet::HART_Unit_Mappings();
        // 156 rows holding codes 1 to 156 with none skipped, so each row's index is its code minus
        // one.
        QCOMPARE(int(mappings.size()), 156);
        for (size_t i = 0; i < mappings.size(); ++i) {
            QCOMPARE(mappings[i].hart_code, int(i) + 1);
            QVERIFY(mappings[i].bacnet_unit >= 0 &&
                    mappings[i].bacnet_unit < bacnet::Unit_Catalogue_Size);
        }
    }

    void codes_outside_the_list_have_no_units_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -3;
        // 157 is one past the last code of HART_Unit_Mappings.
        QTest::newRow("past the list") << 157;
        QTest::newRow("not used") << 250;
    }
    void codes_outside_the_list_have_no_units() {
        QFETCH(int, code);
        QCOMPARE(bacnet::BACnet_Unit_Of_HART(code), bacnet::No_Units);
    }
};

// These tests need no Qt application object.
QTEST_APPLESS_MAIN(Test_HART_Units)
#include "test_hart_units.moc"
