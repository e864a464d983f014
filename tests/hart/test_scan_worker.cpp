/*
 * Runs the HART scan thread against a local converter simulator and checks what it reports and
 * what it sends. Run_Scan wires the thread's status, progress, success and failure signals into a
 * Scan_Outcome, then starts discovery. It spins an event loop until success or failure quits it,
 * with a 60-second timer as a last stop, and decodes the records on success. Each test starts the
 * simulator with options for one behaviour. It then checks the outcome and the request names the
 * simulator logged, such as F_FULL_nn, F_TEST and F_READnn.
 */
#include "hart/scan_records.h"
#include "hart/scan_worker.h"
#include "support/converter_sim.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace {

/// What one scan against the simulator showed and handed over.
struct Scan_Outcome {
    // ended turns true on success or failure, success only on Scan_Succeeded, so ended without
    // success means the scan failed.
    bool ended = false;
    bool success = false;
    QStringList statuses;
    QList<QPair<int, int>> progress;
    QList<hart::Scan_Variable> variables;
    // Stays -1 unless the scan succeeded.
    int num_devices = -1;
};

// tick_ms shortens the scan's tick so tests run quickly. num_devs is the device count to ask for,
// passed as text. bound_ms defaults to the scan's own bound and is lowered only by the
// hostile-converter tests.
Scan_Outcome Run_Scan(const Converter_Sim& sim, int tick_ms = 2,
                      const QString& num_devs = QStringLiteral("64"),
                      int bound_ms = hart::Scan_Timing{}.Bound_Ms) {
    lang::String_Table texts;
    hart::Scan_Options options;
    options.port = sim.Port();
    options.tick_ms = tick_ms;
    // The waits of a tick of 10 ms scaled to the shorter tick.
    options.timing = {100 * tick_ms, 100 * tick_ms, bound_ms};
    hart::Scan_Thread scan(texts, options);
    Scan_Outcome outcome;
    QEventLoop loop;
    QObject::connect(&scan, &hart::Scan_Thread::Status_Changed,
                     [&](const QString& text) { outcome.statuses << text; });
    QObject::connect(&scan, &hart::Scan_Thread::Record_Progress,
                     [&](int index, int count) { outcome.progress << qMakePair(index, count); });
    QObject::connect(&scan, &hart::Scan_Thread::Scan_Succeeded,
                     [&](const QList<hart::Device_Record>& records, int num_devices) {
                         outcome.ended = outcome.success = true;
                         outcome.num_devices = num_devices;
                         outcome.variables = hart::Decode_Scan_Records(records, num_devices);
                         loop.quit();
                     });
    QObject::connect(&scan, &hart::Scan_Thread::Scan_Failed, [&] {
        outcome.ended = true;
        loop.quit();
    });
    // Keeps a hung scan from blocking the test run; if this fires, ended stays false and the
    // checks that follow fail.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    scan.HART_Discovery(QStringLiteral("127.0.0.1"), num_devs);
    loop.exec();
    return outcome;
}

// The final two statuses: a failed scan reports its error there and then the closing line.
QStringList Last_Two(const QStringList& statuses) {
    return statuses.mid(statuses.size() - 2);
}

} // namespace

class Test_Scan_Worker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void Full_Scan_Of_The_Plant();
    void Slow_Search_Reports_Progress();
    void Silent_Converter_Ends_With_Search_Error();
    void Wrong_Header_Uses_Up_The_Budget();
    void Lost_Reply_Is_Retried();
    void Count_Zero_Reads_One_Record();
    void Stray_Datagram_In_The_Pause_Is_Ignored();
    void Datagrams_From_Another_Peer_Are_Ignored_data();
    void Datagrams_From_Another_Peer_Are_Ignored();
    void Hostile_Converter_Meets_The_Scan_Bound_data();
    void Hostile_Converter_Meets_The_Scan_Bound();
};

// Asks for count 05 and gets three devices with three variables each, nine in all; the last
// device's preamble count is 7.
void Test_Scan_Worker::Full_Scan_Of_The_Plant() {
    Converter_Sim sim;
    QVERIFY(sim.Start());
    const Scan_Outcome outcome = Run_Scan(sim, 2, QStringLiteral("05"));
    QVERIFY(outcome.success);
    QCOMPARE(outcome.num_devices, 3);
    QCOMPARE(outcome.variables.size(), 9);
    QCOMPARE(outcome.variables[0].Device_Address, "0x261A0012AB");
    QCOMPARE(outcome.variables[0].Var_Code, "Primary Variable");
    QCOMPARE(outcome.variables[0].Var_Unit, "°C (degrees Celsius)");
    QCOMPARE(outcome.variables[8].Var_Code, "Quaternary Variable");
    QCOMPARE(outcome.variables[8].Preamble_Count, "7");
    QCOMPARE(outcome.statuses.last(), "Search Finish");
    // Asked for the chosen count, polled, then read each device's record in order (a reply
    // late on a loaded machine may repeat a request; the order stays).
    QStringList requests = sim.Requests();
    QCOMPARE(requests.first(), "F_FULL_05");
    QVERIFY(requests.contains("F_TEST"));
    requests = requests.filter(QStringLiteral("F_READ"));
    requests.removeDuplicates();
    QCOMPARE(requests, (QStringList{"F_READ00", "F_READ01", "F_READ02"}));
}

// The simulator takes three polls to finish. Each poll's status shows the count found so far, and
// each record read reports progress as (index, count). At least four F_TEST requests show the
// worker kept polling until the search ended.
void Test_Scan_Worker::Slow_Search_Reports_Progress() {
    Converter_Sim sim;
    QVERIFY(sim.Start({"--polls", "3"}));
    const Scan_Outcome outcome = Run_Scan(sim);
    QVERIFY(outcome.success);
    QVERIFY(outcome.statuses.contains("Devices Search Started - Devices Found 1 - Waiting..."));
    QVERIFY(outcome.statuses.contains("Devices Search Started - Devices Found 2 - Waiting..."));
    QVERIFY(outcome.statuses.contains("Search Finish - Devices Found 3 - Waiting..."));
    const QList<QPair<int, int>> expected{{0, 3}, {1, 3}, {2, 3}};
    QCOMPARE(outcome.progress, expected);
    QVERIFY(sim.Requests().count("F_TEST") >= 4); // polled until the search finished
}

// A converter that never replies gets the start request exactly three times before the scan gives
// up with the search error. The 1 ms tick keeps those waits short.
void Test_Scan_Worker::Silent_Converter_Ends_With_Search_Error() {
    Converter_Sim sim;
    QVERIFY(sim.Start({"--silent"}));
    const Scan_Outcome outcome = Run_Scan(sim, 1);
    QVERIFY(outcome.ended && !outcome.success);
    QCOMPARE(Last_Two(outcome.statuses),
             (QStringList{"Devices Search Finished - Error in Devices Search Started",
                          "Search Finish with Errors"}));
    QCOMPARE(sim.Requests(), QStringList(3, "F_FULL_64"));
}

// Replies with a wrong header count as failures, so the first record read is sent three times and
// the scan fails at the reading step.
void Test_Scan_Worker::Wrong_Header_Uses_Up_The_Budget() {
    Converter_Sim sim;
    QVERIFY(sim.Start({"--wrong-header"}));
    const Scan_Outcome outcome = Run_Scan(sim);
    QVERIFY(outcome.ended && !outcome.success);
    QCOMPARE(Last_Two(outcome.statuses), (QStringList{"Devices Search Finished - Error in Read "
                                                      "Device",
                                                      "Search Finish with Errors"}));
    QCOMPARE(sim.Requests().count("F_READ00"), 3);
}

// Dropping one reply each to F_READ01 and F_FULL_64 makes the worker resend both requests, and it
// still finishes with all nine variables.
void Test_Scan_Worker::Lost_Reply_Is_Retried() {
    Converter_Sim sim;
    QVERIFY(sim.Start({"--lose", "F_READ01", "--lose", "F_FULL_64"}));
    const Scan_Outcome outcome = Run_Scan(sim);
    QVERIFY(outcome.success);
    QCOMPARE(outcome.variables.size(), 9);
    QVERIFY(sim.Requests().count("F_FULL_64") >= 2);
    QVERIFY(sim.Requests().count("F_READ01") >= 2);
}

// A reported count of 0 still reads record 00 but no further record. Decoding with 0 devices then
// lists nothing.
void Test_Scan_Worker::Count_Zero_Reads_One_Record() {
    Converter_Sim sim;
    QVERIFY(sim.Start({"--count", "0"}));
    const Scan_Outcome outcome = Run_Scan(sim);
    QVERIFY(outcome.success);
    QCOMPARE(outcome.num_devices, 0);
    QVERIFY(outcome.variables.isEmpty());
    QVERIFY(sim.Requests().contains("F_READ00"));
    QVERIFY(!sim.Requests().contains("F_READ01"));
}

// A status datagram arriving 150 ms after the start must neither end the pause early nor change
// the result, so three devices are still found.
void Test_Scan_Worker::Stray_Datagram_In_The_Pause_Is_Ignored() {
    Converter_Sim sim;
    // Pause of 100 ticks of 5 ms: the stray status arrives well inside it.
    QVERIFY(sim.Start({"--stray-after", "150"}));
    const Scan_Outcome outcome = Run_Scan(sim, 5);
    QVERIFY(outcome.success);
    QCOMPARE(outcome.num_devices, 3);
}

void Test_Scan_Worker::Datagrams_From_Another_Peer_Are_Ignored_data() {
    QTest::addColumn<QString>("impostor");
    QTest::newRow("another address") << "127.0.0.2";
    QTest::newRow("the converter's address, another port") << "127.0.0.1";
}

void Test_Scan_Worker::Datagrams_From_Another_Peer_Are_Ignored() {
    QFETCH(QString, impostor);
    Converter_Sim sim;
    // A second peer answers every request first, wrongly.
    QVERIFY(sim.Start({"--impostor", impostor, "--reply-delay", "40"}));
    const Scan_Outcome outcome = Run_Scan(sim);
    QVERIFY(outcome.success);
    QCOMPARE(outcome.num_devices, 3); // the impostor's wrong replies would have spoilt it
}

// Two converter faults that would keep a scan going forever: a search that never ends, and garbage
// sent after each confirmed search.
void Test_Scan_Worker::Hostile_Converter_Meets_The_Scan_Bound_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("endless search") << "--endless-search";
    QTest::newRow("garbage after every confirmed search") << "--garbage-status";
}

// A 1500 ms bound must end either case as a failure. More than one F_TEST shows the scan did poll
// before the bound stopped it.
void Test_Scan_Worker::Hostile_Converter_Meets_The_Scan_Bound() {
    QFETCH(QString, fault);
    Converter_Sim sim;
    QVERIFY(sim.Start({fault}));
    const Scan_Outcome outcome = Run_Scan(sim, 2, QStringLiteral("64"), 1500);
    QVERIFY(outcome.ended && !outcome.success);
    QCOMPARE(outcome.statuses.last(), "Search Finish with Errors");
    QVERIFY(sim.Requests().count("F_TEST") > 1);
}

QTEST_GUILESS_MAIN(Test_Scan_Worker)
#include "test_scan_worker.moc"
