/*
 * Converts a checkout Result to and from its line and JSON forms. Status_Name, Check_Line and
 * Summary_Line produce the one-line-per-check text. Value_Text and Split_Value_Text pack a reading
 * into a Value line's served text and take it apart again. To_Json writes the device, checks and
 * summary objects. From_Json reads that layout back through Number, Time and the Read_ helpers,
 * stops at the first field that does not fit, and names that field in the error.
 */
#include "checkout/checkout_result.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace checkout {

QString Status_Name(Status status) {
    switch (status) {
    case Status::Pass:
        return QStringLiteral("PASS");
    case Status::Fail:
        return QStringLiteral("FAIL");
    case Status::Value:
        return QStringLiteral("VALUE");
    }
    // This is reached only for a value outside the three enumerators. The empty name it returns is
    // never matched by Status_From_Name.
    return {};
}

std::optional<Status> Status_From_Name(const QString& name) {
    for (Status s : {Status::Pass, Status::Fail, Status::Value})
        if (Status_Name(s) == name)
            return s;
    return std::nullopt;
}

QString Value_Text(const QString& present_value, const QStringList& set_flags) {
    // Flags are joined with a bare comma, which is the separator Split_Value_Text splits on.
    return QStringLiteral("%1 {%2}").arg(present_value, set_flags.join(u','));
}

Reading Split_Value_Text(const QString& served) {
    // The last " {" is used, so braces inside the present value itself do not split it: "a {b}
    // {fault}" gives "a {b}" and ["fault"].
    const qsizetype open = served.lastIndexOf(QStringLiteral(" {"));
    if (open < 0 || !served.endsWith(u'}'))
        return {served, {}};
    // Takes the text between " {" and the closing brace. For "0 {fault}", open is 1, so mid(3, 9 -
    // 1 - 3 = 5) gives "fault". Empty braces give no flags rather than one empty flag.
    const QString flags = served.mid(open + 2, served.size() - open - 3);
    return {served.left(open), flags.isEmpty() ? QStringList{} : flags.split(u',')};
}

void Count_Checks(Result& result) {
    // Both counts restart from zero, so calling this twice gives the same summary.
    result.summary.checks = 0;
    result.summary.failed = 0;
    for (const Check& c : result.checks) {
        if (c.status == Status::Value)
            continue;
        ++result.summary.checks;
        if (c.status == Status::Fail)
            ++result.summary.failed;
    }
}

namespace {

QString One_Line(QString text) {
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

QString Iso(const QDateTime& t) {
    // An invalid time is written as an empty string, and Time reads that back as an invalid
    // QDateTime.
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QJsonObject Device_Json(const Device& d) {
    return {{"instance", qint64(d.instance)},
            {"address", d.address},
            {"name", d.name},
            {"vendor-id", qint64(d.vendor_id)},
            {"max-apdu", qint64(d.max_apdu)},
            {"segmentation", d.segmentation}};
}

QJsonObject Check_Json(const Check& c) {
    return {{"status", Status_Name(c.status)}, {"object-type", qint64(c.object_type)},
            {"instance", qint64(c.instance)},  {"property", c.property},
            {"expected", c.expected},          {"served", c.served}};
}

QJsonObject Summary_Json(const Summary& s) {
    return {{"objects", s.objects},
            {"checks", s.checks},
            {"failed", s.failed},
            {"started", Iso(s.started)},
            {"finished", Iso(s.finished)}};
}

// An unsigned 32-bit number held by @p v, else nullopt.
std::optional<uint32_t> Number(const QJsonValue& v) {
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // JSON numbers arrive as doubles. A negative, fractional or too-large value, such as 2.5 or
    // 4294967296, is refused rather than cut to fit.
    if (d < 0 || d > 4294967295.0 || d != double(qint64(d)))
        return std::nullopt;
    return uint32_t(qint64(d));
}

std::optional<QDateTime> Time(const QJsonValue& v) {
    if (!v.isString())
        return std::nullopt;
    // An empty string is accepted and means the time is unset, matching what Iso writes for an
    // invalid time.
    if (v.toString().isEmpty())
        return QDateTime();
    QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!t.isValid())
        return std::nullopt;
    return t.toUTC();
}

bool Read_Device(const QJsonObject& o, Device& d) {
    const auto instance = Number(o["instance"]), vendor = Number(o["vendor-id"]),
               apdu = Number(o["max-apdu"]);
    if (!instance || !vendor || !apdu || !o["address"].isString() || !o["name"].isString() ||
        !o["segmentation"].isString())
        return false;
    d = {*instance, o["address"].toString(),     o["name"].toString(), *vendor,
         *apdu,     o["segmentation"].toString()};
    return true;
}

bool Read_Check(const QJsonValue& v, Check& c) {
    const QJsonObject o = v.toObject();
    const auto status = Status_From_Name(o["status"].toString());
    const auto type = Number(o["object-type"]), instance = Number(o["instance"]);
    // A missing or non-string status reaches Status_From_Name as an empty name, which matches no
    // status.
    if (!v.isObject() || !status || !type || !instance || !o["property"].isString() ||
        !o["expected"].isString() || !o["served"].isString())
        return false;
    c = {*status,
         *type,
         *instance,
         o["property"].toString(),
         o["expected"].toString(),
         o["served"].toString()};
    return true;
}

bool Read_Summary(const QJsonObject& o, Summary& s) {
    const auto objects = Number(o["objects"]), checks = Number(o["checks"]),
               failed = Number(o["failed"]);
    const auto started = Time(o["started"]), finished = Time(o["finished"]);
    if (!objects || !checks || !failed || !started || !finished)
        return false;
    s = {int(*objects), int(*checks), int(*failed), *started, *finished};
    return true;
}

} // namespace

QString Check_Line(const Check& c) {
    return QStringList{Status_Name(c.status),       QString::number(c.object_type),
                       QString::number(c.instance), One_Line(c.property),
                       One_Line(c.expected),        One_Line(c.served)}
        .join(u'\t');
}

QString Summary_Line(const Summary& s) {
    return QStringLiteral("%1 objects, %2 checks, %3 failed")
        .arg(s.objects)
        .arg(s.checks)
        .arg(s.failed);
}

QByteArray To_Json(const Result& result) {
    QJsonArray checks;
    for (const Check& c : result.checks)
        checks.append(Check_Json(c));
    const QJsonObject root{{"device", Device_Json(result.device)},
                           {"checks", checks},
                           {"summary", Summary_Json(result.summary)}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<Result> From_Json(const QByteArray& json, QString* error) {
    auto fail = [error](const QString& why) -> std::optional<Result> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError)
        return fail(parse.errorString());
    const QJsonObject root = doc.object();
    Result result;
    // A root that is an array parses without error but is refused here, with "device" as the
    // reason.
    if (!doc.isObject() || !Read_Device(root["device"].toObject(), result.device))
        return fail(QStringLiteral("device"));
    if (!root["checks"].isArray())
        return fail(QStringLiteral("checks"));
    const QJsonArray checks = root["checks"].toArray();
    for (qsizetype i = 0; i < checks.size(); ++i) {
        Check c;
        if (!Read_Check(checks[i], c))
            return fail(QStringLiteral("checks[%1]").arg(i));
        result.checks.append(c);
    }
    if (!Read_Summary(root["summary"].toObject(), result.summary))
        return fail(QStringLiteral("summary"));
    return result;
}

} // namespace checkout
