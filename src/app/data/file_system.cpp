/*
 * Converts file systems to and from text and tells where each is offered. Parsing compares against
 * displayName, so a changed display name also changes what fromString accepts.
 */
#include "data/file_system.h"

namespace FileSystems {

// Compares exactly, so the caller must lower-case the text first, as fromString does.
bool isMsDosOnMacOs(const QString &lowerCaseText, const QString &operatingSystem)
{
    return operatingSystem == QLatin1String("macos") && lowerCaseText == QLatin1String("msdos");
}

FileSystem fromString(const QString &text, const QString &operatingSystem)
{
    const QString lower = text.toLower();
    // Each value listed here is matched by its display name, ignoring case: "ExFat" becomes
    // "exfat" and matches EXFAT. A new enumerator must be added to this list to be recognised.
    for (auto fs : {FileSystem::fat32, FileSystem::exfat, FileSystem::ntfs, FileSystem::unknown})
        if (lower == displayName(fs).toLower())
            return fs;
    return isMsDosOnMacOs(lower, operatingSystem) ? FileSystem::fat32 : FileSystem::unknown;
}

QString displayName(FileSystem fileSystem)
{
    switch (fileSystem) {
    case FileSystem::fat32: return QStringLiteral("FAT32");
    case FileSystem::exfat: return QStringLiteral("EXFAT");
    case FileSystem::ntfs: return QStringLiteral("NTFS");
    case FileSystem::unknown: break;
    }
    return QStringLiteral("UNKNOWN");
}

QString formattedFileSystems(const QList<FileSystem> &fileSystems)
{
    QStringList names;
    for (auto fs : fileSystems)
        names << displayName(fs);
    return names.join(QStringLiteral(", "));
}

QStringList platforms(FileSystem fileSystem)
{
    // macOS cannot write NTFS without extra drivers, so it is not offered there.
    switch (fileSystem) {
    case FileSystem::fat32:
    case FileSystem::exfat: return {QStringLiteral("windows"), QStringLiteral("macos"), QStringLiteral("linux")};
    case FileSystem::ntfs: return {QStringLiteral("windows"), QStringLiteral("linux")};
    case FileSystem::unknown: break;
    }
    // An unknown file system is offered on no platform, so filters built on this list drop it.
    return {};
}

} // namespace FileSystems
