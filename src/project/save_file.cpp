#include "project/save_file.h"

#include "lang/string_table.h"

#include <QDir>
#include <QSaveFile>

namespace project {

QString Save_File_Atomically(const QString& path, const QByteArray& bytes,
                             const lang::String_Table& texts) {
    const auto cannot_write = [&](const QString& reason) {
        return texts.Text(Str_Cannot_Write).arg(QDir::toNativeSeparators(path), reason);
    };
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

} // namespace project
