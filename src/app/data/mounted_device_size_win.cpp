#include "data/mounted_device_size.h"

// The device's size needs administrator rights here: unknown, and the read
// back after the copy proves what the stick keeps.
std::optional<qint64> mountedDeviceSize(const QString &)
{
    return std::nullopt;
}
