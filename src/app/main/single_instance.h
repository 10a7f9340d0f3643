#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

class Logger;
class QLocalSocket;

// One running copy per user and brand: a later start hands its arguments to
// the running copy over a local socket and ends. The socket lives where only
// the user can reach it, and either side talks only to a peer of its own user.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static inline const QString namePrefix = QStringLiteral("mivra-single-instance-");

    // serverName: where the socket is (singleInstanceServerName); empty when
    // there is no safe place for it, and the guard stays off.
    SingleInstance(QString name, QString serverName, QObject *parent = nullptr);

    const QString &name() const { return _name; }
    const QString &serverName() const { return _serverName; }
    // Hands the arguments to a running copy. True when a copy of this user is
    // there and this start must end: it took them, or it holds the socket
    // without answering in time (stopped, busy). False when there is none (no
    // socket, or one nobody listens on any more) or it is another user's.
    bool handOver(const QStringList &arguments, int timeoutMs = 10000);
    // Becomes the running copy and listens for later starts. A socket is taken
    // over only when nobody listens on it any more.
    bool listen();

signals:
    void argumentsReceived(const QStringList &arguments);

private:
    void accept(QLocalSocket *socket);
    // Whether the socket is left by a copy that is gone: a connection is refused.
    bool ownerIsGone() const;

    QString _name;
    QString _serverName;
    QLocalServer _server;
    Logger &_logger;
};
