/*
 * Picks a proxy for an address from environment variables. The host is first checked against the
 * exclusion list, then the variable for the address's scheme is read and parsed; an empty list
 * means no proxy applies.
 */
#include "providers/environment_proxy_rule.h"

#include <QStringList>

EnvironmentProxyRule::EnvironmentProxyRule(QProcessEnvironment environment) : _environment(std::move(environment)) {}

// An empty lower-case variable counts as unset, so the upper-case one is then read.
QString EnvironmentProxyRule::variable(const QString &lowerCaseName) const
{
    const QString lower = _environment.value(lowerCaseName);
    return lower.isEmpty() ? _environment.value(lowerCaseName.toUpper()) : lower;
}

bool EnvironmentProxyRule::excluded(const QString &host) const
{
    const QString target = host.toLower();
    for (auto entry : variable(QStringLiteral("no_proxy")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        entry = entry.trimmed().toLower();
        if (entry.isEmpty())
            continue;
        if (entry == QLatin1String("*"))
            return true;
        // "host:port" entries name the host alone here.
        if (!entry.startsWith(QLatin1Char('[')) && entry.count(QLatin1Char(':')) == 1)
            entry = entry.section(QLatin1Char(':'), 0, 0);
        // With the dot gone, ".example.com" covers example.com itself as well as api.example.com,
        // but not badexample.com.
        if (entry.startsWith(QLatin1Char('.')))
            entry = entry.mid(1);
        if (target == entry || target.endsWith(QLatin1Char('.') + entry))
            return true;
    }
    return false;
}

QList<Proxy> EnvironmentProxyRule::forUrl(const QUrl &url) const
{
    if (excluded(url.host()))
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    QString value = variable(scheme + QStringLiteral("_proxy")).trimmed();
    if (value.isEmpty())
        return {};
    // Without a scheme, "proxy.lan:8080" would not parse as host and port.
    if (!value.contains(QLatin1String("://")))
        value.prepend(QStringLiteral("http://"));
    const QUrl proxy(value);
    if (!proxy.isValid() || proxy.host().isEmpty())
        return {};
    // A value that names no port gets 1080.
    return {Proxy(proxy.host(), QString::number(proxy.port(1080)), QStringLiteral("http"),
                  proxy.userName(QUrl::FullyDecoded), proxy.password(QUrl::FullyDecoded))};
}
