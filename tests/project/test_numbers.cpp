#include "base/numbers.h"

#include <QTest>

// Decimal numbers as the project files hold them: sign, digits and the 64-bit range, the
// answer of Qt's own parser for every text it takes as a plain decimal.
class Test_Numbers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decimal_matches_qt_data() {
        QTest::addColumn<QString>("text");
        for (const char* text : {"0",
                                 "7",
                                 "-7",
                                 "+7",
                                 "007",
                                 "-0",
                                 "1440",
                                 "2147483648",
                                 "-2147483649",
                                 "9223372036854775807",
                                 "9223372036854775808",
                                 "-9223372036854775808",
                                 "-9223372036854775809",
                                 "18446744073709551616",
                                 "99999999999999999999",
                                 "",
                                 "-",
                                 "+",
                                 "1 ",
                                 " 1",
                                 "1.5",
                                 "1e3",
                                 "0x10",
                                 "--1",
                                 "+-1",
                                 "12a"})
            QTest::newRow(*text ? text : "empty") << QString::fromLatin1(text);
        QTest::newRow("arabic-indic digit") << QString(QChar(0x0661));
        QTest::newRow("fullwidth digit") << (QStringLiteral("1") + QChar(0xFF12));
    }
    void decimal_matches_qt() {
        QFETCH(QString, text);
        bool ok = false;
        const qint64 value = text.toLongLong(&ok, 10);
        // Qt also takes blanks around the digits, which a plain decimal never has.
        const bool plain = ok && text.trimmed() == text;
        const std::optional<qint64> parsed = base::Parse_Decimal(text);
        QCOMPARE(parsed.has_value(), plain);
        if (plain)
            QCOMPARE(*parsed, value);
    }
};

QTEST_GUILESS_MAIN(Test_Numbers)
#include "test_numbers.moc"
