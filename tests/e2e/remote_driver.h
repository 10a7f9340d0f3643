#pragma once

#include <QJsonObject>
#include <QLocalServer>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalSocket;

// The test's side of the driver preloaded into the program: asks about
// widgets by object name, clicks them through the X server (xdotool) as a
// user does, and takes screenshots into a folder, numbered in order.
class RemoteDriver
{
public:
    RemoteDriver(QString socketPath, QString display, QString screenshotFolder);
    ~RemoteDriver();

    const QString &socketPath() const { return _socketPath; }
    // Waits until the program's driver connects.
    bool waitForProgram(int timeoutMs);
    bool connected() const;

    QJsonObject ask(QJsonObject request, int timeoutMs = 10000);
    QJsonObject find(const QString &name) { return ask({{"op", "find"}, {"name", name}}); }
    bool isShown(const QString &name);
    QString text(const QString &name) { return find(name).value("text").toString(); }
    QStringList texts(const QString &name);
    QStringList names();

    // Waits until the widget is shown, enabled and on the screen, then
    // clicks its middle.
    bool click(const QString &name, int timeoutMs = 20000);
    // Spins until the condition holds (it may ask the program).
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs);
    bool waitForShown(const QString &name, int timeoutMs = 20000);

    // How many windows of that title the X display shows (of any process).
    int visibleWindows(const QString &title);

    // Saves what the window shows as "<nn>-<name>.png".
    QString screenshot(const QString &name);
    const QString &screenshotFolder() const { return _screenshotFolder; }
    QStringList screenshots() const { return _screenshots; }

private:
    QString _socketPath, _display, _screenshotFolder;
    QLocalServer _server;
    QPointer<QLocalSocket> _socket;
    QByteArray _buffer;
    int _nextId = 1;
    QStringList _screenshots;
};
