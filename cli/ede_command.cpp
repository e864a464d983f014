/*
 * Writes a project's BACnet objects as an EDE file, taking the layout and the encoding from the
 * options. Format turns the options into an EDE_Format or refuses them, which Run_Ede reports as
 * wrong usage before the folder is even checked. The source names the ParGen and BACnet_Slave
 * files and the folder's own name.
 */
#include "bacnet/ede_export.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "lang/string_table.h"
#include "project/project_paths.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace cli {

namespace {

const QString Full_Layout_Option = QStringLiteral("full-layout");
const QString Encoding_Option = QStringLiteral("encoding");

// Names compare without case, so "UTF-8" and "Windows-1252" are accepted too; any other name gives
// nothing and so a usage error.
std::optional<bacnet::EDE_Encoding> Encoding_Named(const QString& name) {
    if (name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
        return bacnet::EDE_Encoding::UTF_8;
    if (name.compare(QLatin1String("windows-1252"), Qt::CaseInsensitive) == 0)
        return bacnet::EDE_Encoding::Windows_1252;
    return std::nullopt;
}

// The encoding is a choice of the full layout only: the compact layout keeps its 8-bit text.
std::optional<bacnet::EDE_Format> Format(const Command_Line& line) {
    bacnet::EDE_Format format;
    if (line.Is_Set(Full_Layout_Option))
        format.layout = bacnet::EDE_Layout::Full;
    if (!line.Is_Set(Encoding_Option))
        return format;
    const std::optional<bacnet::EDE_Encoding> encoding =
        Encoding_Named(line.Value(Encoding_Option));
    // --encoding without --full-layout is refused even with a valid name, as is an unknown name;
    // without --encoding the format keeps its default encoding.
    if (!encoding || format.layout != bacnet::EDE_Layout::Full)
        return std::nullopt;
    format.encoding = *encoding;
    return format;
}

} // namespace

int Run_Ede(const QStringList& arguments) {
    Command_Line line("ede", 2, 2);
    line.Add_Option(Full_Layout_Option);
    line.Add_Option(Encoding_Option, QStringLiteral("ENCODING"));
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    const std::optional<bacnet::EDE_Format> format = Format(line);
    if (!format)
        return line.Usage_Error();
    const QStringList paths = line.Arguments();
    const QString folder = paths[0];
    if (!Project_Folder_Found(folder))
        return Exit_Failed;
    const project::Project_Paths project_paths = project::Project_Paths::In_Folder(folder);
    const bacnet::EDE_Source source{project_paths.ParGen_File, project_paths.BACnet_Slave_File,
                                    QFileInfo(QDir(folder).absolutePath()).fileName()};
    const QString error = bacnet::Write_EDE_File(source, paths[1], *format, lang::String_Table());
    if (!error.isEmpty()) {
        Print_Err(QStringLiteral("quillon-cli: ede failed: %1\n").arg(error));
        return Exit_Failed;
    }
    return Exit_Ok;
}

} // namespace cli
