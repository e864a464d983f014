#pragma once

#include "bacnet_ip/bacnet_numbers.h"
#include "base/converter_facts.h"
#include "project/xml_file.h"

#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <string>

namespace lang {
class String_Table;
}

namespace comm {

/// Four octet texts of one address, first octet first (elements named <base>1 .. <base>4).
using Octet_Texts = std::array<QString, 4>;

/// @brief The communication settings of a project (`ParGen.xml`): its 57 element texts.
/// Members are named after their elements; octet groups hold four elements each.
/// The initial values are the dialog defaults.
struct ParGen_Record {
    QString Eth_Conn_Device_Name;
    QString Eth_Conn_DHCP_Cable = QStringLiteral("0");
    QString Eth_Conn_DHCP_WiFi = QStringLiteral("0");
    QString Eth_Conn_Enable_DNS = QStringLiteral("0");
    Octet_Texts Eth_Conn_Primary_DNS{"8", "8", "8", "8"};
    Octet_Texts Eth_Conn_Secondary_DNS{"8", "8", "8", "8"};
    QString HART_Master_Address = QStringLiteral("Primary Master");
    QString HART_Master_Retry_Limit = QStringLiteral("2");
    QString HART_Master_Enable_Diagnostic = QStringLiteral("0");
    QString HART_Master_Diagnostic = QStringLiteral("0");
    Octet_Texts Ethernet_IP{"192", "168", "0", "10"};
    Octet_Texts Ethernet_SM{"255", "255", "255", "0"};
    Octet_Texts Ethernet_GAT{"192", "168", "0", "1"};
    QString Ethernet_EN_GAT = QStringLiteral("0");
    QString BACnet_Type = QStringLiteral("0");
    Octet_Texts BACnet_IP{"192", "168", "0", "5"};
    Octet_Texts BACnet_SM{"255", "255", "255", "0"};
    Octet_Texts BACnet_GAT{"192", "168", "0", "1"};
    QString BACnet_EN_GAT = QStringLiteral("0");
    QString BACnet_PORT = QString::number(bacnet_ip::Default_Port);
    QString BACnet_NAME_STA = QStringLiteral("devicename1");
    QString BACnet_DEV_IDE = QStringLiteral("1");
    QString BACnet_Ser_Baudrate = QStringLiteral("3");
    QString BACnet_Ser_Parity = QStringLiteral("0");
    QString BACnet_Ser_ID = QStringLiteral("0");
    QString BACnet_Ser_NAME_STA = QStringLiteral("devicename1");
    QString BACnet_Ser_Max_Master = QStringLiteral("1");
    QString BACnet_Ser_Max_Info_Frames = QStringLiteral("1");
    QString BACnet_Ser_DEV_IDE = QStringLiteral("1");
    QString BACnet_Ser_Network = QStringLiteral("1");
    QString BACnet_Desc_Chars_Limit = QStringLiteral("0");
    QString Web_Pages_User;
    QString Web_Pages_Password;

    bool operator==(const ParGen_Record&) const = default;
};

/// Root element of `ParGen.xml`.
inline constexpr const char* ParGen_Root = "Par_Gen";
/// Number of elements of a saved file.
inline constexpr int ParGen_Element_Count = 57;

// Fixed drop-down lists; their texts are never translated.
const QStringList& Master_Address_Items(); // "Primary Master", "Secondary Master"
const QStringList& Retry_Limit_Items();    // "2" .. "5"
const QStringList& BACnet_Type_Items();    // "BACnet/IP", "BACnet MS/TP"
const QStringList& Baudrate_Items();       // "9600" .. "115200"
const QStringList& Parity_Items();         // "NONE", "ODD", "EVEN"

/// HART master address text to 0 (primary) or 1 ("secondary master", any case, blanks around).
int Get_Master_Address(const QString& text);
/// HART retry-limit text to 0..3: "2" gives 0 ... "5" gives 3, anything else 0.
int Get_Retry_Limit(const QString& text);

/// How a field is edited and stored.
enum class Field_Kind {
    Text,       // a box; the text as typed
    Flag,       // a check box; "1" or "0"
    Octets,     // four boxes of one address
    Item_Text,  // a drop-down that stores its item's text
    Item_Index, // a drop-down that stores its item's position
};

/// The panels of the communication dialog, in their order.
enum class ParGen_Panel { Ethernet_Connection, HART_Master, BACnet_Slave, Web_Pages, Ethernet };

/// Which BACnet type a field belongs to: its row is shown and its check made only with it.
enum class For_Network { Any, BACnet_IP, BACnet_MSTP };

enum class Check_Kind {
    None,
    Range,       // a number from low to high
    Octets,      // each octet 0..255; the message id grows by one an octet
    Device_Name, // letters and digits only
    Port,        // 0..65535 and none of the converter's own application ports
};

/// The OK check of one field.
struct Field_Check {
    Check_Kind kind = Check_Kind::None;
    int message = 0; // the failure's message id (of the first octet for Octets)
    qint64 low = 0;
    qint64 high = 0;
    /// The check box that enables the check; null: always checked.
    QString ParGen_Record::*only_if = nullptr;
};

/// @brief One field of `ParGen.xml`: its element, its member of the record, its control in the
/// dialog and its check. Octet groups are one field of four elements `<element>1..4` and four
/// boxes `<control>1..4`, each box hinted `hint + i`.
struct ParGen_Field {
    const char* element;
    QString ParGen_Record::*text;       // null for octets
    Octet_Texts ParGen_Record::*octets; // null for single texts
    Field_Kind kind;
    const char* control;
    int caption; // 0: captioned by its enabling check box (check.only_if) or by none
    int hint;
    ParGen_Panel panel;
    For_Network network;
    /// Position in the dialog; the checks run in it, those of one BACnet type last.
    int place;
    Field_Check check;
    /// Most characters the box takes (0: no limit).
    int max_length = 0;
    /// Drop-downs: their items, and the item a stored text selects.
    const QStringList& (*items)() = nullptr;
    int (*item_of)(const QString&) = nullptr;

    QString Octet_Element(int i) const { return QLatin1String(element) + QChar(u'1' + i); }
};

/// The fields in file order.
std::span<const ParGen_Field> ParGen_Fields();
/// The field of a record member; null for a member that is no field.
const ParGen_Field* Field_Of(QString ParGen_Record::*member);
const ParGen_Field* Field_Of(Octet_Texts ParGen_Record::*member);

/// @brief Calls @p visit(element_name, text) for the 57 elements in file order.
/// Works on a const or a mutable record (text is then a QString&).
template <class Record, class Visitor> void Visit_ParGen_Elements(Record& record, Visitor&& visit) {
    for (const ParGen_Field& field : ParGen_Fields()) {
        if (field.octets) {
            auto& group = record.*field.octets;
            for (int i = 0; i < 4; ++i)
                visit(std::string(field.element) + char('1' + i), group[static_cast<size_t>(i)]);
        } else {
            visit(std::string(field.element), record.*field.text);
        }
    }
}

/// The 57 element names in file order.
QStringList ParGen_Element_Names();

/// @brief Reads every element's text as it stands, each on its own; a missing element takes
/// the value of @p defaults. Nothing is converted: readers with their own defaults and
/// conversions (the compile) start from here.
ParGen_Record Read_ParGen_Texts(pugi::xml_node root, const ParGen_Record& defaults);

/// @brief The one reader of the file: every element's text as it stands, a missing element
/// taking the value of @p defaults (the whole record when the file is missing).
/// Failed: @p error (from @p strings) names the file and the reason and @p texts is left
/// unchanged.
project::Load_Status Load_ParGen_Texts(const QString& path, const ParGen_Record& defaults,
                                       ParGen_Record& texts, QString& error,
                                       const lang::String_Table& strings);

/// @brief The compile's own defaults where an element is missing or not a number; they differ
/// from the dialog's in places (the MS/TP device instance, the secondary DNS server, and no
/// diagnostic position).
ParGen_Record Compile_Defaults();

/// @brief The file as the compile reads it: every element's text as it stands, a missing
/// element taking its Compile_Defaults() value. A missing file gives Missing and the defaults:
/// the compile then writes no setting at all. Whoever tells what the compiled converter does
/// (the compile itself, the EDE file of the served device) reads it here.
project::Load_Status Load_Compiled_ParGen_Texts(const QString& path, ParGen_Record& texts,
                                                QString& error, const lang::String_Table& strings);

/// @brief Refuses drop-down positions the converter has no reading for: a BACnet_Type number
/// other than 0 (BACnet/IP) or 1 (MS/TP), and a BACnet_Ser_Parity number outside 0..2. Text
/// that is not a number keeps its default and a baud position outside its list gives 9600, so
/// neither is refused. Empty when the positions are usable, else the message naming the file,
/// the element and the value. The project check and the compile both ask it.
[[nodiscard]] QString Check_Choice_Positions(const ParGen_Record& texts, const QString& path,
                                             const lang::String_Table& strings);

/// @brief Loads the file as the dialog shows it. Missing file: dialog defaults.
/// Read-with-default per element, then: flags become "1"/"0"; the master address and the
/// retry limit become their item texts; index fields that are not a number or lie outside
/// their list take the dialog default; the Wi-Fi DHCP flag is not read ("0").
/// Failed: @p error names the file and the reason and @p record is left unchanged.
project::Load_Status Load_ParGen(const QString& path, ParGen_Record& record, QString& error,
                                 const lang::String_Table& texts);

/// Applies the dialog's reading rules to texts read as they stand (see Load_ParGen).
ParGen_Record Normalise_For_Dialog(const ParGen_Record& texts);

/// @brief Writes the 57 elements in order after the version comment, atomically. The Wi-Fi
/// DHCP flag is always written "0". Empty text on success, else the message to show.
[[nodiscard]] QString Save_ParGen(const ParGen_Record& record, const QString& path,
                                  const lang::String_Table& texts);

/// @brief Where the compiled image puts the converter on the network, read from the element
/// texts as they stand (a missing element already holding its default).
struct Converter_Network {
    /// `BACnet_Type` as the image reads it: 0 BACnet/IP (also for text that is not a number),
    /// 1 BACnet MS/TP; any other number sets up neither.
    int BACnet_Type = 0;
    /// The converter's own address: the BACnet/IP block for BACnet/IP, since the image writes
    /// it over the Ethernet block; the Ethernet block otherwise. Each octet as the image
    /// stores it: the low 8 bits of its number, the default when the text is not one.
    Octet_Texts IP_Address;

    bool Is_MSTP() const { return BACnet_Type == 1; }
};

/// The one reading of the converter's network identity: the scan and the update ask it.
Converter_Network Converter_Network_Of(const ParGen_Record& texts);

// What the other subsystems ask of the settings, read from the element texts as they stand.

inline constexpr int BACnet_Type_IP = 0;
inline constexpr int BACnet_Type_MSTP = 1;

/// `BACnet_Type` as the converter takes it: its number, BACnet_Type_IP when it is not one.
int BACnet_Type_Of(const ParGen_Record& texts);
inline bool Is_MSTP_Type(const ParGen_Record& texts) {
    return BACnet_Type_Of(texts) == BACnet_Type_MSTP;
}

/// The description-length option: object names and descriptions may hold 32 characters
/// (`BACnet_Desc_Chars_Limit` exactly "1").
bool Long_Descriptions(const ParGen_Record& texts);

/// The element of the device instance and of the device name of the BACnet type in use:
/// the MS/TP ones for MS/TP, the BACnet/IP ones otherwise.
QString ParGen_Record::*Device_Instance_Member(bool mstp);
QString ParGen_Record::*Device_Name_Member(bool mstp);
inline const QString& Device_Instance(const ParGen_Record& texts) {
    return texts.*Device_Instance_Member(Is_MSTP_Type(texts));
}
inline const QString& Device_Name(const ParGen_Record& texts) {
    return texts.*Device_Name_Member(Is_MSTP_Type(texts));
}

/// The element name of a record member (for messages naming it).
QLatin1String Element_Name(QString ParGen_Record::*member);

/// True when the BACnet type is MS/TP (exactly "1"; a dialog-loaded record holds "0" or "1").
bool Is_BACnet_MSTP(const ParGen_Record& record);

} // namespace comm
