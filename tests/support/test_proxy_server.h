#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real HTTP proxy on a free loopback port, optionally asking for basic
// authentication: tinyproxy, or squid where the credentials need it
// (tinyproxy's configuration takes only letters, digits, ".", "_" and "-"
// in a user name or password, and it answers a failed sign-in with 401, not 407).
class TestProxyServer
{
public:
    enum class Program { tinyproxy, squid };

    explicit TestProxyServer(QString user = {}, QString password = {}, Program program = Program::tinyproxy);
    ~TestProxyServer();

    quint16 port() const { return _port; }
    // What the proxy logged so far.
    QString log() const;

    static quint16 freePort();

private:
    void startTinyproxy(const QString &user, const QString &password);
    void startSquid(const QString &user, const QString &password);
    void waitUntilListening(const char *name);

    QTemporaryDir _dir;
    QProcess _process;
    quint16 _port = 0;
    Program _program;
};
