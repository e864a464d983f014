/*
 * Writes the language template either to standard output or, with one argument, to that file
 * through an atomic save. On standard output, success means every byte was written and the flush
 * was accepted; a short write or a failed flush gives exit 1.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "lang/lng_template.h"
#include "lang/string_table.h"
#include "project/save_file.h"

namespace cli {

int Run_Lang_Template(const QStringList& arguments) {
    Command_Line line("lang-template", 0, 1);
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    const QByteArray bytes = lang::Lng_Template();
    if (line.Arguments().isEmpty()) {
        const size_t written =
            std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        return written == static_cast<size_t>(bytes.size()) && std::fflush(stdout) == 0
                   ? Exit_Ok
                   : Exit_Failed;
    }
    const QString error =
        project::Save_File_Atomically(line.Arguments().first(), bytes, lang::String_Table());
    if (!error.isEmpty()) {
        Print_Err(QStringLiteral("quillon-cli: %1\n").arg(error));
        return Exit_Failed;
    }
    return Exit_Ok;
}

} // namespace cli
