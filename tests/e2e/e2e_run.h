#pragma once

#include "remote_driver.h"

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// One run of the customer build on this machine: a private X display
// (Xvfb), the stand-in backend with its fault switches, a real exFAT stick
// (an image on a loop device mounted through FUSE), a private home with a
// browser stand-in first on PATH, and the program installed into a folder
// of its own, with the driver preloaded. Everything is stopped,
// unmounted and removed again at the end.
class E2eRun
{
public:
    // "" when this machine can run it, otherwise the one-line reason.
    static QString missingPrerequisite();

    // How the browser hands the sign-in link to the desktop: through GIO as
    // Firefox does (the program installed in a folder whose name has a
    // blank), or through xdg-open as Chromium does.
    enum class Browser { firefox, chromium };

    E2eRun(QString name, QStringList backendArguments, Browser browser = Browser::firefox);
    ~E2eRun();
    E2eRun(const E2eRun &) = delete;
    E2eRun &operator=(const E2eRun &) = delete;

    // Everything up to the program's first page; false with error() or,
    // when the machine lacks something only found out now, skipReason().
    bool start();
    const QString &error() const { return _error; }
    const QString &skipReason() const { return _skipReason; }

    // Ends the program as a crash or a shutdown would, and starts it again
    // with the same home.
    bool restartProgram();

    // Waits for the program to end; its exit code, or -1 when it did not.
    int waitForProgramEnd(int timeoutMs);

    RemoteDriver &driver() { return *_driver; }
    QString stickFolder() const { return _stickMount; }
    QString packagePath() const;
    QString downloadFolder() const;
    QString scratchFolder() const { return _dir.path(); }

    // What the stand-in saw, in order; of one kind when given.
    QList<QJsonObject> journal(const QString &kind = {}) const;
    QList<QJsonObject> browserLog() const;
    // Every log line the program wrote: its log files and its console.
    QString programLog() const;
    // Anything that went wrong around the program, for failure messages.
    QString diagnostics() const;

private:
    bool fail(const QString &message);
    bool skip(const QString &reason);
    bool lock();
    bool startDisplay();
    bool makeStick();
    bool install();
    bool startBackend();
    bool startProgram();

    QString _name;
    QStringList _backendArguments;
    Browser _browser;
    QTemporaryDir _dir;
    QString _error, _skipReason;
    int _lockFd = -1;
    QProcess _display, _backend, _program;
    QString _displayName;
    QString _loopDevice, _stickImage, _stickMount;
    QString _installFolder, _home, _runtime, _devicesFile;
    std::unique_ptr<RemoteDriver> _driver;
};
