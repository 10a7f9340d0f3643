#pragma once

#include "data/proxy.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

// The process environment's proxy for an address: "http_proxy" or
// "https_proxy" by the address's scheme (either case), unless "no_proxy"
// names the host. Answers the proxy (percent-encoded credentials decoded),
// or nothing when the connection goes direct.
class EnvironmentProxyRule
{
public:
    explicit EnvironmentProxyRule(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

    QList<Proxy> forUrl(const QUrl &url) const;

private:
    QString variable(const QString &lowerCaseName) const;
    bool excluded(const QString &host) const;

    QProcessEnvironment _environment;
};
