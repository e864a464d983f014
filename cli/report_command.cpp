/*
 * Builds the commissioning report of a project and writes it to the second argument as a PDF or,
 * with --html, as HTML. The project name is the last part of the folder's cleaned absolute path,
 * so "proj/" or "proj/." still name proj, and the report is given the current local time.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "lang/string_table.h"
#include "report/report.h"
#include "report/report_writer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace cli {

int Run_Report(const QStringList& arguments) {
    Command_Line line("report", 2, 2);
    line.Add_Option(QStringLiteral("html"));
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    const bool html = line.Is_Set(QStringLiteral("html"));
    const QStringList paths = line.Arguments();
    const QString folder = paths.at(0);
    if (!Project_Folder_Found(folder))
        return Exit_Failed;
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
