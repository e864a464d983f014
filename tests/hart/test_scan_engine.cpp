/*
 * Tests the HART scan engine as a state machine driven from outside. A probe supplies the engine's
 * clock and collects every request, status text and end result through its callbacks, then feeds
 * replies with Datagram and moves the engine with Tick or Advance. Each scan test starts with
 * HART_Discovery and walks the search start, the status polling and the record reads, checking the
 * step the engine rests in along with what it sent and showed. Data tables check the helpers for
 * request strings, record headers and status-reply parsing. Retry budgets, timeouts and the
 * overall scan bound are exercised by withholding or corrupting replies.
 */
#include "hart/scan_engine.h"
#include "lang/string_table.h"

#include <QTest>

using hart::Scan_Engine;
using hart::Scan_Step;

namespace {

/// An engine whose requests, status texts and end are recorded.
struct Engine_Probe {
    // Declared before engine so it is constructed first, because the engine's constructor is given
    // it.
    lang::String_Table texts;
    Scan_Engine engine;
    // Every request the engine sends, in order; tests compare it whole or count one request in it.
    QList<QByteArray> sent;
    QStringList statuses;
    // One entry per Finished call; a completed scan adds exactly one, true on success and false on
    // failure.
    QList<bool> finished;

    /// The engine's clock: one tick of the probe is Scan_Tick_Ms on it.
    qint64 now_ms = 0;

    // The callbacks capture this, so a probe has to stay where it was built; a default-constructed
    // timing gives the engine Scan_Timing's own defaults.
    explicit Engine_Probe(const hart::Scan_Timing& timing = {}) : engine(texts, timing) {
        engine.Clock = [this] { return now_ms; };
        engine.Send = [this](const QByteArray& request) { sent << request; };
        engine.Show_Status = [this](const QString& text) { statuses << text; };
        engine.Finished = [this](bool success) { finished << success; };
    }

    // Moves the clock before ticking, so time passes at Scan_Tick_Ms per tick; calling engine.Tick
    // directly, as the clock test does, leaves time standing still.
    void Tick() {
        now_ms += hart::Scan_Tick_Ms;
        engine.Tick();
    }
    /// Ticks until the engine waits in @p step (or gives up after @p limit ticks).
    bool Tick_Until(Scan_Step step, int limit = 1000) {
        // The step is checked before each tick, so an engine already in step takes no tick; after
        // limit ticks without reaching it the result is false.
        for (int i = 0; i < limit && engine.Step() != step; ++i)
            Tick();
        return engine.Step() == step;
    }
    /// Takes @p reply while waiting, then ticks until the engine rests in @p step.
    bool Reply(const QByteArray& reply, Scan_Step step) {
        // The datagram goes in first, then one tick lets the engine take it. Without that tick,
        // Tick_Until would stop at once when the target step equals the current one, for example
        // Wait_Record followed by Wait_Record for the next record.
        engine.Datagram(reply);
        Tick();
        return Tick_Until(step);
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i)
            Tick();
    }
    QString Text(int id) const { return texts.Text(id); }
};

// Builds a record datagram from the header for index followed by body_size bytes of fill; index 1
// with 500 bytes gives "DEV 1=" plus 500 bytes.
QByteArray Record_Reply(int index, int body_size, char fill = '\x5A') {
    return hart::Record_Header(index) + QByteArray(body_size, fill);
}

/// Drives a probe through search start and a finished status with @p count devices.
void Reach_Record_Phase(Engine_Probe& probe, int count, const QString& num_devs = "64") {
    probe.engine.HART_Discovery(num_devs);
    QVERIFY(probe.Tick_Until(Scan_Step::Wait_Search_Started));
    QVERIFY(probe.Reply("FULL DEVICES SEARCH STARTED", Scan_Step::Wait_Status));
    // Status 00 with a count moves the engine on to reading records; the trailing " devices"
    // supplies the blank that the parser needs after the count.
    QVERIFY(probe.Reply("SEARCH STATUS=00 now " + QByteArray::number(count) + " devices",
                        Scan_Step::Wait_Record));
}

} // namespace

class Test_Scan_Engine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void Requests_And_Headers_data();
    void Requests_And_Headers();
    void Status_Reply_Parsing_data();
    void Status_Reply_Parsing();
    void Full_Scan_Hands_Over_Records();
    void Running_Search_Polls_After_The_Pause();
    void Silent_Converter_Gets_Three_Searches();
    void Wrong_Record_Header_Shares_One_Budget();
    void Timeout_In_Status_Retries_The_Query();
    void Count_Zero_Requests_One_Record();
    void Count_Above_Table_Ends_With_Read_Error();
    void Datagrams_Outside_Waits_Are_Dropped();
    void Short_Record_Is_Zero_Filled();
    void Pause_And_Reply_Timeout_Follow_The_Clock();
    void Advance_Sends_The_Next_Request_At_Once();
    void Hostile_Converter_Meets_The_Scan_Bound_data();
    void Hostile_Converter_Meets_The_Scan_Bound();
};

void Test_Scan_Engine::Requests_And_Headers_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("header");
    // Requests always use two digits, but headers pad a one-digit index with a blank: 7 gives "DEV
    // 7=" and 12 gives "DEV12=".
    QTest::newRow("0") << 0 << QByteArray("F_READ00") << QByteArray("DEV 0=");
    QTest::newRow("7") << 7 << QByteArray("F_READ07") << QByteArray("DEV 7=");
    QTest::newRow("12") << 12 << QByteArray("F_READ12") << QByteArray("DEV12=");
    QTest::newRow("99") << 99 << QByteArray("F_READ99") << QByteArray("DEV99=");
}

void Test_Scan_Engine::Requests_And_Headers() {
    QFETCH(int, index);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, header);
    QCOMPARE(hart::Record_Request(index), request);
    QCOMPARE(hart::Record_Header(index), header);
    // The device-count text is appended as given after F_FULL_.
    QCOMPARE(hart::Search_Request(QStringLiteral("05")), QByteArray("F_FULL_05"));
}

void Test_Scan_Engine::Status_Reply_Parsing_data() {
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("count");
    QTest::newRow("running") << QByteArray("SEARCH STATUS=01 now 3 devices") << true << 1 << 3;
    QTest::newRow("finished") << QByteArray("SEARCH STATUS=00 now 12 found") << true << 0 << 12;
    // A leading blank in the status field still parses.
    QTest::newRow("padded status") << QByteArray("SEARCH STATUS= 2 now 4 x") << true << 2 << 4;
    // The text ends right after "3", so the count stays 0 while the reply is still valid.
    QTest::newRow("count needs a blank after it")
        << QByteArray("SEARCH STATUS=00 now 3") << true << 0 << 0;
    QTest::newRow("unparsable fields")
        << QByteArray("SEARCH STATUS=xy now ab cd") << true << 0 << 0;
    QTest::newRow("no now") << QByteArray("SEARCH STATUS=01 found 3 devices") << true << 1 << 0;
    // Only the prefix differs from a valid reply, and that alone makes it invalid.
    QTest::newRow("other text") << QByteArray("SEARCH STATE=00 now 3 devices") << false << 0 << 0;
}

void Test_Scan_Engine::Status_Reply_Parsing() {
    QFETCH(QByteArray, datagram);
    const hart::Scan_Status_Reply reply = hart::Parse_Status_Reply(datagram);
    QTEST(reply.valid, "valid");
    QTEST(reply.status, "status");
    QTEST(reply.count, "count");
}

void Test_Scan_Engine::Full_Scan_Hands_Over_Records() {
    Engine_Probe probe;
    Reach_Record_Phase(probe, 2, QStringLiteral("05"));
    QVERIFY(probe.Reply(Record_Reply(0, 1000, 'A'), Scan_Step::Wait_Record));
    QVERIFY(probe.Reply(Record_Reply(1, 1000, 'B'), Scan_Step::Idle));
    QCOMPARE(probe.finished, QList<bool>{true});
    QCOMPARE(probe.engine.Num_Devices(), 2);
    // Byte 999 is the last byte of the 1000-byte body of device 0.
    QCOMPARE(probe.engine.Devices()[0][999], quint8('A'));
    QCOMPARE(probe.engine.Devices()[1][0], quint8('B'));
    // F_TEST is the status query; it goes out only once here because the first status already
    // reports 00.
    const QList<QByteArray> expected_sent{"F_FULL_05", "F_TEST", "F_READ00", "F_READ01"};
    QCOMPARE(probe.sent, expected_sent);
    const QStringList expected_statuses{"Init Scan - Waiting...",
                                        "Devices Search Started - Devices Found 0 - Waiting...",
                                        "Search Finish - Devices Found 2 - Waiting...",
                                        "Search Finish - Read Information Device 0 - Waiting...",
                                        "Search Finish - Read Information Device 1 - Waiting...",
                                        "Search Finish"};
    QCOMPARE(probe.statuses, expected_statuses);
}

void Test_Scan_Engine::Running_Search_Polls_After_The_Pause() {
    Engine_Probe probe;
    probe.engine.HART_Discovery(QStringLiteral("64"));
    QVERIFY(probe.Tick_Until(Scan_Step::Wait_Search_Started));
    probe.engine.Datagram("FULL DEVICES SEARCH STARTED");
    probe.Tick();
    QCOMPARE(probe.engine.Step(), Scan_Step::Pause);
    // The status query goes out only after the whole pause.
    probe.Ticks(hart::Scan_Timing{}.Pause_Ms / hart::Scan_Tick_Ms - 1);
    QCOMPARE(probe.engine.Step(), Scan_Step::Pause);
    probe.Ticks(2);
    QCOMPARE(probe.engine.Step(), Scan_Step::Wait_Status);
    // Status 01 means the search is still running, so the engine returns to Pause and shows the
    // count found so far, 3.
    probe.engine.Datagram("SEARCH STATUS=01 now 3 devices");
    probe.Tick();
    QCOMPARE(probe.engine.Step(), Scan_Step::Pause);
    QCOMPARE(probe.statuses.last(), "Devices Search Started - Devices Found 3 - Waiting...");
    QVERIFY(probe.Tick_Until(Scan_Step::Wait_Status));
    // A second F_TEST shows that polling repeats after each pause.
    QCOMPARE(probe.sent.count("F_TEST"), 2);
}

void Test_Scan_Engine::Silent_Converter_Gets_Three_Searches() {
    Engine_Probe probe;
    probe.engine.HART_Discovery(QStringLiteral("64"));
    // With no replies at all, the search request goes out three times before the engine stops and
    // reports failure once.
    QVERIFY(probe.Tick_Until(Scan_Step::Idle, 2000));
    QCOMPARE(probe.sent, QList<QByteArray>(3, "F_FULL_64"));
    QCOMPARE(probe.finished, QList<bool>{false});
    // A failure ends with two status texts; the second one, 1641, closes every failing scan in
    // these tests.
    QCOMPARE(probe.statuses.mid(probe.statuses.size() - 2),
             (QStringList{probe.Text(1626), probe.Text(1641)}));
}

void Test_Scan_Engine::Wrong_Record_Header_Shares_One_Budget() {
    Engine_Probe probe;
    Reach_Record_Phase(probe, 3);
    // One bad header on record 0, then record 0 arrives; two more bad headers use up the
    // budget while record 1 is read: the budget covers the whole record phase.
    QVERIFY(probe.Reply(Record_Reply(1, 1000), Scan_Step::Wait_Record));
    QVERIFY(probe.Reply(Record_Reply(0, 1000), Scan_Step::Wait_Record));
    for (int i = 0; i < 2; ++i) {
        // Index 3 matches no awaited record; the limit of 2 in Tick_Until only gives the engine
        // time to re-request and is not asserted.
        probe.engine.Datagram(Record_Reply(3, 1000));
        probe.Tick();
        probe.Tick_Until(Scan_Step::Wait_Record, 2);
    }
    QVERIFY(probe.Tick_Until(Scan_Step::Idle));
    QCOMPARE(probe.finished, QList<bool>{false});
    QCOMPARE(probe.statuses.mid(probe.statuses.size() - 2),
             (QStringList{probe.Text(1639), probe.Text(1641)}));
    // Three wrong headers in the whole phase use up the budget. Record 1 is requested once
    // normally and again after its first bad header, and the third bad header ends the scan.
    QCOMPARE(probe.sent.count("F_READ01"), 2);
}

void Test_Scan_Engine::Timeout_In_Status_Retries_The_Query() {
    Engine_Probe probe;
    probe.engine.HART_Discovery(QStringLiteral("64"));
    QVERIFY(probe.Tick_Until(Scan_Step::Wait_Search_Started));
    QVERIFY(probe.Reply("FULL DEVICES SEARCH STARTED", Scan_Step::Wait_Status));
    // No reply: the query is repeated (no new search); a wrong reply starts a new search.
    probe.Ticks(hart::Scan_Timing{}.Reply_Timeout_Ms / hart::Scan_Tick_Ms + 2);
    QCOMPARE(probe.engine.Step(), Scan_Step::Wait_Status);
    QCOMPARE(probe.sent.count("F_TEST"), 2);
    // An invalid reply in Wait_Status sends the engine back to Send_Search instead of querying
    // again.
    probe.engine.Datagram("GARBAGE");
    probe.Tick();
    QCOMPARE(probe.engine.Step(), Scan_Step::Send_Search);
}

void Test_Scan_Engine::Count_Zero_Requests_One_Record() {
    Engine_Probe probe;
    // A count of 0 still leads to one request for record 00.
    Reach_Record_Phase(probe, 0);
    QCOMPARE(probe.sent.last(), QByteArray("F_READ00"));
    QVERIFY(probe.Reply(Record_Reply(0, 1000), Scan_Step::Idle));
    QCOMPARE(probe.finished, QList<bool>{true});
    // After that single record, the engine ends with success and reports 0 devices.
    QCOMPARE(probe.engine.Num_Devices(), 0);
    QCOMPARE(probe.sent.count("F_READ00"), 1);
}

void Test_Scan_Engine::Count_Above_Table_Ends_With_Read_Error() {
    Engine_Probe probe;
    probe.engine.HART_Discovery(QStringLiteral("64"));
    QVERIFY(probe.Tick_Until(Scan_Step::Wait_Search_Started));
    QVERIFY(probe.Reply("FULL DEVICES SEARCH STARTED", Scan_Step::Wait_Status));
    // Count 101 fails the scan straight from the status reply, before any record request, with the
    // same failure texts as an exhausted wrong-header budget.
    QVERIFY(probe.Reply("SEARCH STATUS=00 now 101 devices", Scan_Step::Idle));
    QCOMPARE(probe.finished, QList<bool>{false});
    QVERIFY(!probe.sent.contains("F_READ00"));
    QCOMPARE(probe.statuses.mid(probe.statuses.size() - 2),
             (QStringList{probe.Text(1639), probe.Text(1641)}));
}

void Test_Scan_Engine::Datagrams_Outside_Waits_Are_Dropped() {
    Engine_Probe probe;
    probe.engine.HART_Discovery(QStringLiteral("64"));
    QVERIFY(probe.Tick_Until(Scan_Step::Wait_Search_Started));
    probe.engine.Datagram("FULL DEVICES SEARCH STARTED");
    probe.Tick();
    QCOMPARE(probe.engine.Step(), Scan_Step::Pause);
    // A stray status in the pause would end the search at once if it were taken.
    QVERIFY(probe.Reply("SEARCH STATUS=00 now 0 devices", Scan_Step::Wait_Status));
    // Five further ticks show that the dropped datagram is not taken up late.
    probe.Ticks(5);
    QCOMPARE(probe.engine.Step(), Scan_Step::Wait_Status);
}

void Test_Scan_Engine::Short_Record_Is_Zero_Filled() {
    Engine_Probe probe;
    Reach_Record_Phase(probe, 2);
    QVERIFY(probe.Reply(Record_Reply(0, 1000, 'X'), Scan_Step::Wait_Record));
    // A 500-byte body fills bytes 0 to 499, and the rest of the 1000-byte record is zero.
    QVERIFY(probe.Reply(Record_Reply(1, 500, 'Y'), Scan_Step::Idle));
    const hart::Device_Record& record = probe.engine.Devices()[1];
    QCOMPARE(record[499], quint8('Y'));
    QCOMPARE(record[500], quint8(0));
    QCOMPARE(record[999], quint8(0));
    // Bytes beyond the record are ignored.
    QCOMPARE(probe.engine.Devices()[0][999], quint8('X'));
}

void Test_Scan_Engine::Pause_And_Reply_Timeout_Follow_The_Clock() {
    Engine_Probe probe;
    probe.engine.HART_Discovery(QStringLiteral("64"));
    QVERIFY(probe.Tick_Until(Scan_Step::Wait_Search_Started));
    QVERIFY(probe.Reply("FULL DEVICES SEARCH STARTED", Scan_Step::Pause));
    // However many ticks come (a loaded machine delivers them late, a fast one early), the
    // pause lasts its time on the clock ...
    for (int i = 0; i < 500; ++i)
        probe.engine.Tick();
    QCOMPARE(probe.engine.Step(), Scan_Step::Pause);
    // Moves the clock by a whole pause at once; two ticks are then enough to end the pause and
    // send the query.
    probe.now_ms += hart::Scan_Timing{}.Pause_Ms;
    probe.engine.Tick();
    probe.engine.Tick();
    QCOMPARE(probe.engine.Step(), Scan_Step::Wait_Status);
    // ... and so does the wait for a reply.
    for (int i = 0; i < 500; ++i)
        probe.engine.Tick();
    QCOMPARE(probe.engine.Step(), Scan_Step::Wait_Status);
    QCOMPARE(probe.sent.count("F_TEST"), 1);
    // One millisecond past the reply timeout, two ticks make the engine repeat F_TEST.
    probe.now_ms += hart::Scan_Timing{}.Reply_Timeout_Ms + 1;
    probe.engine.Tick();
    probe.engine.Tick();
    QCOMPARE(probe.sent.count("F_TEST"), 2);
}

// The worker advances the engine when a reply comes and when the pause ends: each next
// request goes out in that same call, so the scan spends no tick between the protocol's waits.
void Test_Scan_Engine::Advance_Sends_The_Next_Request_At_Once() {
    Engine_Probe probe;
    probe.engine.HART_Discovery(QStringLiteral("03"));
    // Without any clock movement, Advance sends the search request in the same call.
    probe.engine.Advance();
    QCOMPARE(probe.sent, QList<QByteArray>{"F_FULL_03"});
    probe.engine.Datagram("FULL DEVICES SEARCH STARTED");
    probe.engine.Advance();
    QCOMPARE(probe.engine.Step(), Scan_Step::Pause);
    // Advance is called only once the clock has passed the full pause, and F_TEST goes out in that
    // call.
    probe.now_ms += hart::Scan_Timing{}.Pause_Ms;
    probe.engine.Advance();
    QCOMPARE(probe.sent.last(), QByteArray("F_TEST"));
    probe.engine.Datagram("SEARCH STATUS=00 now 2 devices found");
    // Status 00 with a count of 2 makes this one call request record 00.
    probe.engine.Advance();
    QCOMPARE(probe.sent.last(), QByteArray("F_READ00"));
    probe.engine.Datagram(Record_Reply(0, 1000));
    probe.engine.Advance();
    QCOMPARE(probe.sent.last(), QByteArray("F_READ01"));
    probe.engine.Datagram(Record_Reply(1, 1000));
    probe.engine.Advance();
    QCOMPARE(probe.finished, QList<bool>{true});
    QCOMPARE(probe.engine.Step(), Scan_Step::Idle);
    // Advancing a resting engine changes nothing.
    probe.engine.Advance();
    QCOMPARE(probe.sent.size(), 4);
    QCOMPARE(probe.finished.size(), 1);
}

void Test_Scan_Engine::Hostile_Converter_Meets_The_Scan_Bound_data() {
    QTest::addColumn<QByteArray>("status_reply");
    QTest::addColumn<QList<int>>("error_ids"); // the phase's failure text, one of these
    // A search that never finishes polls for ever without the bound.
    QTest::newRow("endless search")
        << QByteArray("SEARCH STATUS=01 now 3 devices") << QList<int>{1637};
    // Every confirmed search restores the retry budget that the garbage uses up.
    QTest::newRow("garbage after every confirmed search")
        << QByteArray("#?!GARBAGE") << QList<int>{1626, 1637};
}

// Bound_Ms of 60000 caps the scan. The loop allows 30000 ticks of 10 ms, or 300000 ms, so nothing
// but the bound can end the scan in time.
void Test_Scan_Engine::Hostile_Converter_Meets_The_Scan_Bound() {
    QFETCH(QByteArray, status_reply);
    QFETCH(QList<int>, error_ids);
    hart::Scan_Timing timing;
    timing.Bound_Ms = 60000;
    Engine_Probe probe(timing);
    probe.engine.HART_Discovery(QStringLiteral("64"));
    // The converter answers every request at once; a tick is 10 ms on the clock.
    qsizetype answered = 0;
    for (int tick = 0; tick < 30000 && probe.finished.isEmpty(); ++tick) {
        // Each new request is answered once, when sent grows. Search requests get the start
        // confirmation and every other request gets the row's status reply.
        if (probe.sent.size() > answered) {
            answered = probe.sent.size();
            probe.engine.Datagram(probe.sent.last().startsWith("F_FULL_")
                                      ? QByteArray("FULL DEVICES SEARCH STARTED")
                                      : status_reply);
        }
        probe.Tick();
    }
    QCOMPARE(probe.finished, QList<bool>{false});
    // The scan has to end no later than 100 ms past the bound, which is 60100 ms on the clock.
    QVERIFY(probe.now_ms <= timing.Bound_Ms + 100);
    const QStringList last_two = probe.statuses.mid(probe.statuses.size() - 2);
    QCOMPARE(last_two.last(), probe.Text(1641));
    bool phase_text = false;
    // Either id in the row's list counts as the phase's failure text.
    for (int id : error_ids)
        phase_text = phase_text || last_two.first() == probe.Text(id);
    // On failure, the actual text is printed.
    QVERIFY2(phase_text, qPrintable(last_two.first()));
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(Test_Scan_Engine)
#include "test_scan_engine.moc"
