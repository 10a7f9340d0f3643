#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// File systems a stick may carry.
enum class FileSystem { fat32, exfat, ntfs, unknown };

namespace FileSystems {

// Lower-cased value names; "msdos" counts as FAT32 on macOS. Anything else is unknown.
FileSystem fromString(const QString &text, const QString &operatingSystem);
bool isMsDosOnMacOs(const QString &lowerCaseText, const QString &operatingSystem);

// "FAT32", "EXFAT", "NTFS", "UNKNOWN".
QString displayName(FileSystem fileSystem);
// The display names in order, joined with ", ".
QString formattedFileSystems(const QList<FileSystem> &fileSystems);

// The systems ("windows", "macos", "linux") on which the program offers the file system for a stick.
QStringList platforms(FileSystem fileSystem);

} // namespace FileSystems
