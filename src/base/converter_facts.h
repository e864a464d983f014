#pragma once

#include <cstdint>

/// @file
/// What the configurator and the virtual converter know about the converter, each fact defined
/// once: the layers and programs that use a fact refer to it here instead of repeating its number.

namespace base {

/// @brief Size of the converter's data area of process values: HART variables write into it
/// and BACnet objects read from or write to it, at byte positions 0 to Data_Area_Size - 1.
inline constexpr int Data_Area_Size = 1440;
/// Bytes a "Var" or "Var Burst" row writes from its Position: a HART process value is a
/// 4-byte floating-point number.
inline constexpr int HART_Value_Bytes = 4;

// UDP ports of the converter.
/// The converter's application listens on these two, the first for the HART scan among others;
/// no other service of the converter may take them.
inline constexpr uint16_t Application_Port = 10000;
inline constexpr uint16_t Application_Port_Sec = 10001;
/// The converter's boot loader, main and secondary port, as the updater reaches it.
inline constexpr uint16_t Boot_Port = 2008;
inline constexpr uint16_t Boot_Port_Sec = 2007;

// Where the updater places the images in the converter's memory.
inline constexpr uint32_t Firmware_Device_Address = 0x8000;
inline constexpr uint32_t Bank1_Device_Address = 0x07000;
inline constexpr uint32_t Bank2_Device_Address = 0x80000;
inline constexpr uint32_t Hart_Bank_Device_Address = 0x90800;
inline constexpr uint32_t Web_Pages_Device_Address = 0xC0000;
// Boot-loader memory the updater writes besides the images.
inline constexpr uint32_t Protection_Device_Address = 0x07800;
inline constexpr uint32_t Internal_Data_Device_Address = 0x07810;
inline constexpr uint32_t Checksum_Device_Address = 0x07A00;

// Characters of the names the configuration image keeps.
/// A BACnet object name: 32 with the description-length option, 16 without.
constexpr int Object_Name_Chars(bool long_names) {
    return long_names ? 32 : 16;
}
inline constexpr int Device_Name_Chars = 15;
inline constexpr int Host_Name_Chars = 31;
/// The web pages' user name and password each.
inline constexpr int Web_Pages_Login_Chars = 8;

/// Devices a HART scan may ask for: 1 to Scan_Max_Devices.
inline constexpr int Scan_Max_Devices = 64;

// Addresses the dialogs start with.
/// The converter the update reaches until the user types another.
inline constexpr const char* Default_Update_Address = "192.168.2.205";
/// The converter the scan reaches until the user types another.
inline constexpr const char* Default_Scan_Address = "192.168.2.107";

} // namespace base
