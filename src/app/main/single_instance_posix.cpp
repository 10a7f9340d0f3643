#include "main/single_instance_platform.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A real folder (not a link), this user's, with no access for group or others.
bool isPrivateFolder(const QString &path)
{
    struct stat info
    {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

QString privateRuntimeFolder(const QString &xdgRuntimeDir, const QString &tempFolder)
{
    if (QDir::isAbsolutePath(xdgRuntimeDir) && isPrivateFolder(xdgRuntimeDir))
        return QDir::cleanPath(xdgRuntimeDir);
    const QString fallback = QDir(tempFolder).filePath(QStringLiteral("mivra-%1").arg(::geteuid()));
    // Made here with no access for others; one made by someone else fails the check.
    if (::mkdir(QFile::encodeName(fallback).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(fallback) ? fallback : QString();
}

QString singleInstanceServerName(const QString &name)
{
    const QString folder = privateRuntimeFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

QLocalServer::SocketOptions singleInstanceSocketOptions()
{
    // The access options would bind elsewhere and rename the socket into
    // place, silently replacing a running copy's.
    return QLocalServer::NoOptions;
}
