#pragma once

#include "base/converter_facts.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

namespace lang {
class String_Table;
}

namespace hart {

// Why a search ended in error, as the scan reports it and its window shows it.
inline constexpr int Str_Error_Search_Started = 1626;
inline constexpr int Str_Error_Status = 1637;
inline constexpr int Str_Error_Record = 1639;

/// States of the scan; the numbers are the stored values.
enum class Scan_Step : int {
    Idle = 0,
    Start = 1,
    Send_Search = 2,
    Wait_Search_Started = 3,
    Pause = 4,
    Send_Status_Query = 5,
    Wait_Status = 6,
    Send_Record_Request = 8,
    Wait_Record = 9,
    Finish = 101,
};

/// Failures that end a phase of the scan.
inline constexpr int Scan_Retry_Limit = 3;
/// Length of one tick in milliseconds.
inline constexpr int Scan_Tick_Ms = 10;

/// @brief How long the scan waits, measured on a clock rather than counted in ticks (a loaded
/// machine stretches ticks). The defaults are the converter's; tests shorten them.
struct Scan_Timing {
    /// More than this without a reply counts as a failure (about one second).
    int Reply_Timeout_Ms = 1000;
    /// The pause between two status polls (about one second).
    int Pause_Ms = 1000;
    /// The whole scan, from the search request to the last record, ends with the failure
    /// texts after this long. A search of all 64 addresses and the reading of their records
    /// take a few minutes at most; a converter whose search never finishes, or whose every
    /// search is confirmed but never reports its status, must not keep the scan going for ever.
    int Bound_Ms = 10 * 60 * 1000;
};
/// UDP port the converter listens on for scan requests.
inline constexpr quint16 Converter_Scan_Port = base::Application_Port;
/// Size of the information record the converter keeps per device.
inline constexpr int Device_Record_Size = 1000;
/// Where a device record keeps its fields (byte offsets).
namespace device_record {
inline constexpr int Preamble_Offset = 3;
/// The five bytes of the device's long address, most significant first.
inline constexpr std::array<int, 5> Address_Offsets{1, 2, 9, 10, 11};
inline constexpr int Name_Offset = 61;
inline constexpr int Name_Size = 32;
inline constexpr int Entry_Count_Offset = 115;
inline constexpr int First_Entry_Offset = 119;
inline constexpr int Entry_Size = 3;
} // namespace device_record
/// Number of device records the scan can hold.
inline constexpr int Device_Record_Slots = 100;

using Device_Record = std::array<quint8, Device_Record_Size>;

/// The parsed reply to "F_TEST".
struct Scan_Status_Reply {
    bool valid = false; // starts with "SEARCH STATUS="
    int status = 0;     // 0: the search has finished
    int count = 0;      // devices found so far
};

/// "F_FULL_" followed by the device-count text ("01" .. "64").
QByteArray Search_Request(const QString& num_devs);
/// "F_TEST".
QByteArray Status_Request();
/// "F_READ" followed by @p index with at least two digits.
QByteArray Record_Request(int index);
/// The 6-character header of the record reply for @p index: "DEV 7=", "DEV12=".
QByteArray Record_Header(int index);
/// Reads a status reply: status from the two characters after "=", count after "now".
Scan_Status_Reply Parse_Status_Reply(const QByteArray& datagram);
/// A status text with "%d" replaced by @p number.
QString Format_Scan_Text(const QString& text, int number);

/// @brief The scan protocol with the converter, without sockets or timers: the owner feeds
/// it the datagrams that came from the converter (`Datagram`) and one `Tick` every
/// Scan_Tick_Ms, and it answers through the callbacks. Every callback runs inside
/// `Tick` or `HART_Discovery`, on the owner's thread. Waits are measured on `Clock`, so late
/// ticks do not stretch them, and the whole scan ends within Scan_Timing::Bound_Ms.
class Scan_Engine {
public:
    /// Texts come from @p texts; the engine keeps its own copy of the ones it needs.
    explicit Scan_Engine(const lang::String_Table& texts, const Scan_Timing& timing = {});

    /// Milliseconds on a steady clock; a steady clock of the system by default, tests step it.
    std::function<qint64()> Clock;

    /// Sends a request to the converter.
    std::function<void(const QByteArray& request)> Send;
    /// A new status text (`Str_Return`) to show.
    std::function<void(const QString& text)> Show_Status;
    /// Record @p index of @p count is being requested.
    std::function<void(int index, int count)> Reading_Record;
    /// The scan ended: with all records read (@p success), or with errors.
    std::function<void(bool success)> Finished;

    /// Starts a new scan asking for @p num_devs devices ("01" .. "64").
    void HART_Discovery(const QString& num_devs);
    /// One pass of the state machine.
    void Tick();
    /// Passes of the state machine until it rests: waiting for a reply, in the pause between
    /// status polls, or idle. A request that follows a reply goes out at once instead of one
    /// tick later, so that the scan takes the protocol's own waits and little more.
    void Advance();
    /// A datagram from the converter; taken only while a reply is awaited.
    void Datagram(const QByteArray& bytes);

    Scan_Step Step() const { return Step_Scan; }
    bool InScan() const { return FInScan; }
    /// Devices the converter reported in its last finished search.
    int Num_Devices() const { return FNum_Devices; }
    const QString& Status_Text() const { return Str_Return; }
    /// The device records, index 0..99; a record keeps its bytes until a scan overwrites it.
    const std::array<Device_Record, Device_Record_Slots>& Devices() const { return devices; }

private:
    void Step_Wait_Search_Started();
    void Step_Wait_Status();
    void Step_Wait_Record();
    void Step_Finish();
    /// A wrong reply or a timeout: retry at @p retry_target, or end with @p error_id.
    void Failure(Scan_Step retry_target, int error_id);
    /// True when the reply has been awaited longer than the reply timeout.
    bool Timed_Out() const;
    /// True (after ending the scan with the failure texts) when the scan has run too long.
    bool Over_Bound();
    qint64 Now() const;
    void Send_Request(Scan_Step wait_step, const QByteArray& request);
    void Set_Status(int id);
    void Set_Status(int id, int number);
    void Go_Finish_With(int error_id);

    /// Status texts 1624..1641 of the string table.
    std::array<QString, 18> texts_;
    Scan_Timing timing_;
    /// When the scan started, the current request went out and the pause began.
    qint64 Scan_Started_Ms = 0;
    qint64 Request_Sent_Ms = 0;
    qint64 Pause_Started_Ms = 0;

    bool FInScan = false;
    QString FNumDevs;
    Scan_Step Step_Scan = Scan_Step::Idle;
    QString Str_Return;
    bool Res_UDP_CMD = false;
    QByteArray UDP_str;
    int UDP_Retried_CMD = 0;
    int FNum_Devices = 0;
    int Index_Device_Read = 0;
    Device_Record UDP_Arr{};
    bool Finish_succes = false;
    std::array<Device_Record, Device_Record_Slots> devices{};
};

} // namespace hart
