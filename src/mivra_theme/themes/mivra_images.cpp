/*
 * Turns a picture's relative path into one that can be opened, choosing between theme resources
 * and files by prefix.
 */
#include "themes/mivra_images.h"

#include <QCoreApplication>
#include <QDir>

QString MivraImages::resolve(const QString &path)
{
    // "images/yemo-logo.svg" becomes ":/packages/mivra_theme/images/yemo-logo.svg", while
    // "assets/images/…" does not start with "images/" and resolves against the executable's
    // directory.
    if (path.startsWith(QLatin1String("images/")))
        return QStringLiteral(":/packages/mivra_theme/") + path;
    return QDir(QCoreApplication::applicationDirPath()).filePath(path);
}
