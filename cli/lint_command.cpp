#include "cli/command_line.h"
#include "cli/commands.h"
#include "data_area/problems.h"
#include "lang/string_table.h"

namespace cli {

namespace {

const QString Json_Option = QStringLiteral("json");

// The project folder of @p command (lint or map), and whether --json was given; nothing when
// the folder is missing, with the exit code in @p exit.
std::optional<QString> Parse_Arguments(const char* command, const QStringList& arguments,
                                       bool& json, int& exit) {
    Command_Line line(command, 1, 1);
    line.Add_Option(Json_Option);
    if (const std::optional<int> done = line.Parse(arguments)) {
        exit = *done;
        return std::nullopt;
    }
    json = line.Is_Set(Json_Option);
    const QString folder = line.Arguments().first();
    if (!Project_Folder_Found(folder)) {
        exit = Exit_Failed;
        return std::nullopt;
    }
    return folder;
}

} // namespace

int Run_Lint(const QStringList& arguments) {
    bool json = false;
    int exit = Exit_Ok;
    const std::optional<QString> folder = Parse_Arguments("lint", arguments, json, exit);
    if (!folder)
        return exit;
    const QList<data_area::Problem> problems =
        data_area::Lint_Project(*folder, lang::String_Table());
    // Written a piece at a time: the list of a crowded project runs to megabytes.
    if (json)
        data_area::Write_Problems_Json(problems, Print_Out_Bytes);
    else
        data_area::Write_Problems_Text(problems, Print_Out_Bytes);
    return data_area::Has_Errors(problems) ? Exit_Failed : Exit_Ok;
}

int Run_Map(const QStringList& arguments) {
    bool json = false;
    int exit = Exit_Ok;
    const std::optional<QString> folder = Parse_Arguments("map", arguments, json, exit);
    if (!folder)
        return exit;
    const data_area::Area_Project project =
        data_area::Read_Area_Project(*folder, lang::String_Table());
    const QList<data_area::Map_Run> runs = data_area::Map_Runs(data_area::Build_Map(project));
    if (json)
        Print_Out(QString::fromUtf8(data_area::Map_Json(runs)));
    else
        Print_Out(data_area::Map_Text(runs));
    return Exit_Ok;
}

} // namespace cli
