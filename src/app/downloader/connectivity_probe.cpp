/*
 * Sends one GET with its own short-lived client, waits for the reply to finish and reports whether
 * an HTTP status arrived.
 */
#include "downloader/connectivity_probe.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

QCoro::Task<bool> probeConnectivity(QUrl address)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setTransferTimeout(10'000);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    if (!reply->isFinished()) {
        auto finishing = qCoro(reply.get(), &QNetworkReply::finished);
        co_await std::move(finishing);
    }
    // A refused connection or the 10 s timeout leaves no status; a 404 has one.
    co_return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}
