/*
 * Holds the table of commands and the program's entry: main creates the Qt application, Dispatch
 * picks a command by the first argument and passes it the rest, and the chosen function's result
 * becomes the exit code. The usage list and each command's help are built from the same table,
 * with Command_Summary filling in the port placeholders. Print_Out, Print_Out_Bytes and Print_Err
 * write bytes straight to the C streams through std::fwrite. Network_Ready lets the network
 * commands fail with exit 1 instead of a usage error.
 */
#include "bacnet_ip/bacnet_numbers.h"
#include "base/converter_facts.h"
#include "base/version.h"
#include "cli/commands.h"
#include "net/network.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <array>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace cli {

namespace {

// The order here is the order of the usage list; names must be unique, since Find_Command returns
// the first match. Summaries may hold {application-port} and {bacnet-port}, which Command_Summary
// replaces; any other braces print as written.
constexpr auto Commands = std::to_array<Command>({
    {"strings", "strings [LANGUAGE_FILE]",
     "print the 2900 texts (built-in, then the language file) as <id><TAB><text>", Run_Strings},
    {"compile", "compile PROJECT_FOLDER",
     "compile ParGen.xml, HART_Variables.xml and BACnet_Slave.xml into bin/bank1.bin and "
     "bin/bank2.bin",
     Run_Compile},
    {"check", "check PROJECT_FOLDER",
     "run the OK validations of the project's files (communication settings, HART variables, "
     "BACnet access); print the first failing message and exit 1, or nothing and exit 0",
     Run_Check},
    {"update", "update PROJECT_FOLDER IP [--option both|firmware|configuration] [--no-read-back]",
     "compile the project, check that the converter at IP answers, write Ethernet_Update.xml "
     "and run Ethernet_Update.exe from the program folder (MASTER holds the firmware); exit 0 "
     "only when the updater ended with status 0",
     Run_Update},
    {"lang-template", "lang-template [FILE]",
     "write a complete language file of the built-in English texts to FILE or standard output, "
     "as the start of a translation",
     Run_Lang_Template},
    {"scan", "scan IP [--devices N] [--port P] [--import PROJECT_FOLDER [--objects]]",
     "have the converter at IP search its HART network (N devices, 1 to 64, default 64; UDP "
     "port P, default {application-port}) and print each variable found as "
     "address<TAB>preamble<TAB>device "
     "name<TAB>variable<TAB>classification<TAB>unit; progress and errors on stderr. --import "
     "appends every variable found to the project's HART table, whole or not at all; "
     "--objects also gives each a Position and a BACnet read object with its unit",
     Run_Scan},
    {"ede", "ede PROJECT_FOLDER OUTPUT_FILE [--full-layout [--encoding utf-8|windows-1252]]",
     "write the project's BACnet objects as an EDE file: the compact layout, or with "
     "--full-layout the standard EDE file for building-automation tools (UTF-8 unless "
     "--encoding windows-1252) and its _ObjTypes, _Units and _StateTexts files beside it",
     Run_Ede},
    {"lint", "lint PROJECT_FOLDER [--json]",
     "list the project's problems, one a line: "
     "severity<TAB>code<TAB>file<TAB>table<TAB>row<TAB>column<TAB>message (row 0 and table and "
     "column empty where they do not apply), errors first, then warnings, each in file order; "
     "--json prints an array of objects with those keys; exit 1 when any error",
     Run_Lint},
    {"map", "map PROJECT_FOLDER [--json]",
     "list the used bytes of the data area as runs of the same users: "
     "first<TAB>last<TAB>HART rows<TAB>read objects<TAB>write objects (row numbers "
     "comma-separated); --json prints an array of objects with the keys first, last, hart, "
     "read, write",
     Run_Map},
    {"decode", "decode BIN_FOLDER [--json]",
     "read bank1.bin and bank2.bin back and print the communication settings, the HART records "
     "and the BACnet objects (sections settings, hart, bacnet; --json: one object with those "
     "keys); exit 1 with the reason when the pair is refused",
     Run_Decode},
    {"diff", "diff PROJECT_FOLDER [BIN_FOLDER]",
     "compile the project in memory and print each field where it differs from the pair in "
     "BIN_FOLDER (default: the project's bin), old -> new; exit 0 when equal, 1 when different "
     "or the pair is refused",
     Run_Diff},
    {"report", "report PROJECT_FOLDER OUTPUT.pdf [--html]",
     "write the commissioning report of the project: settings as the converter receives them, "
     "HART polling table, BACnet objects, data-area map, problems list and the compiled pair's "
     "sizes and CRC-32 (compiled in memory, bin is not rewritten); a PDF, or HTML with --html",
     Run_Report},
    {"csv", "csv export|import PROJECT_FOLDER hart|bacnet FILE",
     "export the HART variables or the BACnet objects as a CSV point list (header row of fixed "
     "English titles, one line per table row; BACnet: first column Table, Read or Write), or "
     "import one: `,` or `;`, UTF-8 or Windows-1252; the project file is written only when every "
     "line passes, else each failing line is printed as line L, column C: message and nothing "
     "changes",
     Run_Csv},
    {"discover", "discover [--target ADDRESS[:PORT]] [--wait-ms N]",
     "send Who-Is (to the local broadcast addresses, or to ADDRESS, port {bacnet-port} by "
     "default), "
     "wait N ms (default 3000) for the I-Ams, read each device's object-name and print one line "
     "per device sorted by instance: "
     "instance<TAB>address:port<TAB>vendor-id<TAB>max-apdu<TAB>segmentation<TAB>object-name; "
     "exit 1 when no device answered",
     Run_Discover},
    {"checkout", "checkout PROJECT_FOLDER ADDRESS[:PORT] [--json] [--write-test] [--timeout-ms N]",
     "compile the project in memory (bin untouched), read the device at ADDRESS (port: the "
     "image's) over BACnet/IP and compare it with the image, one line per check: "
     "status<TAB>object-type<TAB>instance<TAB>property<TAB>expected<TAB>served (PASS, FAIL, or "
     "VALUE for each object's present value and status flags), then N objects, M checks, F "
     "failed; --json prints one object with the keys device, checks and summary; --write-test "
     "writes a test value to each write object at priority 16, reads it back and relinquishes "
     "it; N: the wait for each answer in ms (default 3000, 3 retries); exit 1 when a check "
     "failed or the device did not answer",
     Run_Checkout},
});

// Each command prints as its Latin-1 synopsis, then its summary indented on the next line.
QString Usage() {
    QString text = QStringLiteral("Usage: quillon-cli COMMAND [ARGUMENTS]\n"
                                  "       quillon-cli COMMAND --help\n"
                                  "       quillon-cli --help | --version\n"
                                  "A file name that begins with \"-\" goes after \"--\" "
                                  "(quillon-cli report PROJECT_FOLDER -- -x.pdf).\n\n"
                                  "Commands:\n");
    for (const Command& command : Commands)
        text += QStringLiteral("  %1\n      %2\n")
                    .arg(QString::fromLatin1(command.synopsis), Command_Summary(command));
    return text;
}

} // namespace

// A summary holding "{bacnet-port}" prints with the value of bacnet_ip::Default_Port in its place;
// a summary without placeholders is returned unchanged.
QString Command_Summary(const Command& command) {
    // The ports are the converter's and the protocol's own: named here, defined once.
    return QString::fromLatin1(command.summary)
        .replace(QStringLiteral("{application-port}"), QString::number(base::Application_Port))
        .replace(QStringLiteral("{bacnet-port}"), QString::number(bacnet_ip::Default_Port));
}

// A linear search over the fixed table; the match is exact and case-sensitive, so "Compile" is an
// unknown command.
const Command* Find_Command(const QString& name) {
    for (const Command& command : Commands)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

// Converts to UTF-8 and writes to standard output with no return value; lang-template, which
// reports a short write as exit 1, calls fwrite itself.
void Print_Out(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// The sink for lint's piecewise output: the bytes go out as they are, with no conversion.
void Print_Out_Bytes(QByteArrayView bytes) {
    std::fwrite(bytes.data(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// Same as Print_Out but to standard error, where usage errors, progress and failures go.
void Print_Err(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

// An empty reason means the module is usable; otherwise the reason is printed once, after "no
// network:".
bool Network_Ready() {
    const QString reason = net::Unavailable_Reason();
    if (!reason.isEmpty())
        Print_Err(QStringLiteral("quillon-cli: no network: %1\n").arg(reason));
    return reason.isEmpty();
}

namespace {

// No arguments print the usage on standard error with exit 2; --help or -h print it on standard
// output with exit 0. These are checked only as the first word, so "quillon-cli compile --help"
// reaches the command's own parser. An unknown first word prints its name and then the usage, with
// exit 2.
int Dispatch(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        Print_Err(Usage());
        return Exit_Usage;
    }
    const QString& first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        Print_Out(Usage());
        return Exit_Ok;
    }
    if (first == QLatin1String("--version")) {
        // QUILLON_VERSION must be a string literal, since it is joined to the line end at compile
        // time.
        Print_Out(QStringLiteral(QUILLON_VERSION "\n"));
        return Exit_Ok;
    }
    if (const Command* command = Find_Command(first))
        return command->run(arguments.mid(1));
    Print_Err(QStringLiteral("quillon-cli: unknown command '%1'\n\n").arg(first) + Usage());
    return Exit_Usage;
}

} // namespace

} // namespace cli

// The application is made before dispatch so that QCoreApplication::arguments gives the arguments
// as Qt converted them; their first entry, the program, is dropped.
int main(int argc, char* argv[]) {
#ifdef __GLIBC__
    // A command reads a project, works through it and ends: the heap grows in large steps (what
    // is not touched costs no memory) instead of growing and shrinking by small ones, each
    // step a system call and each regrowth the same pages faulted in again.
    mallopt(M_TOP_PAD, 8 * 1024 * 1024);
#endif
    // The report lays out text and paints a PDF, which needs Qt Gui; it never needs a display.
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        // This is set before QGuiApplication is built, because the platform plugin is chosen at
        // that point. Only "report" as the very first argument takes this path.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        return cli::Dispatch(QCoreApplication::arguments().mid(1));
    }
    // Every other first word, including "--help" and an unknown command, runs with the core
    // application, which needs no GUI plugin.
    QCoreApplication application(argc, argv);
    return cli::Dispatch(QCoreApplication::arguments().mid(1));
}
