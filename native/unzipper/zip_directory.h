#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An entry as the archive's central directory records it.
struct DirectoryEntry
{
    std::string name; // as stored
    bool folder = false;
    std::uint64_t size = 0; // uncompressed
    std::uint32_t crc = 0;  // CRC-32 of the uncompressed bytes
};

struct ZipDirectory
{
    std::vector<DirectoryEntry> entries;
    std::string error; // empty when the directory was read
};

// Reads the central directory of a ZIP archive (ZIP64 included) without
// reading any entry's data.
ZipDirectory readZipDirectory(const std::string &path);
