// Reading the configuration image back: decode and diff of the largest project the converter
// takes. Prints the median in-process times, then the median whole-process times of
// `quillon-cli decode` and `quillon-cli diff` against the program's bare start
// (`quillon-cli --version`), with their ratios (the target is at most 2).
// Usage: bench_decode [QUILLON_CLI] (default: quillon-cli in ../bin beside this program).

#include "image/compile_image.h"
#include "image/image_diff.h"
#include "image/image_files.h"
#include "image/image_reader.h"
#include "image/image_text.h"
#include "lang/string_table.h"
#include "largest_project.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Samples for the in-process steps. The whole-process runs cost far more each, so they get fewer
// samples.
constexpr int Runs = 100;
constexpr int Process_Runs = 21;

// Returns -1 as soon as a run fails, so callers test for a negative value. With odd run counts the
// middle index is the exact median.
double Median_Ms(int runs, const std::function<bool()>& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return -1;
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Output goes to the null device so a full pipe cannot stall the child. The function waits up to
// 60 s, and any normal exit counts as success, whatever its exit code.
bool Run_Process(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QString cli = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QCoreApplication::applicationDirPath() + "/../bin/quillon-cli";
    QTemporaryDir project;
    const lang::String_Table texts;
    const auto state = std::make_unique<image::Image_State>();
    const project::Project_Paths paths = project::Project_Paths::In_Folder(project.path());
    // The project is compiled and written once here, so that the timed steps below have image
    // files in Bin_Folder to read.
    if (!project.isValid() || !bench::Write_Largest_Project(project.path()) ||
        !image::Compile_Image(paths, *state, texts).isEmpty() ||
        !image::Write_Image_Files(*state, project.path(), texts).isEmpty()) {
        std::fprintf(stderr, "cannot prepare the largest project\n");
        return 1;
    }

    const double read_ms = Median_Ms(
        Runs, [&] { return image::Read_Image_Files(paths.Bin_Folder, texts).image.has_value(); });
    const double decode_ms = Median_Ms(Runs, [&] {
        const image::Image_Read read = image::Read_Image_Files(paths.Bin_Folder, texts);
        return read.image && !image::Image_Text(*read.image, texts).isEmpty();
    });
    // Reads the written image, recompiles the same project into state and reads the new banks from
    // memory. The run fails unless the difference list is empty.
    const double diff_ms = Median_Ms(Runs, [&] {
        const image::Image_Read sent = image::Read_Image_Files(paths.Bin_Folder, texts);
        if (!sent.image || !image::Compile_Image(paths, *state, texts).isEmpty())
            return false;
        const image::Image_Read now =
            image::Read_Image(state->Bank1_Bytes(), state->Bank2_Bytes(), texts);
        return now.image && image::Image_Differences(*sent.image, *now.image, texts).isEmpty();
    });
    std::printf("in process: read median %.3f ms, decode (read and text) median %.3f ms, diff "
                "median %.3f ms (%d runs)\n",
                read_ms, decode_ms, diff_ms, Runs);

    const double start_ms =
        Median_Ms(Process_Runs, [&] { return Run_Process(cli, {"--version"}); });
    const double decode_process_ms = Median_Ms(Process_Runs, [&] {
        return Run_Process(cli, {"decode", paths.Bin_Folder});
    });
    const double diff_process_ms = Median_Ms(Process_Runs, [&] {
        return Run_Process(cli, {"diff", project.path()});
    });
    // start_ms is the divisor of both ratios, so a zero is refused as well as a failure.
    if (start_ms <= 0 || decode_process_ms < 0 || diff_process_ms < 0) {
        std::fprintf(stderr, "cannot run %s\n", qPrintable(cli));
        return 1;
    }
    // Each ratio is the command's median time over the bare start's median time; the header sets
    // the target at 2 or less.
    std::printf("whole process: bare start %.1f ms, decode %.1f ms (x%.2f), diff %.1f ms (x%.2f) "
                "(%d runs)\n",
                start_ms, decode_process_ms, decode_process_ms / start_ms, diff_process_ms,
                diff_process_ms / start_ms, Process_Runs);
    return 0;
}
