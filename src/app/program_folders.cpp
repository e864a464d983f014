/*
 * Decides where the program keeps its data and creates those folders. Resolve_Program_Folders
 * makes the program per-user when a share folder exists beside the executable or the executable's
 * folder cannot be written; otherwise it uses the executable's folder itself. Make_Program_Folders
 * then creates the folders named there, and on a per-user first start it copies the shipped
 * example projects. Folder_Probe can supply the user data folder and the write test in place of
 * the real ones.
 */
#include "app/program_folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace app {

namespace {

QString In(const QString& folder, const char* name) {
    return QDir(folder).filePath(QString::fromLatin1(name));
}

// Asking the file system itself also catches read-only mounts, which permission bits do not.
bool Can_Write(const QString& folder) {
    // QTemporaryFile replaces the XXXXXX with a unique part and removes the probe file when it
    // goes out of scope.
    QTemporaryFile probe(In(folder, ".quillon-write-test-XXXXXX"));
    return probe.open();
}

QString User_Data_Folder(const Folder_Probe& probe) {
    if (!probe.User_Data_Folder.isEmpty())
        return probe.User_Data_Folder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void Copy_Tree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator files(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo entry = files.nextFileInfo();
        // Example: copying from /a with entry /a/x/y.txt to /b gives /b/x/y.txt.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(entry.filePath()));
        if (entry.isDir()) {
            QDir().mkpath(target);
        } else if (QFile::copy(entry.filePath(), target)) {
            // Installed files are read-only; the user's copy is the user's to edit.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        }
    }
}

// Each example project, with the empty bin folder that a compile writes into.
void Copy_Examples(const QString& examples, const QString& projects) {
    const QStringList names = QDir(examples).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString target = QDir(projects).filePath(name);
        Copy_Tree(QDir(examples).filePath(name), target);
        QDir().mkpath(In(target, "bin"));
    }
}

} // namespace

Program_Folders Resolve_Program_Folders(const QString& exe_folder, const Folder_Probe& probe) {
    const QString exe = QDir::cleanPath(exe_folder);
    const QString installation = QDir::cleanPath(exe + QStringLiteral("/../share/quillon"));
    const bool installed = QFileInfo(installation).isDir();
    const auto writable = probe.Writable ? probe.Writable : Can_Write;
    // Shipped material, that is MASTER and the shipped languages, comes from the share folder when
    // installed, and from beside the executable otherwise.
    const QString shipped = installed ? installation : exe;

    Program_Folders folders;
    // An installed layout is always per-user; a portable folder becomes per-user only when the
    // write probe fails there.
    folders.Per_User = installed || !writable(exe);
    folders.Program_Folder =
        folders.Per_User ? QDir::cleanPath(User_Data_Folder(probe) + QStringLiteral("/quillon"))
                         : exe;
    folders.Master_Folder = In(shipped, "MASTER");
    folders.Projects_Folder = In(folders.Program_Folder, "PROJECTS");
    folders.Language_Folder = In(folders.Program_Folder, "LANGUAGE");
    folders.Shipped_Language_Folder = In(shipped, "LANGUAGE");
    if (installed)
        folders.Shipped_Examples_Folder = In(installation, "examples");
    return folders;
}

void Make_Program_Folders(const Program_Folders& folders) {
    if (!folders.Per_User) {
        // One level each, as a portable folder always had them.
        for (const QString& folder :
             {folders.Master_Folder, folders.Projects_Folder, folders.Language_Folder})
            QDir().mkdir(folder);
        return;
    }
    // Checked before any folder is made, because after the mkpath calls below the folder would
    // always exist.
    const bool first_start = !QFileInfo::exists(folders.Program_Folder);
    for (const QString& folder : {folders.Projects_Folder, folders.Language_Folder})
        QDir().mkpath(folder);
    if (first_start && !folders.Shipped_Examples_Folder.isEmpty())
        Copy_Examples(folders.Shipped_Examples_Folder, folders.Projects_Folder);
}

} // namespace app
