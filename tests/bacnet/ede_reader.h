/*
 * Read_EDE turns the bytes of an EDE file into an EDE_Read: Decode_EDE_Bytes makes text in the
 * given encoding, Parse_Semicolon_Records splits it into records of fields, and checks then walk
 * the title, the five header lines, the two column title lines and every data row in order. Each
 * step stops at the first fault and leaves its message in the result's error, so the message names
 * the first rule broken. Data rows fill the device and the object list, while sets of keynames and
 * identifiers carry over from row to row to catch repeats.
 */
#pragma once

// A strict reader of standard EDE files, written from the format's rules and not from the
// writer: what it accepts, the building-automation tools import. It reads the title, the
// header lines, the 16 columns of every line, RFC 4180 quoting, the text encoding, the device
// row and unique keys, and says what it found wrong.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

// -1 in device, type and instance means the field was not read; operator== compares every field,
// so tests can compare whole rows.
struct EDE_Read_Object {
    QString keyname;
    qint64 device = -1;
    QString name;
    int type = -1;
    qint64 instance = -1;
    QString description;
    QString settable;
    QString unit;

    bool operator==(const EDE_Read_Object&) const = default;
};

struct EDE_Read {
    QString error;                 // empty when the file follows every rule
    QMap<QString, QString> header; // PROJECT_NAME ... VERSION_OF_LAYOUT
    EDE_Read_Object device;
    QList<EDE_Read_Object> objects; // every row but the device row, in file order
};

/// The records of a semicolon-separated text, RFC 4180: a quoted field may hold `;`, CR, LF
/// and `""` for one `"`; records end with CR LF. Empty list and @p error set when malformed.
inline QList<QStringList> Parse_Semicolon_Records(const QString& text, QString& error) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    // Tells a field that has taken a character or a closing quote from one still untouched, so a
    // quote can open a field only at its start.
    bool field_started = false;
    auto end_field = [&] {
        record << field;
        field.clear();
        field_started = false;
    };
    while (i < text.size()) {
        const QChar c = text[i];
        // A quote opens a quoted field only as its first character; a quote anywhere else is
        // refused below.
        if (c == u'"' && !field_started && field.isEmpty()) {
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    error = QStringLiteral("unterminated quoted field in record %1")
                                .arg(records.size() + 1);
                    return {};
                }
                if (text[i] == u'"') {
                    // Two quotes in a row inside quotes give one: "a""b" reads as a"b.
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            field_started = true;
            // After the closing quote only a separator, a CR or the end of the text may follow; a
            // lone LF lands here too and is refused.
            if (i < text.size() && text[i] != u';' && text[i] != u'\r') {
                error = QStringLiteral("text after a closing quote in record %1")
                            .arg(records.size() + 1);
                return {};
            }
            continue;
        }
        // Reached for a quote once the field has begun, as in ab"c.
        if (c == u'"') {
            error =
                QStringLiteral("bare quote inside a field of record %1").arg(records.size() + 1);
            return {};
        }
        if (c == u';') {
            end_field();
            ++i;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            // A lone LF, or a CR not followed by LF, ends the parse; CR and LF inside quotes never
            // reach here, as the quoted loop takes them.
            if (c != u'\r' || i + 1 >= text.size() || text[i + 1] != u'\n') {
                error = QStringLiteral("record %1 does not end with CR LF").arg(records.size() + 1);
                return {};
            }
            // The record's last field closes here, so a;b followed by CR LF gives the fields a and
            // b.
            end_field();
            records << record;
            record.clear();
            i += 2;
            continue;
        }
        field += c;
        field_started = true;
        ++i;
    }
    // Text that stops without CR LF leaves a field or record pending; an empty text gives an empty
    // list and no error.
    if (!record.isEmpty() || !field.isEmpty()) {
        error = QStringLiteral("the last record does not end with CR LF");
        return {};
    }
    return records;
}

/// The text of @p bytes in @p encoding ("UTF-8" or "windows-1252"), refusing a byte-order mark
/// and bytes that are not text of that encoding.
inline QString Decode_EDE_Bytes(const QByteArray& bytes, const char* encoding, QString& error) {
    // The UTF-8 byte-order mark is refused whichever encoding was asked for.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        error = QStringLiteral("byte-order mark");
        return {};
    }
    // Stateless keeps nothing between calls, so one call sees the whole file; an encoding name Qt
    // does not know leaves the decoder invalid and is reported as not that text.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes);
    if (!decoder.isValid() || decoder.hasError())
        error = QStringLiteral("not %1 text").arg(QLatin1String(encoding));
    return text;
}

// Digits only and at most 10 of them, so no sign, blank or empty field passes and the value fits
// qint64 before the range check; 007 reads as 7.
inline bool Decimal(const QString& text, qint64 low, qint64 high, qint64& value) {
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    value = text.toLongLong();
    return value >= low && value <= high;
}

/// Reads an EDE file of layout 2.3 with one device.
inline EDE_Read Read_EDE(const QByteArray& bytes, const char* encoding = "UTF-8") {
    EDE_Read read;
    const QString text = Decode_EDE_Bytes(bytes, encoding, read.error);
    if (!read.error.isEmpty())
        return read;
    const QList<QStringList> records = Parse_Semicolon_Records(text, read.error);
    if (!read.error.isEmpty())
        return read;
    // Sets the message with a 1-based record number and returns the result as far as it was
    // filled, so header values read before the fault remain.
    auto fail = [&read](const QString& why, qsizetype record) {
        read.error = QStringLiteral("record %1: %2").arg(record + 1).arg(why);
        return read;
    };
    // Every record, header lines included, must have 16 fields; checked first, so every index used
    // below is in range.
    for (qsizetype r = 0; r < records.size(); ++r)
        if (records[r].size() != 16)
            return fail(QStringLiteral("%1 fields, not 16").arg(records[r].size()), r);
    // At least eight records: the title, five header lines and two column title lines, before any
    // data row.
    if (records.size() < 8 ||
        records[0][0] != QLatin1String("#Engineering-Data-Exchange - B.I.G.-EU"))
        return fail(QStringLiteral("no title"), 0);
    const QStringList keys{"PROJECT_NAME", "VERSION_OF_REFERENCEFILE", "TIMESTAMP_OF_LAST_CHANGE",
                           "AUTHOR_OF_LAST_CHANGE", "VERSION_OF_LAYOUT"};
    // The header keys must come in this order in records 1 to 5, each value in the second field.
    for (qsizetype k = 0; k < keys.size(); ++k) {
        if (records[k + 1][0] != keys[k])
            return fail(QStringLiteral("expected %1").arg(keys[k]), k + 1);
        read.header[keys[k]] = records[k + 1][1];
    }
    if (read.header["VERSION_OF_LAYOUT"] != QLatin1String("2.3"))
        return fail(QStringLiteral("layout is not 2.3"), 5);
    // fromString with this format refuses other layouts and dates that do not exist, such as
    // 31.02.
    if (!QDateTime::fromString(read.header["TIMESTAMP_OF_LAST_CHANGE"],
                               QStringLiteral("dd.MM.yyyy HH:mm:ss"))
             .isValid())
        return fail(QStringLiteral("time stamp not dd.MM.yyyy HH:mm:ss"), 3);
    if (records[6][0] != QLatin1String("#mandatory") || records[7][0] != QLatin1String("# keyname"))
        return fail(QStringLiteral("no column titles"), 6);

    QSet<QString> keynames;
    // Pairs of object type and instance, so the same instance under another type is allowed.
    QSet<QPair<int, qint64>> identifiers;
    bool have_device = false;
    // Data rows start at record 8; a row whose first field begins with # takes part in no check.
    for (qsizetype r = 8; r < records.size(); ++r) {
        const QStringList& f = records[r];
        if (f[0].startsWith(u'#'))
            continue; // a comment line
        EDE_Read_Object object;
        object.keyname = f[0];
        object.name = f[2];
        object.description = f[5];
        object.settable = f[9];
        object.unit = f[14];
        qint64 type = -1;
        if (object.keyname.isEmpty() || keynames.contains(object.keyname))
            return fail(QStringLiteral("keyname empty or repeated"), r);
        keynames.insert(object.keyname);
        // Device instances run from 0 to 4194302, while object instances below may reach 4194303.
        if (!Decimal(f[1], 0, 4194302, object.device))
            return fail(QStringLiteral("device obj.-instance"), r);
        if (object.name.isEmpty())
            return fail(QStringLiteral("empty object-name"), r);
        if (!Decimal(f[3], 0, 1023, type) || !Decimal(f[4], 0, 4194303, object.instance))
            return fail(QStringLiteral("object-type or object-instance"), r);
        object.type = static_cast<int>(type);
        qint64 unit = 0;
        // An empty unit or settable field is allowed; a filled one must be a unit code up to
        // 65535, or Y or N.
        if (!object.unit.isEmpty() && !Decimal(object.unit, 0, 65535, unit))
            return fail(QStringLiteral("unit-code"), r);
        if (!object.settable.isEmpty() && object.settable != u'Y' && object.settable != u'N')
            return fail(QStringLiteral("settable"), r);
        if (identifiers.contains({object.type, object.instance}))
            return fail(QStringLiteral("object identifier repeated"), r);
        identifiers.insert({object.type, object.instance});
        // Type 8 is the device row: only one is allowed, and its instance must equal its own
        // device field.
        if (object.type == 8) {
            if (have_device || object.instance != object.device)
                return fail(QStringLiteral("second device or device instance differs"), r);
            have_device = true;
            read.device = object;
        } else {
            read.objects << object;
        }
    }
    if (!have_device)
        return fail(QStringLiteral("no device row"), records.size() - 1);
    // Checked once all rows are read, because the device row may come after the objects it holds.
    for (const EDE_Read_Object& object : read.objects)
        if (object.device != read.device.instance)
            return fail(QStringLiteral("object of another device: ") + object.keyname, 0);
    return read;
}
