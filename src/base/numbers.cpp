/*
 * Turns the integer texts of the project files into numbers with a hand-written parser.
 * Parse_Int64 picks hexadecimal or decimal by the text's prefix. Parse_Decimal checks each digit
 * against a limit that depends on the sign, so a text that would overflow gives nothing instead of
 * a wrapped value. Int32_Value then narrows a decimal result to the 32-bit range.
 */
#include "base/numbers.h"

#include <limits>

namespace base {

int Hex_Digit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

namespace {

// Only digits from the first nonzero one onward count towards the limit of 16, so
// "00000000000000000001F" passes. FFFFFFFFFFFFFFFF keeps its bit pattern and comes back as -1.
std::optional<qint64> Parse_Hex(QStringView digits) {
    if (digits.isEmpty())
        return std::nullopt;
    uint64_t value = 0;
    int significant = 0;
    for (QChar c : digits) {
        const int digit = Hex_Digit(c);
        if (digit < 0)
            return std::nullopt;
        // Once value is nonzero, every later digit counts, zeros included.
        if (value != 0 || digit != 0)
            ++significant;
        if (significant > 16)
            return std::nullopt;
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return static_cast<qint64>(value);
}

} // namespace

// Summed here rather than by QString::toLongLong: a large project reads thousands of numbers
// and the general parser (locale, white space, bases) cost most of that.
std::optional<qint64> Parse_Decimal(QStringView text) {
    if (text.isEmpty())
        return std::nullopt;
    const bool negative = text[0] == u'-';
    const int start = (negative || text[0] == u'+') ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    // The magnitude may reach 2^63 for a negative number, 2^63 - 1 otherwise.
    const uint64_t limit = uint64_t(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    uint64_t value = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const uint64_t digit = c - u'0';
        // The check rejects the digit before value * 10 + digit could pass limit. For a positive
        // text, limit is 9223372036854775807. With value 922337203685477580 and digit 8, (limit -
        // 8) / 10 is 922337203685477579, so the text is refused. Digit 7 passes and gives the
        // maximum.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // Negating in unsigned arithmetic gives the two's-complement pattern, so the magnitude 2^63
    // becomes the signed minimum.
    return negative ? qint64(0 - value) : qint64(value);
}

std::optional<qint64> Parse_Int64(const QString& text) {
    // A bare "0x" or "$" leaves an empty digit string, which Parse_Hex refuses. No sign is
    // accepted after either prefix.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return Parse_Hex(QStringView(text).mid(2));
    if (text.startsWith(u'$'))
        return Parse_Hex(QStringView(text).mid(1));
    return Parse_Decimal(text);
}

std::optional<int32_t> Int32_Value(const QString& text) {
    // Decimal only: a "0x" text gives nothing here, even when Parse_Int64 would read it.
    const std::optional<qint64> value = Parse_Decimal(text);
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

} // namespace base
