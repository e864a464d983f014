// Writes the largest project the converter takes into a folder, for the interop test.

#include "largest_project.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("Usage: write-largest-project FOLDER\n", stderr);
        return 2;
    }
    if (!QDir().mkpath(arguments[1]) || !bench::Write_Largest_Project(arguments[1])) {
        std::fprintf(stderr, "write-largest-project: cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
