#pragma once

#include <string>

// Mount table fields write blanks and such as "\040" (octal).
std::string decodeOctalEscapes(const std::string &text);
// udev's link names write unsafe bytes as "\x20" (hex): "MY\x20STICK".
std::string decodeUdevEscapes(const std::string &text);

bool isUtf8(const std::string &text);
// Each byte that is not part of valid UTF-8 becomes U+FFFD.
std::string toValidUtf8(const std::string &text);
