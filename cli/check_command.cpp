#include "bacnet/bacnet_access.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "comm/pargen_validation.h"
#include "hart/hart_variables.h"

#include <array>

namespace cli {

namespace {

/// One file's OK validation: the first failing message (or the file's parse error), empty
/// when it passes or the file is missing.
using Project_Check = QString (*)(const QString& project_folder);

// In the order of the steps: communication settings, HART variables, BACnet access.
constexpr auto Project_Checks = std::to_array<Project_Check>({
    comm::Check_Communication_Settings,
    hart::Check_HART_Variables_Project,
    bacnet::Check_BACnet_Access_Project,
});

} // namespace

int Run_Check(const QStringList& arguments) {
    Command_Line line("check", 1, 1);
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    const QString folder = line.Arguments().first();
    if (!Project_Folder_Found(folder))
        return Exit_Failed;
    for (const Project_Check check : Project_Checks) {
        const QString message = check(folder);
        if (!message.isEmpty()) {
            Print_Out(message + u'\n');
            return Exit_Failed;
        }
    }
    return Exit_Ok;
}

} // namespace cli
