/*
 * Exports a project's HART variables or BACnet objects to a CSV file, or imports one back, as
 * chosen by the first and third of exactly four arguments. Run_Csv checks those words and the
 * folder, then hands the project paths to Export or Import, which pick the HART or the BACnet
 * routine. Only an import fills the problem list; on failure the error and then each problem are
 * printed on standard error.
 */
#include "bacnet/bacnet_csv.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "hart/hart_csv.h"
#include "lang/string_table.h"
#include "project/project_paths.h"

namespace cli {

namespace {

// The BACnet export reads two project files, ParGen and BACnet_Slave; the HART export reads only
// the HART variables file.
QString Export(const project::Project_Paths& paths, bool hart, const QString& file,
               const lang::String_Table& texts) {
    if (hart)
        return hart::Export_HART_Csv_File(paths.HART_Variables_File, file, texts);
    return bacnet::Export_BACnet_Csv_File(paths.ParGen_File, paths.BACnet_Slave_File, file, texts);
}

QString Import(const project::Project_Paths& paths, bool hart, const QString& file,
               const lang::String_Table& texts, QList<project::Csv_Problem>& problems) {
    if (hart)
        return hart::Import_HART_Csv_File(file, paths.HART_Variables_File, texts, problems);
    return bacnet::Import_BACnet_Csv_File(file, paths.ParGen_File, paths.BACnet_Slave_File, texts,
                                          problems);
}

} // namespace

int Run_Csv(const QStringList& arguments) {
    Command_Line line("csv", 4, 4);
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    const QStringList words = line.Arguments();
    // Words are matched exactly as written: "Export" or "HART" is refused as wrong usage (exit 2),
    // not as a failed command.
    const bool usable =
        (words[0] == QLatin1String("export") || words[0] == QLatin1String("import")) &&
        (words[2] == QLatin1String("hart") || words[2] == QLatin1String("bacnet"));
    if (!usable)
        return line.Usage_Error();
    const bool exporting = words[0] == QLatin1String("export");
    const QString& folder = words[1];
    const bool hart = words[2] == QLatin1String("hart");
    const QString& file = words[3];
    if (!Project_Folder_Found(folder))
        return Exit_Failed;
    const lang::String_Table texts;
    const project::Project_Paths paths = project::Project_Paths::In_Folder(folder);
    QList<project::Csv_Problem> problems;
    const QString error =
        exporting ? Export(paths, hart, file, texts) : Import(paths, hart, file, texts, problems);
    if (error.isEmpty())
        return Exit_Ok;
    Print_Err(QStringLiteral("quillon-cli: csv %1 failed: %2\n").arg(words[0], error));
    // Every failing line, so that the whole list can be mended at once.
    for (const project::Csv_Problem& problem : problems)
        Print_Err(project::Problem_Text(problem, texts) + u'\n');
    return Exit_Failed;
}

} // namespace cli
