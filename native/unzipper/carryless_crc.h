#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of the ZIP format through the processor's carry-less multiply.
namespace CarrylessCrc {
// Whether this processor has the instructions.
bool available();
// The raw CRC (no inversion before or after) going on from `crc`, over a
// length of at least 64 bytes and a multiple of 16. Only where available().
std::uint32_t fold(std::uint32_t crc, const unsigned char *bytes, std::size_t length);
} // namespace CarrylessCrc
