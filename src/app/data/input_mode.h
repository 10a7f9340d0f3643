#pragma once

#include <QString>

// How the activation code reaches the head unit.
enum class InputMode { usb, hmi, none };

namespace InputModes {
QString wireName(InputMode mode);
// Throws DecodingException for an unknown text.
InputMode fromWireName(const QString &name);
} // namespace InputModes
