#pragma once

#include "data/connectivity_kind.h"

#include <QCoro/QCoroTask>
#include <QObject>

// The operating system's connectivity state and its changes.
class ConnectivitySource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Throws when the platform cannot tell.
    virtual QCoro::Task<ConnectivityKind> checkConnectivity() = 0;

signals:
    void connectivityChanged(ConnectivityKind kind);
    void subscriptionError(const QString &message);
};
