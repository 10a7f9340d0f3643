/*
 * Reports no carry-less multiply, so blockCrc() leaves every byte to zlib.
 */
#include "carryless_crc.h"

bool CarrylessCrc::available()
{
    return false;
}

std::uint32_t CarrylessCrc::fold(std::uint32_t crc, const unsigned char *, std::size_t)
{
    return crc;
}
