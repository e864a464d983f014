/*
 * Wraps QCommandLineParser for one quillon-cli command. The constructor registers -h/--help, and
 * Add_Option adds the command's own options. Parse returns an exit code when the command must stop
 * (a parse error, help, a stray "-" or the wrong number of positional arguments), or nullopt to go
 * on. Usage builds its text from the registered command's synopsis plus notes_.
 * Project_Folder_Found is the shared check for a folder argument.
 */
#include "cli/command_line.h"

#include "cli/commands.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {

const QString Help_Option = QStringLiteral("help");
const QString Double_Dash = QStringLiteral("--");
const QString Lone_Dash = QStringLiteral("-");

// QCommandLineParser takes a lone "-" (standard input, by custom) as an argument. No command
// reads standard input, so before "--" it is a slip, never the name of a file to write.
bool Lone_Dash_Before_Double_Dash(const QStringList& arguments) {
    // For example, {"-", "--", "x"} gives true, while {"x", "--", "-"} gives false.
    for (const QString& argument : arguments) {
        if (argument == Double_Dash)
            return false;
        if (argument == Lone_Dash)
            return true;
    }
    return false;
}

} // namespace

Command_Line::Command_Line(const char* name, qsizetype min_arguments, qsizetype max_arguments)
    : name_(name), min_arguments_(min_arguments), max_arguments_(max_arguments) {
    // Every command accepts -h and --help, and Parse handles them.
    parser_.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), Help_Option}));
}

void Command_Line::Add_Option(const QString& name, const QString& value_name) {
    // An empty value_name makes a flag; a non-empty one makes the option take a value.
    parser_.addOption(QCommandLineOption(name, QString(), value_name));
}

std::optional<int> Command_Line::Parse(const QStringList& arguments) {
    // The parser takes the first entry as the program's name.
    if (!parser_.parse(QStringList{QString::fromLatin1(name_)} + arguments))
        return Usage_Error(parser_.errorText());
    // Help is checked before the positional count, so --help works without the required arguments.
    // It prints the usage and, for a registered command, its summary, then returns Exit_Ok.
    if (parser_.isSet(Help_Option)) {
        const Command* command = Find_Command(QString::fromLatin1(name_));
        Print_Out(Usage() + u'\n' + (command ? Command_Summary(*command) : QString()) + u'\n');
        return Exit_Ok;
    }
    if (Lone_Dash_Before_Double_Dash(arguments))
        return Usage_Error(QStringLiteral("a name that begins with \"-\" goes after \"--\""));
    const qsizetype count = parser_.positionalArguments().size();
    // For example, check is built with 1 and 1, so it rejects both zero and two positional
    // arguments.
    if (count < min_arguments_ || count > max_arguments_)
        return Usage_Error();
    return std::nullopt;
}

int Command_Line::Usage_Error(const QString& reason) const {
    // The reason line, when there is one, comes before the usage; the caller returns Exit_Usage as
    // its exit code.
    if (!reason.isEmpty())
        Print_Err(QStringLiteral("quillon-cli %1: %2\n").arg(QString::fromLatin1(name_), reason));
    Print_Err(Usage());
    return Exit_Usage;
}

QString Command_Line::Usage() const {
    const Command* command = Find_Command(QString::fromLatin1(name_));
    // It falls back to the bare command name when no command by that name is registered; notes_
    // follows the usage line.
    return QStringLiteral("Usage: quillon-cli %1\n")
               .arg(QString::fromLatin1(command ? command->synopsis : name_)) +
           notes_;
}

bool Project_Folder_Found(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return true;
    // The folder is shown with the platform's separators.
    Print_Err(QStringLiteral("quillon-cli: project folder %1 not found\n")
                  .arg(QDir::toNativeSeparators(folder)));
    return false;
}

} // namespace cli
