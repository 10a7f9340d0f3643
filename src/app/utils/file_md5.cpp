#include "utils/file_md5.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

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
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        result.error = QStringLiteral("MD5 is not available.");
        return result;
    }
    QByteArray block(blockSize, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qint64 read = file.read(block.data(), blockSize);
        if (read < 0) {
            result.error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
            return result;
        }
        if (read == 0)
            break;
        if (cancelled.load()) {
            result.cancelled = true;
            return result;
        }
        EVP_DigestUpdate(context.get(), block.constData(), size_t(read));
        done += read;
        onBlock(done, result.size);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    result.digest = QByteArray(reinterpret_cast<const char *>(digest), int(length));
    return result;
}
