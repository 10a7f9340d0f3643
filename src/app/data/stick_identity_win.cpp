/*
 * Reads a stick's identity from the volume's serial number; the device number stays 0 here.
 */
#include "data/stick_identity.h"

#include <QDir>

#include <windows.h>

std::optional<StickIdentity> StickIdentity::read(const QString &mountPoint)
{
    QString root = QDir::toNativeSeparators(mountPoint);
    // GetVolumeInformationW needs the trailing backslash on a root path: "E:" becomes "E:\".
    if (!root.endsWith(QLatin1Char('\\')))
        root += QLatin1Char('\\');
    DWORD serial = 0;
    if (mountPoint.isEmpty()
        || !GetVolumeInformationW(reinterpret_cast<LPCWSTR>(root.utf16()), nullptr, 0, &serial, nullptr, nullptr,
                                  nullptr, 0))
        return std::nullopt;
    StickIdentity identity;
    identity.source = root;
    // Hexadecimal without padding: 255 gives "ff".
    identity.volumeId = QString::number(serial, 16);
    return identity;
}
