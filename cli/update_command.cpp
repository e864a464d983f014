/*
 * Implements the update command. It parses a project folder, a device IP address, an optional
 * update option and a read-back switch, and compiles the project's banks. It then fills update
 * script values from those arguments and from the resolved program folders. An Update_Sequence
 * runs the update while this function blocks in a local event loop until the sequence's Finished
 * signal. Progress lines go to standard error, and when the updater ends with code 0 the sent pair
 * is kept for the next update.
 */
#include "app/program_folders.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "lang/string_table.h"
#include "project/project_paths.h"
#include "update/sent_pair.h"
#include "update/update_device.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <memory>
#include <optional>

namespace cli {

namespace {

/// The pair a successful update sent is kept, so the next update can say what it changes; the
/// update itself has succeeded, so a pair that cannot be kept is only reported.
void Keep_Pair_Sent(const update::Update_Script_Values& values, const lang::String_Table& texts) {
    // A firmware-only update returns before anything is kept, so only updates that send
    // configuration store a pair.
    if (values.Update_Option == update::Firmware_Only)
        return;
    const QString error = update::Keep_Sent_Pair(values.Project_Folder, texts);
    if (!error.isEmpty())
        Print_Err(error + u'\n');
}

// These defaults apply when no option is given: firmware and configuration together, with
// read-back on.
struct Update_Arguments {
    QString project_folder;
    QString ip_address;
    int option = update::Firmware_And_Configuration;
    bool read_back = true;
};

// Only the three exact lowercase words map to an update option. Any other word gives nullopt,
// which Run_Update turns into a usage error.
std::optional<int> Option_Index(const QString& name) {
    if (name == QLatin1String("both"))
        return update::Firmware_And_Configuration;
    if (name == QLatin1String("firmware"))
        return update::Firmware_Only;
    if (name == QLatin1String("configuration"))
        return update::Configuration_Only;
    return std::nullopt;
}

const QString Option_Option = QStringLiteral("option");
const QString No_Read_Back_Option = QStringLiteral("no-read-back");

/// The arguments of a parsed command line; nothing when the option names no update.
std::optional<Update_Arguments> Read_Values(const Command_Line& line) {
    Update_Arguments parsed;
    parsed.read_back = !line.Is_Set(No_Read_Back_Option);
    if (line.Is_Set(Option_Option)) {
        const std::optional<int> index = Option_Index(line.Value(Option_Option));
        if (!index)
            return std::nullopt;
        parsed.option = *index;
    }
    // Indexing [0] and [1] relies on Parse having enforced exactly two positional arguments, as
    // set by the 2, 2 passed to Command_Line.
    parsed.project_folder = line.Arguments()[0];
    parsed.ip_address = line.Arguments()[1];
    return parsed;
}

int Fail(const QString& reason) {
    Print_Err(QStringLiteral("quillon-cli: %1\n").arg(reason));
    return Exit_Failed;
}

} // namespace

int Run_Update(const QStringList& arguments) {
    Command_Line line("update", 2, 2);
    line.Add_Option(Option_Option, QStringLiteral("OPTION"));
    line.Add_Option(No_Read_Back_Option);
    // A value from Parse means the command line has already been handled, and that value is
    // returned as the exit code.
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    const std::optional<Update_Arguments> parsed = Read_Values(line);
    if (!parsed)
        return line.Usage_Error();
    const QString& folder = parsed->project_folder;
    if (!Project_Folder_Found(folder))
        return Exit_Failed;

    const lang::String_Table texts;
    Print_Err(QStringLiteral("Compiling %1\n").arg(QDir::toNativeSeparators(folder)));
    // The lock stays held until the updater has ended: the updater reads this pair.
    update::Banks_Compile compile;
    const QString compile_error = update::Compile_Banks(folder, texts, &compile);
    // Skipped notes are printed even when compiling succeeds. Only a non-empty error string stops
    // the command.
    for (const QString& note : compile.Skipped)
        Print_Err(QStringLiteral("quillon-cli: %1\n").arg(note));
    if (!compile_error.isEmpty())
        return Fail(compile_error);

    // The configurator's folders: MASTER as shipped, the script where the user may write.
    const app::Program_Folders folders =
        app::Resolve_Program_Folders(QCoreApplication::applicationDirPath());
    // Program folders are created on disk only when the resolved set is per user.
    if (folders.Per_User)
        app::Make_Program_Folders(folders);
    const QString& program_folder = folders.Program_Folder;
    update::Update_Script_Values values;
    values.IP_Address = parsed->ip_address;
    values.Update_Option = parsed->option;
    values.Read_Back = parsed->read_back;
    // The BACnet type is taken from the project's ParGen file inside the project folder.
    values.BACnet_Type =
        update::Get_Type_BACnet(project::Project_Paths::In_Folder(folder).ParGen_File);
    values.Master_Folder = folders.Master_Folder;
    values.Project_Folder = folder;

    const std::unique_ptr<update::Echo_Sender> echo = update::Make_System_Echo_Sender();
    update::Update_Sequence sequence(*echo, texts);
    QObject::connect(&sequence, &update::Update_Sequence::Echo_Answered,
                     [] { Print_Err(QStringLiteral("The device answered\n")); });
    QObject::connect(&sequence, &update::Update_Sequence::Script_Written, [](const QString& path) {
        Print_Err(QStringLiteral("Wrote %1\n").arg(QDir::toNativeSeparators(path)));
    });
    QObject::connect(&sequence, &update::Update_Sequence::Updater_Started,
                     [](const QString& program) {
                         Print_Err(QStringLiteral("Started %1, waiting for it to end\n")
                                       .arg(QDir::toNativeSeparators(program)));
                     });
    // exit starts as failure, so every Finished outcome except a clean updater exit leaves
    // Exit_Failed.
    int exit = Exit_Failed;
    bool done = false;
    QEventLoop loop;
    QObject::connect(&sequence, &update::Update_Sequence::Finished,
                     [&](update::Update_Outcome outcome, const QString& message, int exit_code) {
                         // The updater's own lines have already passed through to the
                         // terminal: the message gives the outcome and the status only.
                         const bool ended = outcome == update::Update_Outcome::Updater_Ended;
                         const QString said =
                             ended ? update::Updater_Ended_Message(texts, exit_code, {}) : message;
                         // Success needs both the Updater_Ended outcome and exit code 0. For
                         // example, Updater_Ended with code 2 still goes through Fail.
                         if (ended && exit_code == 0) {
                             Print_Err(said + u'\n');
                             Keep_Pair_Sent(values, texts);
                             exit = Exit_Ok;
                         } else {
                             Fail(said);
                         }
                         done = true;
                         loop.quit();
                     });
    Print_Err(QStringLiteral("Checking that %1 answers\n").arg(parsed->ip_address));
    sequence.Execute(values, program_folder, std::move(compile.Lock));
    // done covers the case where Execute emits Finished before returning: a quit issued before
    // exec would be lost, so exec runs only when nothing has finished yet.
    if (!done)
        loop.exec();
    return exit;
}

} // namespace cli
