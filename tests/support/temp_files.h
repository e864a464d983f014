#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

/// Writes @p bytes to @p path, creating the folders on the way; false on failure.
inline bool Write_Test_File(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray Read_Test_File(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifdef QUILLON_SOURCE_DIR
/// The bytes of one file of the shipped Demo Plant project.
inline QByteArray Read_Demo_Plant_File(const QString& name) {
    return Read_Test_File(QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant/") + name);
}
#endif
