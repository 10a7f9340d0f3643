#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces the file's content as one step: a crash or power loss leaves
// either the old or the new content on disk, never a mix. Throws on failure.
void writeFileAtomically(const QString &path, const QByteArray &content,
                         QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner);

// Forces the file's bytes, or a folder's entries, to the device.
bool syncToDevice(int fileDescriptor);
bool syncFolder(const QString &folder);
