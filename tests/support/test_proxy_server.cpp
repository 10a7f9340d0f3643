/*
 * Runs a real proxy process for as long as the object lives. The constructor picks a loopback
 * port, then writes a configuration and any password file into the temporary folder, starts the
 * chosen program and returns once the port accepts a connection. Both programs log to the same
 * file name there, which log() reads and a start-up error quotes. Failures to write, start or
 * listen are thrown as std::runtime_error.
 */
#include "test_proxy_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <stdexcept>

namespace {

void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        throw std::runtime_error("test proxy: cannot write " + path.toStdString());
}

} // namespace

// Port 0 makes the system choose an unused port; the probe closes on return, which releases the
// number for the proxy to bind.
quint16 TestProxyServer::freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// If a start function throws, the destructor body does not run; the members' own destructors then
// kill the process and remove the folder.
TestProxyServer::TestProxyServer(QString user, QString password, Program program) : _program(program)
{
    _port = freePort();
    // Merged so that readAll() in waitUntilListening also returns what the proxy wrote to standard
    // error.
    _process.setProcessChannelMode(QProcess::MergedChannels);
    if (program == Program::squid)
        startSquid(user, password);
    else
        startTinyproxy(user, password);
}

void TestProxyServer::startTinyproxy(const QString &user, const QString &password)
{
    QString config = QStringLiteral("Port %1\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                                    "LogLevel Info\nLogFile \"%2\"\n")
                         .arg(_port)
                         .arg(_dir.filePath(QStringLiteral("proxy.log")));
    // With an empty user no sign-in is configured and the password is ignored.
    if (!user.isEmpty())
        config += QStringLiteral("BasicAuth %1 %2\n").arg(user, password);
    const QString configPath = _dir.filePath(QStringLiteral("tinyproxy.conf"));
    writeText(configPath, config);
    // -d keeps tinyproxy in the foreground, so _process stays the proxy itself and can be watched
    // and terminated.
    _process.start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), configPath});
    if (!_process.waitForStarted(10000))
        throw std::runtime_error("tinyproxy did not start (apt-get install tinyproxy)");
    waitUntilListening("tinyproxy");
}

void TestProxyServer::startSquid(const QString &user, const QString &password)
{
    // Started as root, squid runs as its own user: it must reach the folder.
    QFile::setPermissions(_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                                           | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    // Each %2 takes the folder path.
    QString config = QStringLiteral("http_port 127.0.0.1:%1\nvisible_hostname mivra-test\npid_filename %2/squid.pid\n"
                                    "cache_log %2/proxy.log\naccess_log %2/proxy.log\ncache deny all\ncache_mem 8 MB\n"
                                    "coredump_dir %2\npinger_enable off\nshutdown_lifetime 0 seconds\n"
                                    "acl CONNECT method CONNECT\n")
                         .arg(_port)
                         .arg(_dir.path());
    if (user.isEmpty()) {
        config += QStringLiteral("http_access allow localhost\nhttp_access deny all\n");
    } else {
        QProcess hashing;
        hashing.start(QStringLiteral("openssl"), {QStringLiteral("passwd"), QStringLiteral("-apr1"), password});
        if (!hashing.waitForFinished(10000) || hashing.exitCode() != 0)
            throw std::runtime_error("test proxy: openssl passwd failed");
        const QString passwords = _dir.filePath(QStringLiteral("passwords"));
        // The output of openssl ends in a newline, which completes the "user:hash" line.
        writeText(passwords, user + QLatin1Char(':') + QString::fromLatin1(hashing.readAllStandardOutput()));
        // Squid applies the first matching http_access rule, so the allow line must precede "deny
        // all".
        config += QStringLiteral("auth_param basic program /usr/lib/squid/basic_ncsa_auth %1\n"
                                 "auth_param basic realm mivra-test\nacl signedIn proxy_auth REQUIRED\n"
                                 "http_access allow signedIn\nhttp_access deny all\n")
                      .arg(passwords);
    }
    const QString configPath = _dir.filePath(QStringLiteral("squid.conf"));
    writeText(configPath, config);
    _process.start(QStringLiteral("squid"), {QStringLiteral("-N"), QStringLiteral("-f"), configPath});
    if (!_process.waitForStarted(10000))
        throw std::runtime_error("squid did not start (apt-get install squid)");
    waitUntilListening("squid");
}

// Tries to connect until 10 seconds have passed, but gives up early once the process has exited,
// as with a rejected configuration.
void TestProxyServer::waitUntilListening(const char *name)
{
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
    throw std::runtime_error(std::string(name) + " is not listening: " + _process.readAll().toStdString()
                             + log().toStdString());
}

TestProxyServer::~TestProxyServer()
{
    // The process is stopped here, before the members are destroyed and _dir removes the files it
    // uses.
    _process.terminate();
    if (!_process.waitForFinished(5000))
        _process.kill();
}

QString TestProxyServer::log() const
{
    QFile file(_dir.filePath(QStringLiteral("proxy.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
