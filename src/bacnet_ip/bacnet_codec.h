#pragma once

#include "bacnet_ip/bacnet_numbers.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

/// BACnet/IP protocol core: tags and values (this file), frames, device model, request engine.
/// Pure functions and classes over bytes: no sockets, no widgets, no user-facing texts.
namespace bacnet_ip {

/// Application tag numbers of the primitive datatypes.
enum class App_Tag : uint8_t {
    Null = 0,
    Boolean = 1,
    Unsigned = 2,
    Signed = 3,
    Real = 4,
    Double = 5,
    Octet_String = 6,
    Character_String = 7,
    Bit_String = 8,
    Enumerated = 9,
    Date = 10,
    Time = 11,
    Object_Id = 12,
};

/// Character sets of a character string: what the device reads; it writes UTF-8 only.
inline constexpr uint8_t Charset_UTF8 = 0;
inline constexpr uint8_t Charset_ISO_8859_1 = 5;

struct Object_Id {
    uint16_t type = 0;     // 10 bits
    uint32_t instance = 0; // 22 bits
    uint32_t Packed() const { return (uint32_t(type) << 22) | (instance & 0x3FFFFF); }
    static Object_Id From_Packed(uint32_t v) { return {uint16_t(v >> 22), v & 0x3FFFFF}; }
    friend bool operator==(const Object_Id&, const Object_Id&) = default;
};

/// Up to 64 bits; bit n of the standard's numbering is (bits >> n) & 1.
struct Bit_String {
    static constexpr int Max_Size = 64;
    uint8_t size = 0; // written as at most Max_Size bits
    uint64_t bits = 0;
    bool Bit(int n) const { return (bits >> n) & 1; }
    friend bool operator==(const Bit_String&, const Bit_String&) = default;
};

struct Enumerated {
    uint32_t value = 0;
    friend bool operator==(const Enumerated&, const Enumerated&) = default;
};

/// Date: year - 1900, month, day, weekday (1 = Monday); 0xFF is "unspecified".
struct Date {
    std::array<uint8_t, 4> b{0xFF, 0xFF, 0xFF, 0xFF};
    friend bool operator==(const Date&, const Date&) = default;
};
/// Time: hour, minute, second, hundredths; 0xFF is "unspecified".
struct Time {
    std::array<uint8_t, 4> b{0xFF, 0xFF, 0xFF, 0xFF};
    friend bool operator==(const Time&, const Time&) = default;
};

struct Date_Time {
    Date date;
    Time time;
    friend bool operator==(const Date_Time&, const Date_Time&) = default;
};

struct Null {
    friend bool operator==(const Null&, const Null&) = default;
};

/// One value as it travels in application tags. Date_Time is the pair (Date, Time) that the
/// DateTime Value object holds; it is encoded as two application values.
using Value = std::variant<Null, bool, uint32_t, int32_t, float, double, QByteArray, QString,
                           Bit_String, Enumerated, Date, Time, Object_Id, Date_Time>;

/// Appends tagged values to a buffer.
class Writer {
public:
    QByteArray bytes;

    void Tag(uint8_t number, bool context, uint32_t length);
    void Opening(uint8_t number);
    void Closing(uint8_t number);
    void Raw(uint8_t byte) { bytes.append(char(byte)); }

    void App(const Value& value);
    void App_Unsigned(uint32_t v);
    void App_Enumerated(uint32_t v);
    void App_Object_Id(Object_Id id);
    void App_Text(const QString& text);

    void Context_Unsigned(uint8_t number, uint32_t v);
    void Context_Signed(uint8_t number, int32_t v);
    void Context_Enumerated(uint8_t number, uint32_t v);
    void Context_Boolean(uint8_t number, bool v);
    void Context_Object_Id(uint8_t number, Object_Id id);
};

/// A tag header as read.
struct Tag {
    uint8_t number = 0;
    bool context = false;
    bool opening = false;
    bool closing = false;
    uint32_t length = 0; // for an application Boolean: its value
};

/// Outcome of reading an application value.
enum class Decode { Ok, Malformed, Charset };

/// Reads tagged values from a span of bytes; never reads past its end. Every failure leaves
/// the reader where it was and returns false (or Decode::Malformed).
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    explicit Reader(const QByteArray& bytes)
        : Reader(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())) {}
    explicit Reader(QByteArray&&) = delete; // the reader keeps no copy of what it reads

    bool At_End() const { return p_ == end_; }
    size_t Remaining() const { return size_t(end_ - p_); }
    const uint8_t* Position() const { return p_; }

    /// The next tag header without consuming it.
    std::optional<Tag> Peek() const;
    bool Next_Is_Context(uint8_t number) const;
    bool Next_Is_Opening(uint8_t number) const;
    bool Next_Is_Closing(uint8_t number) const;
    /// Consumes an opening or closing tag of @p number.
    bool Opening(uint8_t number);
    bool Closing(uint8_t number);

    bool Context_Unsigned(uint8_t number, uint32_t& v);
    bool Context_Enumerated(uint8_t number, uint32_t& v) { return Context_Unsigned(number, v); }
    bool Context_Boolean(uint8_t number, bool& v);
    bool Context_Object_Id(uint8_t number, Object_Id& id);
    /// A context-tagged character string (charset UTF-8 or ISO 8859-1).
    Decode Context_Text(uint8_t number, QString& text);

    Decode App(Value& value);
    bool App_Unsigned(uint32_t& v);
    bool App_Enumerated(uint32_t& v);
    bool App_Object_Id(Object_Id& id);

    /// Skips one element: a primitive value, or an opening tag up to its matching closing tag;
    /// false when a closing tag inside does not match the tag it closes.
    bool Skip();

private:
    bool Header(Tag& tag, const uint8_t*& after) const;
    bool Content(Tag& tag, const uint8_t*& at, const uint8_t*& after) const;

    const uint8_t* p_;
    const uint8_t* end_;
};

/// Unsigned content bytes (big-endian, 1 to 4 bytes).
bool Decode_Unsigned(const uint8_t* p, uint32_t length, uint32_t& v);

} // namespace bacnet_ip
