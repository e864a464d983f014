/*
 * Compiles the project's banks under the image lock, then runs the device update as an
 * asynchronous chain. Execute refuses to start while an earlier updater is still left running;
 * otherwise it pings the converter. Echo_Finished maps a failed echo to an outcome, or moves on to
 * Start_Updater, which checks the files to send, writes the script and starts the updater through
 * the launcher. Updater_Finished turns the launcher's outcome into an Update_Outcome. Each end
 * goes through Finish, which clears running_ and drops the sequence's share of the image lock
 * before emitting Finished.
 */
#include "update/update_device.h"

#include "comm/pargen_record.h"
#include "image/compile_image.h"
#include "image/image_files.h"
#include "image/ip_address.h"
#include "lang/string_table.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace update {

QString Updater_Program(const QString& exe_folder) {
    return QDir(exe_folder).filePath(QStringLiteral("Ethernet_Update.exe"));
}

QString Check_No_Updater_Left_Running(const lang::String_Table& texts) {
    return Program_Launcher::Programs_Left_Running() > 0
               ? texts.Text(update_text::Previous_Updater_Running)
               : QString();
}

QString Compile_Banks(const QString& project_folder, const lang::String_Table& texts,
                      Banks_Compile* compile) {
    // With no Banks_Compile from the caller, a local one takes its place so the code below has a
    // single path; the lock it receives is then released on return.
    Banks_Compile defaults;
    Banks_Compile& how = compile ? *compile : defaults;
    // A lock left from an earlier call is dropped before compiling, so a failed call never hands
    // back a stale lock.
    how.Lock.reset();
    const auto image = std::make_unique<image::Image_State>();
    const QString error =
        image::Compile_Image(project::Project_Paths::In_Folder(project_folder), *image, texts);
    if (!error.isEmpty())
        return error;
    QString write_error;
    // The lock is only tried for an existing folder. When Take fails, its reason lands in
    // write_error, and neither writer runs.
    const std::shared_ptr<image::Image_Lock> lock =
        QFileInfo(project_folder).isDir()
            ? image::Image_Lock::Take(project_folder, how.Lock_Wait_Ms, texts, write_error)
            : nullptr;
    if (lock)
        write_error = image::Write_Image_Files(*lock, *image, texts, image::Folder_Swap::System(),
                                               &how.Skipped);
    else if (write_error.isEmpty()) // no folder to lock: the writer says so
        write_error = image::Write_Image_Files(*image, project_folder, texts);
    if (!write_error.isEmpty())
        return texts.Text(update_text::Banks_Not_Written) + write_error;
    // The lock is handed out only after both banks are written, so a caller never holds a lock
    // over banks that were not replaced.
    how.Lock = lock;
    return {};
}

QString Updater_Ended_Message(const lang::String_Table& texts, int exit_code,
                              const QStringList& last_lines) {
    // Example: exit code 3 with lines "a" and "b" gives the failed text, the status text and "3",
    // then a blank line, the last-lines heading and "a\nb".
    if (exit_code == 0)
        return texts.Text(update_text::Update_Succeeded);
    QString message = texts.Text(update_text::Update_Failed) +
                      texts.Text(update_text::Updater_Status) + QString::number(exit_code);
    if (!last_lines.isEmpty())
        message += QStringLiteral("\n\n") + texts.Text(update_text::Updater_Last_Lines) + u'\n' +
                   last_lines.join(u'\n');
    return message;
}

int Get_Type_BACnet(const QString& pargen_file) {
    comm::ParGen_Record record;
    QString error; // not shown: an unreadable file counts as BACnet/IP
    if (comm::Load_ParGen_Texts(pargen_file, comm::ParGen_Record(), record, error,
                                lang::String_Table()) != project::Load_Status::Loaded)
        return 0;
    // The same reading of the type as the image the update sends.
    return comm::Converter_Network_Of(record).Is_MSTP() ? BACnet_Type_MSTP : 0;
}

QString Check_Update_Files(const Update_Script_Values& values, const lang::String_Table& texts) {
    // Only the first missing file is named, because the loop returns at once.
    for (const QString& file : Update_Operation_Files(values))
        if (!QFileInfo(file).isFile())
            return texts.Text(update_text::File_Not_Found) + file;
    return {};
}

Update_Sequence::Update_Sequence(Echo_Sender& sender, const lang::String_Table& texts,
                                 Update_Timing timing, QObject* parent)
    : QObject(parent), texts_(texts), echo_(sender, timing.Echo) {
    launcher_.Set_Bound_Ms(timing.Updater_Bound_Ms);
    connect(&echo_, &Echo_Check::Finished, this, &Update_Sequence::Echo_Finished);
    // The path comes from exe_folder_, which Execute sets before anything can be started.
    connect(&launcher_, &Program_Launcher::Started, this,
            [this] { Q_EMIT Updater_Started(Updater_Program(exe_folder_)); });
    connect(&launcher_, &Program_Launcher::Finished, this, &Update_Sequence::Updater_Finished);
}

void Update_Sequence::Execute(const Update_Script_Values& values, const QString& exe_folder,
                              std::shared_ptr<image::Image_Lock> image_lock) {
    // The values are stored before the busy check, so Values() reports the attempted values even
    // when the attempt is refused. An address that does not normalise is kept as given.
    values_ = values;
    // The script names the very address that the echo check pings.
    if (const std::optional<QString> address = image::Normalised_IP_Address(values.IP_Address))
        values_.IP_Address = *address;
    exe_folder_ = exe_folder;
    image_lock_ = std::move(image_lock);
    // running_ is set even on the busy path; the queued Finish clears it.
    running_ = true;
    if (const QString busy = Check_No_Updater_Left_Running(texts_); !busy.isEmpty()) {
        // Reported like every other end: after Execute has returned.
        QMetaObject::invokeMethod(
            this, [this, busy] { Finish(Update_Outcome::Updater_Busy, busy); },
            Qt::QueuedConnection);
        return;
    }
    echo_.Send_Ping(values.IP_Address);
}

void Update_Sequence::Echo_Finished(bool answered) {
    if (!answered) {
        // Checks run in order: missing permission first, then no reply to the last echo; any other
        // result counts as an unusable address.
        if (echo_.Not_Permitted())
            return Finish(Update_Outcome::Echo_Not_Permitted,
                          texts_.Text(update_text::Echo_Not_Permitted));
        if (echo_.Ping_Res() == Ping_No_Reply)
            return Finish(Update_Outcome::Device_Not_Found,
                          texts_.Text(update_text::Device_Not_Found));
        return Finish(Update_Outcome::Address_Unusable, texts_.Text(update_text::Check_Ip_Address));
    }
    // Emitted before the files and the script are checked, so the caller keeps the values even if
    // a later step fails.
    Q_EMIT Echo_Answered();
    Start_Updater();
}

void Update_Sequence::Start_Updater() {
    // Nothing is written or started when a file to send is missing.
    const QString missing = Check_Update_Files(values_, texts_);
    if (!missing.isEmpty())
        return Finish(Update_Outcome::File_Missing, missing);
    const QString script_error = Compile_XML_Parameter_New_Boot(values_, exe_folder_, texts_);
    if (!script_error.isEmpty())
        return Finish(Update_Outcome::Script_Failed, script_error);
    Q_EMIT Script_Written(Update_Script_File(exe_folder_));
    // Passed before the start, so the lock outlives the share that Finish drops while the updater
    // runs past its bound.
    launcher_.Hold_While_Running(image_lock_);
    // No parameter, window shown (tipo 0), run in the updater's own folder.
    launcher_.Start_Program(Updater_Program(exe_folder_), QString(), 0);
}

void Update_Sequence::Updater_Finished(Launch_Outcome outcome, int exit_code,
                                       const QString& reason) {
    switch (outcome) {
    case Launch_Outcome::Ended:
        // Last_Lines takes the launcher's default count of lines.
        return Finish(Update_Outcome::Updater_Ended,
                      Updater_Ended_Message(texts_, exit_code, launcher_.Last_Lines()), exit_code);
    case Launch_Outcome::Not_Started:
        return Finish(Update_Outcome::Not_Started,
                      texts_.Text(update_text::Cannot_Start_Updater) +
                          QDir::toNativeSeparators(Updater_Program(exe_folder_)) +
                          QStringLiteral(" (") + reason + u')');
    case Launch_Outcome::Timed_Out:
        return Finish(Update_Outcome::Timed_Out, texts_.Text(update_text::Updater_Still_Running));
    case Launch_Outcome::Wait_Stopped:
        return Finish(Update_Outcome::Wait_Stopped, {});
    }
}

void Update_Sequence::Stop_Waiting() {
    launcher_.Stop_Waiting();
}

void Update_Sequence::Finish(Update_Outcome outcome, const QString& message, int exit_code) {
    // Cleared before emitting, so slots that run during the emit already see Running() false.
    running_ = false;
    image_lock_.reset(); // the launcher keeps it while an updater outlives its bound
    Q_EMIT Finished(outcome, message, exit_code);
}

} // namespace update
