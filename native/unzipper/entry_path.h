#pragma once

#include <string>

// Whether an entry name stays below the target folder: relative, no "..",
// no drive letter, no backslash tricks.
bool isSafeEntryName(const std::string &name);
// Whether a link stored in the archive at `name` pointing to `target` stays below the folder.
bool isSafeLinkTarget(const std::string &name, const std::string &target);
