#include "base/converter_facts.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "hart/scan_records.h"
#include "hart/scan_worker.h"
#include "lang/string_table.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace cli {

namespace {

constexpr int Max_Num_Devs = base::Scan_Max_Devices;

const QString Devices_Option = QStringLiteral("devices");
const QString Port_Option = QStringLiteral("port");

QString Usage_Notes() {
    return QStringLiteral("  N: devices to search for, 1 to %1 (default %1)\n"
                          "  P: the converter's UDP port (default %2)\n")
        .arg(QString::number(Max_Num_Devs), QString::number(hart::Converter_Scan_Port));
}

struct Scan_Arguments {
    QString ip_address;
    int devices = Max_Num_Devs;
    int port = hart::Converter_Scan_Port;
};

// The value of @p option when given, else @p value as it is; false when out of range.
bool Read_Number(const Command_Line& line, const QString& option, int low, int high, int& value) {
    if (!line.Is_Set(option))
        return true;
    bool ok = false;
    value = line.Value(option).toInt(&ok);
    return ok && value >= low && value <= high;
}

bool Read_Values(const Command_Line& line, Scan_Arguments& parsed) {
    if (!Read_Number(line, Devices_Option, 1, Max_Num_Devs, parsed.devices) ||
        !Read_Number(line, Port_Option, 1, 65535, parsed.port))
        return false;
    parsed.ip_address = line.Arguments().first();
    QHostAddress address;
    return address.setAddress(parsed.ip_address) &&
           address.protocol() == QAbstractSocket::IPv4Protocol;
}

/// One line per listed variable, fields separated by tabs.
void Print_Variables(const QList<hart::Scan_Variable>& variables) {
    for (const hart::Scan_Variable& variable : variables)
        Print_Out(QStringList{variable.Device_Address, variable.Preamble_Count,
                              // Padding of the fixed-size name is no part of it.
                              variable.Device_Name.trimmed(), variable.Var_Code,
                              variable.Var_Classification, variable.Var_Unit}
                      .join(u'\t') +
                  u'\n');
}

} // namespace

int Run_Scan(const QStringList& arguments) {
    Command_Line line("scan", 1, 1);
    line.Add_Option(Devices_Option, QStringLiteral("N"));
    line.Add_Option(Port_Option, QStringLiteral("P"));
    line.Set_Usage_Notes(Usage_Notes());
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    Scan_Arguments parsed;
    if (!Read_Values(line, parsed))
        return line.Usage_Error();
    lang::String_Table texts;
    hart::Scan_Options options;
    options.port = quint16(parsed.port);
    hart::Scan_Thread scan(texts, options);
    int exit_code = Exit_Failed;
    QString last_status;
    QObject::connect(&scan, &hart::Scan_Thread::Status_Changed, [&](const QString& text) {
        last_status = text;
        Print_Err(text + u'\n');
    });
    QObject::connect(&scan, &hart::Scan_Thread::Scan_Succeeded,
                     [&](const QList<hart::Device_Record>& records, int num_devices) {
                         Print_Variables(hart::Decode_Scan_Records(records, num_devices));
                         exit_code = Exit_Ok;
                         QCoreApplication::exit();
                     });
    QObject::connect(&scan, &hart::Scan_Thread::Scan_Failed, [] { QCoreApplication::exit(); });
    scan.HART_Discovery(parsed.ip_address, QString::number(parsed.devices).rightJustified(2, u'0'));
    QCoreApplication::exec();
    return exit_code;
}

} // namespace cli
