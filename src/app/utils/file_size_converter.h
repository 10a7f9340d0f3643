#pragma once

#include <QString>

// Byte counts as the user's system counts them: base 1000 on macOS, 1024 elsewhere.
class FileSizeConverter
{
public:
    explicit FileSizeConverter(const QString &operatingSystem);
    // For the running system.
    FileSizeConverter();

    double base() const { return _base; }
    double fromByteToKB(double bytes) const { return bytes / _base; }
    double fromByteToMB(double bytes) const { return fromByteToKB(bytes) / _base; }
    double fromByteToGB(double bytes) const { return fromByteToMB(bytes) / _base; }

    // Two decimals, written as the chosen language writes numbers, and " GB", as every screen shows sizes.
    QString formatGB(double bytes) const;
    // The same number without the unit, for texts that name it themselves.
    QString formatNumberGB(double bytes) const;

private:
    double _base;
};
