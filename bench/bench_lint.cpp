// quillon-cli lint and map on the largest project the converter takes, as whole processes,
// against the program's own bare start (quillon-cli --version). Prints the median of each over
// many runs and the ratios; the target is lint and map within twice the bare start.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 21;

bool Write(const QString& path, const QString& text) {
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString Object_Rows(const char* const* types, int rows, int first_name) {
    QString xml;
    for (int i = 0; i < rows; ++i)
        xml += QStringLiteral(R"(<row Data_Type="%1" Eng_Unit="62" Position="%2" Bit="%3" )"
                              R"(Length="4" Swap="N" SwapWord="N" Mnemonic="Object name %4"/>)")
                   .arg(QLatin1String(types[i % 5]))
                   .arg(i % 1436)
                   .arg(i % 8)
                   .arg(first_name + i, 5, 10, QLatin1Char('0'));
    return xml;
}

// 2000 objects with 16-character names over the whole area (read and write objects sharing
// bytes, so that every overlap rule has work), 100 enabled HART variable rows, the diagnostic on.
bool Write_Largest_Project(const QString& folder) {
    static const char* const Read_Types[] = {"Analog Input", "Analog Value", "Binary Input",
                                             "Multi State Input", "Accumulator"};
    static const char* const Write_Types[] = {"Analog Out", "Analog Value", "Binary Out",
                                              "Multi State Output", "Integer Value"};
    const QDir dir(folder);
    const QString bacnet = QStringLiteral("<BACnet_to_Modbus><BACnet_in_Read>") +
                           Object_Rows(Read_Types, 1000, 0) +
                           QStringLiteral("</BACnet_in_Read><BACnet_in_Write>") +
                           Object_Rows(Write_Types, 1000, 1000) +
                           QStringLiteral("</BACnet_in_Write></BACnet_to_Modbus>");
    QString hart = QStringLiteral("<HART><HART_Variables>");
    for (int i = 0; i < 100; ++i)
        hart += QStringLiteral(R"(<row Enable="Y" Device_Address="0x%1" Preamble_Count="5" )"
                               R"(Var_Cmd_Type="Var" Var_Cmd_Number="0" Cmd_Params="" )"
                               R"(Position="%2" Swap="N" ConvInt="N" Var_Operation="None" )"
                               R"(TimeOut="1000" Mnemonic="Variable %3"/>)")
                    .arg(0x1000000000LL + i, 10, 16, QLatin1Char('0'))
                    .arg(i * 14)
                    .arg(i);
    hart += QStringLiteral("</HART_Variables></HART>");
    const QString par_gen =
        QStringLiteral("<Par_Gen><HART_Master_Enable_Diagnostic>1</HART_Master_Enable_Diagnostic>"
                       "<HART_Master_Diagnostic>700</HART_Master_Diagnostic></Par_Gen>");
    return Write(dir.filePath("BACnet_Slave.xml"), bacnet) &&
           Write(dir.filePath("HART_Variables.xml"), hart) &&
           Write(dir.filePath("ParGen.xml"), par_gen);
}

// Median wall time of the whole process, in milliseconds.
double Median_Ms(const QString& program, const QStringList& arguments) {
    std::vector<double> times;
    for (int run = 0; run < Runs + 1; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(-1);
        process.readAllStandardOutput();
        if (run > 0) // the first run warms the caches
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QString cli = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUILLON_CLI);
    QTemporaryDir dir;
    if (!dir.isValid() || !Write_Largest_Project(dir.path())) {
        std::fprintf(stderr, "bench_lint: cannot write the project\n");
        return 1;
    }
    const double bare = Median_Ms(cli, {"--version"});
    const double lint = Median_Ms(cli, {"lint", dir.path()});
    const double lint_json = Median_Ms(cli, {"lint", dir.path(), "--json"});
    const double map = Median_Ms(cli, {"map", dir.path()});
    std::printf("bare start (--version)   %8.1f ms\n", bare);
    std::printf("lint, largest project    %8.1f ms  %.2f x bare start\n", lint, lint / bare);
    std::printf("lint --json              %8.1f ms  %.2f x bare start\n", lint_json,
                lint_json / bare);
    std::printf("map, largest project     %8.1f ms  %.2f x bare start\n", map, map / bare);
    std::printf("target: lint and map within 2.00 x bare start\n");
    return 0;
}
