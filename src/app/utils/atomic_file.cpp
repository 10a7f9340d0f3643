/*
 * Writes to a temporary file and renames it over the target only once its bytes are on the device,
 * so a failure before the rename leaves the old content.
 */
#include "utils/atomic_file.h"

#include "exceptions/app_exception.h"

#include <QFileInfo>
#include <QSaveFile>

void writeFileAtomically(const QString &path, const QByteArray &content, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    file.setPermissions(permissions);
    // flush hands Qt's buffer to the system first; the sync would miss bytes still held there.
    if (file.write(content) != content.size() || !file.flush() || !syncToDevice(file.handle())) {
        const QString error = file.errorString();
        file.cancelWriting();
        throw AppException(QStringLiteral("Cannot write %1: %2").arg(path, error));
    }
    if (!file.commit())
        throw AppException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    // The rename itself must reach the device too.
    syncFolder(QFileInfo(path).absolutePath());
}
