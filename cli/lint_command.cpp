#include "cli/commands.h"
#include "data_area/findings.h"
#include "lang/string_table.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {

constexpr const char* Json_Option = "--json";

// The project folder and whether --json was given; false on any other argument.
bool Parse_Arguments(const QStringList& arguments, QString& folder, bool& json) {
    QStringList paths;
    json = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String(Json_Option))
            json = true;
        else if (argument.startsWith(u'-') && argument.size() > 1)
            return false;
        else
            paths << argument;
    }
    if (paths.size() != 1)
        return false;
    folder = paths.first();
    return true;
}

bool Project_Folder_Exists(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return true;
    Print_Err(QStringLiteral("quillon-cli: project folder %1 not found\n")
                  .arg(QDir::toNativeSeparators(folder)));
    return false;
}

} // namespace

int Run_Lint(const QStringList& arguments) {
    QString folder;
    bool json = false;
    if (!Parse_Arguments(arguments, folder, json)) {
        Print_Err(QStringLiteral("Usage: quillon-cli lint PROJECT_FOLDER [--json]\n"));
        return Exit_Usage;
    }
    if (!Project_Folder_Exists(folder))
        return Exit_Failed;
    const QList<data_area::Finding> findings =
        data_area::Lint_Project(folder, lang::String_Table());
    if (json)
        Print_Out(QString::fromUtf8(data_area::Findings_Json(findings)));
    else
        Print_Out(data_area::Findings_Text(findings));
    return data_area::Has_Errors(findings) ? Exit_Failed : Exit_Ok;
}

int Run_Map(const QStringList& arguments) {
    QString folder;
    bool json = false;
    if (!Parse_Arguments(arguments, folder, json)) {
        Print_Err(QStringLiteral("Usage: quillon-cli map PROJECT_FOLDER [--json]\n"));
        return Exit_Usage;
    }
    if (!Project_Folder_Exists(folder))
        return Exit_Failed;
    const data_area::Area_Project project =
        data_area::Read_Area_Project(folder, lang::String_Table());
    const QList<data_area::Map_Run> runs = data_area::Map_Runs(data_area::Build_Map(project));
    if (json)
        Print_Out(QString::fromUtf8(data_area::Map_Json(runs)));
    else
        Print_Out(data_area::Map_Text(runs));
    return Exit_Ok;
}

} // namespace cli
