#pragma once

#include <QList>
#include <QString>

// One entry of a package as its directory lists it.
struct ArchiveEntry
{
    enum class Kind { unknown, folder, file };

    QString name; // relative, "/" between folders
    Kind kind = Kind::unknown;
    qint64 size = 0; // of a file, uncompressed

    bool operator==(const ArchiveEntry &) const = default;

    // The unpacker's listing: "D" or "F", the size and the name, blank-separated, a line each.
    static QList<ArchiveEntry> fromListing(const QString &listing);
    // Names alone, of unknown kind.
    static QList<ArchiveEntry> fromNames(const QStringList &names);
};
