#pragma once

#include <QCommandLineParser>
#include <QStringList>

#include <optional>

namespace cli {

/// @brief The arguments of one command, read by QCommandLineParser with the rules every command
/// shares: --help prints the command's usage on standard output (exit 0); an unknown option, an
/// option without its value, too few or too many arguments print the usage on standard error
/// (exit 2). Options may stand anywhere; an argument that begins with "-" is a path or a name
/// only after "--", so that a mistyped option never becomes a file name.
class Command_Line {
public:
    /// @p name is the command's name in the table of commands, which gives its usage line.
    Command_Line(const char* name, qsizetype min_arguments, qsizetype max_arguments);

    /// A flag, or with @p value_name an option that takes a value.
    void Add_Option(const QString& name, const QString& value_name = {});
    /// Lines printed under the usage line, each ended by a line end.
    void Set_Usage_Notes(const QString& notes) { notes_ = notes; }

    /// Nothing when the command runs; else its exit code, with the help or the usage printed.
    [[nodiscard]] std::optional<int> Parse(const QStringList& arguments);

    bool Is_Set(const QString& option) const { return parser_.isSet(option); }
    QString Value(const QString& option) const { return parser_.value(option); }
    /// The arguments that are no options, in their order (those after "--" included).
    QStringList Arguments() const { return parser_.positionalArguments(); }

    /// Prints the usage on standard error and gives Exit_Usage: for values that the command
    /// itself refuses after parsing.
    [[nodiscard]] int Usage_Error(const QString& reason = {}) const;

private:
    QString Usage() const;

    const char* name_;
    qsizetype min_arguments_;
    qsizetype max_arguments_;
    QString notes_;
    QCommandLineParser parser_;
};

/// True when @p folder is a folder; else says so on standard error ("project folder ... not
/// found"), the failure of every command that takes a project folder.
[[nodiscard]] bool Project_Folder_Found(const QString& folder);

} // namespace cli
