/*
 * Ties each verdict to its JSON name and translation key in one table, which is indexed by the
 * enum's number in one direction and searched by name in the other.
 */
#include "data/usb_status.h"

#include "exceptions/decoding_exception.h"

#include <array>

namespace {
struct Entry
{
    USBStatus status;
    const char *name;
    const char *messageKey;
};
// The rows must stand in the order of USBStatus, since name and messageKey use the enum's number
// as index: allGood is 2, so it is the third row. A new verdict needs its row at the matching
// place and a larger array size.
const std::array<Entry, 9> kStatuses{{
    {USBStatus::none, "none", "usbMessageSomethingWentWrong"},
    {USBStatus::validating, "validating", "usbMessageValidating"},
    {USBStatus::allGood, "allGood", "usbMessageReady"},
    {USBStatus::unsupportedFormat, "unsupportedFormat", "usbMessageErrorFormat"},
    {USBStatus::notEnoughCapacity, "notEnoughCapacity", "usbMessageNotEnoughCapacity"},
    {USBStatus::isNotEmpty, "isNotEmpty", "usbMessageErrorNotEmpty"},
    {USBStatus::unexpectedError, "unexpectedError", "usbMessageSomethingWentWrong"},
    {USBStatus::notWritable, "notWritable", "usbMessageErrorWriteProtected"},
    {USBStatus::falseCapacity, "falseCapacity", "usbMessageFalseCapacity"},
}};
} // namespace

namespace USBStatuses {

QString name(USBStatus status)
{
    return QString::fromLatin1(kStatuses[size_t(status)].name);
}

USBStatus fromName(const QString &name)
{
    // The match is exact and case-sensitive. This works for names only: two verdicts share a
    // message key.
    for (const auto &entry : kStatuses)
        if (name == QLatin1String(entry.name))
            return entry.status;
    throw DecodingException(QStringLiteral("Cannot decode StorageDevice: unknown \"usbStatus\" \"%1\".").arg(name));
}

QString messageKey(USBStatus status)
{
    return QString::fromLatin1(kStatuses[size_t(status)].messageKey);
}

} // namespace USBStatuses
