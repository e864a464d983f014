#pragma once

#include "image/image_state.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLockFile;
class QTimer;

namespace lang {
class String_Table;
}

namespace image {

/// The lock file held while the image of the project is being replaced, and while an update
/// sends it.
QString Image_Lock_File(const QString& project_folder);

/// How long a compile waits for another compile or update to release the image by default.
inline constexpr int Default_Lock_Wait_Ms = 30000;

/// How often the holder of the image lock renews its file by default, so that no compile takes
/// a lock held for minutes (an update) for a stale one.
inline constexpr int Default_Lock_Refresh_Ms = 5000;

/// @brief The project's image lock, held (by any number of owners of the shared pointer) until
/// the last one lets go. A compile holds it while it replaces the banks; an update holds it
/// from its compile until the updater has ended, so the updater reads one pair.
class Image_Lock {
public:
    /// Takes the lock of @p project_folder, waiting at most @p wait_ms for another holder
    /// (0: not at all), and renews its file every @p refresh_ms while the event loop runs.
    /// Null when it cannot, with the message to show in @p error.
    static std::shared_ptr<Image_Lock> Take(const QString& project_folder, int wait_ms,
                                            const lang::String_Table& texts, QString& error,
                                            int refresh_ms = Default_Lock_Refresh_Ms);
    ~Image_Lock();
    Image_Lock(const Image_Lock&) = delete;
    Image_Lock& operator=(const Image_Lock&) = delete;

    const QString& Project_Folder() const { return folder_; }

private:
    explicit Image_Lock(const QString& project_folder);

    QString folder_;
    std::unique_ptr<QLockFile> file_;
    std::unique_ptr<QTimer> refresh_; // keeps the lock file young while the event loop runs
};

/// @brief The file-system steps that put a freshly written folder in the place of "bin".
/// The system's own by default; tests replace them to make one step fail.
struct Folder_Swap {
    /// Exchanges two folders in one step. True when done, false on failure, nothing when the
    /// file system cannot exchange (the swap then falls back to two renames).
    std::function<std::optional<bool>(const QString& first, const QString& second)> exchange;
    /// Renames a folder; false on failure.
    std::function<bool(const QString& from, const QString& to)> rename;

    static Folder_Swap System();
};

/// @brief Replaces bin/bank1.bin and bin/bank2.bin of the project with the compiled image.
///
/// The converter's updater must never get a new bank 1 with an old bank 2, so the two files
/// are never replaced one after the other. Both are written, with whatever else "bin" holds,
/// into a fresh sibling folder, which then takes the place of "bin" in one step (a folder
/// exchange where the file system has one; elsewhere the old folder is renamed aside first and
/// put back if the new one cannot take its place). A reader of "bin" thus finds both banks old
/// or both new; a bank that is a symbolic link is replaced, never written through. The whole
/// replacement holds the project's lock file, so two compiles never interleave, and first
/// clears what an interrupted one left behind (a folder under a staging name that no compile
/// left is the user's: it is refused, never removed). Only folders, regular files and links
/// are carried over: other entries of "bin" (pipes, devices) are left out and listed in
/// @p skipped. A read-only "bin" is refused.
///
/// Returns an empty text on success, else the message to show (an incomplete image, that is
/// one whose compile failed, is refused and nothing is written); a failure that could not put
/// the old banks back says where they are kept. The messages are texts of @p texts.
[[nodiscard]] QString Write_Image_Files(const Image_State& image, const QString& project_folder,
                                        const lang::String_Table& texts,
                                        const Folder_Swap& swap = Folder_Swap::System(),
                                        QStringList* skipped = nullptr);

/// Write_Image_Files under a lock the caller already holds.
[[nodiscard]] QString Write_Image_Files(const Image_Lock& lock, const Image_State& image,
                                        const lang::String_Table& texts,
                                        const Folder_Swap& swap = Folder_Swap::System(),
                                        QStringList* skipped = nullptr);

} // namespace image
