// Compile and write of the configuration image: the largest project the converter takes and
// an empty one. Prints the median time of each over many runs.

#include "image/compile_image.h"
#include "image/image_files.h"
#include "lang/string_table.h"
#include "largest_project.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Runs per project. Compile and write are fast enough that many samples are needed for a steady
// median.
constexpr int Runs = 200;

struct Timing {
    double compile_ms;
    double total_ms; // compile and write
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Compiles and writes the project in folder Runs times into the one state. The compile time is
// read before the write starts, so the total includes it. The first error text is printed under
// name and ends the measurement.
bool Measure(const char* name, const QString& folder, image::Image_State& state) {
    std::vector<double> compile_ms;
    std::vector<double> total_ms;
    const project::Project_Paths files = project::Project_Paths::In_Folder(folder);
    const lang::String_Table texts;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        QString error = image::Compile_Image(files, state, texts);
        const qint64 compiled = timer.nsecsElapsed();
        if (error.isEmpty())
            error = image::Write_Image_Files(state, folder, texts);
        const qint64 written = timer.nsecsElapsed();
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
            return false;
        }
        compile_ms.push_back(compiled / 1e6);
        total_ms.push_back(written / 1e6);
    }
    std::printf("%-8s bank2 %6zu bytes  compile median %.3f ms  compile+write median %.3f ms  "
                "(%d runs)\n",
                name, state.Bank2_Length, Median(compile_ms), Median(total_ms), Runs);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QTemporaryDir largest;
    QTemporaryDir empty;
    if (!largest.isValid() || !empty.isValid() || !bench::Write_Largest_Project(largest.path())) {
        std::fprintf(stderr, "cannot prepare the projects\n");
        return 1;
    }
    // One Image_State is shared by both measurements, so the empty project is compiled into the
    // state the largest left. The && skips the empty project if the largest one fails.
    const auto state = std::make_unique<image::Image_State>();
    const bool ok =
        Measure("largest", largest.path(), *state) && Measure("empty", empty.path(), *state);
    return ok ? 0 : 1;
}
