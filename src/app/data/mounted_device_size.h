#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The size in bytes of the block device (the partition) the file system at
// the mount point is on. None where it cannot be told: no block device under
// it (a network or FUSE file system) or a platform that does not say without
// administrator rights. Reads the system's tables: call it off the
// user-interface thread.
std::optional<qint64> mountedDeviceSize(const QString &mountPoint);
