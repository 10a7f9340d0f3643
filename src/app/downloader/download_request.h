#pragma once

#include <QHash>
#include <QString>

// What to fetch and where to.
struct DownloadRequest
{
    QString url;
    QString path;

    bool operator==(const DownloadRequest &) const = default;
};

inline size_t qHash(const DownloadRequest &request, size_t seed = 0)
{
    return qHashMulti(seed, request.url, request.path);
}
