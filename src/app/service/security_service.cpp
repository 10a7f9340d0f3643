/*
 * Turns an activation record into a file below the target folder. The input mode, the path and the
 * encoding are checked in that order before the write, so a record refused by one of these checks
 * puts nothing on the stick.
 */
#include "service/security_service.h"

#include "exceptions/app_exception.h"
#include "exceptions/stick_data_exception.h"
#include "utils/no_follow_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void SecurityService::addSecurityFile(const Zun &zun, const QString &targetFolder) const
{
    if (zun.inputMode() != InputMode::usb)
        return;
    if (zun.filePath().isEmpty())
        throw AppException(QStringLiteral("The activation record names no file."));
    const QString path = zun.filePath().startsWith(QLatin1Char('/')) ? targetFolder + zun.filePath()
                                                                     : targetFolder + QLatin1Char('/') + zun.filePath();
    // The path comes from the backend: it must stay below the stick's folder.
    const QString root = QDir::cleanPath(QDir(targetFolder).absolutePath());
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The cleaned path has its ".." parts resolved: with root /media/stick, "a/../../x" becomes
    // /media/x and is refused. The slash added to the root keeps a sibling such as /media/stick2
    // from passing.
    if (!cleaned.startsWith(root + QLatin1Char('/')) || zun.filePath().contains(QLatin1Char('\\')))
        throw AppException(QStringLiteral("The activation file path leaves the stick: ") + zun.filePath());

    QByteArray content = zun.value().toUtf8();
    if (zun.type().toUpper() == QLatin1String("ZUN")) {
        // Decoding is strict, so a stray character fails instead of being skipped. Other types are
        // written as UTF-8 text.
        auto decoded = QByteArray::fromBase64Encoding(zun.value().trimmed().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw AppException(QStringLiteral("The activation code is not valid Base64."));
        content = *decoded;
    }
    // Opened folder by folder from the stick's root, never through a link.
    QStringList folders = cleaned.mid(root.size() + 1).split(QLatin1Char('/'));
    // With root /media/stick, /media/stick/a/b.txt gives the folders [a] and the name b.txt.
    const QString fileName = folders.takeLast();
    try {
        writeFileWithoutFollowingLinks(root, folders, fileName, content);
    } catch (const StickDataException &e) {
        throw StickDataException(QStringLiteral("The activation file on the stick: ") + e.message());
    } catch (const AppException &e) {
        throw AppException(QStringLiteral("Cannot write the activation file: ") + e.message());
    }
}
