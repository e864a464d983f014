// The Check Device window's live refresh: one round of present values and status flags for
// 2000 objects, taken into the window's table (model, failure filter, view) and painted, as the
// window does every second. The window itself is not used: it would ask a device for them. Its
// share of the window's time must stay under 50 ms a second. Measured beside a baseline in the same
// run: building the round's readings themselves, the least any round costs.

#include "checkout/checkout_model.h"
#include "lang/string_table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Runs = 30;
constexpr int Objects = 2000;
constexpr double Target_Ms = 50;

// The largest project's checkout: 2000 analog values, each with its name, units and reading.
checkout::Result Large_Checkout() {
    using checkout::Status;
    checkout::Result result;
    result.device = {7,
                     QStringLiteral("127.0.0.1:47809"),
                     QStringLiteral("Bench"),
                     999,
                     1476,
                     QStringLiteral("both")};
    for (uint32_t i = 0; i < Objects; ++i) {
        const QString name = QStringLiteral("Object name %1").arg(i, 5, 10, QLatin1Char('0'));
        result.checks.append({Status::Pass, 2, i, "object-identifier",
                              QStringLiteral("analog-value %1").arg(i),
                              QStringLiteral("analog-value %1").arg(i)});
        result.checks.append({Status::Pass, 2, i, "object-name", name, name});
        result.checks.append({Status::Pass, 2, i, "units", "62", "62"});
        result.checks.append({Status::Value, 2, i, "present-value", "", "0 {}"});
    }
    result.summary.objects = Objects;
    checkout::Count_Checks(result);
    return result;
}

QList<checkout::Live_Value> Round(int round) {
    QList<checkout::Live_Value> values;
    values.reserve(Objects);
    for (uint32_t i = 0; i < Objects; ++i)
        values.append({{2, i},
                       QString::number(20.0 + 0.01 * (i + round), 'g', 6),
                       (i + round) % 50 == 0 ? QStringList{QStringLiteral("fault")} : QStringList{},
                       true});
    return values;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Time_Ms(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const lang::String_Table texts;
    checkout::Checkout_Model model(texts);
    checkout::Failure_Filter filter;
    filter.setSourceModel(&model);
    QTableView view;
    view.setModel(&filter);
    view.resize(1100, 600);
    view.show();
    model.Set_Result(Large_Checkout());
    QApplication::processEvents();

    std::vector<double> baseline_ms;
    std::vector<double> refresh_ms;
    for (int run = 0; run < Runs; ++run) {
        QList<checkout::Live_Value> values;
        baseline_ms.push_back(Time_Ms([&] { values = Round(run); }));
        refresh_ms.push_back(Time_Ms([&] {
            model.Set_Live(values);
            // The repaint the change asks for, now rather than at the next event.
            view.viewport()->repaint();
        }));
    }
    const QString last =
        model.index(Objects - 1, checkout::Checkout_Model::Col_Value).data().toString();
    if (model.rowCount() != Objects || last != Round(Runs - 1).last().present_value) {
        std::fprintf(stderr, "the live values did not reach the table\n");
        return 1;
    }
    const double baseline = Median(baseline_ms);
    const double refresh = Median(refresh_ms);
    std::printf("Live refresh of %d objects (%d runs)\n", Objects, Runs);
    std::printf("%-28s median %8.3f ms\n", "baseline: build the round", baseline);
    std::printf("%-28s median %8.3f ms  %.1fx baseline  target %4.1f ms  %s\n",
                "table update and repaint", refresh, refresh / std::max(baseline, 1e-6), Target_Ms,
                refresh < Target_Ms ? "ok" : "OVER");
    return 0;
}
