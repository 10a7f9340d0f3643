#include "main/single_instance.h"

#include "main/single_instance_platform.h"
#include "utils/logger.h"

#include <QDataStream>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <memory>

namespace {

// A hand-over is a later start's command line: small. Anything past these
// bounds is not one.
constexpr qsizetype kMaxMessageBytes = 64 * 1024;
constexpr quint32 kMaxArguments = 64;
constexpr quint32 kMaxArgumentBytes = 16 * 1024; // UTF-16
constexpr quint32 kNullString = 0xffffffff;
constexpr int kMessageTimeoutMs = 10000;

enum class Reading { complete, partial, refused };

// Reads the argument list as QDataStream writes a QStringList (a count, then
// each string's byte length and UTF-16 units), element by element, never
// reserving room for what the message only announces.
Reading readArguments(const QByteArray &message, QStringList *arguments)
{
    arguments->clear();
    QDataStream stream(message);
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return Reading::partial;
    if (count > kMaxArguments)
        return Reading::refused;
    for (quint32 i = 0; i < count; ++i) {
        quint32 bytes = 0;
        stream >> bytes;
        if (stream.status() != QDataStream::Ok)
            return Reading::partial;
        if (bytes == kNullString) {
            arguments->append(QString());
            continue;
        }
        if (bytes % 2 != 0 || bytes > kMaxArgumentBytes)
            return Reading::refused;
        QByteArray utf16(qsizetype(bytes), Qt::Uninitialized);
        if (stream.readRawData(utf16.data(), int(bytes)) != int(bytes))
            return Reading::partial;
        QString argument(qsizetype(bytes / 2), Qt::Uninitialized);
        qFromBigEndian<char16_t>(utf16.constData(), qsizetype(bytes / 2), argument.data());
        arguments->append(argument);
    }
    return stream.atEnd() ? Reading::complete : Reading::refused;
}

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
    // What came so far; done once the message was taken or dropped.
    struct Message
    {
        QByteArray bytes;
        bool done = false;
    };
    auto message = std::make_shared<Message>();
    const auto drop = [this, socket, message](const QString &why) {
        message->done = true;
        _logger.warning(QStringLiteral("Dropped ") + why);
        socket->abort();
    };
    connect(socket, &QLocalSocket::readyRead, this, [socket, message, drop, this] {
        if (message->done)
            return;
        message->bytes += socket->read(kMaxMessageBytes + 1 - message->bytes.size());
        if (message->bytes.size() > kMaxMessageBytes) {
            drop(QStringLiteral("a hand-over larger than %1 bytes.").arg(kMaxMessageBytes));
            return;
        }
        QStringList arguments;
        switch (readArguments(message->bytes, &arguments)) {
        case Reading::partial: return; // not all there yet
        case Reading::refused: drop(QStringLiteral("a hand-over that is not a valid argument list.")); return;
        case Reading::complete: break;
        }
        message->done = true;
        socket->write("ok");
        socket->flush();
        emit argumentsReceived(arguments);
    });
    connect(socket, &QLocalSocket::disconnected, this, [message, this] {
        if (!message->done && !message->bytes.isEmpty())
            _logger.warning(QStringLiteral("Dropped an incomplete hand-over."));
        message->done = true;
    });
    // A sender that never finishes does not keep the connection.
    QTimer::singleShot(kMessageTimeoutMs, socket, [message, drop] {
        if (!message->done)
            drop(QStringLiteral("a hand-over that did not arrive in time."));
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
