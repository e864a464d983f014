/*
 * Turns the raw bytes of an XML project file into UTF-8 and then checks that text for characters
 * the XML parser would let through. Decode_Xml_Bytes first calls Detect, which picks an encoding
 * from a byte-order mark, from the byte pattern of a leading "<", or from the declared encoding.
 * It then hands the bytes to one decoder: UTF-8 is only validated, while wide and single-byte
 * input is re-encoded through Append_Utf8. Each failure is a string-table text prefixed by the
 * line and column that Utf8_Position derives from the UTF-8 produced so far. Check_Xml_Characters
 * works on that UTF-8 output and passes over plain text quickly with a lookup table and eight-byte
 * word tests.
 */
#include "project/xml_encoding.h"

#include "base/windows_1252.h"
#include "lang/string_table.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace project {

namespace {

// Indices into lang::String_Table for the messages built below.
constexpr int Str_Line_Column = 1115;
constexpr int Str_Declares_Wide = 1116;
constexpr int Str_Unsupported_Encoding = 1117;
constexpr int Str_Invalid_Byte = 1118;
constexpr int Str_Invalid_Bytes = 1119;
constexpr int Str_Ends_Inside = 1120;
constexpr int Str_Control_Character = 1121;
constexpr int Str_Non_Character = 1122;
constexpr int Str_Bad_Ampersand = 1123;
constexpr int Str_Unknown_Encoding = 1124;

enum class Encoding { Utf8, Utf16_LE, Utf16_BE, Utf32_LE, Utf32_BE, Latin1, Windows1252, Ascii };

// skip is how many leading bytes the decoder passes over; a non-empty error means Decode_Xml_Bytes
// runs no decoder at all.
struct Detected {
    Encoding encoding = Encoding::Utf8;
    qsizetype skip = 0; // byte-order mark
    QString error;
};

// Returns false whenever bytes is shorter than prefix, so the loop never reads past the end.
bool Starts_With(const QByteArray& bytes, std::initializer_list<uint8_t> prefix) {
    if (bytes.size() < static_cast<qsizetype>(prefix.size()))
        return false;
    qsizetype i = 0;
    for (const uint8_t byte : prefix)
        if (static_cast<uint8_t>(bytes[i++]) != byte)
            return false;
    return true;
}

// The value of `encoding` in a leading XML declaration; empty when there is none.
QByteArray Declared_Encoding(const QByteArray& bytes) {
    // Only a declaration at the very first byte counts; when no "?>" follows, the declaration is
    // taken as empty and nothing is found.
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    const QByteArray declaration = bytes.left(end < 0 ? 0 : end);
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    // Steps past the 8 letters of "encoding"; blanks and "=" are skipped together, so both
    // encoding = "x" and encoding="x" reach the quote.
    at += 8;
    while (at < declaration.size() &&
           (declaration[at] == ' ' || declaration[at] == '\t' || declaration[at] == '\r' ||
            declaration[at] == '\n' || declaration[at] == '='))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return {};
    // The value ends at the same quote character that opened it; an unclosed quote yields an empty
    // result, which Detect treats as no declaration.
    const qsizetype close = declaration.indexOf(declaration[at], at + 1);
    return close < 0 ? QByteArray() : declaration.mid(at + 1, close - at - 1);
}

std::optional<Encoding> Encoding_Named(const QByteArray& declared) {
    // Names are compared after trimming and lowering case, so " UTF-8 " selects Utf8; any name not
    // listed gives nullopt.
    const QByteArray name = declared.trimmed().toLower();
    if (name == "utf-8" || name == "utf8")
        return Encoding::Utf8;
    if (name == "iso-8859-1" || name == "iso_8859-1" || name == "latin1" || name == "latin-1" ||
        name == "l1" || name == "cp819" || name == "iso-ir-100")
        return Encoding::Latin1;
    if (name == "windows-1252" || name == "cp1252" || name == "x-cp1252")
        return Encoding::Windows1252;
    if (name == "us-ascii" || name == "ascii")
        return Encoding::Ascii;
    return std::nullopt;
}

Detected Detect(const QByteArray& bytes, const lang::String_Table& texts) {
    // The UTF-32 LE mark FF FE 00 00 begins with the UTF-16 LE mark FF FE, so the four-byte marks
    // must be tested first or a UTF-32 file would be read as UTF-16.
    if (Starts_With(bytes, {0xEF, 0xBB, 0xBF}))
        return {Encoding::Utf8, 3, {}};
    if (Starts_With(bytes, {0xFF, 0xFE, 0x00, 0x00}))
        return {Encoding::Utf32_LE, 4, {}};
    if (Starts_With(bytes, {0x00, 0x00, 0xFE, 0xFF}))
        return {Encoding::Utf32_BE, 4, {}};
    if (Starts_With(bytes, {0xFF, 0xFE}))
        return {Encoding::Utf16_LE, 2, {}};
    if (Starts_With(bytes, {0xFE, 0xFF}))
        return {Encoding::Utf16_BE, 2, {}};
    // Without a mark a wide file still shows itself by its first "<".
    if (Starts_With(bytes, {0x3C, 0x00, 0x00, 0x00}))
        return {Encoding::Utf32_LE, 0, {}};
    if (Starts_With(bytes, {0x00, 0x00, 0x00, 0x3C}))
        return {Encoding::Utf32_BE, 0, {}};
    if (Starts_With(bytes, {0x3C, 0x00}))
        return {Encoding::Utf16_LE, 0, {}};
    if (Starts_With(bytes, {0x00, 0x3C}))
        return {Encoding::Utf16_BE, 0, {}};
    // Only files that look single-byte or UTF-8 get here, so the declaration can be read as plain
    // bytes.
    const QByteArray declared = Declared_Encoding(bytes);
    if (declared.isEmpty())
        return {Encoding::Utf8, 0, {}};
    if (const std::optional<Encoding> encoding = Encoding_Named(declared))
        return {*encoding, 0, {}};
    // A declared UTF-16 or UTF-32 in bytes that are not wide gets its own message rather than the
    // unsupported-encoding one.
    if (declared.toLower().startsWith("utf-16") || declared.toLower().startsWith("utf-32"))
        return {Encoding::Utf8, 0,
                texts.Text(Str_Declares_Wide).arg(QString::fromLatin1(declared))};
    return {Encoding::Utf8, 0,
            texts.Text(Str_Unsupported_Encoding).arg(QString::fromLatin1(declared))};
}

void Append_Utf8(QByteArray& out, char32_t code) {
    // Writes 1 to 4 bytes by range; e.g. U+00E9 is below 0x800, giving 0xC0|(0xE9>>6) = C3 and
    // 0x80|0x29 = A9.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

QString Hex_Bytes(const QByteArray& bytes, qsizetype at, qsizetype count) {
    // mid clips at the end, so only the bytes that remain are shown; e.g. C3 28 at 0 with count 2
    // gives "C3 28".
    return QString::fromLatin1(bytes.mid(at, count).toHex(' ').toUpper());
}

Xml_Text Invalid(const QByteArray& decoded, const QString& what, const lang::String_Table& texts) {
    // Callers pass only the text converted before the fault, so the position of its end is that of
    // the first byte not decoded; utf8 stays empty.
    return {{}, QStringLiteral("%1: %2").arg(Utf8_Position(decoded, decoded.size(), texts), what)};
}

// Length of the valid UTF-8 sequence at @p at, or 0 when it is not one.
qsizetype Utf8_Sequence(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    // Leads 0xC0 and 0xC1 could only start overlong forms of ASCII, and 0xF5 and above exceed
    // U+10FFFF, so they fall to the final else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid rather than read past the end.
    if (at + length > bytes.size())
        return 0;
    // Only the second byte has a narrowed range; e.g. E0 9F 80 fails because 0x9F is below 0xA0,
    // while E0 A0 80 (U+0800) passes.
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

// The first byte at or after @p at that is not ASCII, or @p size: eight bytes at a time.
qsizetype Past_Ascii(const uint8_t* data, qsizetype at, qsizetype size) {
    constexpr uint64_t High_Bits = 0x8080808080808080u;
    // memcpy reads eight bytes with no need for data + at to be aligned; a word with any high bit
    // set stops the loop, and the byte loop below finds the exact byte and also covers the last
    // bytes when fewer than 8 remain.
    for (uint64_t block = 0; at + 8 <= size; at += 8) {
        std::memcpy(&block, data + at, sizeof block);
        if (block & High_Bits)
            break;
    }
    while (at < size && data[at] < 0x80)
        ++at;
    return at;
}

Xml_Text Decode_Utf8(const QByteArray& bytes, qsizetype start, const lang::String_Table& texts) {
    // UTF-8 input is copied from past the mark and returned unchanged once every sequence is
    // valid; the loop only validates.
    const QByteArray text = bytes.mid(start);
    const auto* data = reinterpret_cast<const uint8_t*>(text.constData());
    for (qsizetype at = 0; at < text.size();) {
        if (data[at] < 0x80) { // most of a file: no need to look closer
            at = Past_Ascii(data, at, text.size());
            continue;
        }
        const qsizetype length = Utf8_Sequence(text, at);
        // The reported position is that of the faulty byte itself, since text.left(at) ends just
        // before it.
        if (length == 0)
            return Invalid(
                text.left(at),
                texts.Text(Str_Invalid_Byte).arg(Hex_Bytes(text, at, 1), QStringLiteral("UTF-8")),
                texts);
        at += length;
    }
    return {text, {}};
}

Xml_Text Decode_Wide(const QByteArray& bytes, qsizetype start, int unit_size, bool big_endian,
                     const lang::String_Table& texts) {
    // Assembles one code unit in the chosen byte order; e.g. UTF-16 BE bytes 00 41 become 0x0041.
    const auto unit = [&](qsizetype at) {
        char32_t value = 0;
        for (int i = 0; i < unit_size; ++i) {
            const int shift = 8 * (big_endian ? unit_size - 1 - i : i);
            value |= static_cast<char32_t>(static_cast<uint8_t>(bytes[at + i])) << shift;
        }
        return value;
    };
    const QString name = unit_size == 2 ? QStringLiteral("UTF-16") : QStringLiteral("UTF-32");
    QByteArray out;
    out.reserve((bytes.size() - start) / unit_size);
    for (qsizetype at = start; at < bytes.size();) {
        // A trailing partial unit, such as the last byte of an odd-sized UTF-16 file, is refused.
        if (at + unit_size > bytes.size())
            return Invalid(out, texts.Text(Str_Ends_Inside).arg(name), texts);
        char32_t code = unit(at);
        qsizetype used = unit_size;
        // Combines a high half with a following low half; e.g. D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        if (unit_size == 2 && code >= 0xD800 && code <= 0xDBFF && at + 4 <= bytes.size() &&
            unit(at + 2) >= 0xDC00 && unit(at + 2) <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            used = 4;
        }
        // A lone surrogate half, high without its low partner or low on its own, and a UTF-32
        // value past U+10FFFF are refused; only the first unit's bytes are shown.
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return Invalid(out,
                           texts.Text(Str_Invalid_Bytes).arg(Hex_Bytes(bytes, at, unit_size), name),
                           texts);
        Append_Utf8(out, code);
        at += used;
    }
    return {out, {}};
}

using base::Windows_1252_High;

Xml_Text Decode_Single_Byte(const QByteArray& bytes, Encoding encoding,
                            const lang::String_Table& texts) {
    const QString name =
        encoding == Encoding::Ascii ? QStringLiteral("US-ASCII") : QStringLiteral("windows-1252");
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<uint8_t>(bytes[at]);
        char32_t code = byte;
        if (encoding == Encoding::Ascii && byte >= 0x80)
            code = 0;
        else if (encoding == Encoding::Windows1252 && byte >= 0x80 && byte <= 0x9F)
            code = Windows_1252_High[byte - 0x80];
        // A NUL byte passes here; Check_Xml_Characters later refuses it as a control character.
        if (byte != 0 && code == 0)
            return Invalid(out, texts.Text(Str_Invalid_Byte).arg(Hex_Bytes(bytes, at, 1), name),
                           texts);
        Append_Utf8(out, code);
    }
    return {out, {}};
}

bool Is_Name_Char(char c) {
    // Only ASCII letters and digits reach toUInt in Reference_Length, which then rejects those
    // outside the base.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool Is_Xml_Char(uint32_t code) {
    // Surrogates, U+FFFE, U+FFFF and most control codes are left out; e.g. "&#0;" and "&#xD800;"
    // are refused.
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Length of the reference at @p at ("&amp;", "&#65;", "&#x41;"), or 0 when it is not a sound one.
qsizetype Reference_Length(const QByteArray& text, qsizetype at) {
    const qsizetype semicolon = text.indexOf(';', at + 1);
    // The semicolon must lie within 12 bytes of the "&"; e.g. "&#x10FFFF;" has its semicolon 9
    // bytes on.
    if (semicolon < 0 || semicolon - at > 12)
        return 0;
    const QByteArray body = text.mid(at + 1, semicolon - at - 1);
    if (body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos")
        return semicolon - at + 1;
    if (!body.startsWith('#'))
        return 0;
    const bool hex = body.startsWith("#x");
    const QByteArray digits = body.mid(hex ? 2 : 1);
    for (const char c : digits)
        if (!Is_Name_Char(c))
            return 0;
    bool ok = false;
    // toUInt leaves ok false on overflow or on a digit outside the base.
    const uint32_t code = digits.toUInt(&ok, hex ? 16 : 10);
    // An empty number such as "&#;" is refused; the length counts from "&" through ";", e.g. 5 for
    // "&#65;".
    return ok && !digits.isEmpty() && Is_Xml_Char(code) ? semicolon - at + 1 : 0;
}

// Where the region that starts at @p at ends (just after it), when it is one in which "&"
// carries no meaning; else nothing.
std::optional<qsizetype> Skipped_Region_End(const QByteArray& text, qsizetype at) {
    const auto after = [&](const char* open, const char* close) -> std::optional<qsizetype> {
        if (!QByteArrayView(text).sliced(at).startsWith(open))
            return std::nullopt;
        const qsizetype end = text.indexOf(close, at + qstrlen(open));
        // An unclosed region runs to the end of the text, so nothing after it is checked for
        // references.
        return end < 0 ? text.size() : end + qstrlen(close);
    };
    if (const auto end = after("<!--", "-->"))
        return end;
    if (const auto end = after("<![CDATA[", "]]>"))
        return end;
    if (const auto end = after("<?", "?>"))
        return end;
    // An internal subset in brackets may hold ">", so when a "[" comes before the first ">", the
    // end is the first ">" after the next "]"; otherwise it is the first ">".
    if (QByteArrayView(text).sliced(at).startsWith("<!DOCTYPE")) {
        const qsizetype bracket = text.indexOf('[', at);
        const qsizetype close = text.indexOf('>', at);
        const qsizetype subset_end =
            bracket >= 0 && bracket < close ? text.indexOf(']', bracket) : at;
        const qsizetype end = text.indexOf('>', subset_end < 0 ? at : subset_end);
        return end < 0 ? text.size() : end + 1;
    }
    return std::nullopt;
}

QString At(const QByteArray& text, qsizetype offset, const QString& what,
           const lang::String_Table& texts) {
    return QStringLiteral("%1: %2").arg(Utf8_Position(text, offset, texts), what);
}

// XML allows no control character but tab, line feed and carriage return, nor U+FFFE, U+FFFF.
QString Forbidden_Character(const QByteArray& utf8, qsizetype at, const lang::String_Table& texts) {
    // Looks only at the byte at at; U+FFFE and U+FFFF are EF BF BE and EF BF BF, recognised by
    // their lead 0xEF, which is why 0xEF is in the lookup table.
    const auto byte = static_cast<uint8_t>(utf8[at]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
        return At(utf8, at, texts.Text(Str_Control_Character).arg(Hex_Bytes(utf8, at, 1)), texts);
    if (byte == 0xEF && at + 2 < utf8.size() && static_cast<uint8_t>(utf8[at + 1]) == 0xBF &&
        static_cast<uint8_t>(utf8[at + 2]) >= 0xBE)
        return At(utf8, at, texts.Text(Str_Non_Character), texts);
    return {};
}

} // namespace

QString Utf8_Position(const QByteArray& utf8, qsizetype offset, const lang::String_Table& texts) {
    int line = 1;
    int column = 1;
    const qsizetype end = std::min<qsizetype>(offset, utf8.size());
    for (qsizetype i = 0; i < end; ++i) {
        const auto byte = static_cast<uint8_t>(utf8[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    return texts.Text(Str_Line_Column).arg(QString::number(line), QString::number(column));
}

Xml_Text Decode_Xml_Bytes(const QByteArray& bytes, const lang::String_Table& texts) {
    const Detected detected = Detect(bytes, texts);
    // A detection error stops before any bytes are decoded.
    if (!detected.error.isEmpty())
        return {{}, detected.error};
    switch (detected.encoding) {
    case Encoding::Utf8:
        return Decode_Utf8(bytes, detected.skip, texts);
    case Encoding::Utf16_LE:
        return Decode_Wide(bytes, detected.skip, 2, false, texts);
    case Encoding::Utf16_BE:
        return Decode_Wide(bytes, detected.skip, 2, true, texts);
    case Encoding::Utf32_LE:
        return Decode_Wide(bytes, detected.skip, 4, false, texts);
    case Encoding::Utf32_BE:
        return Decode_Wide(bytes, detected.skip, 4, true, texts);
    case Encoding::Latin1:
    case Encoding::Windows1252:
    case Encoding::Ascii:
        return Decode_Single_Byte(bytes, detected.encoding, texts);
    }
    // Reached only for a value outside the enumeration, since every listed case returns.
    return {{}, texts.Text(Str_Unknown_Encoding)};
}

namespace {

// Only these bytes can start something the check refuses or passes over: looked up, since
// every byte of a file is asked.
constexpr std::array<bool, 256> Worth_A_Look_Table = [] {
    std::array<bool, 256> table{};
    // Tab, line feed and carriage return are marked too; Forbidden_Character then lets them pass.
    for (int byte = 0; byte < 0x20; ++byte)
        table[byte] = true;
    table['<'] = table['&'] = table[0xEF] = true;
    return table;
}();

bool Worth_A_Look(uint8_t byte) {
    return Worth_A_Look_Table[byte];
}

// Whether any of the eight bytes of @p word is worth a look: the bytes of the table above,
// asked of a word at a time (a byte below 0x20, or one equal to '<', '&' or 0xEF).
bool Word_Worth_A_Look(uint64_t word) {
    // has_less(x, n) flags a byte below n; xor with a repeated byte turns matching bytes into
    // zero, found by has_less(x, 1). A true result only ends the word loop, and the byte loop then
    // decides byte by byte, so this test must only never miss a marked byte.
    constexpr uint64_t Ones = ~uint64_t(0) / 255;
    constexpr uint64_t Highs = Ones * 0x80;
    const auto has_less = [](uint64_t x, uint64_t n) { return (x - Ones * n) & ~x & Highs; };
    const auto has_zero = [has_less](uint64_t x) { return has_less(x, 1); };
    return has_less(word, 0x20) || has_zero(word ^ (Ones * '<')) || has_zero(word ^ (Ones * '&')) ||
           has_zero(word ^ (Ones * 0xEF));
}

// The first byte from @p at that is worth a look, or @p size.
qsizetype Next_Worth_A_Look(const uint8_t* data, qsizetype at, qsizetype size) {
    // Same scheme as Past_Ascii: whole words are skipped until one may hold a marked byte, then
    // single bytes are tested.
    for (uint64_t word = 0; at + 8 <= size; at += 8) {
        std::memcpy(&word, data + at, 8);
        if (Word_Worth_A_Look(word))
            break;
    }
    while (at < size && !Worth_A_Look(data[at]))
        ++at;
    return at;
}

} // namespace

QString Check_Xml_Characters(const QByteArray& utf8, const lang::String_Table& texts) {
    const auto* data = reinterpret_cast<const uint8_t*>(utf8.constData());
    const qsizetype size = utf8.size();
    for (qsizetype at = 0; at < size;) {
        if (!Worth_A_Look(data[at])) {
            at = Next_Worth_A_Look(data, at, size);
            continue;
        }
        QString bad = Forbidden_Character(utf8, at, texts);
        if (!bad.isEmpty())
            return bad;
        const char c = utf8[at];
        // Only "<!" and "<?" can open a passed-over region; an ordinary tag is stepped over one
        // byte at a time.
        const bool markup_declaration =
            c == '<' && at + 1 < utf8.size() && (data[at + 1] == '!' || data[at + 1] == '?');
        if (markup_declaration) {
            // Inside a region references are not checked, but controls, U+FFFE and U+FFFF still
            // are, byte by byte; a "<!" that opens no known region falls through to the
            // single-byte step.
            if (const std::optional<qsizetype> end = Skipped_Region_End(utf8, at)) {
                for (qsizetype i = at; i < *end && bad.isEmpty(); ++i)
                    if (Worth_A_Look(data[i]))
                        bad = Forbidden_Character(utf8, i, texts);
                if (!bad.isEmpty())
                    return bad;
                at = *end;
                continue;
            }
        } else if (c == '&') {
            const qsizetype length = Reference_Length(utf8, at);
            if (length == 0)
                return At(utf8, at, texts.Text(Str_Bad_Ampersand), texts);
            // A sound reference is skipped whole; e.g. "&amp;" moves at on by 5.
            at += length;
            continue;
        }
        ++at;
    }
    return {};
}

} // namespace project
