/*
 * Splits a block between carry-less folding and zlib's tables, with one running CRC passed from
 * the first to the second.
 */
#include "block_crc.h"

#include "carryless_crc.h"

#include <zlib.h>

#include <algorithm>

namespace {

std::uint32_t tableCrc(std::uint32_t crc, const unsigned char *bytes, std::size_t length)
{
    // zlib counts in uInt, so longer input goes in parts of at most 1 GiB.
    while (length > 0) {
        const auto part = uInt(std::min<std::size_t>(length, 1U << 30));
        crc = std::uint32_t(crc32(crc, bytes, part));
        bytes += part;
        length -= part;
    }
    return crc;
}

} // namespace

std::uint32_t blockCrc(std::uint32_t crc, const unsigned char *bytes, std::size_t length)
{
    // fold() takes multiples of 16 from 64 up: of 100 bytes, 96 are folded and 4 go through the
    // tables.
    const std::size_t folded = CarrylessCrc::available() ? length & ~std::size_t(15) : 0;
    if (folded < 64)
        return tableCrc(crc, bytes, length);
    // zlib's value is inverted at both ends and fold()'s is raw, hence the two inversions.
    crc = ~CarrylessCrc::fold(~crc, bytes, folded);
    return tableCrc(crc, bytes + folded, length - folded);
}
