#include "image/image_files.h"

#include "lang/string_table.h"
#include "project/project_paths.h"
#include "project/save_file.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QTimer>

#if defined(__linux__)
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#endif
#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace image {

namespace {

constexpr int Str_Image_Incomplete = 1545;
constexpr int Str_No_Project_Folder = 1546;
constexpr int Str_Locked = 1547;
constexpr int Str_Leftover = 1548;
constexpr int Str_File_Holds_Name = 1549;
constexpr int Str_Cannot_Copy = 1550;
constexpr int Str_Cannot_Create_Folder = 1551;
constexpr int Str_Cannot_Rename = 1552;
constexpr int Str_Cannot_Take_Place = 1553;
constexpr int Str_Cannot_Exchange = 1554;
constexpr int Str_Previous_Kept = 1555;
constexpr int Str_Previous_Kept_In = 1556;
constexpr int Str_Not_Left_By_Compile = 1585;
constexpr int Str_Read_Only_Folder = 1586;
constexpr int Str_Lock_Not_Permitted = 1587;
constexpr int Str_Not_Carried_Over = 1588;

// Sibling folders of "bin" used while replacing it. Only the holder of the lock uses them,
// and only while the staging mark exists: the mark is written before they are made and removed
// after they are gone, so folders under these names without the mark are the user's.
const QString New_Folder_Name = QStringLiteral(".bin-new");
const QString Old_Folder_Name = QStringLiteral(".bin-old");
const QString Staging_Mark_Name = QStringLiteral("compile.staging");

// Age of a lock file after which it is stale (shorter than a compile's wait, so that the
// compile after one killed mid-lock gets through), and how often its holder renews it.
constexpr int Lock_Stale_Ms = 20000;
static_assert(Lock_Stale_Ms < Default_Lock_Wait_Ms && Default_Lock_Refresh_Ms * 3 < Lock_Stale_Ms);

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString Cannot_Write(const QString& path, const QString& reason, const lang::String_Table& texts) {
    return texts.Text(project::Str_Cannot_Write).arg(Native(path), reason);
}

bool Exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removes a folder with its content; a link is removed itself, never what it points to.
// Gives the owner full access to a folder and every folder under it (links are not followed),
// so that a read-only folder copied or set aside by a compile can be removed.
void Open_Folders(const QString& path) {
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner |
                                    QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QFileInfo& child : QDir(path).entryInfoList(
             QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoSymLinks | QDir::NoDotAndDotDot))
        Open_Folders(child.filePath());
}

bool Remove_Tree(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    if (QDir(path).removeRecursively())
        return true;
    Open_Folders(path);
    return QDir(path).removeRecursively();
}

bool Is_Bank_Entry(const QString& name) {
    for (const char* file_name : {project::Bank1_File_Name, project::Bank2_File_Name}) {
        const QString bank = QLatin1String(file_name);
        if (name == bank || name.startsWith(bank + u'.')) // with the save files' temporaries
            return true;
    }
    return false;
}

// A regular file goes along as a second name of the same file where the file system allows it
// (nothing is copied, however large), else as a copy.
bool Link_Or_Copy(const QString& source, const QString& target) {
#if defined(Q_OS_UNIX)
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
#endif
    return QFile::copy(source, target);
}

// Carries an entry of "bin" into the fresh folder; links stay links. Anything but a folder, a
// regular file or a link (a pipe would block the copy for ever, a device has no content to
// copy) is left out and listed in @p skipped.
bool Copy_Entry(const QFileInfo& entry, const QString& target, QStringList& skipped) {
    if (entry.isSymLink())
        return QFile::link(entry.symLinkTarget(), target);
    if (entry.isFile())
        return Link_Or_Copy(entry.filePath(), target);
    if (!entry.isDir()) {
        skipped << entry.filePath();
        return true;
    }
    if (!QDir().mkdir(target))
        return false;
    const QDir source(entry.filePath());
    for (const QFileInfo& child : source.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot))
        if (!Copy_Entry(child, QDir(target).filePath(child.fileName()), skipped))
            return false;
    return true;
}

// Whatever "bin" holds besides the banks goes along into the fresh folder.
QString Carry_Other_Entries(const QString& bin, const QString& fresh, QStringList& skipped,
                            const lang::String_Table& texts) {
    const QFileInfo bin_info(bin);
    if (!bin_info.isDir() || bin_info.isSymLink())
        return {};
    for (const QFileInfo& entry : QDir(bin).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot)) {
        if (Is_Bank_Entry(entry.fileName()))
            continue;
        const QString target = QDir(fresh).filePath(entry.fileName());
        if (!Copy_Entry(entry, target, skipped))
            return Cannot_Write(target, texts.Text(Str_Cannot_Copy), texts);
    }
    return {};
}

QString Write_Bank(const QString& path, std::span<const uint8_t> bytes,
                   const lang::String_Table& texts) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Cannot_Write(path, file.errorString(), texts);
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Cannot_Write(path, reason, texts);
    }
    if (!file.commit()) // flushed to the disk before the folder is swapped in
        return Cannot_Write(path, file.errorString(), texts);
    return {};
}

QString Stage(const Image_State& image, const QString& bin, const QString& fresh,
              QStringList& skipped, const lang::String_Table& texts) {
    if (!QDir().mkdir(fresh))
        return Cannot_Write(fresh, texts.Text(Str_Cannot_Create_Folder), texts);
    QString error = Carry_Other_Entries(bin, fresh, skipped, texts);
    if (error.isEmpty())
        error = Write_Bank(QDir(fresh).filePath(QLatin1String(project::Bank1_File_Name)),
                           image.Bank1_Bytes(), texts);
    if (error.isEmpty())
        error = Write_Bank(QDir(fresh).filePath(QLatin1String(project::Bank2_File_Name)),
                           image.Bank2_Bytes(), texts);
    return error;
}

// The names the compile stages under, in the project folder.
struct Staging {
    QString bin;
    QString fresh;
    QString old;
    QString mark;

    explicit Staging(const QString& project_folder)
        : bin(project::Project_Paths::In_Folder(project_folder).Bin_Folder),
          fresh(QDir(project_folder).filePath(New_Folder_Name)),
          old(QDir(project_folder).filePath(Old_Folder_Name)),
          mark(QDir(project_folder).filePath(Staging_Mark_Name)) {}

    bool Leftovers() const { return Exists(fresh) || Exists(old); }
    /// Removes the mark once nothing is staged any more.
    void Unmark() const {
        if (!Leftovers())
            QFile::remove(mark);
    }
};

// An interrupted compile may have left its staging folders, and a two-rename swap "bin" aside:
// put the old pair back, then clear them. Folders under those names that no compile left
// are the user's and stay untouched: the compile is refused.
QString Clear_Leftovers(const Staging& staging, const Folder_Swap& swap,
                        const lang::String_Table& texts) {
    if (!Exists(staging.mark)) {
        for (const QString& folder : {staging.old, staging.fresh})
            if (Exists(folder))
                return Cannot_Write(staging.bin,
                                    texts.Text(Str_Not_Left_By_Compile).arg(Native(folder)), texts);
        return {};
    }
    if (!Exists(staging.bin) && Exists(staging.old))
        swap.rename(staging.old, staging.bin);
    if (Exists(staging.bin)) // else the old folder is the only copy of the image: it stays
        Remove_Tree(staging.old);
    Remove_Tree(staging.fresh);
    if (staging.Leftovers())
        return Cannot_Write(
            staging.bin,
            texts.Text(Str_Leftover).arg(Native(Exists(staging.old) ? staging.old : staging.fresh)),
            texts);
    staging.Unmark();
    return {};
}

// Empty text when the mark is written, else the reason. Always a new file: nothing that
// stands under its name (a link above all) is written through.
QString Mark(const Staging& staging) {
    QFile mark(staging.mark);
    if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return mark.errorString();
    return {};
}

// Two renames where no exchange exists: in between, "bin" is missing (never half new).
QString Swap_By_Renames(const QString& bin, const QString& fresh, const QString& old,
                        const Folder_Swap& swap, const lang::String_Table& texts) {
    if (!swap.rename(bin, old))
        return Cannot_Write(bin, texts.Text(Str_Cannot_Rename), texts);
    if (swap.rename(fresh, bin))
        return {};
    const QString error = Cannot_Write(bin, texts.Text(Str_Cannot_Take_Place), texts);
    if (swap.rename(old, bin))
        return error + texts.Text(Str_Previous_Kept);
    return error + texts.Text(Str_Previous_Kept_In).arg(Native(old));
}

QString Swap_In(const QString& bin, const QString& fresh, const QString& old,
                const Folder_Swap& swap, const lang::String_Table& texts) {
    if (!Exists(bin))
        return swap.rename(fresh, bin)
                   ? QString()
                   : Cannot_Write(bin, texts.Text(Str_Cannot_Take_Place), texts);
    const std::optional<bool> exchanged = swap.exchange(fresh, bin);
    if (exchanged && !*exchanged)
        return Cannot_Write(bin, texts.Text(Str_Cannot_Exchange), texts);
    if (exchanged) {
        Remove_Tree(fresh); // now the old image
        return {};
    }
    const QString error = Swap_By_Renames(bin, fresh, old, swap, texts);
    if (error.isEmpty())
        Remove_Tree(old);
    return error;
}

} // namespace

Folder_Swap Folder_Swap::System() {
    Folder_Swap swap;
    swap.exchange = [](const QString& first, const QString& second) -> std::optional<bool> {
#if defined(__linux__)
        const QByteArray a = QFile::encodeName(first);
        const QByteArray b = QFile::encodeName(second);
        if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
            return true;
        if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)
            return std::nullopt;
        return false;
#else
        (void)first;
        (void)second;
        return std::nullopt;
#endif
    };
    swap.rename = [](const QString& from, const QString& to) { return QDir().rename(from, to); };
    return swap;
}

namespace {

// Qt clears a dead holder's lock file under a second lock file, named after the first with
// ".rmlock" added. A process killed in that short step leaves the second one behind, and no
// later lock looks at it again: cleared by the same rules once its holder is gone, so nothing
// stays in the user's project folder.
void Clear_Stale_Removal_Lock(const QString& lock_file) {
    const QString removal = lock_file + QStringLiteral(".rmlock");
    if (!QFileInfo::exists(removal))
        return;
    QLockFile stale(removal);
    stale.setStaleLockTime(Lock_Stale_Ms);
    if (stale.tryLock(0))
        stale.unlock();
}

} // namespace

QString Image_Lock_File(const QString& project_folder) {
    return QDir(project_folder).filePath(QStringLiteral("compile.lock"));
}

Image_Lock::Image_Lock(const QString& project_folder)
    : folder_(project_folder), file_(std::make_unique<QLockFile>(Image_Lock_File(project_folder))) {
    // A holder that is gone (its process ended) makes the lock stale at once. A lock file
    // whose holder cannot be told (a compile killed while creating it) goes stale with age,
    // so the holder keeps its file young for as long as it holds it, minutes perhaps.
    file_->setStaleLockTime(Lock_Stale_Ms);
}

Image_Lock::~Image_Lock() = default;

std::shared_ptr<Image_Lock> Image_Lock::Take(const QString& project_folder, int wait_ms,
                                             const lang::String_Table& texts, QString& error,
                                             int refresh_ms) {
    std::shared_ptr<Image_Lock> lock(new Image_Lock(project_folder));
    if (lock->file_->tryLock(wait_ms)) {
        Clear_Stale_Removal_Lock(lock->file_->fileName());
        lock->refresh_ = std::make_unique<QTimer>();
        QObject::connect(lock->refresh_.get(), &QTimer::timeout, [file = lock->file_->fileName()] {
            QFile touched(file);
            if (touched.open(QIODevice::ReadOnly))
                touched.setFileTime(QDateTime::currentDateTimeUtc(),
                                    QFileDevice::FileModificationTime);
        });
        if (QAbstractEventDispatcher::instance()) // a short compile without one needs none
            lock->refresh_->start(refresh_ms);
        return lock;
    }
    const QString lock_file = Native(lock->file_->fileName());
    error = lock->file_->error() == QLockFile::PermissionError
                ? texts.Text(Str_Lock_Not_Permitted).arg(lock_file, Native(project_folder))
                : texts.Text(Str_Locked).arg(Native(project_folder), lock_file);
    return nullptr;
}

QString Write_Image_Files(const Image_State& image, const QString& project_folder,
                          const lang::String_Table& texts, const Folder_Swap& swap,
                          QStringList* skipped) {
    if (!image.Complete)
        return texts.Text(Str_Image_Incomplete);
    if (!QFileInfo(project_folder).isDir())
        return Cannot_Write(project_folder, texts.Text(Str_No_Project_Folder), texts);
    QString error;
    const std::shared_ptr<Image_Lock> lock =
        Image_Lock::Take(project_folder, Default_Lock_Wait_Ms, texts, error);
    if (!lock)
        return error;
    return Write_Image_Files(*lock, image, texts, swap, skipped);
}

QString Write_Image_Files(const Image_Lock& lock, const Image_State& image,
                          const lang::String_Table& texts, const Folder_Swap& swap,
                          QStringList* skipped) {
    const QString& project_folder = lock.Project_Folder();
    if (!image.Complete)
        return texts.Text(Str_Image_Incomplete);
    if (!QFileInfo(project_folder).isDir())
        return Cannot_Write(project_folder, texts.Text(Str_No_Project_Folder), texts);

    const Staging staging(project_folder);
    const QString& bin = staging.bin;
    if (QString error = Clear_Leftovers(staging, swap, texts); !error.isEmpty())
        return error;
    const QFileInfo bin_info(bin);
    if (bin_info.exists() && !bin_info.isSymLink() && !bin_info.isDir()) // never replace a file
        return Cannot_Write(bin, texts.Text(Str_File_Holds_Name), texts);
    // The user made the folder read-only: it is not replaced behind the user's back.
    if (bin_info.isDir() && !bin_info.isSymLink() && !bin_info.isWritable())
        return Cannot_Write(bin, texts.Text(Str_Read_Only_Folder), texts);
    if (const QString reason = Mark(staging); !reason.isEmpty())
        return Cannot_Write(staging.mark, reason, texts);
    QStringList left_out;
    QString error = Stage(image, bin, staging.fresh, left_out, texts);
    if (error.isEmpty())
        error = Swap_In(bin, staging.fresh, staging.old, swap, texts);
    Remove_Tree(staging.fresh); // the old image after an exchange, else what failed to go in
    staging.Unmark();           // kept while "bin" is set aside, for the next compile to mend
    if (skipped)
        for (const QString& entry : left_out)
            *skipped << texts.Text(Str_Not_Carried_Over).arg(Native(entry));
    return error;
}

} // namespace image
