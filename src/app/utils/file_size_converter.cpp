/*
 * Scales byte counts by a base fixed at construction and writes them in the application's chosen
 * locale.
 */
#include "utils/file_size_converter.h"

#include "utils/operating_system.h"
#include "utils/translations.h"

FileSizeConverter::FileSizeConverter(const QString &operatingSystem)
    : _base(operatingSystem == QLatin1String("macos") ? 1000.0 : 1024.0)
{
}

FileSizeConverter::FileSizeConverter() : FileSizeConverter(operatingSystemName()) {}

QString FileSizeConverter::formatGB(double bytes) const
{
    return formatNumberGB(bytes) + QStringLiteral(" GB");
}

// 5368709120 bytes give 5.00 with base 1024 and 5.37 with base 1000; the decimal sign follows the
// locale.
QString FileSizeConverter::formatNumberGB(double bytes) const
{
    return Translations::instance().locale().toString(fromByteToGB(bytes), 'f', 2);
}
