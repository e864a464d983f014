#include "update/sent_pair.h"

#include "image/image_diff.h"
#include "image/image_reader.h"
#include "lang/string_table.h"
#include "project/project_paths.h"
#include "project/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace update {

namespace {

constexpr int Str_First_Update = 1870;
constexpr int Str_Changes = 1871;
constexpr int Str_No_Change = 1872;
constexpr int Str_Sent_Unreadable = 1873;  // %1: the reason
constexpr int Str_Cannot_Keep_Sent = 1874; // %1: the reason

const char* const Sent_Folder_Name = "sent";
// Sibling folders of "sent" while it is replaced: the new pair being staged, and the previous
// pair set aside where the file system cannot exchange two folders.
const char* const New_Sent_Folder_Name = ".sent-new";
const char* const Old_Sent_Folder_Name = ".sent-old";

QString Cannot_Keep(const QString& reason, const lang::String_Table& texts) {
    return texts.Text(Str_Cannot_Keep_Sent).arg(reason);
}

bool Exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removes a folder with its content; a link is removed itself, never what it points to.
bool Remove(const QString& path) {
    const QFileInfo info(path);
    if (!Exists(path))
        return true;
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

// The kept pair's folder and its two staging siblings, all inside the project's "bin".
struct Sent_Folders {
    QString kept;
    QString fresh;
    QString old;

    explicit Sent_Folders(const QString& bin)
        : kept(QDir(bin).filePath(QLatin1String(Sent_Folder_Name))),
          fresh(QDir(bin).filePath(QLatin1String(New_Sent_Folder_Name))),
          old(QDir(bin).filePath(QLatin1String(Old_Sent_Folder_Name))) {}

    /// Drops the previous pair set aside, unless it is the only record left.
    bool Remove_Old() const { return !Exists(kept) || Remove(old); }
};

// A keep interrupted between its steps leaves its staging folders behind, which every compile
// would carry into the new "bin": a new pair that never took its place is dropped (this keep
// stages its own), a previous pair set aside is put back when nothing took its place.
bool Clear_Leftovers(const Sent_Folders& folders, const image::Folder_Swap& swap) {
    if (!Exists(folders.kept) && Exists(folders.old) && !swap.rename(folders.old, folders.kept))
        return false;
    return folders.Remove_Old() && Remove(folders.fresh);
}

QString Stage(const project::Project_Paths& paths, const QString& fresh,
              const lang::String_Table& texts) {
    if (!QDir().mkpath(fresh))
        return Cannot_Keep(QDir::toNativeSeparators(fresh), texts);
    for (const QString& bank : {paths.Bank1_File, paths.Bank2_File}) {
        QFile file(bank);
        if (!file.open(QIODevice::ReadOnly))
            return Cannot_Keep(
                QDir::toNativeSeparators(bank) + QStringLiteral(": ") + file.errorString(), texts);
        const QString error = project::Save_File_Atomically(
            QDir(fresh).filePath(QFileInfo(bank).fileName()), file.readAll(), texts);
        if (!error.isEmpty())
            return Cannot_Keep(error, texts);
    }
    return {};
}

// Puts the staged pair in the place of the kept one: in one step where the file system
// exchanges two folders (the staging folder then holds the previous pair), else by two renames
// that put the previous pair back when the new one cannot take its place.
bool Swap_In(const Sent_Folders& folders, const image::Folder_Swap& swap) {
    if (!Exists(folders.kept))
        return swap.rename(folders.fresh, folders.kept);
    if (const std::optional<bool> exchanged = swap.exchange(folders.fresh, folders.kept))
        return *exchanged;
    if (!swap.rename(folders.kept, folders.old))
        return false;
    if (swap.rename(folders.fresh, folders.kept))
        return true;
    swap.rename(folders.old, folders.kept);
    return false;
}

} // namespace

QString Sent_Pair_Folder(const QString& project_folder) {
    return Sent_Folders(project::Project_Paths::In_Folder(project_folder).Bin_Folder).kept;
}

QString Keep_Sent_Pair(const QString& project_folder, const lang::String_Table& texts,
                       const image::Folder_Swap& swap) {
    const project::Project_Paths paths = project::Project_Paths::In_Folder(project_folder);
    const Sent_Folders folders(paths.Bin_Folder);
    if (!Clear_Leftovers(folders, swap))
        return Cannot_Keep(
            QDir::toNativeSeparators(Exists(folders.old) ? folders.old : folders.fresh), texts);
    QString error = Stage(paths, folders.fresh, texts);
    if (error.isEmpty() && !Swap_In(folders, swap))
        error = Cannot_Keep(QDir::toNativeSeparators(folders.kept), texts);
    // The previous pair after an exchange, else what did not take its place.
    Remove(folders.fresh);
    folders.Remove_Old();
    return error;
}

Update_Changes Changes_Since_Sent(const QString& project_folder, const lang::String_Table& texts) {
    Update_Changes changes;
    const QString kept = Sent_Pair_Folder(project_folder);
    if (!QFileInfo(kept).isDir()) {
        changes.first_update = true;
        return changes;
    }
    const image::Image_Read sent = image::Read_Image_Files(kept, texts);
    const image::Image_Read next = image::Read_Image_Files(
        project::Project_Paths::In_Folder(project_folder).Bin_Folder, texts);
    if (!sent.image || !next.image) {
        changes.error = sent.image ? next.error : sent.error;
        return changes;
    }
    changes.lines = image::Image_Differences(*sent.image, *next.image, texts);
    return changes;
}

QString Update_Changes_Text(const Update_Changes& changes, const lang::String_Table& texts) {
    if (changes.first_update)
        return texts.Text(Str_First_Update);
    if (!changes.error.isEmpty())
        return texts.Text(Str_Sent_Unreadable).arg(changes.error);
    if (changes.lines.isEmpty())
        return texts.Text(Str_No_Change);
    return texts.Text(Str_Changes) + u'\n' + changes.lines.join(u'\n');
}

} // namespace update
