// quillon-cli lint and map on the largest project the converter takes (clean, and crowded with
// a finding for nearly every object), as whole processes,
// against the program's own bare start (quillon-cli --version), each run paired with a bare
// start just before it. Prints each command's median time and the median of the pairs'
// ratios; the target is lint and map within twice the bare start.

#include "process_time.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int Runs = 21;

bool Write(const QString& path, const QString& text) {
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Clean: each object its own 16-character name; read objects over the bytes the HART rows
// fill, write objects in bytes of their own, bits of one byte for the binary ones.
// Crowded: names equal in their first 16 characters and objects all over each other, so that
// nearly every object is a finding.
QString Object_Rows(const char* const* types, int rows, int first_name, bool crowded) {
    QString xml;
    for (int i = 0; i < rows; ++i) {
        const int position = crowded ? i % 1436 : (first_name == 0 ? (i % 100) * 8 : 800 + 4 * i);
        xml += QStringLiteral(R"(<row Data_Type="%1" Eng_Unit="62" Position="%2" Bit="%3" )"
                              R"(Length="4" Swap="N" SwapWord="N" Mnemonic="%4"/>)")
                   .arg(QLatin1String(types[i % 5]))
                   .arg(position)
                   .arg(i % 8)
                   .arg(crowded ? QStringLiteral("Object name %1")
                                      .arg(first_name + i, 5, 10, QLatin1Char('0'))
                                : QStringLiteral("Object nr %1")
                                      .arg(first_name + i, 5, 10, QLatin1Char('0')));
    }
    return xml;
}

// 2000 objects with 16-character names, 100 enabled HART variable rows, the diagnostic on.
bool Write_Largest_Project(const QString& folder, bool crowded) {
    static const char* const Read_Types[] = {"Analog Input", "Analog Value", "Binary Input",
                                             "Multi State Input", "Accumulator"};
    static const char* const Write_Types[] = {"Analog Out", "Analog Value", "Binary Out",
                                              "Multi State Output", "Integer Value"};
    const QDir dir(folder);
    // Clean: 1850 objects read what the HART rows fill, 150 write objects in bytes of their own.
    const int reads = crowded ? 1000 : 1850;
    const QString bacnet = QStringLiteral("<BACnet_to_Modbus><BACnet_in_Read>") +
                           Object_Rows(Read_Types, reads, 0, crowded) +
                           QStringLiteral("</BACnet_in_Read><BACnet_in_Write>") +
                           Object_Rows(Write_Types, 2000 - reads, reads, crowded) +
                           QStringLiteral("</BACnet_in_Write></BACnet_to_Modbus>");
    QString hart = QStringLiteral("<HART><HART_Variables>");
    for (int i = 0; i < 100; ++i)
        hart += QStringLiteral(R"(<row Enable="Y" Device_Address="0x%1" Preamble_Count="5" )"
                               R"(Var_Cmd_Type="Var" Var_Cmd_Number="0" Cmd_Params="" )"
                               R"(Position="%2" Swap="N" ConvInt="N" Var_Operation="None" )"
                               R"(TimeOut="1000" Mnemonic="Variable %3"/>)")
                    .arg(0x1000000000LL + i, 10, 16, QLatin1Char('0'))
                    .arg(i * 8)
                    .arg(i);
    hart += QStringLiteral("</HART_Variables></HART>");
    const QString par_gen =
        QStringLiteral("<Par_Gen><HART_Master_Enable_Diagnostic>1</HART_Master_Enable_Diagnostic>"
                       "<HART_Master_Diagnostic>1420</HART_Master_Diagnostic></Par_Gen>");
    return Write(dir.filePath("BACnet_Slave.xml"), bacnet) &&
           Write(dir.filePath("HART_Variables.xml"), hart) &&
           Write(dir.filePath("ParGen.xml"), par_gen);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QString cli = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUILLON_CLI);
    QTemporaryDir clean;
    QTemporaryDir crowded;
    if (!clean.isValid() || !crowded.isValid() || !Write_Largest_Project(clean.path(), false) ||
        !Write_Largest_Project(crowded.path(), true)) {
        std::fprintf(stderr, "bench_lint: cannot write the projects\n");
        return 1;
    }
    for (const auto& [name, dir] : {std::pair{"clean  ", &clean}, std::pair{"crowded", &crowded}}) {
        for (const QStringList& command :
             {QStringList{"lint", dir->path()}, QStringList{"lint", dir->path(), "--json"},
              QStringList{"map", dir->path()}}) {
            const bench::Paired_Time run = bench::Time_Against(cli, {"--version"}, command, Runs);
            const qsizetype lines = run.command.output.count('\n');
            std::printf(
                "%s %-12s %8.1f ms  %.2f x bare start (%.1f ms)  (%lld lines)\n", name,
                qPrintable(command.size() == 3 ? QStringLiteral("lint --json") : command.front()),
                run.command.median_ms, run.ratio, run.baseline_ms, static_cast<long long>(lines));
        }
    }
    std::printf("target: lint and map within 2.00 x bare start\n");
    return 0;
}
