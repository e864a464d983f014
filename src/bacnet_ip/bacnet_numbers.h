#pragma once

#include <cstdint>

/// @file
/// The numbers of the BACnet protocol this device keeps to, each defined once: the I-Am answer,
/// the device object, the request engine and the configurator's checks take them from here.
namespace bacnet_ip {

/// The UDP port BACnet/IP devices use unless configured otherwise (0xBAC0).
inline constexpr uint16_t Default_Port = 47808;

/// The largest APDU a BACnet/IP link carries (max-APDU code 5).
inline constexpr int Max_APDU_BIP = 1476;
/// The largest APDU the device accepts: what the link carries.
inline constexpr int Max_APDU_Accepted = Max_APDU_BIP;
/// Segmentation the device supports: segmented-transmit (it sends segmented answers, it takes
/// no segmented request).
inline constexpr uint32_t Segmentation_Support = 1;
/// Segments of a request the device accepts: it aborts segmented ones, so one.
inline constexpr uint32_t Segments_Accepted = 1;

/// BACnet's wildcard instance (the largest 22-bit one): a request for it means any device.
inline constexpr uint32_t Wildcard_Instance = 0x3FFFFF;
/// Highest instance a device may take.
inline constexpr uint32_t Max_Device_Instance = Wildcard_Instance - 1;

namespace reject {
enum Reason : uint8_t {
    Other = 0,
    Buffer_Overflow = 1,
    Inconsistent_Parameters = 2,
    Invalid_Parameter_Data_Type = 3,
    Invalid_Tag = 4,
    Missing_Required_Parameter = 5,
    Parameter_Out_Of_Range = 6,
    Too_Many_Arguments = 7,
    Undefined_Enumeration = 8,
    Unrecognized_Service = 9,
};
}

namespace abort_reason {
enum Reason : uint8_t {
    Other = 0,
    Buffer_Overflow = 1,
    Invalid_APDU_In_This_State = 2,
    Segmentation_Not_Supported = 4,
    Window_Size_Out_Of_Range = 7,
    Out_Of_Resources = 9,
    TSM_Timeout = 10,
    APDU_Too_Long = 11,
};
}

namespace error_class {
enum : uint8_t { Device = 0, Object = 1, Property = 2, Resources = 3, Security = 4, Services = 5 };
}
namespace error_code {
enum : uint16_t {
    Other = 0,
    Inconsistent_Parameters = 7,
    Invalid_Data_Type = 9,
    Service_Request_Denied = 29,
    Unknown_Object = 31,
    Unknown_Property = 32,
    Value_Out_Of_Range = 37,
    Write_Access_Denied = 40,
    Character_Set_Not_Supported = 41,
    Invalid_Array_Index = 42,
    COV_Subscription_Failed = 43,
    Optional_Functionality_Not_Supported = 45,
    Property_Is_Not_An_Array = 50,
    Parameter_Out_Of_Range = 80,
};
}

} // namespace bacnet_ip
