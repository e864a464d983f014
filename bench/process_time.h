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

// One run: its wall time in milliseconds; the output and exit code into @p result.
inline double Run_Once(const QString& program, const QStringList& arguments, Process_Time& result) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    result.output = process.readAllStandardOutput();
    result.exit_code = process.exitCode();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Runs @p program @p runs times after one run that warms the caches and gives the median
/// wall time in milliseconds.
inline Process_Time Time_Process(const QString& program, const QStringList& arguments, int runs) {
    Process_Time result;
    std::vector<double> times;
    for (int run = 0; run < runs + 1; ++run) {
        const double ms = Run_Once(program, arguments, result);
        if (run > 0)
            times.push_back(ms);
    }
    result.median_ms = Median(times);
    return result;
}

struct Paired_Time {
    Process_Time command;
    double baseline_ms = 0; // median
    double ratio = 0;       // median of the pairs' ratios
};

/// Times @p arguments against @p baseline of the same program: each run paired with a run of
/// the baseline just before it, so that a change of load during the benchmark moves both
/// sides of a ratio alike.
inline Paired_Time Time_Against(const QString& program, const QStringList& baseline,
                                const QStringList& arguments, int runs) {
    Paired_Time result;
    Process_Time base;
    Run_Once(program, baseline, base); // the first runs warm the caches
    Run_Once(program, arguments, result.command);
    std::vector<double> base_times;
    std::vector<double> times;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        base_times.push_back(Run_Once(program, baseline, base));
        times.push_back(Run_Once(program, arguments, result.command));
        ratios.push_back(times.back() / base_times.back());
    }
    result.command.median_ms = Median(times);
    result.baseline_ms = Median(base_times);
    result.ratio = Median(ratios);
    return result;
}

} // namespace bench
