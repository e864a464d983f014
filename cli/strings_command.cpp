/*
 * Prints a language string table to standard output as one "id<TAB>text" line per entry, in id
 * order. An optional single argument names a language file that is loaded into the table first.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "lang/string_table.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

int Run_Strings(const QStringList& arguments) {
    Command_Line line("strings", 0, 1);
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    lang::String_Table table;
    if (!line.Arguments().isEmpty()) {
        const QString path = line.Arguments().first();
        // If the path is not a regular file, or Load_Lng_File refuses it, the command ends with
        // Exit_Failed before anything is printed.
        if (!QFileInfo(path).isFile() || !table.Load_Lng_File(path)) {
            Print_Err(QStringLiteral("quillon-cli: cannot read language file %1\n")
                          .arg(QDir::toNativeSeparators(path)));
            return Exit_Failed;
        }
    }
    QString out;
    for (int id = 0; id < table.Count(); ++id)
        out += QString::number(id) + u'\t' + table.Text(id) + u'\n';
    Print_Out(out);
    return Exit_Ok;
}

} // namespace cli
