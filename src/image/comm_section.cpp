/*
 * Loads the compiled communication settings file into a record of texts, refuses it when a choice
 * position or the BACnet device instance is out of range, and otherwise encodes it into the image.
 * Comm_Encoder holds the loaded texts, a fresh copy of the compile defaults and a span over the
 * image's parameter block, so every write lands directly in the image. Run writes the fields in a
 * fixed order, and later writes to the same offsets win. A number whose text does not parse takes
 * the default's text, and then 0. BACnet fields are written only when the record selects BACnet/IP
 * or MS/TP.
 */
#include "image/comm_section.h"

#include "bacnet/ede_full_layout.h"
#include "base/numbers.h"
#include "base/version.h"
#include "comm/pargen_record.h"
#include "image/bank_fields.h"
#include "image/byte_order.h"
#include "lang/string_table.h"
#include "project/xml_file.h"

#include <QDir>

#include <algorithm>
#include <array>

namespace image {

using base::Bits;
using base::Int32_Or;
using base::Int32_Value;
using fields::Bank1_At;

namespace {

// Drop-down position to baud rate: position 2 gives 38400, and a position outside 0..5 falls back
// to 9600 rather than being refused.
constexpr std::array<uint32_t, 6> Baud_Rates{9600, 19200, 38400, 57600, 76800, 115200};

constexpr const char* Version_Text = base::Version;

// A record check box: checked only when its text is exactly "1".
bool Flag(const QString& text) {
    return text == QLatin1String("1");
}

class Comm_Encoder {
public:
    Comm_Encoder(const comm::ParGen_Record& texts, Image_State& image)
        : texts_(texts), image_(image), block_(image.Parameter_Block) {}

    // Ethernet addresses are written first; for BACnet/IP, BACnet_IP_Settings writes the same IP,
    // mask and gateway fields again, so the BACnet values replace the Ethernet ones.
    void Run() {
        // The version text is limited only by its field's width.
        Text(Bank1_At(bank1::Version_Text), QLatin1String(Version_Text),
             Bank1_At(bank1::Version_Text).width);
        Text(Bank1_At(bank1::Host_Name), texts_.Eth_Conn_Device_Name, bank1::Host_Name_Chars);
        // Cable DHCP sets bit value 1 and WiFi DHCP sets 2; both checked store 3, neither stores
        // 0.
        Put(Bank1_At(bank1::DHCP_Flags), (Flag(texts_.Eth_Conn_DHCP_Cable) ? 1u : 0u) |
                                             (Flag(texts_.Eth_Conn_DHCP_WiFi) ? 2u : 0u));
        // With DNS disabled, both DNS fields keep whatever the block held before this call.
        if (Flag(texts_.Eth_Conn_Enable_DNS)) {
            Write_Octets(Bank1_At(bank1::Primary_DNS), &comm::ParGen_Record::Eth_Conn_Primary_DNS);
            Write_Octets(Bank1_At(bank1::Secondary_DNS),
                         &comm::ParGen_Record::Eth_Conn_Secondary_DNS);
        }
        Hart_Master();
        Hart_Diagnostic();
        Network(&comm::ParGen_Record::Ethernet_IP, &comm::ParGen_Record::Ethernet_SM,
                &comm::ParGen_Record::Ethernet_GAT, texts_.Ethernet_EN_GAT);
        const int type = comm::BACnet_Type_Of(texts_);
        // Set for every BACnet type, including when no BACnet settings are written.
        image_.Desc_Chars_Limit = comm::Long_Descriptions(texts_);
        if (type == comm::BACnet_Type_IP)
            BACnet_IP_Settings();
        else if (type == comm::BACnet_Type_MSTP)
            BACnet_MSTP_Settings();
        Text(Bank1_At(bank1::Web_Pages_User), texts_.Web_Pages_User, bank1::Web_Pages_Login_Chars);
        Text(Bank1_At(bank1::Web_Pages_Password), texts_.Web_Pages_Password,
             bank1::Web_Pages_Login_Chars);
    }

private:
    using Text_Field = QString comm::ParGen_Record::*;
    using Octet_Field = comm::Octet_Texts comm::ParGen_Record::*;

    // The element's number, or the compile's default when its text is not one.
    int32_t Number(Text_Field field) const {
        // For example, the text "abc" with a default of "47808" yields 47808; if the default does
        // not parse either, the result is 0.
        return Int32_Value(texts_.*field).value_or(Int32_Value(defaults_.*field).value_or(0));
    }

    // Base 0, so the field offsets are taken from the start of the parameter block.
    void Put(const Bank_Field& field, uint64_t value) { Put_Field(block_, 0, field, value); }

    // At most @p chars characters, and never more than the field holds.
    void Text(const Bank_Field& field, const QString& text, size_t chars) {
        // For example, with a 20-character limit and a 16-byte field, at most 16 characters are
        // written.
        Put_Text(block_, field.offset, text, std::min(chars, field.width));
    }

    void Write_Octets(const Bank_Field& field, Octet_Field octets_field) {
        const comm::Octet_Texts& octets = texts_.*octets_field;
        const comm::Octet_Texts& fallback = defaults_.*octets_field;
        // Each byte of the field takes one octet text, first octet at the lowest offset; an octet
        // that does not parse takes the default's octet, and then 0.
        for (size_t i = 0; i < field.width; ++i)
            Put_U8(block_, field.offset + i,
                   Bits(Int32_Value(octets[i]).value_or(Int32_Value(fallback[i]).value_or(0))));
    }

    void Network(Octet_Field ip, Octet_Field mask, Octet_Field gateway,
                 const QString& gateway_flag) {
        Write_Octets(Bank1_At(bank1::IP_Address), ip);
        Write_Octets(Bank1_At(bank1::Subnet_Mask), mask);
        Write_Octets(Bank1_At(bank1::Gateway), gateway);
        // An unchecked gateway flag overwrites the octets just written with all ones.
        if (!Flag(gateway_flag))
            Put(Bank1_At(bank1::Gateway), 0xFFFFFFFF); // no gateway
    }

    void Hart_Master() {
        // The converter is always given master address 1, whatever the record holds.
        image_.Hart_Bank.address = 1;
        image_.Hart_Bank.retry_limit = Bits(comm::Get_Retry_Limit(texts_.HART_Master_Retry_Limit));
    }

    void Hart_Diagnostic() {
        uint32_t diagnostic = 0;
        if (Flag(texts_.HART_Master_Enable_Diagnostic))
            diagnostic = Bits(Number(&comm::ParGen_Record::HART_Master_Diagnostic)) + 1;
        Put(Bank1_At(bank1::Hart_Diagnostic), diagnostic);
    }

    void BACnet_IP_Settings() {
        Network(&comm::ParGen_Record::BACnet_IP, &comm::ParGen_Record::BACnet_SM,
                &comm::ParGen_Record::BACnet_GAT, texts_.BACnet_EN_GAT);
        Put(Bank1_At(bank1::BACnet_Port), Bits(Number(&comm::ParGen_Record::BACnet_PORT)));
        Text(Bank1_At(bank1::BACnet_Device_Name), comm::Device_Name(texts_),
             bank1::BACnet_Device_Name_Chars);
        // Device_Instance_Member(false) selects the BACnet/IP instance; the MS/TP path passes
        // true.
        Put(Bank1_At(bank1::BACnet_IP_Device_Identifier),
            Bits(Number(comm::Device_Instance_Member(false))));
    }

    void BACnet_MSTP_Settings() {
        const int32_t baud_index = Number(&comm::ParGen_Record::BACnet_Ser_Baudrate);
        const uint32_t baud = (baud_index >= 0 && baud_index < int32_t(Baud_Rates.size()))
                                  ? Baud_Rates[static_cast<size_t>(baud_index)]
                                  : Baud_Rates[0];
        Put(Bank1_At(bank1::MSTP_Baud), baud);
        // Both baud fields and both parity fields always receive the same value.
        Put(Bank1_At(bank1::MSTP_Baud_Copy), baud);
        const uint32_t parity = Parity_Code(Number(&comm::ParGen_Record::BACnet_Ser_Parity));
        Put(Bank1_At(bank1::MSTP_Parity), parity);
        Put(Bank1_At(bank1::MSTP_Parity_Copy), parity);
        Put(Bank1_At(bank1::MSTP_MAC_Address), Bits(Number(&comm::ParGen_Record::BACnet_Ser_ID)));
        Text(Bank1_At(bank1::BACnet_Device_Name), comm::Device_Name(texts_),
             bank1::BACnet_Device_Name_Chars);
        Put(Bank1_At(bank1::MSTP_Max_Master),
            Bits(Number(&comm::ParGen_Record::BACnet_Ser_Max_Master)));
        Put(Bank1_At(bank1::MSTP_Max_Info_Frames),
            Bits(Number(&comm::ParGen_Record::BACnet_Ser_Max_Info_Frames)));
        Put(Bank1_At(bank1::MSTP_Device_Instance),
            Bits(Number(comm::Device_Instance_Member(true))));
        Put(Bank1_At(bank1::MSTP_Network), Bits(Number(&comm::ParGen_Record::BACnet_Ser_Network)));
    }

    // Drop-down position NONE, ODD, EVEN to the converter's parity code; other positions
    // were refused before the encoding started.
    static uint32_t Parity_Code(int32_t index) {
        // The codes are not the positions: ODD (position 1) stores 2 and EVEN (position 2) stores
        // 1.
        switch (index) {
        case 1:
            return 2; // odd
        case 2:
            return 1; // even
        default:
            return 0; // none
        }
    }

    const comm::ParGen_Record& texts_;
    const comm::ParGen_Record defaults_ = comm::Compile_Defaults();
    Image_State& image_;
    std::span<uint8_t> block_;
};

constexpr int Str_Bad_Device_Instance = 1577; // %1 file, %2 element, %3 text

// The converter serves its device object under the instance of the BACnet type in use; the
// number after the last one is the wildcard that addresses every device, which no device may
// take. Text that is not a number takes the compile's default.
QString Check_Device_Instance(const comm::ParGen_Record& texts, const QString& path,
                              const lang::String_Table& strings) {
    const int type = comm::BACnet_Type_Of(texts);
    if (type != comm::BACnet_Type_IP && type != comm::BACnet_Type_MSTP)
        return {};
    const auto member = comm::Device_Instance_Member(type == comm::BACnet_Type_MSTP);
    const std::optional<int32_t> number = Int32_Value(texts.*member);
    // A text that is not a number passes here and is encoded later from the compile default; only
    // a number outside 0..Max_Device_Instance is refused.
    if (!number || (*number >= 0 && *number <= bacnet::Max_Device_Instance))
        return {};
    return strings.Text(Str_Bad_Device_Instance)
        .arg(QDir::toNativeSeparators(path), comm::Element_Name(member), texts.*member);
}

} // namespace

// The choice-position check runs first, and the device-instance check runs only if it passed, so
// at most one message is returned. A refused file leaves the image untouched, because the record
// is parsed into a local and the encoder runs only after both checks pass.
QString Build_Comm_Section(const QString& path, Image_State& image,
                           const lang::String_Table& strings) {
    comm::ParGen_Record texts;
    QString error;
    if (comm::Load_Compiled_ParGen_Texts(path, texts, error, strings) !=
        project::Load_Status::Loaded)
        return error; // empty when the file is missing
    QString refused = comm::Check_Choice_Positions(texts, path, strings);
    if (refused.isEmpty())
        refused = Check_Device_Instance(texts, path, strings);
    if (!refused.isEmpty())
        return refused;
    Comm_Encoder(texts, image).Run();
    return {};
}

} // namespace image
