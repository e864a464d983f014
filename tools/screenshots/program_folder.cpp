/*
 * Lays out a throw-away program folder from files on disk. Prepare_Program_Folder first copies the
 * language files, then copies the demo project under PROJECTS, named after the last part of the
 * demo path, then adds an empty bin folder, and finally writes the settings XML that names that
 * project and the language. Each step returns an empty text or a message. The first message stops
 * the steps after it and leaves what was already copied in place.
 */
#include "program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace shots {

namespace {

/// Copies the files (not the sub-folders) of @p from into @p to, which is created.
QString Copy_Files(const QString& from, const QString& to) {
    // Only plain files are copied. QFile::copy does not overwrite, so a file already present in
    // the target fails the copy.
    const QDir source(from);
    if (!source.exists())
        return QStringLiteral("missing folder %1").arg(from);
    if (!QDir().mkpath(to))
        return QStringLiteral("cannot create %1").arg(to);
    for (const QString& name : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            return QStringLiteral("cannot copy %1 into %2").arg(source.filePath(name), to);
    }
    return {};
}

QString Write_Settings(const QString& path, const QString& project_name,
                       const QString& language_name) {
    QSaveFile file(path);
    // Both names are HTML-escaped so that characters such as & or < keep the XML well-formed.
    const QString xml = QStringLiteral("<Conf_Settings><lastproj><projectname>%1</projectname>"
                                       "</lastproj><lastlang><language>%2</language></lastlang>"
                                       "</Conf_Settings>\n")
                            .arg(project_name.toHtmlEscaped(), language_name.toHtmlEscaped());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no half-written settings.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0 || !file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}

} // namespace

QString Prepare_Program_Folder(const QString& folder, const QString& demo_folder,
                               const QString& language_folder, const QString& language_name) {
    const QDir program(folder);
    QString error = Copy_Files(language_folder, program.filePath(QStringLiteral("LANGUAGE")));
    if (!error.isEmpty())
        return error;
    // fileName gives the last path part, e.g. /x/Demo gives Demo, which names both the copied
    // project folder and the project in the settings.
    const QString name = QFileInfo(demo_folder).fileName();
    const QString project = program.filePath(QStringLiteral("PROJECTS/") + name);
    error = Copy_Files(demo_folder, project);
    if (!error.isEmpty())
        return error;
    if (!QDir(project).mkpath(QStringLiteral("bin")))
        return QStringLiteral("cannot create the bin folder of %1").arg(project);
    return Write_Settings(program.filePath(QStringLiteral("Quillon.xml")), name, language_name);
}

} // namespace shots
