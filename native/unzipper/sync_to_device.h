#pragma once

#include <string>

// Forces a written file's (or a folder's) content to its device. False on failure.
bool syncToDevice(const std::string &path);
