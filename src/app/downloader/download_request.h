#pragma once

#include <QHash>
#include <QString>

// What to fetch and where to.
struct DownloadRequest
{
    QString url;
    QString path;
    // The size the file is expected to have, for progress before the server answers; 0 when unknown.
    qint64 expectedSize = 0;

    bool operator==(const DownloadRequest &) const = default;
};

inline size_t qHash(const DownloadRequest &request, size_t seed = 0)
{
    return qHashMulti(seed, request.url, request.path);
}
