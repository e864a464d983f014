/*
 * Tests reading the version text the server returns, comparing it with the program's own, and
 * running checks against a local HTTP test server. Check wraps one Version_Checker run: the first
 * argument of the Finished signal is the verdict, newer or not, and the second whether the server
 * answered. The server tests cover a good answer, an error status, a refused connection, a silent
 * server and two checks in flight at once.
 */
#include "app/version_check.h"
#include "support/http_test_server.h"

#include <QSignalSpy>
#include <QTest>

class Test_Version_Check : public QObject {
    Q_OBJECT

    // Runs one check against @p server and returns its verdict; fails the test on no report.
    // @p answered, when given, tells whether the server answered at all.
    static bool Check(const QUrl& server, int time_limit_ms = 5000, bool* answered = nullptr) {
        app::Version_Checker checker;
        checker.Set_Server(server);
        checker.Set_Time_Limit(time_limit_ms);
        app::Version_Request* request = checker.Check_Version();
        QSignalSpy finished(request, &app::Version_Request::Finished);
        // Waits five seconds past the time limit, so a checker that keeps its limit reports well
        // inside it; the helper returns a value and cannot use QVERIFY, so qFatal ends the whole
        // run instead.
        if (!finished.wait(time_limit_ms + 5000) || finished.size() != 1)
            qFatal("the version check did not report");
        if (answered)
            *answered = finished.first().at(1).toBool();
        // The verdict, true only when the answer names a newer version.
        return finished.first().first().toBool();
    }

private Q_SLOTS:
    void conv_version_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("server answer") << "VER. 1.003" << 1003;
        QTest::newRow("own version") << "1.002" << 1002;
        QTest::newRow("none known") << "VER. 0.000" << 0;
        // Any mark may stand between the digits, comma included: 2,510 gives 2510.
        QTest::newRow("any decimal mark") << "VER. 2,510" << 2510;
        QTest::newRow("blanks around the version") << "VER.   1.004  " << 1004;
        // Three digits after the mark are read and the rest ignored, so 1.0051 gives 1005.
        QTest::newRow("extra characters after") << "VER. 1.0051" << 1005;
        // Exactly one digit must come before the mark; -1 is what every unreadable text gives.
        QTest::newRow("two digits before the point") << "VER. 12.003" << -1;
        QTest::newRow("short") << "VER. 1.00" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("only a word") << "VER." << -1;
        QTest::newRow("letters") << "VER. a.bcd" << -1;
        QTest::newRow("sign") << "VER. +.002" << -1;
        QTest::newRow("html page") << "<html><body>Not found</body></html>" << -1;
    }

    void conv_version() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(app::Conv_Version(text), expected);
    }

    void newer_version_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("newer");
        QTest::newRow("newer") << "VER. 1.003" << true;
        // Lower case, blanks and a line end around the answer are accepted.
        QTest::newRow("newer, lower case, line end") << "ver. 2.000\r\n" << true;
        QTest::newRow("same") << "VER. 1.002" << false;
        QTest::newRow("older") << "VER. 1.001" << false;
        // 0.000 means no version is known and does not count as newer, in either case.
        QTest::newRow("none known") << "VER. 0.000" << false;
        QTest::newRow("none known, lower case") << "  ver. 0.000 " << false;
        // 10.000 is unreadable, not a large version, so it is not newer.
        QTest::newRow("two digits before the point") << "VER. 10.000" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("garbage") << "Service unavailable" << false;
    }

    void newer_version() {
        QFETCH(QString, answer);
        QFETCH(bool, newer);
        QCOMPARE(app::Is_Newer_Version(answer), newer);
    }

    void links() {
        QCOMPARE(app::Version_Query_Url().toString(),
                 QStringLiteral("https://www.tolmex.com/home/download/GetversionSW.asp"
                                "?nomesw=VX20417"));
        QCOMPARE(app::Download_Page_Url().toString(),
                 QStringLiteral("https://www.tolmex.com/Home/download/download.asp#VD20417"));
        QCOMPARE(app::Home_Page_Url().toString(),
                 QStringLiteral("https://www.tolmex.com/HOME/default.asp?frompg=VX20417"));
    }

    void check_against_a_server() {
        Http_Test_Server server;
        server.body = "VER. 1.003";
        QVERIFY(Check(server.Url()));
        // The request carries the query address's path and query to the test server, and sends no
        // cookie.
        QVERIFY(server.last_request.startsWith(
            "GET /home/download/GetversionSW.asp?nomesw=VX20417 HTTP/1."));
        QVERIFY(!server.last_request.contains("Cookie"));

        bool answered = false;
        server.body = "VER. 1.002";
        QVERIFY(!Check(server.Url(), 5000, &answered));
        QVERIFY(answered);

        // An error page that happens to hold a newer version still counts as no answer.
        server.status = 500;
        server.body = "VER. 9.999";
        // The body alone would be newer; the 500 status turns it into no answer and no verdict.
        QVERIFY(!Check(server.Url(), 5000, &answered));
        QVERIFY(!answered);
    }

    void refused_connection() {
        QUrl url;
        {
            Http_Test_Server closed;
            // The server goes out of scope at the block's end, leaving url on a port it no longer
            // serves.
            url = closed.Url();
        }
        // Starts true so that the check must set it false.
        bool answered = true;
        QVERIFY(!Check(url, 5000, &answered));
        QVERIFY(!answered);
    }

    void silent_server_hits_the_time_limit() {
        Http_Test_Server server;
        server.silent = true;
        bool answered = true;
        // The server takes the request but never answers, so the 300 ms limit ends the check with
        // no answer.
        QVERIFY(!Check(server.Url(), 300, &answered));
        QVERIFY(!answered);
        QVERIFY(!server.last_request.isEmpty());
    }

    void several_checks_at_once() {
        Http_Test_Server server;
        server.body = "VER. 1.003";
        app::Version_Checker checker;
        checker.Set_Server(server.Url());
        // Two requests from one checker run at once; each spy sees its own Finished, and both
        // verdicts are newer.
        QSignalSpy first(checker.Check_Version(), &app::Version_Request::Finished);
        QSignalSpy second(checker.Check_Version(), &app::Version_Request::Finished);
        QTRY_COMPARE(first.size() + second.size(), 2);
        QVERIFY(first.first().first().toBool() && second.first().first().toBool());
    }
};

QTEST_GUILESS_MAIN(Test_Version_Check)
#include "test_version_check.moc"
