/*
 * Drives the program under test over a local socket, on which this side is the server and the
 * program the client. Requests and replies are single lines of compact JSON paired by a running
 * id; ask() carries them, and the query and wait helpers are built on it. Clicks and window counts
 * go through xdotool on the given X display instead. waitForProgram() has to succeed before a
 * request can be answered.
 */
#include "remote_driver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

RemoteDriver::RemoteDriver(QString socketPath, QString display, QString screenshotFolder)
    : _socketPath(std::move(socketPath)), _display(std::move(display)), _screenshotFolder(std::move(screenshotFolder))
{
    // A socket file left behind by an earlier run would make listen() fail, so it goes first.
    QLocalServer::removeServer(_socketPath);
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    _server.listen(_socketPath);
    QDir().mkpath(_screenshotFolder);
}

RemoteDriver::~RemoteDriver()
{
    _server.close();
}

bool RemoteDriver::waitForProgram(int timeoutMs)
{
    if (!_server.waitForNewConnection(timeoutMs))
        return false;
    _socket = _server.nextPendingConnection();
    return _socket != nullptr;
}

bool RemoteDriver::connected() const
{
    return _socket && _socket->state() == QLocalSocket::ConnectedState;
}

QJsonObject RemoteDriver::ask(QJsonObject request, int timeoutMs)
{
    // Failures come back as an object holding just "error", so callers that read "found", "ok" or
    // "texts" get false or an empty list.
    if (!connected())
        return {{"error", "the program is gone"}};
    const int id = _nextId++;
    request.insert("id", id);
    _socket->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    _socket->flush();
    QDeadlineTimer deadline(timeoutMs);
    // _buffer outlives the call, since one read may bring half a line or several. Complete lines
    // are used up first, and a reply with another id, such as a late answer to a request that
    // timed out, is dropped: waiting for 7 with replies 6 and 7 buffered discards the first and
    // returns the second.
    while (!deadline.hasExpired()) {
        qsizetype end;
        while ((end = _buffer.indexOf('\n')) >= 0) {
            const QJsonObject reply = QJsonDocument::fromJson(_buffer.left(end)).object();
            _buffer.remove(0, end + 1);
            if (reply.value("id").toInt() == id)
                return reply;
        }
        if (!connected())
            return {{"error", "the program is gone"}};
        if (_socket->waitForReadyRead(50))
            _buffer += _socket->readAll();
    }
    return {{"error", "no answer"}};
}

bool RemoteDriver::isShown(const QString &name)
{
    const QJsonObject widget = find(name);
    return widget.value("found").toBool() && widget.value("visible").toBool();
}

QStringList RemoteDriver::texts(const QString &name)
{
    QStringList texts;
    for (const auto &t : ask({{"op", "texts"}, {"name", name}}).value("texts").toArray())
        texts << t.toString();
    return texts;
}

QStringList RemoteDriver::names()
{
    QStringList names;
    for (const auto &n : ask({{"op", "names"}}).value("names").toArray())
        names << n.toString();
    return names;
}

bool RemoteDriver::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so it runs at least once even with a timeout of
    // 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

bool RemoteDriver::waitForShown(const QString &name, int timeoutMs)
{
    return waitFor([&] { return isShown(name); }, timeoutMs);
}

bool RemoteDriver::click(const QString &name, int timeoutMs)
{
    QJsonObject widget;
    // The last reply stays in widget, so the coordinates used below belong to the answer that said
    // the widget was ready.
    if (!waitFor(
            [&] {
                widget = find(name);
                return widget.value("visible").toBool() && widget.value("enabled").toBool()
                    && widget.value("exposed").toBool();
            },
            timeoutMs))
        return false;
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", _display);
    xdotool.setProcessEnvironment(environment);
    xdotool.start("xdotool", {"mousemove", QString::number(widget.value("x").toInt()),
                              QString::number(widget.value("y").toInt()), "sleep", "0.1", "click", "1"});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

int RemoteDriver::visibleWindows(const QString &title)
{
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", _display);
    xdotool.setProcessEnvironment(environment);
    // xdotool takes the name as a regular expression: escaping and anchoring keep "Map" from also
    // counting "Map update". It prints one window id per line.
    xdotool.start("xdotool", {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"});
    if (!xdotool.waitForFinished(10000))
        return -1;
    return static_cast<int>(
        QString::fromLatin1(xdotool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size());
}

QString RemoteDriver::screenshot(const QString &name)
{
    const QString file = QDir(_screenshotFolder)
                             .filePath(QStringLiteral("%1-%2.png")
                                           .arg(_screenshots.size() + 1, 2, 10, QLatin1Char('0'))
                                           .arg(name));
    // A failed grab is not recorded, so its number is used again by the next screenshot.
    if (!ask({{"op", "grab"}, {"file", file}}).value("ok").toBool())
        return {};
    _screenshots << file;
    return file;
}
