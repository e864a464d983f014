#pragma once

#include <cstdint>
#include <span>

namespace report {

/// The CRC-32 of zip and PNG (reflected polynomial 0xEDB88320, initial and final value
/// 0xFFFFFFFF), the check value engineers compare with their own tools.
uint32_t Crc32(std::span<const uint8_t> bytes);

} // namespace report
