/*
 * Asks a converter to search its HART network and prints every variable found on standard output.
 * It can also append those variables to a project's HART table and, with --objects, add BACnet
 * read objects for them. Run_Scan checks the options, starts a Scan_Thread and runs the Qt event
 * loop until a success or failure signal ends it; the success handler prints, imports and sets the
 * exit code. The import loads and fits everything in memory and only then saves, BACnet file
 * first, restoring it if the HART save fails.
 */
#include "bacnet/bacnet_access.h"
#include "base/converter_facts.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "data_area/area_project.h"
#include "data_area/scan_objects.h"
#include "hart/scan_import.h"
#include "hart/scan_records.h"
#include "hart/scan_worker.h"
#include "lang/string_table.h"
#include "net/network.h"
#include "project/project_paths.h"
#include "project/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace cli {

namespace {

constexpr int Max_Num_Devs = base::Scan_Max_Devices;

const QString Devices_Option = QStringLiteral("devices");
const QString Port_Option = QStringLiteral("port");
const QString Import_Option = QStringLiteral("import");
const QString Objects_Option = QStringLiteral("objects");

// Both %1 take the same maximum, so the range and the default printed always agree.
QString Usage_Notes() {
    return QStringLiteral(
               "  N: devices to search for, 1 to %1 (default %1)\n"
               "  P: the converter's UDP port (default %2)\n"
               "  PROJECT_FOLDER: the project whose HART table takes the variables found,\n"
               "    after its last used row; with --objects each also takes the next free\n"
               "    4 bytes and a BACnet read object after the last used read row; refused\n"
               "    whole, writing nothing, when a table or the data area has no room\n")
        .arg(QString::number(Max_Num_Devs), QString::number(hart::Converter_Scan_Port));
}

// The defaults stand for options left out: every device up to the maximum, the converter's scan
// port, and no import.
struct Scan_Arguments {
    QString ip_address;
    int devices = Max_Num_Devs;
    int port = hart::Converter_Scan_Port;
    QString project_folder; // empty: no import
    bool objects = false;
};

// The value of @p option when given, else @p value as it is; false when out of range.
bool Read_Number(const Command_Line& line, const QString& option, int low, int high, int& value) {
    // An option left out keeps the default already in @p value; --devices 0 or --devices x fail,
    // and --devices 10 stores 10.
    if (!line.Is_Set(option))
        return true;
    bool ok = false;
    value = line.Value(option).toInt(&ok);
    return ok && value >= low && value <= high;
}

// Any false here becomes a usage error (exit 2): a number out of range, --objects without
// --import, or an address that is not IPv4. The address is read by the network module, which
// Run_Scan checks before calling this.
bool Read_Values(const Command_Line& line, Scan_Arguments& parsed) {
    if (!Read_Number(line, Devices_Option, 1, Max_Num_Devs, parsed.devices) ||
        !Read_Number(line, Port_Option, 1, 65535, parsed.port))
        return false;
    parsed.ip_address = line.Arguments().first();
    parsed.project_folder = line.Value(Import_Option);
    parsed.objects = line.Is_Set(Objects_Option);
    if (parsed.objects && parsed.project_folder.isEmpty())
        return false;
    return net::Network().Ipv4_Address(parsed.ip_address).has_value();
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

// Always false, so callers can report and return in one statement.
bool Import_Failed(const QString& reason) {
    Print_Err(QStringLiteral("quillon-cli: scan import failed: %1\n").arg(reason));
    return false;
}

// The HART table as the dialog shows it: its rows, then empty rows up to the grid's end.
bool Load_HART_Table(const QString& path, QList<hart::HART_Variable_Row>& rows,
                     const lang::String_Table& texts) {
    // Only a Failed status stops here; kept plus dropped rows go to Too_Many_Rows, and any message
    // it returns refuses the import.
    hart::HART_Variables_Load load = hart::Load_HART_Variables(path, texts);
    if (load.status == project::Load_Status::Failed)
        return Import_Failed(load.error);
    const QString too_many = hart::Too_Many_Rows(QDir::toNativeSeparators(path),
                                                 load.rows.size() + load.dropped_rows, texts);
    if (!too_many.isEmpty())
        return Import_Failed(too_many);
    rows = load.rows;
    // resize pads with default rows up to HART_Variables_Rows, giving Import_Scan_Variables the
    // whole grid to fill.
    rows.resize(hart::HART_Variables_Rows);
    return true;
}

bool Add_Objects(const project::Project_Paths& paths, QList<hart::HART_Variable_Row>& hart_rows,
                 const hart::Scan_Import_Result& import,
                 const QList<hart::Scan_Variable>& variables,
                 QList<bacnet::BACnet_Access_Row>& read_rows,
                 QList<bacnet::BACnet_Access_Row>& write_rows, const lang::String_Table& texts) {
    // ParGen decides whether long names are used, which sets the BACnet table size and is passed
    // on to object creation; a ParGen error stops before the BACnet file is read.
    const data_area::Area_Project area = data_area::Read_Area_Project(paths.Folder, texts);
    if (!area.ParGen_Error.isEmpty())
        return Import_Failed(area.ParGen_Error);
    const bool long_names = area.Long_Names();
    bacnet::BACnet_Access_Load load =
        bacnet::Load_BACnet_Access(paths.BACnet_Slave_File, bacnet::Table_Rows(long_names), texts);
    if (load.status == project::Load_Status::Failed)
        return Import_Failed(load.error);
    // tables[0] is the read table and tables[1] the write table, in the order Create_Scan_Objects
    // takes them.
    read_rows = load.tables[0];
    write_rows = load.tables[1];
    // A refusal reports how many did not fit; nothing has been saved yet, so the project stays as
    // it was.
    const data_area::Scan_Objects_Result made =
        data_area::Create_Scan_Objects(hart_rows, import, variables, read_rows, write_rows,
                                       long_names, area.Diagnostic_Position());
    if (made.refusal == data_area::Objects_Refusal::Read_Table_Full)
        return Import_Failed(
            QStringLiteral("%1 objects do not fit in the BACnet read table").arg(made.not_fitting));
    if (made.refusal == data_area::Objects_Refusal::Data_Area_Full)
        return Import_Failed(
            QStringLiteral("%1 variables do not fit in the data area").arg(made.not_fitting));
    return true;
}

// Writes the BACnet table (with objects), then the HART table; when the second save fails, the
// BACnet file is put back as it was, so that the project never holds half an import.
QString Save_Both(const project::Project_Paths& paths,
                  const QList<hart::HART_Variable_Row>& hart_rows, bool objects,
                  const QList<bacnet::BACnet_Access_Row>& read_rows,
                  const QList<bacnet::BACnet_Access_Row>& write_rows,
                  const lang::String_Table& texts) {
    // Without --objects only the HART file is written, and the BACnet file is never touched.
    if (!objects)
        return hart::Save_HART_Variables(paths.HART_Variables_File, hart_rows, texts);
    QFile old_file(paths.BACnet_Slave_File);
    const bool existed = old_file.exists();
    // The file's current bytes are kept for the rollback below; whether it existed decides between
    // restoring them and removing the file.
    const QByteArray old_bytes =
        existed && old_file.open(QIODevice::ReadOnly) ? old_file.readAll() : QByteArray();
    QString error =
        bacnet::Save_BACnet_Access(paths.BACnet_Slave_File, read_rows, write_rows, texts);
    if (!error.isEmpty())
        return error;
    error = hart::Save_HART_Variables(paths.HART_Variables_File, hart_rows, texts);
    if (error.isEmpty())
        return {};
    // The rollback's own error is dropped: the HART save error is what gets reported.
    if (existed)
        (void)project::Save_File_Atomically(paths.BACnet_Slave_File, old_bytes, texts);
    else
        QFile::remove(paths.BACnet_Slave_File);
    return error;
}

// Appends @p variables to the project's HART table (and their objects), writing the files only
// when all of them fit.
bool Import_Into_Project(const Scan_Arguments& parsed, const QList<hart::Scan_Variable>& variables,
                         const lang::String_Table& texts) {
    const project::Project_Paths paths = project::Project_Paths::In_Folder(parsed.project_folder);
    QList<hart::HART_Variable_Row> hart_rows;
    if (!Load_HART_Table(paths.HART_Variables_File, hart_rows, texts))
        return false;
    // Placement is tried on the in-memory rows first; 5 variables with room for 3 report "2 of 5
    // variables do not fit in the HART table" and nothing is written.
    const hart::Scan_Import_Result import = hart::Import_Scan_Variables(hart_rows, variables);
    if (import.not_imported > 0)
        return Import_Failed(QStringLiteral("%1 of %2 variables do not fit in the HART table")
                                 .arg(import.not_imported)
                                 .arg(variables.size()));
    QList<bacnet::BACnet_Access_Row> read_rows;
    QList<bacnet::BACnet_Access_Row> write_rows;
    if (parsed.objects &&
        !Add_Objects(paths, hart_rows, import, variables, read_rows, write_rows, texts))
        return false;
    const QString error = Save_Both(paths, hart_rows, parsed.objects, read_rows, write_rows, texts);
    if (!error.isEmpty())
        return Import_Failed(error);
    // This goes to standard error so that standard output holds only the variable lines; the
    // object count equals the rows imported, one read object each.
    Print_Err(QStringLiteral("%1 rows and %2 objects written to %3\n")
                  .arg(import.imported)
                  .arg(parsed.objects ? import.imported : 0)
                  .arg(QDir::toNativeSeparators(parsed.project_folder)));
    return true;
}

} // namespace

int Run_Scan(const QStringList& arguments) {
    Command_Line line("scan", 1, 1);
    line.Add_Option(Devices_Option, QStringLiteral("N"));
    line.Add_Option(Port_Option, QStringLiteral("P"));
    line.Add_Option(Import_Option, QStringLiteral("PROJECT_FOLDER"));
    line.Add_Option(Objects_Option);
    line.Set_Usage_Notes(Usage_Notes());
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    // Checked before the address is read, so an address is judged only when the network module
    // works.
    if (!Network_Ready())
        return Exit_Failed;
    Scan_Arguments parsed;
    if (!Read_Values(line, parsed))
        return line.Usage_Error();
    if (!parsed.project_folder.isEmpty() && !Project_Folder_Found(parsed.project_folder))
        return Exit_Failed;
    lang::String_Table texts;
    hart::Scan_Options options;
    options.port = quint16(parsed.port);
    // The handlers below capture parsed, texts and exit_code by reference; each handler runs while
    // exec below is still running inside this function.
    hart::Scan_Thread scan(texts, options);
    // Stays Exit_Failed unless the success handler runs; a Scan_Failed signal exits the loop and
    // leaves it so.
    int exit_code = Exit_Failed;
    QString last_status;
    QObject::connect(&scan, &hart::Scan_Thread::Status_Changed, [&](const QString& text) {
        last_status = text;
        Print_Err(text + u'\n');
    });
    QObject::connect(&scan, &hart::Scan_Thread::Scan_Succeeded,
                     [&](const QList<hart::Device_Record>& records, int num_devices) {
                         const QList<hart::Scan_Variable> variables =
                             hart::Decode_Scan_Records(records, num_devices);
                         Print_Variables(variables);
                         // Without --import this is true at once; with it, the exit code follows
                         // the import, and the variables are printed either way.
                         const bool imported = parsed.project_folder.isEmpty() ||
                                               Import_Into_Project(parsed, variables, texts);
                         exit_code = imported ? Exit_Ok : Exit_Failed;
                         QCoreApplication::exit();
                     });
    QObject::connect(&scan, &hart::Scan_Thread::Scan_Failed, [] { QCoreApplication::exit(); });
    // The device count is sent as two digits with a leading zero: 5 as "05", 12 as "12".
    scan.HART_Discovery(parsed.ip_address, QString::number(parsed.devices).rightJustified(2, u'0'));
    // exec runs until a handler calls QCoreApplication::exit; the result is whatever the success
    // handler set.
    QCoreApplication::exec();
    return exit_code;
}

} // namespace cli
