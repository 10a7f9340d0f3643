/*
 * Keeps a proxy as five plain strings and renders it as an entry of a PAC result. A list of
 * proxies becomes one PAC string whose entries keep the list's order.
 */
#include "data/proxy.h"

#include <QHash>
#include <QStringList>

Proxy::Proxy(QString host, QString port, QString type, QString user, QString password)
    : _host(std::move(host)), _port(std::move(port)), _type(std::move(type)), _user(std::move(user)),
      _password(std::move(password))
{
}

Proxy Proxy::fromJson(const QJsonObject &json)
{
    // A missing or non-string field reads as empty, so a port must arrive as "8080", not as a JSON
    // number.
    auto text = [&json](const char *key) { return json.value(QLatin1String(key)).toString(); };
    return Proxy(text("host"), text("port"), text("type"), text("user"), text("password"));
}

bool Proxy::isHttp() const
{
    // The comparison is case-sensitive: "HTTP" counts as neither and ends up as "DIRECT".
    return _type == QLatin1String("http") || _type == QLatin1String("https");
}

int Proxy::priority() const
{
    if (_type == QLatin1String("http"))
        return 0;
    if (_type == QLatin1String("https"))
        return 1;
    return 2;
}

QString Proxy::pacString() const
{
    return isHttp() ? QStringLiteral("PROXY ") + _host + QLatin1Char(':') + _port : QStringLiteral("DIRECT");
}

QString Proxy::pacStringWithCredentials() const
{
    if (_user.isEmpty() || _password.isEmpty())
        return pacString();
    return isHttp() ? QStringLiteral("PROXY ") + _user + QLatin1Char(':') + _password + QLatin1Char('@') + _host
                          + QLatin1Char(':') + _port
                    : QStringLiteral("DIRECT");
}

size_t qHash(const Proxy &proxy, size_t seed)
{
    // Hashes the same five fields that operator== compares, so equal proxies get equal hashes.
    return qHashMulti(seed, proxy.host(), proxy.port(), proxy.type(), proxy.user(), proxy.password());
}

QString getProxiesAsPacWithCredentials(const QList<Proxy> &proxies)
{
    QStringList items;
    for (const auto &proxy : proxies)
        items << proxy.pacStringWithCredentials();
    // An empty list gives an empty string, not "DIRECT".
    return items.join(QStringLiteral("; "));
}
