// quillon-cli checkout of the largest project the converter takes (2000 objects) against the
// virtual converter on loopback, as a whole process, beside the program's bare start
// (quillon-cli --version) measured in the same run. Prints the median of each and the time of
// the checkout; the goal is a checkout in under 1 s. The converter runs on a thread of this
// process on a system-chosen port. Measure a release build: the sanitizers of the test build
// slow both sides many times over.

#include "bacnet_link.h"
#include "image/compile_image.h"
#include "image/image_files.h"
#include "image/image_reader.h"
#include "image/image_state.h"
#include "lang/string_table.h"
#include "largest_project.h"
#include "project/project_paths.h"
#include "virtual_converter.h"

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

constexpr int Runs = 9;

std::optional<image::Decoded_Image> Largest_Image(const QString& folder) {
    const lang::String_Table texts;
    if (!bench::Write_Largest_Project(folder))
        return std::nullopt;
    const auto state = std::make_unique<image::Image_State>();
    if (!image::Compile_Image(project::Project_Paths::In_Folder(folder), *state, texts).isEmpty() ||
        !image::Write_Image_Files(*state, folder, texts).isEmpty())
        return std::nullopt;
    return image::Read_Image_Files(folder + QStringLiteral("/bin"), texts).image;
}

/// The virtual converter on a thread of its own.
class Server_Thread : public QThread {
public:
    explicit Server_Thread(const image::Decoded_Image& image) : image_(image) {}
    std::atomic<int> port{0};

protected:
    void run() override {
        sim::Virtual_Converter converter(image_, sim::Built_In_Plant());
        sim::Pcap_Writer no_capture;
        bacnet_ip::Udp_Server server(converter.Model());
        if (!sim::Start_Bacnet_Link(server, QHostAddress::LocalHost, 0, no_capture)) {
            port = -1;
            return;
        }
        port = server.Port();
        exec();
    }

private:
    const image::Decoded_Image& image_;
};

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
