/*
 * Accepts loopback connections on a worker thread and gives each socket a PackageConnection, which
 * reads one request head and replies with a file, its tail or an empty error answer. Socket
 * signals drive the connection: arriving data completes the head, written data refills the send
 * queue, and disconnection frees the socket together with the connection, its child. Callers reach
 * the server object through blocking calls into its thread, so an address is built only once the
 * port is known.
 */
#include "downloader/local_package_server.h"

#include "exceptions/app_exception.h"
#include "utils/assets.h"
#include "utils/plain_file_name.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {

constexpr qint64 pieceSize = 256 * 1024;
// Checked before a piece is added, so the queue peaks at 1048575 + 262144 = 1310719 bytes however
// large the file is.
constexpr qint64 maxQueued = 1024 * 1024;

const QByteArray imagesPath = "/images/";

// One connection: reads a request head, answers, streams the file, closes.
class PackageConnection : public QObject
{
public:
    PackageConnection(QTcpSocket *socket, QString filePath, QString imagesFolder)
        : QObject(socket), _socket(socket), _file(filePath), _imagesFolder(std::move(imagesFolder))
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { readHead(); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { sendMore(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    // Runs on each arrival, since a head may come in several parts; once _answered is set, further
    // input is ignored.
    void readHead()
    {
        if (_answered)
            return;
        _head += _socket->readAll();
        const qsizetype end = _head.indexOf("\r\n\r\n");
        if (end < 0) {
            if (_head.size() > 16 * 1024)
                answer(431, "Request Header Fields Too Large");
            return;
        }
        _answered = true;
        const QList<QByteArray> lines = _head.left(end).split('\n');
        // Trimming removes the carriage return left by the split, and value() yields an empty
        // array for a missing part, so a malformed line ends in the 405 below.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QByteArray method = requestLine.value(0);
        if (method != "GET" && method != "HEAD")
            return answer(405, "Method Not Allowed");
        QByteArray contentType = "application/zip";
        const QByteArray target = requestLine.value(1);
        // Any other target gets the file given to the constructor, whatever name the address
        // carries.
        if (target.startsWith(imagesPath)) {
            // Only plain names inside the picture folder.
            const QString name = QUrl::fromPercentEncoding(target.mid(imagesPath.size()));
            // The name is decoded before this check, so "a%2Fb" is judged as "a/b", the same text
            // that would be joined to the folder.
            if (_imagesFolder.isEmpty() || !isPlainFileName(name))
                return answer(404, "Not Found");
            _file.setFileName(_imagesFolder + QLatin1Char('/') + name);
            contentType = name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "image/png"
                                                                                    : "application/octet-stream";
        }
        if (!_file.open(QIODevice::ReadOnly))
            return answer(404, "Not Found");
        const qint64 size = _file.size();
        qint64 from = 0;
        bool ranged = false;
        // Matches only open-ended ranges: "bytes=400-" resumes at 400, while "bytes=0-99" is
        // ignored and gets the whole file with a 200.
        static const QRegularExpression rangePattern(QStringLiteral("^range:\\s*bytes=(\\d+)-\\s*$"),
                                                     QRegularExpression::CaseInsensitiveOption);
        for (const QByteArray &line : lines) {
            const auto match = rangePattern.match(QString::fromLatin1(line.trimmed()));
            if (match.hasMatch()) {
                from = match.captured(1).toLongLong();
                ranged = true;
            }
        }
        if (ranged && from >= size) {
            _extraHeaders = "Content-Range: bytes */" + QByteArray::number(size) + "\r\n";
            return answer(416, "Range Not Satisfiable");
        }
        // With 1000 bytes and a start of 400, 600 remain and the range reads "bytes 400-999/1000",
        // as the last position is inclusive.
        _remaining = size - from;
        _file.seek(from);
        QByteArray head = (ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n");
        if (ranged)
            head += "Content-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(size - 1) + '/'
                  + QByteArray::number(size) + "\r\n";
        head += "Content-Type: " + contentType + "\r\nAccept-Ranges: bytes\r\nContent-Length: "
              + QByteArray::number(_remaining) + "\r\nConnection: close\r\n\r\n";
        _socket->write(head);
        // The head already announces the length a GET would deliver; only the body is left out.
        if (method == "HEAD")
            _remaining = 0;
        sendMore();
    }

    // Sends a bodiless answer and closes once it is written. Lines in _extraHeaders must be set
    // before the call and end with their own line break.
    void answer(int status, const QByteArray &reason)
    {
        _answered = true;
        _socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + _extraHeaders
                       + "Content-Length: 0\r\nConnection: close\r\n\r\n");
        _socket->disconnectFromHost();
    }

    void sendMore()
    {
        // Before an answer nothing remains and nothing is queued, which the last check would take
        // for a finished transfer.
        if (!_answered)
            return;
        while (_remaining > 0 && _socket->bytesToWrite() < maxQueued) {
            const QByteArray piece = _file.read(qMin(pieceSize, _remaining));
            // The announced length can no longer be met, so the connection is cut and the client
            // sees a short body instead of waiting for the rest.
            if (piece.isEmpty()) {
                _socket->abort();
                return;
            }
            _remaining -= piece.size();
            _socket->write(piece);
        }
        // The signal for the last written bytes leads here again, so closing waits until the queue
        // is empty.
        if (_remaining == 0 && _socket->bytesToWrite() == 0)
            _socket->disconnectFromHost();
    }

    QTcpSocket *_socket;
    QFile _file;
    QString _imagesFolder;
    QByteArray _head;
    QByteArray _extraHeaders;
    bool _answered = false;
    qint64 _remaining = 0;
};

} // namespace

LocalPackageServer::LocalPackageServer(QString filePath, QString imagesFolder, QObject *parent)
    : QObject(parent), _filePath(std::move(filePath)), _imagesFolder(std::move(imagesFolder))
{
    _thread.setObjectName(QStringLiteral("LocalPackageServer"));
}

LocalPackageServer::~LocalPackageServer()
{
    // Deleted on its own thread while that thread's event loop still runs; after quit() the
    // blocking call would never return. Open sockets are the server's children and go with it.
    if (_server)
        QMetaObject::invokeMethod(
            _server, [server = _server] { delete server; }, Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
}

QString LocalPackageServer::vehicleImagesFolder()
{
    return assetPath(QStringLiteral("assets/images/vehicles"));
}

// Must be called from outside _thread, or the blocking calls would deadlock. After a failure
// _server stays null, so the next call tries again on the thread already running.
void LocalPackageServer::start()
{
    if (!_server) {
        _thread.start();
        auto *server = new QTcpServer;
        // Moved before it listens, so its connections are handled there; an object with a parent
        // could not be moved.
        server->moveToThread(&_thread);
        bool listening = false;
        QMetaObject::invokeMethod(
            server,
            [server, &listening, path = _filePath, images = _imagesFolder] {
                QObject::connect(server, &QTcpServer::newConnection, server, [server, path, images] {
                    // One signal may stand for several waiting connections, so all are taken.
                    while (QTcpSocket *socket = server->nextPendingConnection())
                        new PackageConnection(socket, path, images);
                });
                // Port 0 lets the system pick a free one, read back below.
                listening = server->listen(QHostAddress::LocalHost, 0);
            },
            Qt::BlockingQueuedConnection);
        if (!listening) {
            QMetaObject::invokeMethod(
                server, [server] { delete server; }, Qt::BlockingQueuedConnection);
            throw AppException(QStringLiteral("The local package server cannot listen."));
        }
        _server = server;
        _port = server->serverPort();
    }
}

QUrl LocalPackageServer::resolve(const QString &relativeAddress)
{
    start();
    QUrl base;
    base.setScheme(QStringLiteral("http"));
    base.setHost(QStringLiteral("127.0.0.1"));
    base.setPort(_port);
    base.setPath(QStringLiteral("/"));
    // "images/car.png" lands under the root path, while an address with its own scheme comes back
    // unchanged.
    return base.resolved(QUrl(relativeAddress));
}

QUrl LocalPackageServer::packageUrl(const QString &fileName)
{
    start();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(_port);
    url.setPath(QStringLiteral("/packages/") + fileName);
    return url;
}
