#pragma once

#include <QString>

#include <cstddef>

// The signature of this build of the program's library: on Linux its GNU
// build ID in hexadecimal (as `readelf -n` shows it); empty where the system
// has none.
QString buildSignature();

// The GNU build ID in an ELF note segment, in hexadecimal; empty when the
// notes hold none or are cut short. alignment: the segment's, 4 or 8.
QString gnuBuildId(const unsigned char *notes, std::size_t size, std::size_t alignment = 4);
