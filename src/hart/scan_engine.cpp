/*
 * Runs the converter scan as a state machine driven by ticks. HART_Discovery resets the counters
 * and sets Start. Each Tick then sends the search request and waits for its confirmation. It
 * alternates a pause with status polls until the status reads 0, then reads one record per found
 * device, and Finish reports the outcome. Datagram only stores a reply and raises Res_UDP_CMD, and
 * the next Tick's wait step judges it, while Failure counts wrong or late replies and Over_Bound
 * cuts off the whole scan.
 */
#include "hart/scan_engine.h"

#include "lang/string_table.h"

#include <QElapsedTimer>

#include <algorithm>

namespace hart {

namespace {

// Status texts are copied into texts_ by offset from this id, so Str_Search_Running reads
// texts_[1636 - 1624] = texts_[12]; every id passed to Set_Status must lie within the 18 copied
// texts.
constexpr int First_Status_Id = 1624;

constexpr int Str_Init_Scan = 1624;
constexpr int Str_Search_Started = 1625;
constexpr int Str_Search_Finished = 1627;
constexpr int Str_Search_Running = 1636;
constexpr int Str_Reading_Record = 1638;
constexpr int Str_Scan_Succeeded = 1640;
constexpr int Str_Scan_Failed = 1641;

constexpr char Search_Started_Reply[] = "FULL DEVICES SEARCH STARTED";
constexpr char Status_Prefix[] = "SEARCH STATUS=";
// Record_Header yields exactly this many characters for every index 0..99, e.g. "DEV 7=" and
// "DEV12=", so the stored header and the expected one compare byte for byte.
constexpr int Header_Size = 6;

/// Steps in which the engine waits for a datagram or the clock.
bool Is_Resting(Scan_Step step) {
    switch (step) {
    case Scan_Step::Idle:
    case Scan_Step::Wait_Search_Started:
    case Scan_Step::Pause:
    case Scan_Step::Wait_Status:
    case Scan_Step::Wait_Record:
        return true;
    default:
        return false;
    }
}

/// Integer of a trimmed text; 0 when it is not one.
int Int_Or_Zero(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QByteArray Search_Request(const QString& num_devs) {
    return "F_FULL_" + num_devs.toLatin1();
}

QByteArray Status_Request() {
    return "F_TEST";
}

QByteArray Record_Request(int index) {
    return "F_READ" + QByteArray::number(index).rightJustified(2, '0');
}

QByteArray Record_Header(int index) {
    return index < 10 ? "DEV " + QByteArray::number(index) + "="
                      : "DEV" + QByteArray::number(index) + "=";
}

Scan_Status_Reply Parse_Status_Reply(const QByteArray& datagram) {
    Scan_Status_Reply reply;
    const QString text = QString::fromLatin1(datagram);
    if (!text.startsWith(QLatin1String(Status_Prefix)))
        return reply;
    reply.valid = true;
    // sizeof counts the terminating zero, so the offset is the prefix length; "SEARCH
    // STATUS=01..." gives status 1, and a non-numeric pair gives 0, which Step_Wait_Status takes
    // as finished.
    reply.status = Int_Or_Zero(text.mid(int(sizeof(Status_Prefix)) - 1, 2));
    const qsizetype now = text.indexOf(QLatin1String("now"));
    if (now < 0)
        return reply;
    // Skips the three letters of "now": "... now 5 devices" leaves "5 devices" and a count of 5,
    // while a reply ending in "now 5" leaves the count at 0.
    const QString remainder = text.mid(now + 3).trimmed();
    const qsizetype blank = remainder.indexOf(u' ');
    // The count must be followed by a blank and more text.
    if (blank >= 0)
        reply.count = Int_Or_Zero(remainder.left(blank));
    return reply;
}

QString Format_Scan_Text(const QString& text, int number) {
    QString result = text;
    return result.replace(QLatin1String("%d"), QString::number(number));
}

Scan_Engine::Scan_Engine(const lang::String_Table& texts, const Scan_Timing& timing)
    : timing_(timing) {
    for (size_t i = 0; i < texts_.size(); ++i)
        texts_[i] = texts.Text(First_Status_Id + int(i));
    // The timer lives in a shared_ptr captured by the lambda, so the Clock function stays copyable
    // and keeps its timer alive.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    Clock = [clock] { return clock->elapsed(); };
}

qint64 Scan_Engine::Now() const {
    return Clock();
}

void Scan_Engine::Set_Status(int id) {
    Str_Return = texts_[size_t(id - First_Status_Id)];
    if (Show_Status)
        Show_Status(Str_Return);
}

void Scan_Engine::Set_Status(int id, int number) {
    Str_Return = Format_Scan_Text(texts_[size_t(id - First_Status_Id)], number);
    if (Show_Status)
        Show_Status(Str_Return);
}

void Scan_Engine::HART_Discovery(const QString& num_devs) {
    FNumDevs = num_devs;
    Scan_Started_Ms = Now();
    FNum_Devices = 0;
    UDP_Retried_CMD = 0;
    // Start only moves to Send_Search on the next pass, so the search request goes out from Tick
    // or Advance, not from this call.
    Step_Scan = Scan_Step::Start;
    FInScan = true;
    Set_Status(Str_Init_Scan);
}

void Scan_Engine::Datagram(const QByteArray& bytes) {
    switch (Step_Scan) {
    case Scan_Step::Wait_Search_Started:
    case Scan_Step::Wait_Status:
        UDP_str = bytes;
        break;
    case Scan_Step::Wait_Record: {
        // A shorter datagram keeps a short header, which never matches.
        UDP_str = bytes.left(Header_Size);
        // The previous record's bytes are zeroed so that a short body leaves zeros, not the last
        // device's data, in the part it does not cover.
        UDP_Arr.fill(0);
        const qsizetype body =
            std::clamp<qsizetype>(bytes.size() - Header_Size, 0, Device_Record_Size);
        std::copy_n(bytes.constData() + Header_Size, body, UDP_Arr.begin());
        break;
    }
    default:
        return; // nothing awaited: dropped
    }
    Res_UDP_CMD = true;
}

void Scan_Engine::Send_Request(Scan_Step wait_step, const QByteArray& request) {
    // The wait step is set and the flag cleared before Send, so a reply that Send hands to
    // Datagram at once is accepted and not wiped afterwards.
    Step_Scan = wait_step;
    Request_Sent_Ms = Now();
    Res_UDP_CMD = false;
    if (Send)
        Send(request);
}

void Scan_Engine::Tick() {
    if (!FInScan || Over_Bound())
        return;
    switch (Step_Scan) {
    case Scan_Step::Idle:
        break;
    case Scan_Step::Start:
        Step_Scan = Scan_Step::Send_Search;
        break;
    case Scan_Step::Send_Search:
        Finish_succes = false;
        Send_Request(Scan_Step::Wait_Search_Started, Search_Request(FNumDevs));
        break;
    case Scan_Step::Wait_Search_Started:
        Step_Wait_Search_Started();
        break;
    case Scan_Step::Pause:
        if (Now() - Pause_Started_Ms >= timing_.Pause_Ms)
            Step_Scan = Scan_Step::Send_Status_Query;
        break;
    case Scan_Step::Send_Status_Query:
        Send_Request(Scan_Step::Wait_Status, Status_Request());
        break;
    case Scan_Step::Wait_Status:
        Step_Wait_Status();
        break;
    case Scan_Step::Send_Record_Request:
        Send_Request(Scan_Step::Wait_Record, Record_Request(Index_Device_Read));
        Set_Status(Str_Reading_Record, Index_Device_Read);
        if (Reading_Record)
            Reading_Record(Index_Device_Read, FNum_Devices);
        break;
    case Scan_Step::Wait_Record:
        Step_Wait_Record();
        break;
    case Scan_Step::Finish:
        Step_Finish();
        break;
    }
}

void Scan_Engine::Advance() {
    // Every pass that moves on either sends a request (and then waits) or rests, so a few
    // passes reach rest; the bound only guards against a loop.
    for (int pass = 0; pass < 8; ++pass) {
        const Scan_Step before = Step_Scan;
        Tick();
        if (Step_Scan == before || Is_Resting(Step_Scan))
            return;
    }
}

bool Scan_Engine::Timed_Out() const {
    // Strictly greater: with 1000 ms a reply is still awaited at exactly 1000 ms and late from
    // 1001 ms.
    return Now() - Request_Sent_Ms > timing_.Reply_Timeout_Ms;
}

bool Scan_Engine::Over_Bound() {
    // Idle and Finish are exempt so that the Finish step can still report the outcome once the
    // bound has ended the scan.
    if (Step_Scan == Scan_Step::Idle || Step_Scan == Scan_Step::Finish ||
        Now() - Scan_Started_Ms <= timing_.Bound_Ms)
        return false;
    // The failure text of the phase the scan is stuck in.
    switch (Step_Scan) {
    case Scan_Step::Start:
    case Scan_Step::Send_Search:
    case Scan_Step::Wait_Search_Started:
        Go_Finish_With(Str_Error_Search_Started);
        break;
    case Scan_Step::Send_Record_Request:
    case Scan_Step::Wait_Record:
        Go_Finish_With(Str_Error_Record);
        break;
    default:
        Go_Finish_With(Str_Error_Status);
        break;
    }
    return true;
}

void Scan_Engine::Failure(Scan_Step retry_target, int error_id) {
    // Pre-increment against a limit of 3: failures one and two retry, the third ends the scan. The
    // counter is reset only after a confirmed search and a finished status, so record failures add
    // up over the whole record phase.
    if (++UDP_Retried_CMD < Scan_Retry_Limit) {
        Step_Scan = retry_target;
        return;
    }
    Go_Finish_With(error_id);
}

void Scan_Engine::Go_Finish_With(int error_id) {
    Step_Scan = Scan_Step::Finish;
    Set_Status(error_id);
}

void Scan_Engine::Step_Wait_Search_Started() {
    if (!Res_UDP_CMD) {
        if (Timed_Out())
            Failure(Scan_Step::Send_Search, Str_Error_Search_Started);
        return;
    }
    if (UDP_str != Search_Started_Reply) {
        Failure(Scan_Step::Send_Search, Str_Error_Search_Started);
        return;
    }
    UDP_Retried_CMD = 0;
    Pause_Started_Ms = Now();
    Set_Status(Str_Search_Started, 0);
    Step_Scan = Scan_Step::Pause;
}

void Scan_Engine::Step_Wait_Status() {
    if (!Res_UDP_CMD) {
        if (Timed_Out())
            Failure(Scan_Step::Send_Status_Query, Str_Error_Status);
        return;
    }
    const Scan_Status_Reply reply = Parse_Status_Reply(UDP_str);
    if (!reply.valid) {
        // A reply without the status prefix sends the scan back to a new search request rather
        // than to another poll.
        Failure(Scan_Step::Send_Search, Str_Error_Status);
        return;
    }
    // A non-zero status means the search is still running: the engine pauses and polls again,
    // which neither counts as a failure nor resets the counter.
    if (reply.status != 0) {
        Pause_Started_Ms = Now();
        Set_Status(Str_Search_Running, reply.count);
        Step_Scan = Scan_Step::Pause;
        return;
    }
    // The record table holds Device_Record_Slots devices: a count it cannot hold (or a
    // negative one) is a broken reply, and reading would run past the table.
    if (reply.count < 0 || reply.count > Device_Record_Slots) {
        Go_Finish_With(Str_Error_Record);
        return;
    }
    FNum_Devices = reply.count;
    Index_Device_Read = 0;
    UDP_Retried_CMD = 0;
    Set_Status(Str_Search_Finished, FNum_Devices);
    Step_Scan = Scan_Step::Send_Record_Request;
}

void Scan_Engine::Step_Wait_Record() {
    if (!Res_UDP_CMD) {
        if (Timed_Out())
            Failure(Scan_Step::Send_Record_Request, Str_Error_Record);
        return;
    }
    // The header must name the index just requested, so a late reply to an earlier request counts
    // as a wrong reply.
    if (UDP_str != Record_Header(Index_Device_Read)) {
        Failure(Scan_Step::Send_Record_Request, Str_Error_Record);
        return;
    }
    devices[size_t(Index_Device_Read)] = UDP_Arr;
    ++Index_Device_Read;
    if (Index_Device_Read < FNum_Devices) {
        Step_Scan = Scan_Step::Send_Record_Request;
        return;
    }
    Finish_succes = true;
    Step_Scan = Scan_Step::Finish;
}

void Scan_Engine::Step_Finish() {
    // The flag is cleared and the step set to Idle before the callbacks, so a Finished handler
    // that starts a new scan through HART_Discovery is not overwritten afterwards.
    const bool success = Finish_succes;
    Finish_succes = false;
    Step_Scan = Scan_Step::Idle;
    Set_Status(success ? Str_Scan_Succeeded : Str_Scan_Failed);
    if (Finished)
        Finished(success);
}

} // namespace hart
