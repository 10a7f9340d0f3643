#pragma once

#include "utils/file_stamp.h"

#include <QByteArray>

// An MD5 taken while the transfer wrote the file, with the file's stamp when
// it was closed: a file whose stamp differs was changed outside the transfer.
struct KnownDigest
{
    QByteArray md5; // the 16 bytes
    FileStamp stamp;

    bool describes(const QString &path) const { return FileStamp::of(path) == stamp; }
};
