#pragma once

#include <string>

// The folder's path with every link on the way resolved; empty (errno set)
// when it cannot be reached.
std::string realFolder(const char *path);
