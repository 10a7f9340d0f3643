#pragma once

#include "data/archive_entry.h"

#include <QSet>
#include <QString>

// What an interrupted copy of one package leaves on a stick: the package's
// entries and the activation file, each of its own kind. Both calls block on
// the stick and never follow a link; a link is never one of ours.
class UnfinishedCopy
{
public:
    // The package's entries and the activation file's path on the stick
    // (empty when the vehicle has none).
    UnfinishedCopy(const QList<ArchiveEntry> &package, const QString &activationFile);

    // Something of ours is on the stick and nothing else is, apart from what
    // the emptiness check ignores at the top (system folders, dot names).
    bool isAllThatIsOn(const QString &mountPoint) const;
    // Removes our files, then our folders that are left empty, deepest first.
    // True when the stick then holds nothing but what the check ignores.
    bool removeFrom(const QString &mountPoint) const;

private:
    enum class Found { ours, foreign, ignored };
    Found classify(const QString &relative, bool folder, bool link) const;

    QSet<QString> _files;
    QSet<QString> _folders; // with every parent of an entry
};
