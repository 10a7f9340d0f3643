#include "data/mounted_device_size.h"

// Not read on this platform: the read back after the copy proves what the
// stick keeps.
std::optional<qint64> mountedDeviceSize(const QString &)
{
    return std::nullopt;
}
