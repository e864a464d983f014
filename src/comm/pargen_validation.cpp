#include "comm/pargen_validation.h"

#include "project/converter_facts.h"
#include "project/numbers.h"
#include "project/project_paths.h"

#include <QDir>

#include <optional>

namespace comm {

namespace {

// The text of a box as a number; anything that is not an integer counts as -1 and so fails
// every range.
qint64 Box_Value(const QString& text) {
    return project::Parse_Decimal(text).value_or(-1);
}

bool In_Range(const QString& text, qint64 low, qint64 high) {
    const qint64 value = Box_Value(text);
    return value >= low && value <= high;
}

bool Checked(const QString& flag) {
    return flag == u'1';
}

constexpr qint64 Last_Diagnostic_Position = 1438;
constexpr qint64 Last_Device_Instance = 4194303;

constexpr int Diagnostic_Message = 981; // the box shows the last valid position after it

// Collects failing checks in the dialog's order; keeps only the first unless asked for all.
class Collector {
public:
    explicit Collector(bool all) : all_(all) {}

    void Fail(int message, std::string element) {
        if (all_ || failures_.empty())
            failures_.push_back(Failing_Check{message, std::move(element)});
    }
    void Range(const QString& text, qint64 low, qint64 high, int message, std::string element) {
        if (!In_Range(text, low, high))
            Fail(message, std::move(element));
    }
    // Each octet outside 0..255 fails with first_id + its position.
    void Octets(const Octet_Texts& octets, int first_id, const char* base) {
        for (int i = 0; i < 4; ++i)
            Range(octets[static_cast<size_t>(i)], 0, 255, first_id + i,
                  std::string(base) + char('1' + i));
    }
    std::vector<Failing_Check> Take() { return std::move(failures_); }

private:
    bool all_;
    std::vector<Failing_Check> failures_;
};

void Common_Checks(const ParGen_Record& record, Collector& checks) {
    if (Checked(record.Eth_Conn_Enable_DNS)) {
        checks.Octets(record.Eth_Conn_Primary_DNS, 957, "Eth_Conn_Primary_DNS");
        checks.Octets(record.Eth_Conn_Secondary_DNS, 961, "Eth_Conn_Secondary_DNS");
    }
    if (Checked(record.HART_Master_Enable_Diagnostic))
        checks.Range(record.HART_Master_Diagnostic, 0, Last_Diagnostic_Position, Diagnostic_Message,
                     "HART_Master_Diagnostic");
    checks.Octets(record.Ethernet_IP, 801, "Ethernet_IP");
    checks.Octets(record.Ethernet_SM, 805, "Ethernet_SM");
    if (Checked(record.Ethernet_EN_GAT))
        checks.Octets(record.Ethernet_GAT, 809, "Ethernet_GAT");
}

void MSTP_Checks(const ParGen_Record& record, Collector& checks) {
    if (Check_Device_Name(record.BACnet_Ser_NAME_STA))
        checks.Fail(792, "BACnet_Ser_NAME_STA");
    checks.Range(record.BACnet_Ser_ID, 0, 127, 793, "BACnet_Ser_ID");
    checks.Range(record.BACnet_Ser_Max_Master, 1, 127, 794, "BACnet_Ser_Max_Master");
    checks.Range(record.BACnet_Ser_Max_Info_Frames, 1, 100, 795, "BACnet_Ser_Max_Info_Frames");
    checks.Range(record.BACnet_Ser_DEV_IDE, 0, Last_Device_Instance, 796, "BACnet_Ser_DEV_IDE");
    checks.Range(record.BACnet_Ser_Network, 1, 65534, 797, "BACnet_Ser_Network");
}

void IP_Checks(const ParGen_Record& record, Collector& checks) {
    checks.Octets(record.BACnet_IP, 777, "BACnet_IP");
    checks.Octets(record.BACnet_SM, 781, "BACnet_SM");
    if (Checked(record.BACnet_EN_GAT))
        checks.Octets(record.BACnet_GAT, 785, "BACnet_GAT");
    const qint64 port = Box_Value(record.BACnet_PORT);
    if (port < 0 || port > 65535 || port == project::Application_Port ||
        port == project::Application_Port_Sec)
        checks.Fail(789, "BACnet_PORT");
    if (Check_Device_Name(record.BACnet_NAME_STA))
        checks.Fail(790, "BACnet_NAME_STA");
    checks.Range(record.BACnet_DEV_IDE, 0, Last_Device_Instance, 791, "BACnet_DEV_IDE");
}

std::vector<Failing_Check> Run_Checks(const ParGen_Record& record, bool all) {
    Collector checks(all);
    Common_Checks(record, checks);
    if (Is_BACnet_MSTP(record))
        MSTP_Checks(record, checks);
    else
        IP_Checks(record, checks);
    return checks.Take();
}

} // namespace

bool Check_Device_Name(const QString& text) {
    for (const QChar c : text) {
        const bool allowed =
            (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (!allowed)
            return true;
    }
    return false;
}

std::optional<int> First_Failing_Check(const ParGen_Record& record) {
    const std::vector<Failing_Check> first = Run_Checks(record, false);
    if (first.empty())
        return std::nullopt;
    return first.front().message;
}

std::vector<Failing_Check> All_Failing_Checks(const ParGen_Record& record) {
    return Run_Checks(record, true);
}

QString Check_Message(int message, const lang::String_Table& texts) {
    if (message == Diagnostic_Message)
        return texts.Text(message) + QString::number(Last_Diagnostic_Position);
    return texts.Text(message);
}

QString Controllo_Dati(const ParGen_Record& record, const lang::String_Table& texts) {
    const std::optional<int> failed = First_Failing_Check(record);
    return failed ? Check_Message(*failed, texts) : QString();
}

QString Check_Communication_Settings(const QString& project_folder) {
    const lang::String_Table english;
    ParGen_Record texts;
    QString error;
    const QString path = project::Project_Paths::In_Folder(project_folder).ParGen_File;
    switch (Load_ParGen_Texts(path, ParGen_Record(), texts, error, english)) {
    case project::Load_Status::Missing:
        return QString();
    case project::Load_Status::Failed:
        return error;
    case project::Load_Status::Loaded:
        break;
    }
    const QString refused = Check_Choice_Positions(texts, path, english);
    if (!refused.isEmpty())
        return refused;
    return Controllo_Dati(Normalise_For_Dialog(texts), english);
}

} // namespace comm
