/*
 * Translates input modes to and from their wire names; the two functions must list the same texts
 * for a value to survive a round trip.
 */
#include "data/input_mode.h"

#include "exceptions/decoding_exception.h"

namespace InputModes {

QString wireName(InputMode mode)
{
    switch (mode) {
    case InputMode::usb: return QStringLiteral("USB");
    case InputMode::hmi: return QStringLiteral("HMI");
    case InputMode::none: return QStringLiteral("NONE");
    }
    return QStringLiteral("NONE");
}

InputMode fromWireName(const QString &name)
{
    // Matching is case-sensitive, so "usb" throws, whereas "NONE" is a valid value.
    if (name == QLatin1String("USB"))
        return InputMode::usb;
    if (name == QLatin1String("HMI"))
        return InputMode::hmi;
    if (name == QLatin1String("NONE"))
        return InputMode::none;
    throw DecodingException(QStringLiteral("Cannot decode Zun: unknown \"inputMode\" \"%1\".").arg(name));
}

} // namespace InputModes
