// quillon-cli report of the largest project the converter takes, as a PDF and as HTML, as
// whole processes run in turn. The HTML report is built from the same document, so its time
// is the floor of building the report; the PDF's extra is the page layout and drawing. Prints
// the medians, the PDF's pages and the ratio; the target is the PDF within 0.5 s.

#include "largest_project.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 7;

double Run_Ms(const QString& cli, const QStringList& arguments) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(cli, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_report: quillon-cli %s failed\n",
                     qPrintable(arguments.join(u' ')));
        std::exit(1);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The page count the PDF declares in its page tree.
int Pages(const QString& pdf) {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromLatin1(file.readAll());
    int pages = 0;
    const QRegularExpression count(QStringLiteral("/Type\\s*/Pages\\b[^>]*/Count\\s+(\\d+)"));
    for (const QRegularExpressionMatch& match : count.globalMatch(text))
        pages = std::max(pages, match.captured(1).toInt());
    return pages;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QString cli = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUILLON_CLI);
    QTemporaryDir dir;
    if (!dir.isValid() || !bench::Write_Largest_Project(dir.path())) {
        std::fprintf(stderr, "bench_report: cannot write the project\n");
        return 1;
    }
    const QString pdf = dir.filePath("report.pdf");
    const QStringList pdf_command{"report", dir.path(), pdf};
    const QStringList html_command{"report", dir.path(), dir.filePath("report.html"), "--html"};
    Run_Ms(cli, html_command); // the first runs warm the caches
    Run_Ms(cli, pdf_command);
    std::vector<double> html_ms;
    std::vector<double> pdf_ms;
    std::vector<double> ratios;
    for (int run = 0; run < Runs; ++run) {
        html_ms.push_back(Run_Ms(cli, html_command));
        pdf_ms.push_back(Run_Ms(cli, pdf_command));
        ratios.push_back(pdf_ms.back() / html_ms.back());
    }
    std::printf("report as HTML                 %8.1f ms\n", Median(html_ms));
    std::printf("report as PDF (%3d pages)      %8.1f ms  %.1f x the HTML report\n", Pages(pdf),
                Median(pdf_ms), Median(ratios));
    std::printf("target: the PDF within 500 ms\n");
    return 0;
}
