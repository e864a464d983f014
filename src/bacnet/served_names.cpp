/*
 * Builds a served name from the low byte of each of the first limit UTF-16 code units, stopping at
 * the first zero byte.
 */
#include "bacnet/served_names.h"

#include <algorithm>

namespace bacnet {

QString Served_Text(const QString& text, int limit) {
    QString served;
    const qsizetype count = std::min<qsizetype>(limit, text.size());
    served.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const auto byte = static_cast<char16_t>(text[i].unicode() & 0xFF);
        if (byte == 0)
            break;
        served += QChar(byte);
    }
    return served;
}

} // namespace bacnet
