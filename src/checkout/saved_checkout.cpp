#include "checkout/saved_checkout.h"

#include "base/bounded_read.h"
#include "lang/string_table.h"
#include "project/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace checkout {

namespace {

constexpr int Str_Cannot_Read = 2440;
constexpr int Str_Not_A_File = 2441;
constexpr int Str_Too_Large = 2442;
// A checkout of the largest project is a few megabytes; anything far beyond is not one.
constexpr qint64 Max_Saved_Bytes = 64 * 1024 * 1024;

} // namespace

QString Saved_Checkout_Path(const QString& project_folder) {
    return QDir(project_folder).filePath(QLatin1String(Saved_Checkout_Name));
}

QString Save_Checkout(const QString& path, const Result& result, const lang::String_Table& texts) {
    return project::Save_File_Atomically(path, To_Json(result), texts);
}

Saved_Checkout Read_Saved_Checkout(const QString& project_folder, const lang::String_Table& texts) {
    const QString path = Saved_Checkout_Path(project_folder);
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const auto refused = [&](const QString& reason) {
        return Saved_Checkout{
            std::nullopt, texts.Text(Str_Cannot_Read).arg(QDir::toNativeSeparators(path), reason)};
    };
    // Opening a FIFO would wait for a writer: anything but a file is refused unopened.
    if (!info.isFile())
        return refused(texts.Text(Str_Not_A_File));
    QFile file(path);
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly) || !base::Read_At_Most(file, Max_Saved_Bytes, bytes))
        return refused(file.errorString());
    if (bytes.size() > Max_Saved_Bytes)
        return refused(texts.Text(Str_Too_Large).arg(Max_Saved_Bytes));
    QString error;
    std::optional<Result> result = From_Json(bytes, &error);
    if (!result)
        return refused(error);
    return {std::move(result), {}};
}

} // namespace checkout
