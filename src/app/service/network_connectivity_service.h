#pragma once

#include "providers/http_client.h"
#include "service/connectivity_source.h"
#include "utils/logger.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

// Writes the connection kind at start and at each change to the log, and the
// machine's public address after each change to a connected state.
class NetworkConnectivityService : public QObject
{
    Q_OBJECT

public:
    NetworkConnectivityService(std::shared_ptr<HttpClient> client, std::shared_ptr<ConnectivitySource> source,
                               QString publicAddressUrl, QObject *parent = nullptr);

    QCoro::Task<> startConnectivity();
    void logConnectivityStatusChange(ConnectivityKind kind);

    ConnectivityKind lastKind() const { return _lastKind; }

private:
    QCoro::Task<> logPublicAddress();

    std::shared_ptr<HttpClient> _client;
    std::shared_ptr<ConnectivitySource> _source;
    QString _publicAddressUrl;
    ConnectivityKind _lastKind = ConnectivityKind::none;
    Logger &_logger;
};
