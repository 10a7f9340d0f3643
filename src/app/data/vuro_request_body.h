#pragma once

#include <QByteArray>
#include <QString>

// Body of the session request.
struct VuroRequestBody
{
    QString gcid;
    QString hub;
    QString token;

    QByteArray toJson() const;
    bool operator==(const VuroRequestBody &) const = default;
};
