#pragma once

#include <QJsonObject>
#include <QString>

// One proxy the operating system names for a destination.
class Proxy
{
public:
    Proxy() = default;
    Proxy(QString host, QString port, QString type, QString user = {}, QString password = {});

    static Proxy fromJson(const QJsonObject &json);

    const QString &host() const { return _host; }
    const QString &port() const { return _port; }
    const QString &type() const { return _type; }
    const QString &user() const { return _user; }
    const QString &password() const { return _password; }

    // 0 for "http", 1 for "https", 2 for anything else.
    int priority() const;

    // "PROXY host:port" for http(s) proxies, otherwise "DIRECT".
    QString pacString() const;
    // As pacString, with "user:password@" before the host when both are set.
    QString pacStringWithCredentials() const;

    bool operator==(const Proxy &) const = default;

private:
    bool isHttp() const;

    QString _host;
    QString _port;
    QString _type;
    QString _user;
    QString _password;
};

size_t qHash(const Proxy &proxy, size_t seed = 0);

// The items' pacStringWithCredentials joined by "; ".
QString getProxiesAsPacWithCredentials(const QList<Proxy> &proxies);
