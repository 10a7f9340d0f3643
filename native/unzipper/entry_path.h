#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether an entry name stays below the target folder: relative, no "..",
// no drive letter, no backslash tricks.
bool isSafeEntryName(const std::string &name);

struct EntryName
{
    std::string name; // as stored: relative, "/" between folders
    bool folder = false;
    std::uint64_t size = 0; // uncompressed
};

// The first entry that would land where an earlier one is already, with names
// compared as the file systems of sticks compare them (letter case ignored):
// two files, or a file and a folder, of one name, or a file that an entry
// needs as its folder. Folders of one name merge and do not clash. Empty when
// there is none. Needs a UTF-8 character set on the calling thread.
std::string firstClash(const std::vector<EntryName> &entries);
