#include "providers/environment_proxy_rule.h"

#include <QStringList>

EnvironmentProxyRule::EnvironmentProxyRule(QProcessEnvironment environment) : _environment(std::move(environment)) {}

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
        if (entry.startsWith(QLatin1Char('.')))
            entry = entry.mid(1);
        if (target == entry || target.endsWith(QLatin1Char('.') + entry))
            return true;
    }
    return false;
}

QString EnvironmentProxyRule::forUrl(const QUrl &url) const
{
    if (excluded(url.host()))
        return QStringLiteral("DIRECT");
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("DIRECT");
    QString value = variable(scheme + QStringLiteral("_proxy")).trimmed();
    if (value.isEmpty())
        return QStringLiteral("DIRECT");
    if (!value.contains(QLatin1String("://")))
        value.prepend(QStringLiteral("http://"));
    const QUrl proxy(value);
    if (!proxy.isValid() || proxy.host().isEmpty())
        return QStringLiteral("DIRECT");
    const QString host = proxy.host().contains(QLatin1Char(':')) ? QLatin1Char('[') + proxy.host() + QLatin1Char(']')
                                                                  : proxy.host();
    QString credentials;
    if (!proxy.userName().isEmpty())
        credentials = proxy.userName() + QLatin1Char(':') + proxy.password() + QLatin1Char('@');
    return QStringLiteral("PROXY ") + credentials + host + QLatin1Char(':') + QString::number(proxy.port(1080));
}
