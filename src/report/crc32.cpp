/*
 * Computes the standard reflected CRC-32 one byte at a time, using a 256-entry table that
 * Make_Table builds at compile time.
 */
#include "report/crc32.h"

#include <array>

namespace report {

namespace {

constexpr std::array<uint32_t, 256> Make_Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        // Eight shifts, each XOR-ing in the polynomial when a 1 bit drops out, give the remainder
        // for byte i.
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> Table = Make_Table();

} // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    // Each byte indexes the table by the low byte of crc XOR byte; empty input returns 0.
    for (const uint8_t byte : bytes)
        crc = Table[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

} // namespace report
