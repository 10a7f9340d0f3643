#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

struct HttpResponse
{
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;    // empty for streamed bodies
    QJsonDocument json; // for JSON requests
    QUrl url;           // after redirects

    // The first header of that name (case-insensitive), empty when absent.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
    bool hasHeader(const QByteArray &name) const
    {
        for (const auto &entry : headers)
            if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    QString text() const { return QString::fromUtf8(body); }
};
