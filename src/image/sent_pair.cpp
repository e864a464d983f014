/*
 * Keeps a copy of the two bank files in a "sent" folder inside the project's bin folder and
 * reports what changed since. Keep_Sent_Pair saves each bank atomically into a temporary folder
 * beside it, then renames that folder over the kept one. Changes_Since_Sent reads the kept pair
 * and the current bin folder and diffs them. Update_Changes_Text turns the result into one
 * message. Until Keep_Sent_Pair has run once, the changes are reported as a first update.
 */
#include "image/sent_pair.h"

#include "image/image_diff.h"
#include "image/image_reader.h"
#include "lang/string_table.h"
#include "project/project_paths.h"
#include "project/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace image {

namespace {

constexpr int Str_First_Update = 1870;
constexpr int Str_Changes = 1871;
constexpr int Str_No_Change = 1872;
constexpr int Str_Sent_Unreadable = 1873;  // %1: the reason
constexpr int Str_Cannot_Keep_Sent = 1874; // %1: the reason

const char* const Sent_Folder_Name = "sent";
const char* const New_Sent_Folder_Name = ".sent-new";

QString Cannot_Keep(const QString& reason, const lang::String_Table& texts) {
    return texts.Text(Str_Cannot_Keep_Sent).arg(reason);
}

bool Exists(const QString& path) {
    const QFileInfo info(path);
    // QFileInfo::exists is false for a link whose target is gone, so isSymLink is checked too;
    // otherwise such a link would be skipped by Remove and left blocking the rename.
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

} // namespace

QString Sent_Pair_Folder(const QString& project_folder) {
    return QDir(project::Project_Paths::In_Folder(project_folder).Bin_Folder)
        .filePath(QLatin1String(Sent_Folder_Name));
}

QString Keep_Sent_Pair(const QString& project_folder, const lang::String_Table& texts) {
    const project::Project_Paths paths = project::Project_Paths::In_Folder(project_folder);
    const QString fresh = QDir(paths.Bin_Folder).filePath(QLatin1String(New_Sent_Folder_Name));
    const QString kept = Sent_Pair_Folder(project_folder);
    // A temporary folder left by an earlier run is cleared first, so the new folder ends up
    // holding only the two banks.
    if (!Remove(fresh) || !QDir().mkpath(fresh))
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
    // The kept folder is replaced only after both banks were copied, so a failed copy leaves the
    // previous pair as it was.
    if (!Remove(kept) || !QDir().rename(fresh, kept))
        return Cannot_Keep(QDir::toNativeSeparators(kept), texts);
    // An empty text means success; every failure returns a message naming the path or reason.
    return {};
}

Update_Changes Changes_Since_Sent(const QString& project_folder, const lang::String_Table& texts) {
    Update_Changes changes;
    const QString kept = Sent_Pair_Folder(project_folder);
    // Without a kept folder nothing is read: the result is only first_update.
    if (!QFileInfo(kept).isDir()) {
        changes.first_update = true;
        return changes;
    }
    const Image_Read sent = Read_Image_Files(kept, texts);
    const Image_Read next =
        Read_Image_Files(project::Project_Paths::In_Folder(project_folder).Bin_Folder, texts);
    if (!sent.image || !next.image) {
        // When both reads fail, the error of the sent copy is the one reported.
        changes.error = sent.image ? next.error : sent.error;
        return changes;
    }
    changes.lines = Image_Differences(*sent.image, *next.image, texts);
    return changes;
}

QString Update_Changes_Text(const Update_Changes& changes, const lang::String_Table& texts) {
    if (changes.first_update)
        return texts.Text(Str_First_Update);
    if (!changes.error.isEmpty())
        return texts.Text(Str_Sent_Unreadable).arg(changes.error);
    if (changes.lines.isEmpty())
        return texts.Text(Str_No_Change);
    // Takes the changes heading, then one difference per line.
    return texts.Text(Str_Changes) + u'\n' + changes.lines.join(u'\n');
}

} // namespace image
