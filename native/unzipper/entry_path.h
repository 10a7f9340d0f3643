#pragma once

#include <string>

// Whether an entry name stays below the target folder: relative, no "..",
// no drive letter, no backslash tricks.
bool isSafeEntryName(const std::string &name);
