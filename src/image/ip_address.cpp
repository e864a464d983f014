/*
 * Reads, rebuilds and normalises dotted IPv4 addresses. Split_IP_Address cuts the trimmed text at
 * its first three dots and has Is_Byte check each of the four parts. Normalised_IP_Address runs
 * that split, rewrites each part as the number parsed from it, and joins the parts with
 * Join_IP_Address.
 */
#include "image/ip_address.h"

#include "base/numbers.h"

#include <QStringList>

namespace image {

namespace {

// Anything that is not a decimal number counts as out of range.
constexpr qint64 Not_A_Number = 1000;

bool Is_Byte(const QString& part) {
    // A text that does not parse gives 1000, so it fails the same 0..255 test as a number out of
    // range.
    const qint64 value = base::Parse_Decimal(part).value_or(Not_A_Number);
    return value >= 0 && value <= 255;
}

} // namespace

bool Split_IP_Address(const QString& text, IP_Parts& parts) {
    IP_Parts found;
    QString rest = text.trimmed();
    // Only three dots are sought; any further dot stays in the fourth part for Is_Byte to judge.
    for (size_t i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return false;
        found[i] = rest.left(dot).trimmed();
        rest = rest.mid(dot + 1).trimmed();
    }
    found[3] = rest;
    for (const QString& part : found)
        if (!Is_Byte(part))
            return false;
    // The caller's parts are written only after all four pass, so a failed split leaves them as
    // they were.
    parts = found;
    return true;
}

QString Join_IP_Address(const IP_Parts& parts) {
    return QStringList(parts.begin(), parts.end()).join(u'.');
}

std::optional<QString> Normalised_IP_Address(const QString& text) {
    IP_Parts parts;
    if (!Split_IP_Address(text, parts))
        return std::nullopt;
    for (QString& part : parts)
        part = QString::number(*base::Parse_Decimal(part));
    return Join_IP_Address(parts);
}

} // namespace image
