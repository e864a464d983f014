#pragma once

#include "bacnet/ede_export.h"
#include "bacnet_ip/bacnet_numbers.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace lang {
class String_Table;
}

namespace bacnet {

// The full layout: a standard EDE file of 16 columns (layout 2.3) with a device row, names as
// the converter serves them, RFC 4180 quoting, UTF-8 or Windows-1252, and three companion
// files. Building-automation tools import it; what they would reject is refused instead.

/// Columns of every line of the standard file.
inline constexpr int EDE_Columns = 16;

/// Highest device instance a device may take.
inline constexpr qint64 Max_Device_Instance = bacnet_ip::Max_Device_Instance;
/// BACnet's wildcard device instance: a request for it means any device. The settings accept
/// it, but no device can be told apart by it, so no EDE file names a device with it.
inline constexpr qint64 Wildcard_Device_Instance = bacnet_ip::Wildcard_Instance;

/// The four files of the full layout, encoded.
struct EDE_File_Set {
    QByteArray objects;      // NAME.csv
    QByteArray object_types; // NAME_ObjTypes.csv
    QByteArray units;        // NAME_Units.csv
    QByteArray state_texts;  // NAME_StateTexts.csv
};

/// NAME_ObjTypes.csv, NAME_Units.csv and NAME_StateTexts.csv beside @p output (NAME.csv; the
/// last suffix of its name, whatever it is, gives way to the companion's).
QStringList EDE_Companion_Files(const QString& output);

/// @brief One field as the file holds it: quoted, with `"` doubled, when it holds `;`, `"`, CR
/// or LF; bare otherwise.
QString EDE_Field(const QString& text);

/// @brief @p text in @p encoding, or the first character (code point) the encoding cannot
/// hold. UTF-8 holds everything but a lone surrogate; Windows-1252 holds ASCII, U+00A0..U+00FF
/// and its 27 characters in 0x80..0x9F.
std::optional<char32_t> Encode_EDE_Text(const QString& text, EDE_Encoding encoding,
                                        QByteArray& bytes);

/// @brief Builds the four files from the project files. Empty on success, else the message
/// naming every row that a reader would reject (with the file and row it comes from).
[[nodiscard]] QString Build_Full_Layout_EDE(const EDE_Source& source, EDE_Encoding encoding,
                                            const QDateTime& now, EDE_File_Set& files,
                                            const lang::String_Table& texts);

/// @brief Builds the four files and writes them, each atomically; nothing is written when the
/// build refuses. Empty on success, else the message to show.
[[nodiscard]] QString Write_Full_Layout_EDE(const EDE_Source& source, const QString& output,
                                            EDE_Encoding encoding, const lang::String_Table& texts,
                                            const QDateTime& now);

} // namespace bacnet
