// quillon-cli checkout of the largest project the converter takes (2000 objects) against the
// virtual converter on loopback, as a whole process, beside the program's bare start
// (quillon-cli --version) measured in the same run. Prints the median of each and the time of
// the checkout; the goal is a checkout in under 1 s. The converter runs on a thread of this
// process on a system-chosen port. Measure a release build: the sanitizers of the test build
// slow both sides many times over.

#include "served_largest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::Largest_Image;
using bench::Server_Thread;

constexpr int Runs = 9;

/// Median wall time of the whole process in milliseconds; @p last gets its last exit code
/// and the last line it printed.
double Median_Ms(const QString& program, const QStringList& arguments, int* exit_code = nullptr,
                 QByteArray* last = nullptr) {
    std::vector<double> times;
    for (int run = 0; run < Runs + 1; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(-1);
        const QByteArray out = process.readAllStandardOutput().trimmed();
        if (exit_code)
            *exit_code = process.exitCode();
        if (last)
            *last = out.mid(out.lastIndexOf('\n') + 1);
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
    QTemporaryDir folder;
    const std::optional<image::Decoded_Image> image =
        folder.isValid() ? Largest_Image(folder.path()) : std::nullopt;
    if (!image) {
        std::fprintf(stderr, "bench_checkout: the largest project does not compile\n");
        return 1;
    }
    Server_Thread server(*image);
    server.start();
    while (server.port == 0)
        QThread::msleep(10);
    if (server.port < 0) {
        std::fprintf(stderr, "bench_checkout: the virtual converter cannot listen\n");
        return 1;
    }
    const double bare = Median_Ms(cli, {"--version"});
    int exit_code = -1;
    QByteArray summary;
    const double checkout =
        Median_Ms(cli, {"checkout", folder.path(), QStringLiteral("127.0.0.1:%1").arg(server.port)},
                  &exit_code, &summary);
    server.quit();
    server.wait();
    std::printf("bare start (--version)  %8.1f ms\n", bare);
    std::printf("checkout                %8.1f ms  %.2f x bare start  (exit %d: %s)\n", checkout,
                checkout / bare, exit_code, summary.constData());
    std::printf("goal: checkout of %zu objects in under 1000 ms\n", image->objects.size());
    return exit_code == 0 ? 0 : 1;
}
