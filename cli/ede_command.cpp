#include "bacnet/ede_export.h"
#include "cli/commands.h"
#include "lang/string_table.h"
#include "project/project_paths.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace cli {

namespace {

constexpr const char* Full_Layout_Option = "--full-layout";
constexpr const char* Encoding_Option = "--encoding";

void Print_Usage() {
    Print_Err(QStringLiteral("Usage: quillon-cli ede PROJECT_FOLDER OUTPUT_FILE [--full-layout "
                             "[--encoding utf-8|windows-1252]]\n"));
}

std::optional<bacnet::EDE_Encoding> Encoding_Named(const QString& name) {
    if (name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
        return bacnet::EDE_Encoding::UTF_8;
    if (name.compare(QLatin1String("windows-1252"), Qt::CaseInsensitive) == 0)
        return bacnet::EDE_Encoding::Windows_1252;
    return std::nullopt;
}

struct Ede_Arguments {
    QStringList paths;
    bacnet::EDE_Format format;
    bool usable = true;
};

// The encoding is a choice of the full layout only: the compact layout keeps its 8-bit text.
Ede_Arguments Parse(const QStringList& arguments) {
    Ede_Arguments parsed;
    bool encoding_given = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String(Full_Layout_Option)) {
            parsed.format.layout = bacnet::EDE_Layout::Full;
        } else if (argument == QLatin1String(Encoding_Option)) {
            const std::optional<bacnet::EDE_Encoding> encoding =
                i + 1 < arguments.size() ? Encoding_Named(arguments[++i]) : std::nullopt;
            parsed.usable = parsed.usable && encoding.has_value();
            parsed.format.encoding = encoding.value_or(bacnet::EDE_Encoding::UTF_8);
            encoding_given = true;
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            parsed.usable = false;
        } else {
            parsed.paths << argument;
        }
    }
    if (encoding_given && parsed.format.layout != bacnet::EDE_Layout::Full)
        parsed.usable = false;
    if (parsed.paths.size() != 2)
        parsed.usable = false;
    return parsed;
}

} // namespace

int Run_Ede(const QStringList& arguments) {
    const Ede_Arguments parsed = Parse(arguments);
    if (!parsed.usable) {
        Print_Usage();
        return Exit_Usage;
    }
    const QString folder = parsed.paths[0];
    if (!QFileInfo(folder).isDir()) {
        Print_Err(QStringLiteral("quillon-cli: project folder %1 not found\n")
                      .arg(QDir::toNativeSeparators(folder)));
        return Exit_Failed;
    }
    const project::Project_Paths project_paths = project::Project_Paths::In_Folder(folder);
    const bacnet::EDE_Source source{project_paths.ParGen_File, project_paths.BACnet_Slave_File,
                                    QFileInfo(QDir(folder).absolutePath()).fileName()};
    const QString error =
        bacnet::Write_EDE_File(source, parsed.paths[1], parsed.format, lang::String_Table());
    if (!error.isEmpty()) {
        Print_Err(QStringLiteral("quillon-cli: ede failed: %1\n").arg(error));
        return Exit_Failed;
    }
    return Exit_Ok;
}

} // namespace cli
