#include "app/language_list.h"

#include "project/xml_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace app {

namespace {

// The two folders to look in, the user's first; one when they are the same.
QStringList Folders(const QString& language_folder, const QString& shipped_folder) {
    QStringList folders{language_folder};
    if (!shipped_folder.isEmpty() &&
        QDir::cleanPath(shipped_folder) != QDir::cleanPath(language_folder))
        folders << shipped_folder;
    return folders;
}

// The read-only mark is the user's choice in the user's folder only: an installation's files
// are read-only to everyone.
void Add_Lang_Files(QStringList& languages, const QString& language_folder, bool users) {
    const QFileInfoList files = QDir(language_folder)
                                    .entryInfoList({QStringLiteral("*.lng")},
                                                   QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& file : files) {
        // Files marked read-only are not offered; here that mark is the owner's write permission.
        if (users && !(file.permissions() & QFileDevice::WriteOwner))
            continue;
        // The chosen name goes into the settings file, which cannot keep control characters.
        if (project::Has_Control_Character(file.fileName()))
            continue;
        if (!languages.contains(file.fileName()))
            languages << file.fileName();
    }
}

} // namespace

QStringList Create_Lang_List(const QString& language_folder, const QString& shipped_folder) {
    QStringList languages;
    for (const QString& folder : Folders(language_folder, shipped_folder))
        Add_Lang_Files(languages, folder, folder == language_folder);
    languages.sort(Qt::CaseInsensitive);
    return languages;
}

QString Language_File_Folder(const QString& language_folder, const QString& shipped_folder,
                             const QString& name) {
    const bool users =
        QFileInfo(QDir(language_folder).filePath(name + QStringLiteral(".lng"))).isFile();
    return users || shipped_folder.isEmpty() ? language_folder : shipped_folder;
}

int Lang_Pages(int count) {
    return (std::max(count, 0) + Langs_Per_Page - 1) / Langs_Per_Page;
}

int Langs_On_Page(int count, int page) {
    return std::clamp(count - (page - 1) * Langs_Per_Page, 0, Langs_Per_Page);
}

int Lang_Index(int page, int slot) {
    return (page - 1) * Langs_Per_Page + slot - 1;
}

QString Lang_Name(const QString& file_name) {
    return file_name.chopped(std::min<qsizetype>(4, file_name.size()));
}

QStringList Flag_Files(const QString& language_folder, const QString& name,
                       const QString& shipped_folder) {
    const QStringList folders = Folders(language_folder, shipped_folder);
    QStringList files;
    for (const QString& picture :
         {name + QStringLiteral(".bmp"), QStringLiteral("DefaultFlag.bmp")})
        for (const QString& folder : folders) {
            const QString candidate = QDir(folder).filePath(picture);
            if (QFileInfo(candidate).isFile())
                files << candidate;
        }
    return files;
}

} // namespace app
