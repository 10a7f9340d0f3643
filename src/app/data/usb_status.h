#pragma once

#include <QString>

// The verdict on one stick; the order is significant.
enum class USBStatus {
    none,
    validating,
    allGood,
    unsupportedFormat,
    notEnoughCapacity,
    isNotEmpty,
    unexpectedError,
    notWritable,
    falseCapacity // the file system claims more space than the device holds
};

namespace USBStatuses {
QString name(USBStatus status);
// Throws DecodingException for an unknown name.
USBStatus fromName(const QString &name);
// The translation key that tells the user about the verdict.
QString messageKey(USBStatus status);
} // namespace USBStatuses
