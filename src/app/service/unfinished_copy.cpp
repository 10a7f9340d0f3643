/*
 * Decides whether a stick holds nothing but the remains of one package's copy, and clears them
 * away. The constructor turns the package into two sets of relative names, files and folders,
 * which do not change afterwards. The walk in isAllThatIsOn puts each entry it meets to classify
 * and stops at the first foreign one. removeFrom deletes only after that walk has succeeded.
 */
#include "service/unfinished_copy.h"

#include "service/usb_status_util.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// "/MAPS/" becomes "MAPS", the form the walk builds its names in; a name of slashes alone becomes
// empty.
QString cleanRelative(QString name)
{
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    return name;
}

} // namespace

UnfinishedCopy::UnfinishedCopy(const QList<ArchiveEntry> &package, const QString &activationFile)
{
    auto add = [this](const QString &entry, bool folder) {
        const QString name = cleanRelative(entry);
        // Names from outside: one that would leave the stick is never ours.
        if (name.isEmpty() || name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            return;
        (folder ? _folders : _files).insert(name);
        // Archives need not list parent folders: "a/b/c.bin" adds "a/b" and then "a", else the
        // walk would call them foreign.
        for (qsizetype slash = name.lastIndexOf(QLatin1Char('/')); slash > 0;
             slash = name.lastIndexOf(QLatin1Char('/'), slash - 1))
            _folders.insert(name.left(slash));
    };
    for (const ArchiveEntry &entry : package)
        add(entry.name, entry.kind == ArchiveEntry::Kind::folder);
    // An empty path is dropped by the check in add.
    add(activationFile, false);
}

// Names must match in exact case and kind: a folder where the package has a file is foreign. The
// ignored names count at the top only, so an unlisted "MAPS/.x" is foreign.
UnfinishedCopy::Found UnfinishedCopy::classify(const QString &relative, bool folder, bool link) const
{
    const bool topLevel = !relative.contains(QLatin1Char('/'));
    if (topLevel && USBStatusUtil::isIgnoredTopLevel(relative))
        return Found::ignored;
    if (link)
        return Found::foreign;
    return (folder ? _folders : _files).contains(relative) ? Found::ours : Found::foreign;
}

bool UnfinishedCopy::isAllThatIsOn(const QString &mountPoint) const
{
    const QDir root(mountPoint);
    if (!root.exists())
        return false;
    // Stays false on a stick that is empty or holds ignored names only, so the answer there is
    // false.
    bool ours = false;
    QStringList folders{QString()};
    // Breadth first, by hand: an ignored or foreign folder is not entered.
    while (!folders.isEmpty()) {
        const QString folder = folders.takeFirst();
        const QDir dir(folder.isEmpty() ? mountPoint : root.filePath(folder));
        const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                        | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            const QString relative = folder.isEmpty() ? entry.fileName() : folder + QLatin1Char('/') + entry.fileName();
            const bool link = entry.isSymLink();
            // isDir() follows links, hence the test for a link first.
            const bool isFolder = !link && entry.isDir();
            switch (classify(relative, isFolder, link)) {
            case Found::ignored: break;
            case Found::foreign: return false;
            case Found::ours:
                ours = true;
                if (isFolder)
                    folders << relative;
                break;
            }
        }
    }
    return ours;
}

bool UnfinishedCopy::removeFrom(const QString &mountPoint) const
{
    if (!isAllThatIsOn(mountPoint))
        return false;
    QDir root(mountPoint);
    for (const QString &file : _files) {
        const QFileInfo info(root.filePath(file));
        if (info.isFile() && !info.isSymLink())
            root.remove(file);
    }
    QStringList folders(_folders.cbegin(), _folders.cend());
    // More slashes means deeper: "a/b" goes before "a", which can only be removed once it is
    // empty.
    std::sort(folders.begin(), folders.end(),
              [](const QString &a, const QString &b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    for (const QString &folder : folders) {
        const QFileInfo info(root.filePath(folder));
        if (info.isDir() && !info.isSymLink())
            root.rmdir(folder); // only when empty
    }
    return USBStatusUtil::hasNoContent(mountPoint);
}
