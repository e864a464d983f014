/*
 * Turns protocol values and answers into the strings the checkout shows. Value_Display formats
 * each value of a property by its variant type and joins them with commas. Set_Flags names the set
 * status bits and Segmentation_Name names a segmentation code. Failure_Text maps a failed answer's
 * outcome to a translated message naming the address.
 */
#include "checkout/checkout_texts.h"

#include "lang/string_table.h"

namespace checkout {

namespace {

// Octet strings print as lowercase hex with no separators.
QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

// Each byte of 0xFF prints as "*", so Date_Part(b, 1, 2, "-") with b[1] = 5 and b[2] = 0xFF gives
// "5-*".
QString Date_Part(const std::array<uint8_t, 4>& b, int first, int count, const char* separator) {
    QStringList parts;
    for (int i = first; i < first + count; ++i)
        parts << (b[size_t(i)] == 0xFF ? QStringLiteral("*") : QString::number(b[size_t(i)]));
    return parts.join(QLatin1String(separator));
}

QString One_Value(const bacnet_ip::Value& value) {
    using namespace bacnet_ip;
    struct Visitor {
        QString operator()(const Null&) const { return QStringLiteral("null"); }
        QString operator()(bool v) const {
            return v ? QStringLiteral("true") : QStringLiteral("false");
        }
        QString operator()(uint32_t v) const { return QString::number(v); }
        QString operator()(int32_t v) const { return QString::number(v); }
        // Floats keep 7 significant digits and doubles keep 15, so a float of 0.1 shows as 0.1 and
        // not as the digits of its widened double.
        QString operator()(float v) const { return QString::number(double(v), 'g', 7); }
        QString operator()(double v) const { return QString::number(v, 'g', 15); }
        QString operator()(const QByteArray& v) const { return Hex(v); }
        QString operator()(const QString& v) const { return v; }
        QString operator()(const Bit_String& v) const {
            QString bits;
            // Bit 0 comes first, so a 3-bit string with only bit 2 set prints "001".
            for (int i = 0; i < v.size; ++i)
                bits += v.Bit(i) ? u'1' : u'0';
            return bits;
        }
        QString operator()(const Enumerated& v) const { return QString::number(v.value); }
        QString operator()(const Date& v) const {
            std::array<uint8_t, 4> b = v.b;
            const bool year_set = b[0] != 0xFF;
            // The year byte counts from 1900, so 120 prints as 2020 and 0xFF prints as "*".
            const QString year = year_set ? QString::number(1900 + b[0]) : QStringLiteral("*");
            return year + u'-' + Date_Part(b, 1, 2, "-");
        }
        QString operator()(const Time& v) const { return Date_Part(v.b, 0, 4, ":"); }
        QString operator()(const Object_Id& v) const {
            return QStringLiteral("%1:%2").arg(v.type).arg(v.instance);
        }
        QString operator()(const Date_Time& v) const {
            return (*this)(v.date) + u' ' + (*this)(v.time);
        }
    };
    return std::visit(Visitor{}, value);
}

} // namespace

QString Value_Display(const QList<bacnet_ip::Value>& values) {
    QStringList parts;
    for (const bacnet_ip::Value& value : values)
        parts << One_Value(value);
    return parts.join(u',');
}

QStringList Set_Flags(const QList<bacnet_ip::Value>& values) {
    static const char* const Names[] = {"in-alarm", "fault", "overridden", "out-of-service"};
    QStringList set;
    // Anything other than a single bit string yields no flags, and a string shorter than 4 bits is
    // checked only as far as it goes.
    if (values.size() != 1 || !std::holds_alternative<bacnet_ip::Bit_String>(values[0]))
        return set;
    const auto& bits = std::get<bacnet_ip::Bit_String>(values[0]);
    for (int i = 0; i < 4 && i < bits.size; ++i)
        if (bits.Bit(i))
            set << QLatin1String(Names[i]);
    return set;
}

QString Segmentation_Name(uint32_t segmentation) {
    static const char* const Names[] = {"both", "transmit", "receive", "none"};
    // Codes 0 to 3 have names; any other code prints as its number, so 7 gives "7".
    return segmentation < 4 ? QLatin1String(Names[segmentation]) : QString::number(segmentation);
}

QString Error_Text(const bacnet_ip::Error& error) {
    return QStringLiteral("error %1:%2").arg(error.error_class).arg(error.code);
}

QString Failure_Text(const bacnet_ip::Answer& answer, const QString& address,
                     const lang::String_Table& texts) {
    using bacnet_ip::Outcome;
    switch (answer.outcome) {
    case Outcome::Ok:
        // Ok yields an empty string, as does the return after the switch for a value outside the
        // listed outcomes.
        return {};
    case Outcome::Error:
        return texts[text::Error_Answer]
            .arg(address)
            .arg(answer.error.error_class)
            .arg(answer.error.code);
    case Outcome::Reject:
        // Reject and Abort put the raw reason number after the address.
        return texts[text::Rejected].arg(address).arg(answer.reason);
    case Outcome::Abort:
        return texts[text::Aborted].arg(address).arg(answer.reason);
    case Outcome::Timeout:
        return texts[text::No_Answer].arg(address);
    case Outcome::Malformed:
        return texts[text::Malformed].arg(address);
    case Outcome::Mismatch:
        return texts[text::Mismatch].arg(address);
    case Outcome::Too_Long:
        return texts[text::Too_Long].arg(address);
    }
    return {};
}

} // namespace checkout
