// The HART scan of the virtual converter's three devices, as the scan window runs it (the scan
// thread, its socket and timer), against the waits the protocol itself asks for: the pause
// before each status poll. The converter-sim process logs every request it takes; the number
// of status polls in its log times the pause is the floor no scan can beat. Prints the median
// of several scans and the ratio; the target is within 1.02 x the protocol's waits.

#include "hart/scan_worker.h"
#include "lang/string_table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 5;

struct Scan_Run {
    double ms = 0;
    int polls = 0; // status polls the converter answered
    int devices = 0;
};

// Starts converter-sim on a port the system chooses; its port, or 0.
quint16 Start_Converter(QProcess& converter, const QString& program) {
    converter.start(program, {"--address", "127.0.0.1", "--port", "0"});
    if (!converter.waitForReadyRead(10000))
        return 0;
    const QByteArray line = converter.readLine().trimmed(); // "... listening on IP:PORT with ..."
    const qsizetype colon = line.indexOf(':');
    return quint16(line.mid(colon + 1, line.indexOf(' ', colon) - colon - 1).toUInt());
}

Scan_Run Scan_Once(QProcess& converter, quint16 port, const lang::String_Table& texts) {
    converter.readAllStandardOutput(); // the log of earlier scans
    hart::Scan_Options options;
    options.port = port;
    Scan_Run run;
    QEventLoop loop;
    QElapsedTimer timer;
    hart::Scan_Thread scan(texts, options);
    QObject::connect(&scan, &hart::Scan_Thread::Scan_Succeeded, &loop,
                     [&](const QList<hart::Device_Record>&, int count) {
                         run.ms = double(timer.nsecsElapsed()) / 1e6;
                         run.devices = count;
                         loop.quit();
                     });
    QObject::connect(&scan, &hart::Scan_Thread::Scan_Failed, &loop, [&] { loop.quit(); });
    timer.start();
    scan.HART_Discovery(QStringLiteral("127.0.0.1"), QStringLiteral("03"));
    loop.exec();
    converter.waitForReadyRead(200);
    run.polls = int(converter.readAllStandardOutput().count("<- F_TEST"));
    return run;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QString program =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(CONVERTER_SIM);
    QProcess converter;
    const quint16 port = Start_Converter(converter, program);
    if (port == 0) {
        std::fprintf(stderr, "bench_scan: converter-sim did not start\n");
        return 1;
    }
    const lang::String_Table texts;
    const int pause_ms = hart::Scan_Timing().Pause_Ms;
    std::vector<double> ratios;
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        const Scan_Run run = Scan_Once(converter, port, texts);
        if (run.devices != 3 || run.polls == 0) {
            std::fprintf(stderr, "bench_scan: the scan failed (%d devices, %d polls)\n",
                         run.devices, run.polls);
            return 1;
        }
        times.push_back(run.ms);
        ratios.push_back(run.ms / (run.polls * pause_ms));
        std::printf("scan %d: %8.1f ms, %d status polls: waits %d ms, %.3f x\n", i + 1, run.ms,
                    run.polls, run.polls * pause_ms, ratios.back());
    }
    converter.kill();
    converter.waitForFinished();
    std::sort(times.begin(), times.end());
    std::sort(ratios.begin(), ratios.end());
    std::printf("scan of 3 devices (median)     %8.1f ms  %.3f x the protocol's waits\n",
                times[times.size() / 2], ratios[ratios.size() / 2]);
    std::printf("target: within 1.02 x the protocol's waits\n");
    return 0;
}
