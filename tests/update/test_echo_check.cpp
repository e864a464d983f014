#include "scripted_echo.h"
#include "update/echo_check.h"

#include <QSignalSpy>
#include <QTest>

using update::Echo_Check;
using update::Echo_Result;

namespace {

// The same two echo timing values as the boot dialog tests use.
constexpr update::Echo_Timing Short_Budget{50, 300};

/// Runs one check to its end.
void Run(Echo_Check& check, const QString& address, bool& answered) {
    // The spy exists before Send_Ping so that an early Finished is not missed; qFatal stops the
    // run instead of letting it hang.
    QSignalSpy finished(&check, &Echo_Check::Finished);
    check.Send_Ping(address);
    if (!finished.wait(15000))
        qFatal("the echo check did not finish");
    answered = finished.first().first().toBool();
}

} // namespace

class Test_Echo_Check : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void converter_that_answers_every_echo() {
        // A default sender replies to every echo after 1 ms.
        Scripted_Echo_Sender sender;
        Echo_Check check(sender); // product bounds: 400 ms per try, 5 s budget
        bool answered = false;
        Run(check, "127.0.0.1", answered);
        QVERIFY(answered);
        QCOMPARE(check.Tries(), 2); // stops after two successes
        QCOMPARE(check.Ping_Res(), int(update::Ping_Reply));
    }

    void silent_address_fails_after_the_budget() {
        Scripted_Echo_Sender sender;
        sender.then = Echo_Result::No_Reply;
        Echo_Check check(sender, Short_Budget);
        bool answered = true;
        Run(check, "127.0.0.1", answered);
        QVERIFY(!answered);
        QCOMPARE(check.Ping_Res(), int(update::Ping_No_Reply));
        // A silent try ends only when its time-out passes, so at least as many tries as whole
        // time-outs fit into the budget are expected.
        QVERIFY(check.Tries() >= Short_Budget.Budget_Ms / Short_Budget.Try_Timeout_Ms);
    }

    void the_last_echo_decides_data() {
        QTest::addColumn<QList<int>>("script");
        QTest::addColumn<int>("then");
        QTest::addColumn<bool>("answered");
        const int reply = int(Echo_Result::Reply);
        const int silent = int(Echo_Result::No_Reply);
        // An early reply does not decide. Answering once and then falling silent fails, while
        // answers that come after silent tries succeed.
        QTest::newRow("answers once, then silent") << QList<int>{reply} << silent << false;
        QTest::newRow("silent, then answers twice") << QList<int>{silent, silent} << reply << true;
        QTest::newRow("answers, silent, answers") << QList<int>{reply, silent} << reply << true;
    }

    void the_last_echo_decides() {
        QFETCH(QList<int>, script);
        QFETCH(int, then);
        QFETCH(bool, answered);
        Scripted_Echo_Sender sender;
        for (int result : script)
            sender.script << Echo_Result(result);
        sender.then = Echo_Result(then);
        Echo_Check check(sender, Short_Budget);
        // Starting from the opposite value means the comparison passes only if Run wrote the
        // result.
        bool result = !answered;
        Run(check, "127.0.0.1", result);
        QCOMPARE(result, answered);
    }

    void no_echo_result_at_all_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("requests");
        // A malformed address sends no request at all. A valid one sends exactly one, and its
        // Unusable result ends the check without a retry, giving Ping_None.
        QTest::newRow("not an address") << "192.168.1.x" << 0;
        QTest::newRow("three parts") << "192.168.1" << 0;
        QTest::newRow("request cannot be sent") << "127.0.0.1" << 1;
    }

    void no_echo_result_at_all() {
        QFETCH(QString, address);
        QFETCH(int, requests);
        Scripted_Echo_Sender sender;
        sender.then = Echo_Result::Unusable;
        Echo_Check check(sender, Short_Budget);
        bool answered = true;
        Run(check, address, answered);
        QVERIFY(!answered);
        QCOMPARE(check.Ping_Res(), int(update::Ping_None));
        QCOMPARE(sender.addresses.size(), requests);
    }

    void blanks_in_the_boxes_reach_the_echo_trimmed() {
        Scripted_Echo_Sender sender;
        Echo_Check check(sender, Short_Budget);
        bool answered = false;
        // The blanks around the parts are removed before the address reaches the sender.
        Run(check, " 127. 0.0 .1", answered);
        QCOMPARE(sender.addresses.first(), QStringLiteral("127.0.0.1"));
    }

    void real_echo_of_loopback() {
        // The only real echo of the tests, and only ever to 127.0.0.1.
        const auto sender = update::Make_System_Echo_Sender();
        Echo_Check check(*sender);
        bool answered = false;
        Run(check, "127.0.0.1", answered);
        // Ping_None without an answer means no socket could be opened, so the test is skipped and
        // not failed.
        if (!answered && check.Ping_Res() == update::Ping_None)
            QSKIP("this system allows no ICMP socket to the test user");
        QVERIFY(answered);
        QCOMPARE(check.Tries(), 2);
    }

    void system_echo_without_permission_says_so() {
        // Runs again as a plain user (test_echo_check_as_user), whom this system's ping group
        // and privileges deny every ICMP socket: the check must say so, not blame the address.
        const auto sender = update::Make_System_Echo_Sender();
        Echo_Check check(*sender);
        bool answered = false;
        Run(check, "127.0.0.1", answered);
        if (answered)
            QSKIP("this user may send ICMP echoes");
        // Not_Permitted tells a refused socket apart from an address that did not answer.
        QVERIFY(check.Not_Permitted());
        QCOMPARE(check.Ping_Res(), int(update::Ping_None));
    }
};

// No widgets are needed; the application object supplies the event loop that the timers and spies
// use.
QTEST_GUILESS_MAIN(Test_Echo_Check)
#include "test_echo_check.moc"
