#pragma once

#include <QCoro/QCoroTask>
#include <QSslConfiguration>
#include <QString>

// A TLS configuration that trusts only the PEM roots in the file, not the
// operating system's store. Host names are verified as usual. Throws when the
// file is missing, unreadable or holds no certificate.
QCoro::Task<QSslConfiguration> loadTrustedRootCA(QString pemPath);

inline const QString kTrustedRootsAsset = QStringLiteral("assets/ca/IncludedRootsPEM.pem");
