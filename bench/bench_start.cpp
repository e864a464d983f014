// The configurator's start to its first painted main window, as a whole process, against a
// bare Qt Widgets window built beside this benchmark (bare_window). Both run on the offscreen
// platform and quit at their first paint (the configurator under QUILLON_QUIT_WHEN_SHOWN).
// Runs them in turn and prints the medians and the ratio; the target is within 1.3 x.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 31;

double Run_Ms(const QString& program) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QUILLON_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_start: %s did not quit by itself\n", qPrintable(program));
        std::exit(1);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QString quillon = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUILLON);
    const QString bare = QStringLiteral(BARE_WINDOW);
    Run_Ms(bare); // the first runs warm the caches
    Run_Ms(quillon);
    std::vector<double> bare_ms;
    std::vector<double> quillon_ms;
    std::vector<double> ratios;
    for (int run = 0; run < Runs; ++run) {
        bare_ms.push_back(Run_Ms(bare));
        quillon_ms.push_back(Run_Ms(quillon));
        ratios.push_back(quillon_ms.back() / bare_ms.back());
    }
    std::printf("bare Qt Widgets window         %8.1f ms\n", Median(bare_ms));
    std::printf("configurator's main window     %8.1f ms  %.2f x (median of the pairs' ratios)\n",
                Median(quillon_ms), Median(ratios));
    std::printf("target: within 1.30 x the bare window\n");
    return 0;
}
