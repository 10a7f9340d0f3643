/*
 * Logs the connection kind once at start, then follows the source's signals; a signal for a kind
 * other than bluetooth or none also starts a request for the public address. The start check and
 * the signal handler share the last kind, so a repeated kind writes no second status line.
 * Failures of the check and of the request end in the log.
 */
#include "service/network_connectivity_service.h"

#include "utils/async.h"

NetworkConnectivityService::NetworkConnectivityService(std::shared_ptr<HttpClient> client,
                                                       std::shared_ptr<ConnectivitySource> source,
                                                       QString publicAddressUrl, QObject *parent)
    : QObject(parent), _client(std::move(client)), _source(std::move(source)),
      _publicAddressUrl(std::move(publicAddressUrl)), _logger(Logger::get(QStringLiteral("NetworkConnectivityService")))
{
}

QCoro::Task<> NetworkConnectivityService::startConnectivity()
{
    // The object may be destroyed during the wait, so the guard is tested before a member is
    // touched again.
    const auto alive = Async::guard(this);
    try {
        auto checking = _source->checkConnectivity();
        const ConnectivityKind kind = co_await std::move(checking);
        if (!alive)
            co_return;
        _lastKind = kind;
        _logger.info(QStringLiteral("Connectivity status: '") + connectivityKindName(kind) + QLatin1Char('\''));
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        _logger.severe(QStringLiteral("Couldn't check connectivity status."), LogError(e));
    }
    // Connected after the first check, whether it succeeded or failed, so that the first signal is
    // compared with the start value. The unique connection keeps a second start from attaching
    // this handler twice.
    connect(_source.get(), &ConnectivitySource::connectivityChanged, this,
            &NetworkConnectivityService::logConnectivityStatusChange, Qt::UniqueConnection);
    connect(_source.get(), &ConnectivitySource::subscriptionError, this, [this](const QString &message) {
        _logger.severe(QStringLiteral("Connectivity subscription error."),
                       LogError(QStringLiteral("ConnectivityError"), message));
    });
}

void NetworkConnectivityService::logConnectivityStatusChange(ConnectivityKind kind)
{
    // Bluetooth returns before the comparison and leaves the last kind alone: a kind, then
    // bluetooth, then the same kind again logs no change.
    if (kind == ConnectivityKind::bluetooth)
        return;
    if (kind != _lastKind) {
        _logger.info(QStringLiteral("Connectivity status changed to '") + connectivityKindName(kind)
                     + QLatin1Char('\''));
        _lastKind = kind;
    }
    if (kind == ConnectivityKind::none)
        return;
    Async::launch(logPublicAddress(), QStringLiteral("the public address look-up"));
}

QCoro::Task<> NetworkConnectivityService::logPublicAddress()
{
    // The coroutine holds its own share of the client and a direct reference to the logger, so
    // nothing after the wait reads a member of this object.
    auto client = _client;
    Logger &logger = _logger;
    try {
        const auto request = HttpRequest::get(QUrl(_publicAddressUrl)).expect(HttpRequest::ResponseType::text);
        auto sending = client->send(request);
        const auto response = co_await std::move(sending);
        logger.info(QStringLiteral("IP Address: ") + response.text().trimmed());
    } catch (const std::exception &e) {
        logger.warning(QStringLiteral("Error getting internet IP."), LogError(e));
    }
}
