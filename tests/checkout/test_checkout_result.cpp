/*
 * Checks the checkout result record built by Sample(). Count_Checks fills the summary from its
 * Pass and Fail lines. Summary_Line and Check_Line render text lines, with any tab or line end
 * inside a field turned to a space. Value_Text and Split_Value_Text pack a present value with its
 * flags and undo the packing, and To_Json with From_Json round-trip a whole Result. From_Json
 * refuses malformed input, and its error names the part that went wrong, such as checks[3] or
 * summary.
 */
#include "checkout/checkout_result.h"

#include <QTest>
#include <QTimeZone>

using namespace checkout;

class Test_Checkout_Result : public QObject {
    Q_OBJECT

    static Result Sample() {
        Result r;
        r.device = {1,
                    QStringLiteral("127.0.0.2:47809"),
                    QStringLiteral("Demo \"Plant\""),
                    999,
                    1476,
                    QStringLiteral("both")};
        // The fourth line is a Value reading whose served text packs 23.5 with its fault flag
        // through Value_Text.
        r.checks = {{Status::Pass, 8, 1, "object-name", "Demo", "Demo"},
                    {Status::Fail, 0, 3, "units", "62", "64"},
                    {Status::Fail, 2, 7, "object-name", "TT\t101", "TT\n101"},
                    {Status::Value, 0, 3, "present-value", "", Value_Text("23.5", {"fault"})}};
        r.summary.objects = 30;
        // A fixed UTC start with milliseconds, and a finish 800 ms later, give JSON text with a
        // known timestamp for the bad time row to replace.
        r.summary.started = QDateTime(QDate(2026, 12, 13), QTime(17, 0, 1, 250), QTimeZone::utc());
        r.summary.finished = r.summary.started.addMSecs(800);
        // Runs only after the checks are filled, since it derives the summary counts from them:
        // here 3 checks, 2 failed.
        Count_Checks(r);
        return r;
    }

private Q_SLOTS:
    // The summary counts Pass and Fail lines; a reading is not a check.
    void Counts_And_Lines() {
        const Result r = Sample();
        QCOMPARE(r.summary.checks, 3);
        QCOMPARE(r.summary.failed, 2);
        QCOMPARE(Summary_Line(r.summary), QStringLiteral("30 objects, 3 checks, 2 failed"));
        // Fields in order: status in capitals, the two numbers, the property, expected, served,
        // all joined by tabs.
        QCOMPARE(Check_Line(r.checks[1]), QStringLiteral("FAIL\t0\t3\tunits\t62\t64"));
        // A tab or line end inside a text never splits the line.
        QCOMPARE(Check_Line(r.checks[2]),
                 QStringLiteral("FAIL\t2\t7\tobject-name\tTT 101\tTT 101"));
    }

    void Value_Text_Round_Trip_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("flags");
        QTest::newRow("no flags") << "23.5" << QStringList{};
        QTest::newRow("two flags") << "0" << QStringList{"fault", "out-of-service"};
        // Braces inside the value must survive being packed together with the flags.
        QTest::newRow("braces in value") << "{x}" << QStringList{"in-alarm"};
    }
    void Value_Text_Round_Trip() {
        QFETCH(QString, value);
        QFETCH(QStringList, flags);
        const Reading r = Split_Value_Text(Value_Text(value, flags));
        QCOMPARE(r.present_value, value);
        QCOMPARE(r.set_flags, flags);
    }

    void Json_Round_Trip() {
        const Result r = Sample();
        QString error;
        const auto back = From_Json(To_Json(r), &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(*back, r);
    }

    // Whatever is not a saved checkout is refused with the place it went wrong.
    void Json_Refused_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");
        // An empty reason means only that some error text must be given.
        QTest::newRow("not json") << QByteArray("{") << QString();
        QTest::newRow("array") << QByteArray("[]") << "device";
        QTest::newRow("unknown status")
            << To_Json(Sample()).replace("\"VALUE\"", "\"MAYBE\"") << "checks[3]";
        QTest::newRow("negative instance")
            << To_Json(Sample()).replace("\"instance\": 3", "\"instance\": -3") << "checks[1]";
        QTest::newRow("bad time") << To_Json(Sample()).replace("2026-12-13T17:00:01", "yesterday")
                                  << "summary";
    }
    void Json_Refused() {
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!From_Json(json, &error));
        QVERIFY(!error.isEmpty());
        if (!reason.isEmpty())
            QCOMPARE(error, reason);
    }
};

QTEST_GUILESS_MAIN(Test_Checkout_Result)
#include "test_checkout_result.moc"
