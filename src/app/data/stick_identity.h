#pragma once

#include <QString>

#include <optional>

// What tells one stick from another at the same mount point: the mounted
// device and the file system's own volume identifier. The identifier
// survives pulling the stick out and putting it back; where it cannot be
// read, the device and its source stand in.
struct StickIdentity
{
    quint64 device = 0; // the mounted file system's device number
    QString source;     // what is mounted there ("/dev/sdb1")
    QString volumeId;   // the file system's serial or UUID; empty when unknown

    bool isSameStick(const StickIdentity &other) const;

    // Blocks on the device: call it off the user-interface thread. None when
    // nothing can be read at that path.
    static std::optional<StickIdentity> read(const QString &mountPoint);
};
