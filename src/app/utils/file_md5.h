#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

// The MD5 digest of a file, read block by block (never whole). Runs on any
// thread; failures come back as values.
struct FileMd5Result
{
    QByteArray digest; // 16 bytes when done
    bool cancelled = false;
    QString error; // read failure
    qint64 size = 0;
};

FileMd5Result md5OfFile(const QString &path, qint64 blockSize, const std::atomic<bool> &cancelled,
                        const std::function<void(qint64 done, qint64 size)> &onBlock);
