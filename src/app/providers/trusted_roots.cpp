/*
 * Reads and parses the PEM file on a worker thread, then checks the outcome and builds the TLS
 * configuration back in the coroutine.
 */
#include "providers/trusted_roots.h"

#include "exceptions/app_exception.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QSslCertificate>
#include <QtConcurrent/QtConcurrentRun>

QCoro::Task<QSslConfiguration> loadTrustedRootCA(QString pemPath)
{
    // Failures come back as text: exceptions do not cross the worker thread intact.
    auto reading = QtConcurrent::run([pemPath]() -> std::pair<QList<QSslCertificate>, QString> {
        QFile file(pemPath);
        if (!file.open(QIODevice::ReadOnly))
            return {{}, QStringLiteral("Cannot read the trusted roots %1: %2").arg(pemPath, file.errorString())};
        return {QSslCertificate::fromData(file.readAll(), QSsl::Pem), {}};
    });
    const auto [certificates, error] = co_await std::move(reading);
    // Tested before the list: a failed open also yields an empty list and would otherwise be
    // reported as a file without certificates.
    if (!error.isEmpty())
        throw AppException(error);
    if (certificates.isEmpty())
        throw AppException(QStringLiteral("No certificate in the trusted roots ") + pemPath);
    // A copy of the defaults, so other TLS settings carry over and the process-wide default keeps
    // its own roots.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(certificates); // replaces the system's roots
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    co_return configuration;
}
