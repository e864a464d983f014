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
    // The device gets the highest instance and the longest name, which the EDE file needs.
    const QString par_gen =
        QStringLiteral("<Par_Gen><BACnet_Type>0</BACnet_Type><BACnet_PORT>47808</BACnet_PORT>"
                       "<BACnet_DEV_IDE>4194302</BACnet_DEV_IDE>"
                       "<BACnet_NAME_STA>largest-projec</BACnet_NAME_STA>"
                       "<BACnet_Desc_Chars_Limit>0</BACnet_Desc_Chars_Limit></Par_Gen>");
    const QString folder = arguments[1];
    if (!QDir().mkpath(folder) || !bench::Write_Largest_Project(folder) ||
        !bench::Write(QDir(folder).filePath(QStringLiteral("ParGen.xml")), par_gen)) {
        std::fprintf(stderr, "write-largest-project: cannot write %s\n", qPrintable(folder));
        return 1;
    }
    return 0;
}
