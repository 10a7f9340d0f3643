#include "main/single_instance.h"

#include "main/single_instance_platform.h"
#include "utils/logger.h"

#include <QDataStream>
#include <QLocalSocket>

SingleInstance::SingleInstance(QString name, QString serverName, QObject *parent)
    : QObject(parent), _name(std::move(name)), _serverName(std::move(serverName)),
      _logger(Logger::get(QStringLiteral("SingleInstance")))
{
    connect(&_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server.nextPendingConnection())
            accept(socket);
    });
}

void SingleInstance::accept(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsSameUser(socket->socketDescriptor())) {
        _logger.warning(QStringLiteral("Refused a hand-over from a process of another user."));
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        QDataStream stream(socket);
        stream.startTransaction();
        QStringList arguments;
        stream >> arguments;
        if (!stream.commitTransaction())
            return; // not all there yet
        socket->write("ok");
        socket->flush();
        emit argumentsReceived(arguments);
    });
}

bool SingleInstance::handOver(const QStringList &arguments, int timeoutMs)
{
    if (_serverName.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Never hand a sign-in link to a process of another user.
    if (!peerIsSameUser(socket.socketDescriptor())) {
        _logger.warning(QStringLiteral("The running copy belongs to another user: ") + _serverName);
        return false;
    }
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << arguments;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running copy confirms, so a stale socket never swallows a start.
    return socket.waitForReadyRead(timeoutMs) && socket.readAll() == "ok";
}

bool SingleInstance::listen()
{
    if (_serverName.isEmpty())
        return false;
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    if (_server.listen(_serverName))
        return true;
    QLocalServer::removeServer(_serverName); // left by a copy that crashed
    return _server.listen(_serverName);
}
