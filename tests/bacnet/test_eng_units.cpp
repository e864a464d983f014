/*
 * Checks the names Desc_Unit gives to BACnet engineering-unit numbers, and how the categories
 * group every unit into exactly one of 23 named lists. It also checks the helpers a unit cell and
 * its picker rely on: Unit_Number reads a cell's text, Unit_Display adds the name to a catalogue
 * number, Find_Unit_Place finds a unit's category and row, and Unit_Matches decides whether
 * find-box text selects a unit. The rows that list_orders_of_the_examples asserts are the same
 * ones the picker test expects, so the two must change together.
 */
#include "bacnet/eng_units.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using bacnet::Desc_Unit;
using bacnet::Unit_Categories;

class Test_Eng_Units : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Numbers just outside the catalogue on both sides (-1 and 237) and far past it (1000) must
    // all be named "unknown"; 237 is one past the last unit, since the category counts sum to 237.
    void names_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 0 << "square-meters";
        QTest::newRow("no units") << 95 << "no-units";
        QTest::newRow("percent") << 98 << "percent";
        QTest::newRow("acceleration") << 166 << "meters-per-second-per-second";
        QTest::newRow("Celsius") << 62 << "degrees-Celsius";
        QTest::newRow("delta Kelvin") << 121 << "delta-degrees-Kelvin";
        QTest::newRow("Fahrenheit inside") << 102 << "psi-per-degree-Fahrenheit";
        // Rows 141 and 236 keep a lower-case "kelvin", unlike row 121; the capital-letter test
        // still passes them because lower case is always allowed.
        QTest::newRow("141 keeps kelvin") << 141 << "watts-per-square-meter-degree-kelvin";
        QTest::newRow("236 keeps kelvin") << 236 << "minutes-per-degree-kelvin";
        QTest::newRow("Newton") << 185 << "square-meters-per-Newton";
        QTest::newRow("ph lower case") << 234 << "ph";
        QTest::newRow("per mille") << 207 << "per-mille";
        QTest::newRow("negative") << -1 << "unknown";
        QTest::newRow("past the catalogue") << 237 << "unknown";
        QTest::newRow("accepted but unnamed") << 1000 << "unknown";
    }

    void names() {
        QFETCH(int, number);
        QFETCH(QString, name);
        QCOMPARE(Desc_Unit(number), name);
    }

    // Deletes the only words allowed a capital letter, then requires the rest to be lower case and
    // free of blanks. "degrees-Celsius" leaves "degrees-", which passes; any other capital or any
    // blank fails and prints the full name.
    void names_follow_the_capital_letter_rule() {
        const QRegularExpression capital_words(QStringLiteral("Celsius|Kelvin|Fahrenheit|Newton"));
        for (int number = 0; number < bacnet::Unit_Catalogue_Size; ++number) {
            QString rest = Desc_Unit(number);
            rest.remove(capital_words);
            QVERIFY2(rest == rest.toLower(), qPrintable(Desc_Unit(number)));
            QVERIFY2(!rest.contains(u' '), qPrintable(Desc_Unit(number)));
        }
    }

    // Every unit must sit in exactly one category: the loop fails on a unit already seen in an
    // earlier list, and the union must reach Unit_Catalogue_Size, which the counts (1 + 4 + … + 59
    // = 237) must also add up to.
    void categories_in_order_with_their_counts() {
        const QStringList names{
            "Acceleration", "Area",      "Currency",  "Electrical",      "Energy",      "Enthalpy",
            "Entropy",      "Force",     "Frequency", "Humidity",        "Length",      "Light",
            "Mass",         "Mass Flow", "Power",     "Pressure",        "Temperature", "Time",
            "Torque",       "Velocity",  "Volume",    "Volumetric Flow", "Other"};
        const QList<int> counts{1, 4, 10, 35, 15, 5, 4, 1, 6, 2,  7, 7,
                                5, 9, 8,  12, 9,  9, 1, 9, 6, 13, 59};
        QCOMPARE(Unit_Categories().size(), size_t(23));
        QSet<int> seen;
        for (size_t i = 0; i < Unit_Categories().size(); ++i) {
            QCOMPARE(QString::fromLatin1(Unit_Categories()[i].name), names[int(i)]);
            QCOMPARE(int(Unit_Categories()[i].units.size()), counts[int(i)]);
            for (const int unit : Unit_Categories()[i].units)
                QVERIFY2(!seen.contains(unit), qPrintable(QString::number(unit)));
            seen.unite(
                QSet<int>(Unit_Categories()[i].units.begin(), Unit_Categories()[i].units.end()));
        }
        QCOMPARE(seen.size(), bacnet::Unit_Catalogue_Size);
    }

    // Within a category the order is fixed and is not by number: Area lists 0, 116, 1, 115. Other
    // has 207 at row 29 and ends with 236.
    void list_orders_of_the_examples() {
        const auto area = Unit_Categories()[1].units;
        QCOMPARE(QList<int>(area.begin(), area.end()), (QList<int>{0, 116, 1, 115}));
        const auto other = Unit_Categories()[22].units;
        QCOMPARE(other[29], 207);
        QCOMPARE(other.back(), 236);
        QCOMPARE(Unit_Categories()[16].units[0], 62);
    }

    // Only a plain string of digits gives a number; empty, blanked or lettered text gives -1.
    // Whatever "1000" parses to, Desc_Unit of it is "unknown".
    void unit_number_of_a_cell() {
        QCOMPARE(bacnet::Unit_Number("62"), 62);
        QCOMPARE(bacnet::Unit_Number(""), -1);
        QCOMPARE(bacnet::Unit_Number("6 2"), -1);
        QCOMPARE(bacnet::Unit_Number("abc"), -1);
        QCOMPARE(Desc_Unit(bacnet::Unit_Number("1000")), QStringLiteral("unknown"));
    }

    void cell_shows_number_and_name() {
        // Only a catalogue unit gains its name; any other text shows as it is, for correction.
        QCOMPARE(bacnet::Unit_Display("62"), QStringLiteral("62 degrees-Celsius"));
        QCOMPARE(bacnet::Unit_Display("0"), QStringLiteral("0 square-meters"));
        for (const char* kept : {"", "1000", "-1", "abc", "6 2"})
            QCOMPARE(bacnet::Unit_Display(kept), QString::fromLatin1(kept));
    }

    // Category index and row agree with list_orders_of_the_examples: 116 is row 1 of Area (index
    // 1) and 207 is row 29 of Other (index 22). A number with no place gives -1 for both.
    void place_of_a_unit_in_the_picker() {
        const auto place = [](int number) {
            const bacnet::Unit_Place found = bacnet::Find_Unit_Place(number);
            return QList<int>{found.category, found.row};
        };
        QCOMPARE(place(62), (QList<int>{16, 0}));
        QCOMPARE(place(116), (QList<int>{1, 1}));
        QCOMPARE(place(207), (QList<int>{22, 29}));
        QCOMPARE(place(237), (QList<int>{-1, -1}));
        QCOMPARE(place(-1), (QList<int>{-1, -1}));
    }

    // A blank-only filter selects every unit, and a number must match whole ("6" does not select
    // 62). Otherwise the filter, with outer blanks dropped and inner blanks standing for hyphens,
    // is sought case-insensitively in the name. A number outside the catalogue matches nothing,
    // not even "unknown".
    void find_box_matches_name_or_number_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("matches");
        QTest::newRow("empty finds all") << 62 << "  " << true;
        QTest::newRow("the number") << 62 << "62" << true;
        QTest::newRow("part of a number is not the number") << 62 << "6" << false;
        QTest::newRow("part of the name, any case") << 62 << "CELS" << true;
        QTest::newRow("a blank for the hyphen") << 62 << " degrees celsius " << true;
        QTest::newRow("another name") << 62 << "kelvin" << false;
        QTest::newRow("outside the catalogue") << 300 << "unknown" << false;
    }

    void find_box_matches_name_or_number() {
        QFETCH(int, number);
        QFETCH(QString, filter);
        QFETCH(bool, matches);
        QCOMPARE(bacnet::Unit_Matches(number, filter), matches);
    }
};

QTEST_GUILESS_MAIN(Test_Eng_Units)
#include "test_eng_units.moc"
