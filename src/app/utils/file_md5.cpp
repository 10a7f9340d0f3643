/*
 * Hashes a file in one loop of read, cancel check, hash and progress call; the digest is filled in
 * only when the end is reached.
 */
#include "utils/file_md5.h"

#include "utils/md5_stream.h"

#include <QFile>

// blockSize must be above zero, since a zero-length read looks like the end. With 4 MB blocks, a
// 10 MB file reports 4, 8 and 10 MB.
FileMd5Result md5OfFile(const QString &path, qint64 blockSize, const std::atomic<bool> &cancelled,
                        const std::function<void(qint64 done, qint64 size)> &onBlock)
{
    FileMd5Result result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return result;
    }
    result.size = file.size();
    Md5Stream md5;
    if (!md5.isValid()) {
        result.error = QStringLiteral("MD5 is not available.");
        return result;
    }
    QByteArray block(blockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(block.data(), blockSize);
        if (read < 0) {
            result.error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
            return result;
        }
        // Tested before the cancel flag, so cancelling after the last block still yields a digest.
        if (read == 0)
            break;
        if (cancelled.load()) {
            result.cancelled = true;
            return result;
        }
        md5.add(block.constData(), read);
        onBlock(md5.length(), result.size);
    }
    result.digest = md5.digest();
    return result;
}
