#pragma once

#include <QByteArray>
#include <QString>

// Body of the update requests by vehicle.
struct FullUpdatesRequestBody
{
    QString gcid;
    QString token;
    QString vin;
    QString sessionUid;

    QByteArray toJson() const;
    bool operator==(const FullUpdatesRequestBody &) const = default;
};
