/*
 * Reads, normalises and writes the communication settings file through one field table:
 * Visit_ParGen_Elements walks ParGen_Fields(), so the element names, the reader and the writer
 * share one element order. Load_ParGen_Texts is the single reader and leaves every text as it
 * stands. Load_ParGen then applies Normalise_For_Dialog, while the compile path reads with
 * Compile_Defaults instead. The remaining functions answer narrow questions about network
 * identity, BACnet type and device members straight from the raw texts, without normalising them.
 */
#include "comm/pargen_record.h"

#include "base/numbers.h"
#include "lang/string_table.h"

#include <QDir>

namespace comm {

namespace {

// Message id for a drop-down position outside its list; its text is filled in order with the
// native path, the element name and the value.
constexpr int Str_Not_A_Choice = 982;

QString Flag_Text(const QString& text) {
    // Only the exact text "1" counts as set; "", " 1" or "true" all become "0".
    return text == u'1' ? QStringLiteral("1") : QStringLiteral("0");
}

// Index fields: the stored position when it is a number inside the list, else the default.
QString Index_Text(const QString& text, const QStringList& items, const QString& fallback) {
    // Text that is not a number and a number outside the list both take the fallback, e.g.
    // BACnet_Ser_Baudrate "7" against six baud items gives the default "3".
    const std::optional<qint64> index = base::Parse_Decimal(text);
    if (!index || *index < 0 || *index >= items.size())
        return fallback;
    return QString::number(*index);
}

} // namespace

const QStringList& Master_Address_Items() {
    static const QStringList items{"Primary Master", "Secondary Master"};
    return items;
}

const QStringList& Retry_Limit_Items() {
    static const QStringList items{"2", "3", "4", "5"};
    return items;
}

const QStringList& BACnet_Type_Items() {
    static const QStringList items{"BACnet/IP", "BACnet MS/TP"};
    return items;
}

const QStringList& Baudrate_Items() {
    static const QStringList items{"9600", "19200", "38400", "57600", "76800", "115200"};
    return items;
}

const QStringList& Parity_Items() {
    static const QStringList items{"NONE", "ODD", "EVEN"};
    return items;
}

int Get_Master_Address(const QString& text) {
    // Any other text, including empty or misspelt text, maps to the primary master, 0.
    return text.trimmed().toUpper() == QLatin1String("SECONDARY MASTER") ? 1 : 0;
}

// Maps the text to its position in Retry_Limit_Items(); "2" and unknown text share 0, so the
// result is always 0..3.
int Get_Retry_Limit(const QString& text) {
    const QString value = text.trimmed().toUpper();
    if (value == u'5')
        return 3;
    if (value == u'4')
        return 2;
    if (value == u'3')
        return 1;
    return 0;
}

QStringList ParGen_Element_Names() {
    QStringList names;
    // The record only supplies the field layout; its values are ignored. Each octet group
    // contributes four names, e.g. "Ethernet_IP1" to "Ethernet_IP4".
    const ParGen_Record record;
    Visit_ParGen_Elements(record, [&](const std::string& name, const QString&) {
        names << QString::fromStdString(name);
    });
    return names;
}

ParGen_Record Read_ParGen_Texts(pugi::xml_node root, const ParGen_Record& defaults) {
    ParGen_Record record = defaults;
    Visit_ParGen_Elements(record, [&](const std::string& name, QString& text) {
        // Passing the current (default) text as the fallback is what lets a missing element keep
        // its default.
        text = project::Child_Text(root, name.c_str(), text);
    });
    return record;
}

ParGen_Record Normalise_For_Dialog(const ParGen_Record& texts) {
    const ParGen_Record defaults;
    ParGen_Record record = texts;
    for (const ParGen_Field& field : ParGen_Fields()) {
        // Octet groups have no single text and are left exactly as read.
        if (!field.text)
            continue;
        QString& text = record.*field.text;
        switch (field.kind) {
        case Field_Kind::Flag:
            text = Flag_Text(text);
            break;
        case Field_Kind::Item_Text:
            // With Get_Master_Address or Get_Retry_Limit as item_of the position is always inside
            // the list, so e.g. "secondary master " becomes "Secondary Master".
            text = field.items()[field.item_of(text)];
            break;
        case Field_Kind::Item_Index:
            // Falls back to the dialog default of a fresh record, not to the defaults the texts
            // were read with.
            text = Index_Text(text, field.items(), defaults.*field.text);
            break;
        default:
            break;
        }
    }
    // Overrides whatever the file held.
    record.Eth_Conn_DHCP_WiFi = QStringLiteral("0"); // this model has no Wi-Fi
    return record;
}

project::Load_Status Load_ParGen_Texts(const QString& path, const ParGen_Record& defaults,
                                       ParGen_Record& texts, QString& error,
                                       const lang::String_Table& strings) {
    pugi::xml_document doc;
    const project::Load_Status status = project::Load_Xml_File(path, doc, error, strings);
    // On Failed nothing is assigned, so the caller's texts stay as they were.
    if (status == project::Load_Status::Missing)
        texts = defaults;
    else if (status == project::Load_Status::Loaded)
        texts = Read_ParGen_Texts(project::Root_Node(doc), defaults);
    return status;
}

ParGen_Record Compile_Defaults() {
    ParGen_Record defaults;
    defaults.Eth_Conn_Secondary_DNS = {"8", "8", "4", "4"};
    // "-1" stands for no diagnostic position, unlike the dialog's "0".
    defaults.HART_Master_Diagnostic = QStringLiteral("-1");
    defaults.BACnet_Ser_DEV_IDE = QStringLiteral("0");
    return defaults;
}

project::Load_Status Load_Compiled_ParGen_Texts(const QString& path, ParGen_Record& texts,
                                                QString& error, const lang::String_Table& strings) {
    return Load_ParGen_Texts(path, Compile_Defaults(), texts, error, strings);
}

QString Check_Choice_Positions(const ParGen_Record& texts, const QString& path,
                               const lang::String_Table& strings) {
    const auto refuse = [&](const char* element, const QString& value) {
        return strings.Text(Str_Not_A_Choice)
            .arg(QDir::toNativeSeparators(path), QLatin1String(element), value);
    };
    // Only a parsed number out of range is refused; text that is not a number returns false, e.g.
    // BACnet_Type "2" is refused but "x" passes.
    const auto outside = [](const QString& text, qint64 count) {
        const std::optional<qint64> position = base::Parse_Decimal(text);
        return position && (*position < 0 || *position >= count);
    };
    // BACnet_Type is checked first, so when both are out of range only its message is returned.
    if (outside(texts.BACnet_Type, BACnet_Type_Items().size()))
        return refuse("BACnet_Type", texts.BACnet_Type);
    if (outside(texts.BACnet_Ser_Parity, Parity_Items().size()))
        return refuse("BACnet_Ser_Parity", texts.BACnet_Ser_Parity);
    return {};
}

project::Load_Status Load_ParGen(const QString& path, ParGen_Record& record, QString& error,
                                 const lang::String_Table& strings) {
    ParGen_Record texts;
    const project::Load_Status status =
        Load_ParGen_Texts(path, ParGen_Record(), texts, error, strings);
    if (status != project::Load_Status::Failed)
        record = Normalise_For_Dialog(texts);
    return status;
}

QString Save_ParGen(const ParGen_Record& record, const QString& path,
                    const lang::String_Table& texts) {
    ParGen_Record written = record;
    // Forced on a copy so the caller's record keeps its own value.
    written.Eth_Conn_DHCP_WiFi = QStringLiteral("0");
    pugi::xml_document doc;
    const pugi::xml_node root = project::New_Document(doc, ParGen_Root);
    Visit_ParGen_Elements(written, [&](const std::string& name, const QString& text) {
        project::Add_Text_Child(root, name.c_str(), text);
    });
    return project::Save_Xml_File(doc, path, texts);
}

Converter_Network Converter_Network_Of(const ParGen_Record& texts) {
    // A fresh record supplies the fallback octet when a text is not a number.
    static const ParGen_Record defaults;
    Converter_Network network;
    network.BACnet_Type = BACnet_Type_Of(texts);
    const bool bacnet_ip = network.BACnet_Type == BACnet_Type_IP;
    // Any type other than BACnet/IP, including an invalid number such as 2, takes the Ethernet
    // block.
    const Octet_Texts& octets = bacnet_ip ? texts.BACnet_IP : texts.Ethernet_IP;
    const Octet_Texts& fallback = bacnet_ip ? defaults.BACnet_IP : defaults.Ethernet_IP;
    for (size_t i = 0; i < octets.size(); ++i) {
        // Text that is not a number takes the default octet, and 0 if that also fails to parse.
        const int32_t value =
            base::Int32_Value(octets[i]).value_or(base::Int32_Value(fallback[i]).value_or(0));
        // Keeps only the low 8 bits, e.g. "300" is stored as 44.
        network.IP_Address[i] = QString::number(base::Bits(value) & 0xFFu);
    }
    return network;
}

int BACnet_Type_Of(const ParGen_Record& texts) {
    // E.g. "1" gives 1, "x" gives 0, "7" stays 7.
    return base::Int32_Value(texts.BACnet_Type).value_or(BACnet_Type_IP);
}

bool Long_Descriptions(const ParGen_Record& texts) {
    // Exact match only: "01" or " 1" mean short descriptions.
    return texts.BACnet_Desc_Chars_Limit == QLatin1String("1");
}

QString ParGen_Record::*Device_Instance_Member(bool mstp) {
    return mstp ? &ParGen_Record::BACnet_Ser_DEV_IDE : &ParGen_Record::BACnet_DEV_IDE;
}

QString ParGen_Record::*Device_Name_Member(bool mstp) {
    return mstp ? &ParGen_Record::BACnet_Ser_NAME_STA : &ParGen_Record::BACnet_NAME_STA;
}

QLatin1String Element_Name(QString ParGen_Record::*member) {
    const ParGen_Field* field = Field_Of(member);
    // A member with no field gives an empty name.
    return field ? QLatin1String(field->element) : QLatin1String();
}

bool Is_BACnet_MSTP(const ParGen_Record& record) {
    // Unlike BACnet_Type_Of this needs the exact text "1"; a numeric text such as "01" is not
    // MS/TP here.
    return record.BACnet_Type == u'1';
}

} // namespace comm
