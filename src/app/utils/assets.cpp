/*
 * Resolves paths against the program's folder; an absolute path comes back unchanged.
 */
#include "utils/assets.h"

#include <QCoreApplication>
#include <QDir>

QString assetPath(const QString &relativePath)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(relativePath);
}
