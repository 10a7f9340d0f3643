/*
 * Defines a value pairing a session id with its vehicles, read through references that last only
 * as long as the object.
 */
#pragma once

#include "data/vehicle.h"

#include <QList>

// An integration session and the account's vehicles.
class MivraSession
{
public:
    MivraSession() = default;
    MivraSession(QString sessionId, QList<Vehicle> vehicles);

    static MivraSession fromJson(const QJsonObject &json);
    QByteArray toJson() const;
    QString toString() const;

    const QString &sessionId() const { return _sessionId; }
    const QList<Vehicle> &vehicles() const { return _vehicles; }

    // Vehicle order matters: the same vehicles listed differently compare unequal.
    bool operator==(const MivraSession &) const = default;

private:
    QString _sessionId;
    QList<Vehicle> _vehicles;
};
