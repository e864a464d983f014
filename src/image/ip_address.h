#pragma once

#include <QString>

#include <array>
#include <optional>

namespace image {

/// The four parts of a dotted IPv4 address, first byte first, as texts.
using IP_Parts = std::array<QString, 4>;

/// @brief Splits a dotted address into its four parts, each trimmed.
/// Fails unless there are exactly four parts and each is a decimal number 0..255;
/// @p parts is changed only on success.
bool Split_IP_Address(const QString& text, IP_Parts& parts);

/// The four parts joined by "." as they stand (nothing trimmed or checked).
QString Join_IP_Address(const IP_Parts& parts);

/// @brief The address that Split_IP_Address reads in @p text, written plainly: four decimal
/// numbers without signs, leading zeros or blanks of any kind ("127.0.0.1" for
/// " 127 . 0 . 0 . 1\f"). Nothing when the split fails. The echo check pings this address and
/// the update script names it, so what is checked is what is written.
std::optional<QString> Normalised_IP_Address(const QString& text);

} // namespace image
