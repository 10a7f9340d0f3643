/*
 * Builds archive entries from two sources: the text listing, where malformed lines are dropped, or
 * bare names, which are kept in order without checks.
 */
#include "data/archive_entry.h"

#include <QStringList>

QList<ArchiveEntry> ArchiveEntry::fromListing(const QString &listing)
{
    QList<ArchiveEntry> entries;
    for (const auto &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Only the first two blanks separate fields, so names may contain blanks: "F 120 maps/a
        // b.bin" gives first 1, second 5, size 120 and name "maps/a b.bin".
        const qsizetype first = line.indexOf(QLatin1Char(' '));
        const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char(' '), first + 1);
        if (second < 0)
            continue;
        bool number = false;
        const qint64 size = line.mid(first + 1, second - first - 1).toLongLong(&number);
        if (!number)
            continue;
        const Kind kind = line.startsWith(QLatin1Char('D')) ? Kind::folder : Kind::file;
        // A folder's size is parsed but stored as 0.
        entries.append({line.mid(second + 1), kind, kind == Kind::file ? size : 0});
    }
    return entries;
}

QList<ArchiveEntry> ArchiveEntry::fromNames(const QStringList &names)
{
    QList<ArchiveEntry> entries;
    for (const auto &name : names)
        entries.append({name, Kind::unknown, 0});
    return entries;
}
