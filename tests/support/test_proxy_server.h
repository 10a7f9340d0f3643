#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real HTTP proxy (tinyproxy) on a free loopback port, optionally asking
// for basic authentication.
class TestProxyServer
{
public:
    explicit TestProxyServer(QString user = {}, QString password = {});
    ~TestProxyServer();

    quint16 port() const { return _port; }
    // What the proxy logged so far.
    QString log() const;

    static quint16 freePort();

private:
    QTemporaryDir _dir;
    QProcess _process;
    quint16 _port = 0;
};
