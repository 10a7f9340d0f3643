#pragma once

#include "service/connectivity_source.h"

class QNetworkInformation;

// Qt's network information: on Linux the NetworkManager backend (transport
// medium and reachability), else the glib one (reachability only).
class SystemConnectivitySource : public ConnectivitySource
{
    Q_OBJECT

public:
    explicit SystemConnectivitySource(QObject *parent = nullptr);

    QCoro::Task<ConnectivityKind> checkConnectivity() override;

private:
    ConnectivityKind current() const;

    QNetworkInformation *_information = nullptr;
};
