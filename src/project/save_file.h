#pragma once

#include <QByteArray>
#include <QString>

namespace lang {
class String_Table;
}

namespace project {

/// "Cannot write %1: %2": the file, then the reason.
inline constexpr int Str_Cannot_Write = 1106;
/// The reason given when the file to write is a symbolic link.
inline constexpr int Str_Is_Link = 1189;
/// The reason given when the file to write is a pipe, a device or a folder.
inline constexpr int Str_Not_Regular_File = 1187;

/// @brief The message refusing @p path as the target of a save (a symbolic link, or anything
/// else that is not a regular file), or an empty text when a save may replace or create it.
[[nodiscard]] QString Check_Write_Target(const QString& path, const lang::String_Table& texts);

/// @brief Writes @p bytes to @p path atomically: on failure the previous file stays whole.
/// A symbolic link at @p path is refused, never written through, and so is anything else that
/// is not a regular file (a pipe, a device, a folder), never replaced. Returns an empty text on
/// success, else a message from @p texts naming the file and the reason.
[[nodiscard]] QString Save_File_Atomically(const QString& path, const QByteArray& bytes,
                                           const lang::String_Table& texts);

/// True when @p path is a regular file (no link) holding exactly @p bytes: a save of them would
/// change nothing.
[[nodiscard]] bool File_Holds(const QString& path, const QByteArray& bytes);

} // namespace project
