#include "test_proxy_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <stdexcept>

quint16 TestProxyServer::freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

TestProxyServer::TestProxyServer(QString user, QString password)
{
    _port = freePort();
    QString config = QStringLiteral("Port %1\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                                    "LogLevel Info\nLogFile \"%2\"\n")
                         .arg(_port)
                         .arg(_dir.filePath(QStringLiteral("proxy.log")));
    if (!user.isEmpty())
        config += QStringLiteral("BasicAuth %1 %2\n").arg(user, password);
    QFile file(_dir.filePath(QStringLiteral("tinyproxy.conf")));
    file.open(QIODevice::WriteOnly);
    file.write(config.toUtf8());
    file.close();

    _process.setProcessChannelMode(QProcess::MergedChannels);
    _process.start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), file.fileName()});
    if (!_process.waitForStarted(10000))
        throw std::runtime_error("tinyproxy did not start (apt-get install tinyproxy)");
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, _port);
        if (socket.waitForConnected(200))
            return;
        if (_process.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    throw std::runtime_error("tinyproxy is not listening: " + _process.readAll().toStdString());
}

TestProxyServer::~TestProxyServer()
{
    _process.terminate();
    if (!_process.waitForFinished(3000))
        _process.kill();
}

QString TestProxyServer::log() const
{
    QFile file(_dir.filePath(QStringLiteral("proxy.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
