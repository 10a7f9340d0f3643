#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

class QTcpServer;

// A small HTTP/1.1 server on 127.0.0.1 that serves one file to GET and HEAD,
// honouring "Range: bytes=N-". The local build downloads its demo package
// from it, so the real ranged transfer runs without any network. It runs on
// its own thread and starts listening on first use.
class LocalPackageServer : public QObject
{
    Q_OBJECT

public:
    explicit LocalPackageServer(QString filePath, QObject *parent = nullptr);
    ~LocalPackageServer() override;

    // The address of the file under the given name; starts the server if needed.
    // Throws AppException when it cannot listen.
    QUrl packageUrl(const QString &fileName);
    const QString &filePath() const { return _filePath; }

private:
    QString _filePath;
    QThread _thread;
    QTcpServer *_server = nullptr;
    quint16 _port = 0;
};
