#pragma once

#include <QStringList>

#include <cstdio>

namespace cli {

/// Exit codes of every command: 0 done, 1 the work failed, 2 wrong usage.
enum Exit_Code { Exit_Ok = 0, Exit_Failed = 1, Exit_Usage = 2 };

/// A command receives its own arguments (the command name removed).
using Command_Function = int (*)(const QStringList& arguments);

struct Command {
    const char* name;
    const char* synopsis; // "strings [LANGUAGE_FILE]"
    const char* summary;
    Command_Function run;
};

/// What @p command does, as its --help and the usage list print it.
QString Command_Summary(const Command& command);

/// The command named @p name in the table of commands, or null.
const Command* Find_Command(const QString& name);

int Run_Strings(const QStringList& arguments);
int Run_Compile(const QStringList& arguments);
int Run_Check(const QStringList& arguments);
int Run_Update(const QStringList& arguments);
int Run_Lang_Template(const QStringList& arguments);
int Run_Scan(const QStringList& arguments);
int Run_Ede(const QStringList& arguments);
int Run_Lint(const QStringList& arguments);
int Run_Map(const QStringList& arguments);
int Run_Decode(const QStringList& arguments);
int Run_Diff(const QStringList& arguments);
int Run_Report(const QStringList& arguments);
int Run_Csv(const QStringList& arguments);
int Run_Discover(const QStringList& arguments);
int Run_Checkout(const QStringList& arguments);

void Print_Out(const QString& text);
/// Bytes already encoded as UTF-8, written as they are.
void Print_Out_Bytes(QByteArrayView bytes);
void Print_Err(const QString& text);
/// @brief False, with the reason printed, when the program's network module cannot be loaded:
/// a command that talks to the network then fails (exit 1), and a valid address is never taken
/// for bad usage for want of the module that reads it.
bool Network_Ready();

} // namespace cli
