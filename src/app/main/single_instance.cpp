#include "main/single_instance.h"

#include "main/single_instance_platform.h"
#include "utils/logger.h"

#include <QDataStream>
#include <QLocalSocket>

namespace {

// No socket at all, or one whose connections are refused: no copy listens there.
bool nobodyListens(QLocalSocket::LocalSocketError error)
{
    return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
}

} // namespace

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
    if (!socket.waitForConnected(timeoutMs)) {
        if (nobodyListens(socket.error()))
            return false; // this start becomes the running copy
    } else if (!peerIsSameUser(socket.socketDescriptor())) {
        // Never hand a sign-in link to a process of another user.
        _logger.warning(QStringLiteral("The running copy belongs to another user: ") + _serverName);
        return false;
    } else {
        QByteArray message;
        QDataStream stream(&message, QIODevice::WriteOnly);
        stream << arguments;
        socket.write(message);
        if (socket.waitForBytesWritten(timeoutMs) && socket.waitForReadyRead(timeoutMs) && socket.readAll() == "ok")
            return true;
    }
    // A copy holds the socket but did not take the arguments in time. It may
    // only be stopped or busy: it keeps its socket, and this start ends.
    _logger.warning(QStringLiteral("The running copy did not answer in time: ") + _serverName);
    return true;
}

bool SingleInstance::ownerIsGone() const
{
    QLocalSocket probe;
    probe.connectToServer(_serverName);
    if (probe.waitForConnected(1000)) {
        probe.abort();
        return false;
    }
    return nobodyListens(probe.error());
}

bool SingleInstance::listen()
{
    if (_serverName.isEmpty())
        return false;
    _server.setSocketOptions(singleInstanceSocketOptions());
    if (_server.listen(_serverName))
        return true;
    if (!ownerIsGone())
        return false;
    QLocalServer::removeServer(_serverName); // left by a copy that crashed
    return _server.listen(_serverName);
}
