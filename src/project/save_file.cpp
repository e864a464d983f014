#include "project/save_file.h"

#include "lang/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace project {

QString Check_Write_Target(const QString& path, const lang::String_Table& texts) {
    const auto cannot_write = [&](const QString& reason) {
        return texts.Text(Str_Cannot_Write).arg(QDir::toNativeSeparators(path), reason);
    };
    // The saved file replaces a link to it, which would write through to another program's
    // file: a link is refused, never followed.
    const QFileInfo target(path);
    if (target.isSymLink())
        return cannot_write(texts.Text(Str_Is_Link));
    // The new file would take the place of a pipe or a device node (as the superuser, of
    // /dev/null itself): only a regular file is ever replaced.
    if (target.exists() && !target.isFile())
        return cannot_write(texts.Text(Str_Not_Regular_File));
    return {};
}

QString Save_File_Atomically(const QString& path, const QByteArray& bytes,
                             const lang::String_Table& texts) {
    const auto cannot_write = [&](const QString& reason) {
        return texts.Text(Str_Cannot_Write).arg(QDir::toNativeSeparators(path), reason);
    };
    if (QString refused = Check_Write_Target(path, texts); !refused.isEmpty())
        return refused;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannot_write(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return cannot_write(reason);
    }
    if (!file.commit())
        return cannot_write(file.errorString());
    return {};
}

bool File_Holds(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() != bytes.size())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

} // namespace project
