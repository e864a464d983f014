#include "image/image_text.h"

#include "lang/string_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace image {

namespace {

constexpr int Str_First_Label = 1800; // the settings captions follow in field order
constexpr int Str_Off = 1825;

QString Dotted(const Octets& octets) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(octets[0])
        .arg(octets[1])
        .arg(octets[2])
        .arg(octets[3]);
}

QString Hex_Bytes(const std::vector<uint8_t>& bytes) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
            .toHex()
            .toUpper());
}

QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

Image_Field Number(const char* key, QString label, qint64 value) {
    return {key, std::move(label), QString::number(value), Json_Kind::Number, {}};
}

Image_Field Text(const char* key, QString label, const QString& value) {
    return {key, std::move(label), Quoted(value), Json_Kind::String, value};
}

Image_Field Secret(const char* key, QString label, const QString& value) {
    Image_Field field = Text(key, std::move(label), value);
    field.secret = true;
    return field;
}

// A text printed without quotes.
Image_Field Plain(const char* key, QString label, const QString& value) {
    return {key, std::move(label), value, Json_Kind::String, value};
}

Image_Field Address(const char* key, QString label, const Octets& value) {
    return Plain(key, std::move(label), Dotted(value));
}

Image_Field Flag(const char* key, QString label, bool value) {
    return {key,
            std::move(label),
            value ? QStringLiteral("1") : QStringLiteral("0"),
            Json_Kind::Bool,
            {}};
}

QJsonValue Json_Value(const Image_Field& field) {
    switch (field.kind) {
    case Json_Kind::Number:
        return field.text.toLongLong();
    case Json_Kind::String:
        return field.string;
    case Json_Kind::Bool:
        return field.text == QLatin1String("1");
    case Json_Kind::Null:
        break;
    }
    return {};
}

QJsonObject Json_Object(const QList<Image_Field>& fields) {
    QJsonObject object;
    for (const Image_Field& field : fields)
        if (!field.secret)
            object.insert(QLatin1String(field.key), Json_Value(field));
    return object;
}

} // namespace

QList<Image_Field> Settings_Fields(const Decoded_Image& image, const lang::String_Table& texts) {
    const Image_Settings& s = image.settings;
    int label = Str_First_Label;
    const auto next = [&] { return texts.Text(label++); };
    QList<Image_Field> fields{
        Address("ip_address", next(), s.ip_address),
        Address("subnet_mask", next(), s.subnet_mask),
        Address("gateway", next(), s.gateway),
        Number("bacnet_port", next(), s.bacnet_port),
        Text("device_name", next(), s.device_name),
        Number("bacnet_device_id", next(), s.bacnet_ip_device_id),
        Number("mstp_mac_address", next(), s.mstp_mac_address),
        Number("mstp_max_master", next(), s.mstp_max_master),
        Number("mstp_max_info_frames", next(), s.mstp_max_info_frames),
        Number("mstp_network", next(), s.mstp_network),
        Number("mstp_device_instance", next(), s.mstp_device_instance),
        Number("mstp_baud", next(), s.mstp_baud),
        Number("mstp_parity", next(), s.mstp_parity),
        Flag("dhcp_cable", next(), s.dhcp_cable),
        Flag("dhcp_wifi", next(), s.dhcp_wifi),
        Text("host_name", next(), s.host_name),
        Address("primary_dns", next(), s.primary_dns),
        Address("secondary_dns", next(), s.secondary_dns),
        Text("web_user", next(), s.web_user),
        Secret("web_password", next(), s.web_password),
        Text("version_text", next(), s.version_text),
    };
    Image_Field diagnostic = Number("hart_diagnostic", next(), qint64(s.hart_diagnostic) - 1);
    if (s.hart_diagnostic == 0)
        diagnostic = {
            "hart_diagnostic", diagnostic.label, texts.Text(Str_Off), Json_Kind::Null, {}};
    fields << diagnostic
           << Number("hart_master_address", next(), qint64(image.hart_header.master_address))
           << Number("hart_retry_limit", next(), image.hart_header.retry_limit);
    Image_Field names{"name_length", next(), QStringLiteral("-"), Json_Kind::Null, {}};
    if (image.long_names)
        names = Number("name_length", names.label, BACnet_Name_Limit(*image.long_names));
    fields << names;
    return fields;
}

QList<Image_Field> Hart_Fields(const Image_Hart_Record& record) {
    const QString address =
        QStringLiteral("0x") +
        QString::number(record.device_address, 16).toUpper().rightJustified(10, u'0');
    const QString params = Hex_Bytes(record.params);
    return {
        Plain("device_address", QStringLiteral("device_address"), address),
        Number("preamble", QStringLiteral("preamble"), record.preamble_count),
        Number("type", QStringLiteral("type"), record.type),
        Number("number", QStringLiteral("number"), record.number),
        Number("position", QStringLiteral("position"), record.position),
        Number("operation", QStringLiteral("operation"), record.operation),
        Number("timeout", QStringLiteral("timeout"), record.timeout),
        {"params", QStringLiteral("params"), params.isEmpty() ? QStringLiteral("-") : params,
         Json_Kind::String, params},
    };
}

// Object_Fields starts with the table; the name is at this place.
constexpr qsizetype Object_Name_Field = 4;

QList<Image_Field> Object_Fields(const Image_Object& object) {
    const bool write = object.table == bacnet::Access_Table::Write;
    const QString table = write ? QStringLiteral("write") : QStringLiteral("read");
    const QString type_name = QLatin1String(object.Type_Name());
    return {
        Plain("table", QStringLiteral("table"), table),
        Number("type", QStringLiteral("type"), object.object_type),
        Text("type_name", QStringLiteral("type_name"), type_name),
        Number("instance", QStringLiteral("instance"), object.instance),
        Text("name", QStringLiteral("name"), object.name),
        Number("unit", QStringLiteral("unit"), object.unit),
        Number("position", QStringLiteral("position"), object.position),
        Number("bit", QStringLiteral("bit"), object.bit),
        Number("length", QStringLiteral("length"), object.length),
        Flag("swap", QStringLiteral("swap"), object.swap),
        Flag("swap_word", QStringLiteral("swap_word"), object.swap_word),
    };
}

QString Object_Label(const Image_Object& object) {
    return QStringLiteral("%1 %2 %3")
        .arg(object.table == bacnet::Access_Table::Write ? QStringLiteral("write")
                                                         : QStringLiteral("read"))
        .arg(object.object_number)
        .arg(Quoted(object.name));
}

QString Image_Text(const Decoded_Image& image, const lang::String_Table& texts) {
    QString out;
    out.reserve(qsizetype(200 * (image.objects.size() + image.hart.size()) + 2000));
    // "key value key value ...": the record's fields after its label.
    const auto append_fields = [&out](const QList<Image_Field>& fields, qsizetype from) {
        for (qsizetype i = from; i < fields.size(); ++i) {
            out += i > from ? QStringLiteral(" ") : QStringLiteral(": ");
            out += fields[i].label;
            out += u' ';
            out += fields[i].text;
        }
        out += u'\n';
    };
    out += QStringLiteral("settings\n");
    for (const Image_Field& field : Settings_Fields(image, texts))
        if (!field.secret)
            out += field.label + QStringLiteral(": ") + field.text + u'\n';
    out += QStringLiteral("hart\n");
    for (size_t i = 0; i < image.hart.size(); ++i) {
        out += QString::number(i + 1);
        append_fields(Hart_Fields(image.hart[i]), 0);
    }
    out += QStringLiteral("bacnet\n");
    for (const Image_Object& object : image.objects) {
        out += Object_Label(object);
        // The label already says the table and the name.
        QList<Image_Field> fields = Object_Fields(object);
        fields.removeAt(Object_Name_Field);
        append_fields(fields, 1);
    }
    return out;
}

QByteArray Image_Json(const Decoded_Image& image, const lang::String_Table& texts) {
    QJsonArray hart;
    for (const Image_Hart_Record& record : image.hart)
        hart.append(Json_Object(Hart_Fields(record)));
    QJsonArray bacnet;
    for (const Image_Object& object : image.objects)
        bacnet.append(Json_Object(Object_Fields(object)));
    QJsonObject root;
    root.insert(QStringLiteral("settings"), Json_Object(Settings_Fields(image, texts)));
    root.insert(QStringLiteral("hart"), hart);
    root.insert(QStringLiteral("bacnet"), bacnet);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace image
