// quillon-cli checkout of the largest project the converter takes (2000 objects) against the
// virtual converter on loopback, as a whole process, beside the program's bare start
// (quillon-cli --version) measured in the same run. Prints the median of each and the time of
// the checkout; the goal is a checkout in under 1 s. The converter runs on a thread of this
// process on a system-chosen port. Measure a release build: the sanitizers of the test build
// slow both sides many times over.

#include "process_time.h"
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
    const double bare = bench::Time_Process(cli, {"--version"}, Runs).median_ms;
    const bench::Process_Time run = bench::Time_Process(
        cli, {"checkout", folder.path(), QStringLiteral("127.0.0.1:%1").arg(server.port)}, Runs);
    const double checkout = run.median_ms;
    const int exit_code = run.exit_code;
    const QByteArray output = run.output.trimmed();
    const QByteArray summary = output.mid(output.lastIndexOf('\n') + 1);
    server.quit();
    server.wait();
    std::printf("bare start (--version)  %8.1f ms\n", bare);
    std::printf("checkout                %8.1f ms  %.2f x bare start  (exit %d: %s)\n", checkout,
                checkout / bare, exit_code, summary.constData());
    std::printf("goal: checkout of %zu objects in under 1000 ms\n", image->objects.size());
    return exit_code == 0 ? 0 : 1;
}
