#pragma once

#include "providers/http_request.h"
#include "providers/http_response.h"
#include "providers/proxy_aware_http_client.h"
#include "providers/retry_policy.h"
#include "utils/logger.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSslConfiguration>

#include <chrono>
#include <functional>
#include <memory>

// The program's HTTP client: trusts only the configured roots, goes through
// the system's proxies, bounds the connect phase and retries failed requests
// by its policy. Every backend call and the downloader use one of these.
class HttpClient : public QObject
{
    Q_OBJECT

public:
    using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    // Redirects are followed here, hop by hop, so every hop gets the request's
    // options (read buffer limit, proxies of its own host).
    static constexpr int maxRedirects = 20;

    HttpClient(std::shared_ptr<ProxyAwareHttpClient> connection, QSslConfiguration tls, RetryPolicy retry,
               Logger &logger, QObject *parent = nullptr);

    // Sends the request, retrying as the policy says. Throws HttpException
    // (or what a body receiver threw).
    QCoro::Task<HttpResponse> send(HttpRequest request);

    // Headers sent with every request of this client.
    const QList<QPair<QByteArray, QByteArray>> &defaultHeaders() const { return _defaultHeaders; }
    void setDefaultHeaders(const QMap<QString, QString> &headers);
    void clearDefaultHeaders() { _defaultHeaders.clear(); }

    const RetryPolicy &retryPolicy() const { return _retry; }
    ProxyAwareHttpClient &connection() { return *_connection; }
    const QSslConfiguration &tlsConfiguration() const { return _tls; }

    // How the client waits between attempts; tests pass one that does not sleep.
    void setSleeper(Sleeper sleeper) { _sleeper = std::move(sleeper); }

private:
    // What a request needs of its client, copied when it starts: the client
    // may be deleted while the request runs.
    struct Setup
    {
        std::shared_ptr<ProxyAwareHttpClient> connection;
        QSslConfiguration tls;
        QList<QPair<QByteArray, QByteArray>> defaultHeaders;
        // Set once a body chunk was handed on: such a request is never sent again.
        std::shared_ptr<bool> delivered = std::make_shared<bool>(false);
    };

    static QCoro::Task<HttpResponse> attempt(Setup setup, HttpRequest request);
    static QCoro::Task<HttpResponse> attemptHop(Setup setup, HttpRequest request);
    static QCoro::Task<HttpResponse> attemptRoute(Setup setup, HttpRequest request, ProxyAwareHttpClient::Route route);
    static QNetworkReply *issue(QNetworkAccessManager *manager, const QNetworkRequest &networkRequest,
                                const HttpRequest &request);

    std::shared_ptr<ProxyAwareHttpClient> _connection;
    QSslConfiguration _tls;
    RetryPolicy _retry;
    Logger &_logger;
    QList<QPair<QByteArray, QByteArray>> _defaultHeaders;
    Sleeper _sleeper;
};
