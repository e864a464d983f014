#include "cli/commands.h"
#include "lang/string_table.h"
#include "report/report.h"
#include "report/report_writer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace cli {

int Run_Report(const QStringList& arguments) {
    QStringList paths;
    bool html = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--html"))
            html = true;
        else if (argument.startsWith(QLatin1String("--")))
            paths << QString(); // an unknown option: wrong usage below
        else
            paths << argument;
    }
    if (paths.size() != 2 || paths.contains(QString())) {
        Print_Err(QStringLiteral("Usage: quillon-cli report PROJECT_FOLDER OUTPUT.pdf [--html]\n"));
        return Exit_Usage;
    }
    const QString folder = paths.at(0);
    if (!QFileInfo(folder).isDir()) {
        Print_Err(QStringLiteral("quillon-cli: project folder %1 not found\n")
                      .arg(QDir::toNativeSeparators(folder)));
        return Exit_Failed;
    }
    // Always the built-in English texts, as every command of this program.
    const lang::String_Table texts;
    const QString name =
        QFileInfo(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).fileName();
    const report::Report document =
        report::Build_Report(folder, name, QDateTime::currentDateTime(), texts);
    if (const QString error = report::Write_Report(document, paths.at(1), html, texts);
        !error.isEmpty()) {
        Print_Err(QStringLiteral("quillon-cli: %1\n").arg(error));
        return Exit_Failed;
    }
    return Exit_Ok;
}

} // namespace cli
