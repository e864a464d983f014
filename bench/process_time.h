#pragma once

// A command timed as a whole process, as a user waits for it.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace bench {

struct Process_Time {
    double median_ms = 0;
    int exit_code = -1; // of the last run
    QByteArray output;  // standard output of the last run
};

/// Runs @p program @p runs times after one run that warms the caches and gives the median
/// wall time in milliseconds.
inline Process_Time Time_Process(const QString& program, const QStringList& arguments, int runs) {
    Process_Time result;
    std::vector<double> times;
    for (int run = 0; run < runs + 1; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(-1);
        result.output = process.readAllStandardOutput();
        result.exit_code = process.exitCode();
        if (run > 0)
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    result.median_ms = times[times.size() / 2];
    return result;
}

} // namespace bench
