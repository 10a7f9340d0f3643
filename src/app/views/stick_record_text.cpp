/*
 * Flattens a storage device into ordered pairs of field name and text, then leaves the final form
 * to mapTextForm().
 */
#include "views/stick_record_text.h"

#include "data/text_form.h"

QString stickRecordText(const StorageDevice &device, std::optional<USBStatus> status)
{
    // A stick without a name still gets its field, with the word "null" as the value.
    QList<QPair<QString, QString>> fields{
        {QStringLiteral("name"), device.name().value_or(QStringLiteral("null"))},
        {QStringLiteral("mountingPoint"), device.mountingPoint()},
        {QStringLiteral("fileSystem"), device.fileSystem()},
        {QStringLiteral("totalSpace"), QString::number(device.totalSpace())},
        {QStringLiteral("availableSpace"), QString::number(device.availableSpace())},
        {QStringLiteral("usbStatus"), USBStatuses::name(device.usbStatus())},
        {QStringLiteral("isRemovable"), device.isRemovable() ? QStringLiteral("true") : QStringLiteral("false")},
        {QStringLiteral("kind"), device.kind()},
    };
    // The device's own usbStatus above is a bare name; the check result carries the type prefix.
    if (status)
        fields.append({QStringLiteral("status"), QStringLiteral("USBStatus.") + USBStatuses::name(*status)});
    return mapTextForm(fields);
}
