#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

class QTcpServer;

// A small HTTP/1.1 server on 127.0.0.1 that serves one file to GET and HEAD,
// honouring "Range: bytes=N-", and the files of a picture folder under
// "/images/". The local build downloads its demo package and its vehicle
// pictures from it, so the real transfers run without any network. It runs
// on its own thread and starts listening on first use.
class LocalPackageServer : public QObject
{
    Q_OBJECT

public:
    explicit LocalPackageServer(QString filePath, QString imagesFolder = {}, QObject *parent = nullptr);
    ~LocalPackageServer() override;

    // The address of the file under the given name; starts the server if needed.
    // Throws AppException when it cannot listen.
    QUrl packageUrl(const QString &fileName);
    // A relative address ("images/car.png") on this server; starts it if needed.
    QUrl resolve(const QString &relativeAddress);
    const QString &filePath() const { return _filePath; }

    // The local build's vehicle pictures, beside the program.
    static QString vehicleImagesFolder();

private:
    void start();

    QString _filePath;
    QString _imagesFolder;
    QThread _thread;
    QTcpServer *_server = nullptr;
    quint16 _port = 0;
};
