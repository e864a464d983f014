/*
 * Encodes and decodes BACnet tagged values. Writer appends tag headers, with extended tag numbers
 * and lengths where needed, and then big-endian content in the fewest octets the value needs.
 * Reader parses one tag header from a bounded span in Header, checks in Content that the content
 * fits, and builds the typed readers and Skip on those two. Every Reader method moves its position
 * only on success, so a caller can try another form at the same spot after a failure.
 */
#include "bacnet_ip/bacnet_codec.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstring>

namespace bacnet_ip {

namespace {

// The fewest octets that hold v. For example, 300 (0x012C) takes 2 and 0x1000000 takes 4.
int Unsigned_Size(uint32_t v) {
    return v < 0x100 ? 1 : v < 0x10000 ? 2 : v < 0x1000000 ? 3 : 4;
}

// The fewest two's-complement octets that hold v. For example, 128 needs 2, because a single 0x80
// octet reads back as -128.
int Signed_Size(int32_t v) {
    if (v >= -128 && v <= 127)
        return 1;
    if (v >= -32768 && v <= 32767)
        return 2;
    if (v >= -8388608 && v <= 8388607)
        return 3;
    return 4;
}

// Writes the low @p size octets of v, most significant first, and drops any higher octets. A
// negative value that has been sign-extended to 64 bits therefore comes out as two's complement:
// -2 with size 1 gives 0xFE.
void Put_Big_Endian(QByteArray& out, uint64_t v, int size) {
    for (int i = size - 1; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

// Lengths outside 1..4 are rejected, so empty content fails. The bytes are not bounds-checked
// here; every caller in this file passes content that Content has already checked.
bool Decode_Unsigned(const uint8_t* p, uint32_t length, uint32_t& v) {
    if (length < 1 || length > 4)
        return false;
    v = 0;
    for (uint32_t i = 0; i < length; ++i)
        v = (v << 8) | p[i];
    return true;
}

// ---- Writer

void Writer::Tag(uint8_t number, bool context, uint32_t length) {
    // The first octet holds the tag number in its high nibble, the class bit 0x08, and the length
    // in its low three bits. Tag numbers 15 and up put 0xF0 there and the number in the next
    // octet. Lengths 5 and up put 5 there and follow it with the length: one octet below 254,
    // otherwise 254 and two octets, or 255 and four. Length 300 becomes 0x05 0xFE 0x01 0x2C.
    const uint8_t cls = context ? 0x08 : 0x00;
    const uint8_t tag_bits = number < 15 ? uint8_t(number << 4) : 0xF0;
    const uint8_t lvt = length < 5 ? uint8_t(length) : 5;
    Raw(tag_bits | cls | lvt);
    if (number >= 15)
        Raw(number);
    if (length < 5)
        return;
    if (length < 254) {
        Raw(uint8_t(length));
    } else if (length < 65536) {
        Raw(254);
        Put_Big_Endian(bytes, length, 2);
    } else {
        Raw(255);
        Put_Big_Endian(bytes, length, 4);
    }
}

// An opening tag is a context tag with low bits 6 (0x0E). An extended number is written as 0xFE
// and then the number.
void Writer::Opening(uint8_t number) {
    if (number < 15) {
        Raw(uint8_t(number << 4) | 0x0E);
    } else {
        Raw(0xFE);
        Raw(number);
    }
}

// A closing tag uses low bits 7 (0x0F), or 0xFF and then the number.
void Writer::Closing(uint8_t number) {
    if (number < 15) {
        Raw(uint8_t(number << 4) | 0x0F);
    } else {
        Raw(0xFF);
        Raw(number);
    }
}

void Writer::App_Unsigned(uint32_t v) {
    const int size = Unsigned_Size(v);
    Tag(uint8_t(App_Tag::Unsigned), false, uint32_t(size));
    Put_Big_Endian(bytes, v, size);
}

void Writer::App_Enumerated(uint32_t v) {
    const int size = Unsigned_Size(v);
    Tag(uint8_t(App_Tag::Enumerated), false, uint32_t(size));
    Put_Big_Endian(bytes, v, size);
}

void Writer::App_Object_Id(Object_Id id) {
    Tag(uint8_t(App_Tag::Object_Id), false, 4);
    Put_Big_Endian(bytes, id.Packed(), 4);
}

void Writer::App_Text(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The length counts the charset octet in front of the UTF-8 bytes, so "AB" has length 3.
    Tag(uint8_t(App_Tag::Character_String), false, uint32_t(utf8.size() + 1));
    Raw(Charset_UTF8);
    bytes.append(utf8);
}

void Writer::Context_Unsigned(uint8_t number, uint32_t v) {
    const int size = Unsigned_Size(v);
    Tag(number, true, uint32_t(size));
    Put_Big_Endian(bytes, v, size);
}

void Writer::Context_Signed(uint8_t number, int32_t v) {
    const int size = Signed_Size(v);
    Tag(number, true, uint32_t(size));
    // Sign-extending first makes the kept low octets two's complement: -200 takes size 2 and is
    // written as 0xFF 0x38.
    Put_Big_Endian(bytes, uint64_t(int64_t(v)), size);
}

void Writer::Context_Enumerated(uint8_t number, uint32_t v) {
    // Context enumerated values share the unsigned encoding.
    Context_Unsigned(number, v);
}

void Writer::Context_Boolean(uint8_t number, bool v) {
    Tag(number, true, 1);
    Raw(v ? 1 : 0);
}

void Writer::Context_Object_Id(uint8_t number, Object_Id id) {
    Tag(number, true, 4);
    Put_Big_Endian(bytes, id.Packed(), 4);
}

void Writer::App(const Value& value) {
    struct Visit {
        Writer& w;
        void operator()(Null) { w.Tag(uint8_t(App_Tag::Null), false, 0); }
        // An application Boolean carries its value in the length field and has no content octets;
        // Reader::Content reads it the same way.
        void operator()(bool v) { w.Tag(uint8_t(App_Tag::Boolean), false, v ? 1 : 0); }
        void operator()(uint32_t v) { w.App_Unsigned(v); }
        void operator()(int32_t v) {
            const int size = Signed_Size(v);
            w.Tag(uint8_t(App_Tag::Signed), false, uint32_t(size));
            Put_Big_Endian(w.bytes, uint64_t(int64_t(v)), size);
        }
        void operator()(float v) {
            w.Tag(uint8_t(App_Tag::Real), false, 4);
            // The IEEE 754 bit pattern, written big-endian.
            Put_Big_Endian(w.bytes, std::bit_cast<uint32_t>(v), 4);
        }
        void operator()(double v) {
            w.Tag(uint8_t(App_Tag::Double), false, 8);
            Put_Big_Endian(w.bytes, std::bit_cast<uint64_t>(v), 8);
        }
        void operator()(const QByteArray& v) {
            w.Tag(uint8_t(App_Tag::Octet_String), false, uint32_t(v.size()));
            w.bytes.append(v);
        }
        void operator()(const QString& v) { w.App_Text(v); }
        void operator()(const Bit_String& v) {
            // The value holds 64 bits: a longer size is cut to them.
            const int size = std::min<int>(v.size, Bit_String::Max_Size);
            // For example, 10 bits take 2 octets with 6 unused bits, so the length is 3. An empty
            // bit string has length 1: only the unused-bits octet, holding 0.
            const int octets = (size + 7) / 8;
            w.Tag(uint8_t(App_Tag::Bit_String), false, uint32_t(octets + 1));
            w.Raw(uint8_t(octets * 8 - size));
            for (int o = 0; o < octets; ++o) {
                uint8_t byte = 0;
                for (int b = 0; b < 8; ++b)
                    if (o * 8 + b < size && v.Bit(o * 8 + b))
                        byte |= uint8_t(0x80 >> b);
                w.Raw(byte);
            }
        }
        void operator()(Enumerated v) { w.App_Enumerated(v.value); }
        void operator()(const Date& v) {
            w.Tag(uint8_t(App_Tag::Date), false, 4);
            // The four octets are copied as stored, including any 0xFF "unspecified" fields.
            w.bytes.append(reinterpret_cast<const char*>(v.b.data()), 4);
        }
        void operator()(const Time& v) {
            w.Tag(uint8_t(App_Tag::Time), false, 4);
            w.bytes.append(reinterpret_cast<const char*>(v.b.data()), 4);
        }
        void operator()(Object_Id v) { w.App_Object_Id(v); }
        // Date_Time has no tag of its own and goes out as a Date value followed by a Time value.
        void operator()(const Date_Time& v) {
            (*this)(v.date);
            (*this)(v.time);
        }
    };
    std::visit(Visit{*this}, value);
}

// ---- Reader

bool Reader::Header(struct Tag& tag, const uint8_t*& after) const {
    // Works on a local pointer and reports the end of the header through @p after. It is const, so
    // the reader's position never changes here.
    const uint8_t* p = p_;
    if (p >= end_)
        return false;
    const uint8_t first = *p++;
    tag = {};
    tag.number = first >> 4;
    tag.context = (first & 0x08) != 0;
    // Tag number 15 in the nibble means the real number is in the next octet.
    if (tag.number == 15) {
        if (p >= end_)
            return false;
        tag.number = *p++;
    }
    const uint8_t lvt = first & 0x07;
    // Low bits 6 and 7 are opening and closing only for context tags, and 5 means an extended
    // length. For an application Boolean the low bits are the value itself.
    if (tag.context && lvt == 6) {
        tag.opening = true;
    } else if (tag.context && lvt == 7) {
        tag.closing = true;
    } else if (lvt == 5) {
        if (p >= end_)
            return false;
        const uint8_t ext = *p++;
        // 254 is followed by a two-octet length and 255 by a four-octet length; any other octet is
        // the length itself. For example, 0xFE 0x01 0x2C gives 300.
        if (ext == 254 || ext == 255) {
            const int size = ext == 254 ? 2 : 4;
            if (end_ - p < size)
                return false;
            uint32_t length = 0;
            for (int i = 0; i < size; ++i)
                length = (length << 8) | *p++;
            tag.length = length;
        } else {
            tag.length = ext;
        }
    } else if (!tag.context && (lvt == 6 || lvt == 7)) {
        return false; // application tags have no opening or closing form
    } else {
        tag.length = lvt;
    }
    after = p;
    return true;
}

// Content yields the span of a primitive tag's content. Opening and closing tags have none and are
// rejected. An application Boolean counts as zero content octets.
bool Reader::Content(struct Tag& tag, const uint8_t*& at, const uint8_t*& after) const {
    const uint8_t* p = nullptr;
    if (!Header(tag, p))
        return false;
    if (tag.opening || tag.closing)
        return false;
    const bool app_boolean = !tag.context && tag.number == uint8_t(App_Tag::Boolean);
    const size_t length = app_boolean ? 0 : tag.length;
    // A four-octet extended length can claim up to 4 GiB. This check keeps every typed reader
    // inside the span.
    if (size_t(end_ - p) < length)
        return false;
    at = p;
    after = p + length;
    return true;
}

std::optional<Tag> Reader::Peek() const {
    struct Tag tag;
    const uint8_t* after = nullptr;
    if (!Header(tag, after))
        return std::nullopt;
    return tag;
}

bool Reader::Next_Is_Context(uint8_t number) const {
    const auto tag = Peek();
    // True only for a primitive context tag, not an opening or closing tag, with this number.
    return tag && tag->context && !tag->opening && !tag->closing && tag->number == number;
}

bool Reader::Next_Is_Opening(uint8_t number) const {
    const auto tag = Peek();
    return tag && tag->opening && tag->number == number;
}

bool Reader::Next_Is_Closing(uint8_t number) const {
    const auto tag = Peek();
    return tag && tag->closing && tag->number == number;
}

bool Reader::Opening(uint8_t number) {
    struct Tag tag;
    const uint8_t* after = nullptr;
    if (!Header(tag, after) || !tag.opening || tag.number != number)
        return false;
    p_ = after;
    return true;
}

bool Reader::Closing(uint8_t number) {
    struct Tag tag;
    const uint8_t* after = nullptr;
    if (!Header(tag, after) || !tag.closing || tag.number != number)
        return false;
    p_ = after;
    return true;
}

// Decode_Unsigned also rejects content that is not 1 to 4 octets long.
bool Reader::Context_Unsigned(uint8_t number, uint32_t& v) {
    struct Tag tag;
    const uint8_t *at = nullptr, *after = nullptr;
    if (!Content(tag, at, after) || !tag.context || tag.number != number ||
        !Decode_Unsigned(at, tag.length, v))
        return false;
    p_ = after;
    return true;
}

bool Reader::Context_Boolean(uint8_t number, bool& v) {
    struct Tag tag;
    const uint8_t *at = nullptr, *after = nullptr;
    // Exactly one content octet is allowed, and only 0 or 1.
    if (!Content(tag, at, after) || !tag.context || tag.number != number || tag.length != 1 ||
        at[0] > 1)
        return false;
    v = at[0] == 1;
    p_ = after;
    return true;
}

bool Reader::Context_Object_Id(uint8_t number, Object_Id& id) {
    struct Tag tag;
    const uint8_t *at = nullptr, *after = nullptr;
    uint32_t packed = 0;
    // Exactly four octets, split by From_Packed into a 10-bit type and a 22-bit instance.
    if (!Content(tag, at, after) || !tag.context || tag.number != number || tag.length != 4 ||
        !Decode_Unsigned(at, 4, packed))
        return false;
    id = Object_Id::From_Packed(packed);
    p_ = after;
    return true;
}

namespace {

// The first content octet is the charset and the rest is the text. A zero length is malformed. Any
// charset other than the two read here gives Decode::Charset, which lets callers tell an
// unsupported charset apart from broken bytes.
Decode Text_Of(const uint8_t* at, uint32_t length, QString& text) {
    if (length < 1)
        return Decode::Malformed;
    const char* chars = reinterpret_cast<const char*>(at + 1);
    const qsizetype size = qsizetype(length - 1);
    switch (at[0]) {
    case Charset_UTF8:
        text = QString::fromUtf8(chars, size);
        return Decode::Ok;
    case Charset_ISO_8859_1:
        text = QString::fromLatin1(chars, size);
        return Decode::Ok;
    default:
        return Decode::Charset;
    }
}

} // namespace

Decode Reader::Context_Text(uint8_t number, QString& text) {
    struct Tag tag;
    const uint8_t *at = nullptr, *after = nullptr;
    if (!Content(tag, at, after) || !tag.context || tag.number != number)
        return Decode::Malformed;
    const Decode result = Text_Of(at, tag.length, text);
    // The string is consumed only on Ok. After Decode::Charset the reader still points at it, so
    // the caller may Skip it.
    if (result == Decode::Ok)
        p_ = after;
    return result;
}

Decode Reader::App(Value& value) {
    struct Tag tag;
    const uint8_t *at = nullptr, *after = nullptr;
    // Context tags are rejected; this reads application values only.
    if (!Content(tag, at, after) || tag.context)
        return Decode::Malformed;
    const uint32_t n = tag.length;
    uint32_t u = 0;
    switch (App_Tag(tag.number)) {
    case App_Tag::Null:
        if (n != 0)
            return Decode::Malformed;
        value = Null{};
        break;
    case App_Tag::Boolean:
        if (n > 1)
            return Decode::Malformed;
        // The length field holds the value: 0 is false, 1 is true, and anything larger is
        // malformed.
        value = n == 1;
        break;
    case App_Tag::Unsigned:
        if (!Decode_Unsigned(at, n, u))
            return Decode::Malformed;
        value = u;
        break;
    case App_Tag::Signed: {
        if (!Decode_Unsigned(at, n, u))
            return Decode::Malformed;
        // Shifts the top content bit up to bit 31, then back down with an arithmetic shift. For
        // 0xFF 0x38: u is 0xFF38, the shift is 16, 0xFF380000 is negative, and shifting back gives
        // -200.
        const int shift = 32 - 8 * int(n);
        value = int32_t(u << shift) >> shift; // sign-extend from the top content bit
        break;
    }
    case App_Tag::Real:
        if (n != 4 || !Decode_Unsigned(at, 4, u))
            return Decode::Malformed;
        value = std::bit_cast<float>(u);
        break;
    case App_Tag::Double: {
        if (n != 8)
            return Decode::Malformed;
        uint64_t bits = 0;
        // Eight big-endian octets are assembled into the double's bit pattern.
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | at[i];
        value = std::bit_cast<double>(bits);
        break;
    }
    case App_Tag::Octet_String:
        // Any length is accepted, including zero.
        value = QByteArray(reinterpret_cast<const char*>(at), qsizetype(n));
        break;
    case App_Tag::Character_String: {
        QString text;
        const Decode result = Text_Of(at, n, text);
        if (result != Decode::Ok)
            return result;
        value = std::move(text);
        break;
    }
    case App_Tag::Bit_String: {
        // The first octet counts the unused bits and must be 0..7. A bit string with no data
        // octets must leave 0 unused. More than 8 data octets would exceed 64 bits. The size is (n
        // - 1) * 8 minus the unused bits, so n = 3 with 6 unused gives 10 bits.
        if (n < 1 || at[0] > 7 || (n == 1 && at[0] != 0) || n > 9)
            return Decode::Malformed;
        Bit_String bits;
        bits.size = uint8_t((n - 1) * 8 - at[0]);
        for (int i = 0; i < bits.size; ++i)
            if (at[1 + i / 8] & (0x80 >> (i % 8)))
                bits.bits |= uint64_t(1) << i;
        value = bits;
        break;
    }
    case App_Tag::Enumerated:
        if (!Decode_Unsigned(at, n, u))
            return Decode::Malformed;
        value = Enumerated{u};
        break;
    case App_Tag::Date:
    case App_Tag::Time: {
        if (n != 4)
            return Decode::Malformed;
        // The fields are not range-checked, so 0xFF "unspecified" values pass through.
        const std::array<uint8_t, 4> parts{at[0], at[1], at[2], at[3]};
        if (App_Tag(tag.number) == App_Tag::Date)
            value = Date{parts};
        else
            value = Time{parts};
        break;
    }
    case App_Tag::Object_Id:
        if (n != 4 || !Decode_Unsigned(at, 4, u))
            return Decode::Malformed;
        value = Object_Id::From_Packed(u);
        break;
    // Tag numbers 13 and up, including extended numbers, have no decoding here.
    default:
        return Decode::Malformed; // reserved application tags 13 to 15
    }
    // The position moves only after the value has decoded.
    p_ = after;
    return Decode::Ok;
}

// Fails without moving when the next tag is not an application Unsigned with 1 to 4 content
// octets.
bool Reader::App_Unsigned(uint32_t& v) {
    struct Tag tag;
    const uint8_t *at = nullptr, *after = nullptr;
    if (!Content(tag, at, after) || tag.context || tag.number != uint8_t(App_Tag::Unsigned) ||
        !Decode_Unsigned(at, tag.length, v))
        return false;
    p_ = after;
    return true;
}

bool Reader::App_Enumerated(uint32_t& v) {
    struct Tag tag;
    const uint8_t *at = nullptr, *after = nullptr;
    if (!Content(tag, at, after) || tag.context || tag.number != uint8_t(App_Tag::Enumerated) ||
        !Decode_Unsigned(at, tag.length, v))
        return false;
    p_ = after;
    return true;
}

bool Reader::App_Object_Id(Object_Id& id) {
    struct Tag tag;
    const uint8_t *at = nullptr, *after = nullptr;
    uint32_t packed = 0;
    if (!Content(tag, at, after) || tag.context || tag.number != uint8_t(App_Tag::Object_Id) ||
        tag.length != 4 || !Decode_Unsigned(at, 4, packed))
        return false;
    id = Object_Id::From_Packed(packed);
    p_ = after;
    return true;
}

// A closing tag fails at once, so Skip never steps out of the construct that encloses it.
bool Reader::Skip() {
    struct Tag tag;
    const uint8_t* after = nullptr;
    if (!Header(tag, after) || tag.closing)
        return false;
    if (!tag.opening) {
        const uint8_t *at = nullptr, *end = nullptr;
        if (!Content(tag, at, end))
            return false;
        p_ = end;
        return true;
    }
    // Constructed: walk to the matching closing tag without recursion, keeping the numbers of
    // the tags still open; a closing tag must close the last of them.
    const uint8_t* const start = p_;
    p_ = after;
    // A stack of the tag numbers still open; depths up to 16 need no heap.
    QVarLengthArray<uint8_t, 16> open{tag.number};
    while (!open.isEmpty()) {
        struct Tag inner;
        // Running out of data before the last closing tag, or a closing tag with the wrong number,
        // ends the walk and leaves the reader at the start.
        if (!Header(inner, after) || (inner.closing && inner.number != open.last())) {
            p_ = start;
            return false;
        }
        if (inner.opening) {
            open.append(inner.number);
            p_ = after;
        } else if (inner.closing) {
            // When the outermost tag closes, the stack is empty and the reader sits just after its
            // matching closing tag.
            open.removeLast();
            p_ = after;
        } else {
            const uint8_t *at = nullptr, *end = nullptr;
            if (!Content(inner, at, end)) {
                p_ = start;
                return false;
            }
            p_ = end;
        }
    }
    return true;
}

} // namespace bacnet_ip
