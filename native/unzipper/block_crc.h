#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 as zlib's crc32() computes it (the ZIP and gzip checksum), going on
// from `crc` over `length` bytes; uses the processor's carry-less multiply
// where it has one, which is several times faster than zlib's tables.
std::uint32_t blockCrc(std::uint32_t crc, const unsigned char *bytes, std::size_t length);
