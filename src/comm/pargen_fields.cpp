/*
 * A fixed table of every communication settings field, one entry per field. Each entry ties an XML
 * element name and a record member to a control name, caption and hint string ids, a panel, a
 * network, a row place and a check. One small builder per kind fills the aggregate, so each entry
 * stays on one line, and unused parts (octets for text, text for addresses, checks for flags) stay
 * null or empty. ParGen_Fields hands out the table in declaration order, and Field_Of finds an
 * entry by its member pointer.
 */
#include "comm/pargen_record.h"

namespace comm {

namespace {

using R = ParGen_Record;
using K = Field_Kind;
using P = ParGen_Panel;
using N = For_Network;
using C = Check_Kind;

// The high bound of the diagnostic position's Range check.
constexpr qint64 Last_Diagnostic_Position = 1438;
// The device instance fields accept values up to the library's wildcard instance as their Range
// high bound.
constexpr qint64 Last_Device_Instance = bacnet_ip::Wildcard_Instance;

int BACnet_Type_Position(const QString& text) {
    // "1" gives item 1 and any other text, including an empty one, gives item 0, so an unknown
    // stored type opens as the first choice.
    return text == u'1' ? 1 : 0;
}

int Stored_Position(const QString& text) {
    // toInt yields 0 for text that is not a number, so such text selects the first item.
    return text.toInt();
}

ParGen_Field Text(const char* element, QString R::*member, const char* control, int caption,
                  int hint, P panel, N network, int place, Field_Check check = {},
                  int max_length = 0) {
    // A text field has no octets member; an empty check and a max_length of 0 mean no check and no
    // length limit.
    return {element, member, nullptr, K::Text, control, caption,
            hint,    panel,  network, place,   check,   max_length};
}

ParGen_Field Flag(const char* element, QString R::*member, const char* control, int caption,
                  int hint, P panel, N network, int place) {
    // A flag has no check and no length limit; its only role in a check is as another field's
    // only_if.
    return {element, member, nullptr, K::Flag, control, caption, hint, panel, network, place, {}};
}

ParGen_Field Octets(const char* element, Octet_Texts R::*member, const char* control, int caption,
                    int first_hint, P panel, N network, int place, int first_message,
                    QString R::*only_if = nullptr) {
    // Addresses are checked per octet in 0 to 255. The text member is null and the hint is the
    // first of four, one per box. A non-null only_if ties the check to that flag, and with caption
    // 0 it also makes the flag the row's caption.
    return {element,
            nullptr,
            member,
            K::Octets,
            control,
            caption,
            first_hint,
            panel,
            network,
            place,
            Field_Check{C::Octets, first_message, 0, 255, only_if}};
}

ParGen_Field Choice(const char* element, QString R::*member, K kind, const char* control,
                    int caption, int hint, P panel, N network, int place,
                    const QStringList& (*items)(), int (*item_of)(const QString&)) {
    // Choices carry no check; items fills the drop-down, and item_of maps the stored text back to
    // an index when loading.
    return {element, member,  nullptr, kind, control, caption, hint,
            panel,   network, place,   {},   0,       items,   item_of};
}

Field_Check Range(int message, qint64 low, qint64 high, QString R::*only_if = nullptr) {
    // A range check from low to high, applied only when the only_if flag member, if given, is set.
    return {C::Range, message, low, high, only_if};
}

Field_Check Rule(C kind, int message) {
    // A rule check uses no bounds and has no enabling flag.
    return {kind, message, 0, 0, nullptr};
}

// clang-format off
const ParGen_Field Fields[] = {
    Text("Eth_Conn_Device_Name", &R::Eth_Conn_Device_Name, "E_EthConn_Device_Name", 920, 921, P::Ethernet_Connection, N::Any, 0, {}, base::Host_Name_Chars),
    Flag("Eth_Conn_DHCP_Cable", &R::Eth_Conn_DHCP_Cable, "CB_EthConn_En_DHCP_Cable", 922, 923, P::Ethernet_Connection, N::Any, 1),
    Flag("Eth_Conn_DHCP_WiFi", &R::Eth_Conn_DHCP_WiFi, "CB_EthConn_En_DHCP_WiFi", 924, 925, P::Ethernet_Connection, N::Any, 2),
    Flag("Eth_Conn_Enable_DNS", &R::Eth_Conn_Enable_DNS, "CB_EthConn_Enable_DNS", 926, 927, P::Ethernet_Connection, N::Any, 3),
    Octets("Eth_Conn_Primary_DNS", &R::Eth_Conn_Primary_DNS, "E_EthConn_Pri_DNS_IP", 928, 929, P::Ethernet_Connection, N::Any, 4, 957, &R::Eth_Conn_Enable_DNS),
    Octets("Eth_Conn_Secondary_DNS", &R::Eth_Conn_Secondary_DNS, "E_EthConn_Sec_DNS_IP", 933, 934, P::Ethernet_Connection, N::Any, 5, 961, &R::Eth_Conn_Enable_DNS),
    Choice("HART_Master_Address", &R::HART_Master_Address, K::Item_Text, "CB_HART_Master_Address", 407, 408, P::HART_Master, N::Any, 6, Master_Address_Items, Get_Master_Address),
    Choice("HART_Master_Retry_Limit", &R::HART_Master_Retry_Limit, K::Item_Text, "CB_HART_Master_RetryLimit", 409, 410, P::HART_Master, N::Any, 7, Retry_Limit_Items, Get_Retry_Limit),
    Flag("HART_Master_Enable_Diagnostic", &R::HART_Master_Enable_Diagnostic, "CB_HART_Master_Diagnostic", 978, 979, P::HART_Master, N::Any, 8),
    // The box shows the last valid position after the message.
    Text("HART_Master_Diagnostic", &R::HART_Master_Diagnostic, "E_HART_Master_Diagnostic", 0, 980, P::HART_Master, N::Any, 9, Range(981, 0, Last_Diagnostic_Position, &R::HART_Master_Enable_Diagnostic), 8),
    Octets("Ethernet_IP", &R::Ethernet_IP, "E_Ethernet_IP", 439, 440, P::Ethernet, N::Any, 29, 801),
    Octets("Ethernet_SM", &R::Ethernet_SM, "E_Ethernet_SM", 444, 445, P::Ethernet, N::Any, 30, 805),
    Octets("Ethernet_GAT", &R::Ethernet_GAT, "E_Ethernet_GAT", 0, 451, P::Ethernet, N::Any, 31, 809, &R::Ethernet_EN_GAT),
    Flag("Ethernet_EN_GAT", &R::Ethernet_EN_GAT, "CB_Ethernet_En_GAT", 449, 450, P::Ethernet, N::Any, 32),
    Choice("BACnet_Type", &R::BACnet_Type, K::Item_Index, "CB_BACnet_Slave_Type", 726, 727, P::BACnet_Slave, N::Any, 10, BACnet_Type_Items, BACnet_Type_Position),
    Octets("BACnet_IP", &R::BACnet_IP, "E_BACnet_IP_Slave_IP", 728, 729, P::BACnet_Slave, N::BACnet_IP, 11, 777),
    Octets("BACnet_SM", &R::BACnet_SM, "E_BACnet_IP_Slave_SM", 733, 734, P::BACnet_Slave, N::BACnet_IP, 12, 781),
    Octets("BACnet_GAT", &R::BACnet_GAT, "E_BACnet_IP_Slave_GAT", 0, 740, P::BACnet_Slave, N::BACnet_IP, 13, 785, &R::BACnet_EN_GAT),
    Flag("BACnet_EN_GAT", &R::BACnet_EN_GAT, "CB_BACnet_IP_Slave_GAT", 738, 739, P::BACnet_Slave, N::BACnet_IP, 14),
    Text("BACnet_PORT", &R::BACnet_PORT, "E_BACnet_IP_Slave_Port", 744, 745, P::BACnet_Slave, N::BACnet_IP, 15, Rule(C::Port, 789)),
    Text("BACnet_NAME_STA", &R::BACnet_NAME_STA, "E_BACnet_IP_Slave_Device_Name", 746, 747, P::BACnet_Slave, N::BACnet_IP, 16, Rule(C::Device_Name, 790), base::Device_Name_Chars),
    Text("BACnet_DEV_IDE", &R::BACnet_DEV_IDE, "E_BACnet_IP_Slave_Device_Identifier", 748, 749, P::BACnet_Slave, N::BACnet_IP, 17, Range(791, 0, Last_Device_Instance)),
    Choice("BACnet_Ser_Baudrate", &R::BACnet_Ser_Baudrate, K::Item_Index, "CB_BACnet_MSTP_Slave_Baudrate", 750, 751, P::BACnet_Slave, N::BACnet_MSTP, 18, Baudrate_Items, Stored_Position),
    Choice("BACnet_Ser_Parity", &R::BACnet_Ser_Parity, K::Item_Index, "CB_BACnet_MSTP_Slave_Parity", 752, 753, P::BACnet_Slave, N::BACnet_MSTP, 19, Parity_Items, Stored_Position),
    Text("BACnet_Ser_ID", &R::BACnet_Ser_ID, "E_BACnet_MSTP_Slave_MAC_Address", 756, 757, P::BACnet_Slave, N::BACnet_MSTP, 21, Range(793, 0, 127)),
    Text("BACnet_Ser_NAME_STA", &R::BACnet_Ser_NAME_STA, "E_BACnet_MSTP_Slave_Device_Name", 754, 755, P::BACnet_Slave, N::BACnet_MSTP, 20, Rule(C::Device_Name, 792), base::Device_Name_Chars),
    Text("BACnet_Ser_Max_Master", &R::BACnet_Ser_Max_Master, "E_BACnet_MSTP_Slave_Max_Master", 758, 759, P::BACnet_Slave, N::BACnet_MSTP, 22, Range(794, 1, 127), 15),
    Text("BACnet_Ser_Max_Info_Frames", &R::BACnet_Ser_Max_Info_Frames, "E_BACnet_MSTP_Slave_Max_Info_Frame", 760, 761, P::BACnet_Slave, N::BACnet_MSTP, 23, Range(795, 1, 100)),
    Text("BACnet_Ser_DEV_IDE", &R::BACnet_Ser_DEV_IDE, "E_BACnet_MSTP_Slave_Device_Instance", 762, 763, P::BACnet_Slave, N::BACnet_MSTP, 24, Range(796, 0, Last_Device_Instance), 15),
    Text("BACnet_Ser_Network", &R::BACnet_Ser_Network, "E_BACnet_MSTP_Slave_Network", 764, 765, P::BACnet_Slave, N::BACnet_MSTP, 25, Range(797, 1, 65534)),
    Flag("BACnet_Desc_Chars_Limit", &R::BACnet_Desc_Chars_Limit, "CB_BACnet_Slave_Desc_32_Chars", 766, 767, P::BACnet_Slave, N::Any, 26),
    Text("Web_Pages_User", &R::Web_Pages_User, "E_WebPages_User", 914, 915, P::Web_Pages, N::Any, 27, {}, base::Web_Pages_Login_Chars),
    Text("Web_Pages_Password", &R::Web_Pages_Password, "E_WebPages_Password", 916, 917, P::Web_Pages, N::Any, 28, {}, base::Web_Pages_Login_Chars),
};
// clang-format on

} // namespace

std::span<const ParGen_Field> ParGen_Fields() {
    // Declaration order is not screen order: the Ethernet entries are listed after the HART ones
    // but placed 29 to 32. Callers that build rows sort by place, as the dialog does.
    return Fields;
}

const ParGen_Field* Field_Of(QString ParGen_Record::*member) {
    // A linear scan comparing member pointers; the first matching entry wins, and null comes back
    // when none matches.
    for (const ParGen_Field& field : Fields)
        if (field.text == member)
            return &field;
    return nullptr;
}

const ParGen_Field* Field_Of(Octet_Texts ParGen_Record::*member) {
    // Same scan over the address members only; text-only entries hold a null octets member.
    for (const ParGen_Field& field : Fields)
        if (field.octets == member)
            return &field;
    return nullptr;
}

} // namespace comm
