// The Debian package of this build, installed into this machine as a user
// would: packed with cpack from this build's files, installed with apt-get,
// started from its desktop entry's command on a private X display, signed in
// through the real widgets, reached through its link scheme as a browser
// reaches it, and purged again. Needs root; the slots run in order.

#include "remote_driver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString kPackage = QStringLiteral(MIVRA_PACKAGE_NAME);
const QString kProgramFolder = QStringLiteral("/usr/lib/" MIVRA_PACKAGE_NAME);

struct Result
{
    bool ok = false;
    QString output;
};

Result run(const QString &program, const QStringList &arguments, int timeoutMs = 120000,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool done = process.waitForFinished(timeoutMs);
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return {done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output};
}

QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
}

bool stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    process.terminate();
    if (process.waitForFinished(10000))
        return true;
    process.kill();
    return process.waitForFinished(10000);
}

// Every file below a folder with its size and content hash: what "untouched" compares.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        files.insert(QDir(folder).relativeFilePath(path), hash.result().toHex());
    }
    return files;
}

// The value of a key of the entry's main group.
QString entryValue(const QString &text, const QString &key)
{
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return {};
}

} // namespace

class TestInstalledPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    QString _deb, _home, _display, _entryText;
    QString _scheme;           // the build's link scheme: its desktop entry's name
    QString _appName;          // the program's own name: its window class and data folder
    QStringList _packageFiles; // every path the package lists
    QStringList _ownPaths;     // its files and links, and the folders only it has
    QProcess _xvfb, _program;
    std::unique_ptr<RemoteDriver> _driver;
    QProcessEnvironment _environment;
    bool _installed = false;

    QString programLog() const
    {
        QString log;
        QFile console(_dir.filePath("program.out"));
        if (console.open(QIODevice::ReadOnly))
            log += QString::fromUtf8(console.readAll());
        QDirIterator it(_home, {"*.log"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                log += QString::fromUtf8(file.readAll());
        }
        return log;
    }

    bool purge() { return run(tool("apt-get"), {"purge", "-y", "-q", kPackage}, 300000).ok; }
    bool isInstalled()
    {
        return run(tool("dpkg-query"), {"-W", "-f=${Status}", kPackage}).output.contains("installed");
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("needs root: the package is installed into /usr of this machine");
        for (const char *name : {"apt-get", "dpkg-query", "cpack", "Xvfb", "xdotool", "xdg-mime", "xdg-open"})
            if (tool(name).isEmpty())
                QSKIP(qPrintable(QStringLiteral("needs %1 (scripts/setup.sh installs it)").arg(QLatin1String(name))));
        QVERIFY(_dir.isValid());
        // apt's own user reads the package file.
        QFile::setPermissions(_dir.path(),
                              QFile::permissions(_dir.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
        if (isInstalled())
            QVERIFY2(purge(), "a package of this name is installed and cannot be removed");

        // This build's objects, packed as scripts/package.sh packs its own;
        // compressed fast, since the test unpacks it at once.
        QProcess cpack;
        cpack.setWorkingDirectory(QStringLiteral(MIVRA_BUILD_DIR));
        cpack.setProcessChannelMode(QProcess::MergedChannels);
        cpack.start(tool("cpack"),
                    {"-G", "DEB", "-B", _dir.filePath("deb"), "-D", "CPACK_DEBIAN_COMPRESSION_TYPE=gzip"});
        QVERIFY(cpack.waitForFinished(600000));
        QVERIFY2(cpack.exitCode() == 0, cpack.readAll().constData());
        const QStringList debs = QDir(_dir.filePath("deb")).entryList({kPackage + "_*.deb"});
        QCOMPARE(debs.size(), 1);
        _deb = _dir.filePath("deb/" + debs.first());
        QVERIFY(QFileInfo(_deb).fileName().startsWith(kPackage + "_" MIVRA_VERSION_NUMBER "-1_"));

        const QStringList entries = QDir(QStringLiteral(MIVRA_BUILD_DIR "/packaging/share/applications"))
                                        .entryList({"*.desktop"});
        QCOMPARE(entries.size(), 1);
        _scheme = QFileInfo(entries.first()).completeBaseName();

        _home = _dir.filePath("home");
        QVERIFY(QDir().mkpath(_home));
        QVERIFY(QDir().mkpath(_dir.filePath("runtime")));
        QFile::setPermissions(_dir.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void cleanupTestCase()
    {
        _driver.reset();
        stop(_program);
        stop(_xvfb);
        if (_installed && isInstalled())
            purge();
    }

    void installs()
    {
        const Result install = run(tool("apt-get"), {"install", "-y", "-q", "--no-install-recommends", _deb}, 600000);
        QVERIFY2(install.ok, qPrintable(install.output));
        _installed = true;
        _packageFiles = run(tool("dpkg-query"), {"-L", kPackage}).output.split('\n');
        for (const QString &path : std::as_const(_packageFiles))
            if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink() || path.contains(kPackage))
                _ownPaths << path;
        const QString entryPath = "/usr/share/applications/" + _scheme + ".desktop";
        for (const QString &path : {kProgramFolder + "/mivra", kProgramFolder + "/libapp.so", "/usr/bin/" + kPackage,
                                    entryPath, "/usr/share/metainfo/" + _scheme + ".metainfo.xml",
                                    "/usr/share/icons/hicolor/48x48/apps/" + _scheme + ".png"})
            QVERIFY2(_packageFiles.contains(path), qPrintable(path));
        // What changes below /usr from now on, the program changed.
        QFile stamp(_dir.filePath("installed.stamp"));
        QVERIFY(stamp.open(QIODevice::WriteOnly));
        stamp.close();
        QFile entry(entryPath);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        _entryText = QString::fromUtf8(entry.readAll());
        _appName = entryValue(_entryText, "StartupWMClass");
        QVERIFY(!_appName.isEmpty());
    }

    // Started as the desktop's menu starts it: the entry's Exec line, no link.
    void startsFromTheMenuEntry()
    {
        QVERIFY2(_installed, "not installed");
        // Numbers apart from the end-to-end test's (150 to 249), which may run meanwhile.
        for (int n = 300; n < 400 && _display.isEmpty(); ++n) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            _xvfb.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
            _xvfb.start(tool("Xvfb"),
                        {QStringLiteral(":%1").arg(n), "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
            if (_xvfb.waitForStarted(10000)
                && RemoteDriver::waitFor([&] { return QFile::exists(socket) || _xvfb.state() == QProcess::NotRunning; },
                                         15000)
                && _xvfb.state() == QProcess::Running)
                _display = QStringLiteral(":%1").arg(n);
            else
                stop(_xvfb);
        }
        QVERIFY2(!_display.isEmpty(), "no X display");

        _environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                                 "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "QT_QPA_PLATFORM", "BROWSER"})
            _environment.remove(name);
        _environment.insert("DISPLAY", _display);
        _environment.insert("HOME", _home);
        _environment.insert("XDG_DATA_HOME", _home + "/.local/share");
        _environment.insert("XDG_CONFIG_HOME", _home + "/.config");
        _environment.insert("XDG_CACHE_HOME", _home + "/.cache");
        _environment.insert("XDG_RUNTIME_DIR", _dir.filePath("runtime"));
        // No session bus: the settings key goes to the private key file.
        _environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + _dir.filePath("no-session-bus"));
        _environment.insert("LANG", "en_US.UTF-8");
        _environment.insert("LANGUAGE", "en");
        _driver = std::make_unique<RemoteDriver>(_dir.filePath("driver.socket"), _display,
                                                 _dir.filePath("screenshots"));

        // %u without a link expands to nothing.
        QStringList command = QProcess::splitCommand(entryValue(_entryText, "Exec"));
        command.removeAll(QStringLiteral("%u"));
        QVERIFY(!command.isEmpty());
        _program.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // The driver goes into this start only, not into the desktop's tools.
        QProcessEnvironment driven = _environment;
        driven.insert("LD_PRELOAD", QStringLiteral(MIVRA_E2E_DRIVER_LIBRARY));
        driven.insert("MIVRA_E2E_DRIVER", _driver->socketPath());
        _program.setProcessEnvironment(driven);
        _program.setWorkingDirectory(_home);
        _program.setProcessChannelMode(QProcess::MergedChannels);
        _program.setStandardOutputFile(_dir.filePath("program.out"));
        _program.start(command.takeFirst(), command);
        QVERIFY2(_program.waitForStarted(20000), qPrintable(_program.errorString()));
        QVERIFY2(_driver->waitForProgram(60000), qPrintable(programLog()));
        QVERIFY2(_driver->waitForShown("signInButton", 60000), qPrintable(programLog()));

        // The dock groups the window with the entry by its class.
        const Result windows = run(tool("xdotool"), {"search", "--onlyvisible", "--class", "^" + _appName + "$"}, 20000,
                                   _environment);
        QVERIFY2(windows.ok && !windows.output.isEmpty(),
                 qPrintable("no window of class " + _appName + ": " + windows.output));
    }

    void signsInToTheHomePage()
    {
        QVERIFY2(_driver && _driver->connected(), "the program is not running");
        QVERIFY(_driver->click("signInButton"));
        QVERIFY2(_driver->waitForShown("homePage", 90000), qPrintable(programLog()));
    }

    // The package's entry handles the scheme: a link opened as a browser opens
    // it starts the entry's command, which hands the link to the running copy.
    void linkReachesTheRunningCopy()
    {
        QVERIFY2(_driver && _driver->connected(), "the program is not running");
        const Result handler = run(tool("xdg-mime"), {"query", "default", "x-scheme-handler/" + _scheme}, 20000,
                                   _environment);
        QCOMPARE(handler.output, _scheme + ".desktop");
        // The program wrote no entry of its own that would hide the package's.
        QVERIFY(!QFile::exists(_home + "/.local/share/applications/" + _scheme + ".desktop"));
        QVERIFY(QFile::exists(_home + "/.local/share/mivra/" + _appName));

        QVERIFY(!programLog().contains("No second window allowed"));
        run(tool("xdg-open"), {_scheme + "://callback?code=installed-test&state=none"}, 60000, _environment);
        QVERIFY2(RemoteDriver::waitFor([&] { return programLog().contains("No second window allowed"); }, 30000),
                 qPrintable(programLog()));
        QCOMPARE(_program.state(), QProcess::Running);
        QVERIFY(_driver->isShown("homePage"));
    }

    // Neither in its own folder (nothing there that the package does not
    // list) nor anywhere else below /usr (nothing changed since the install).
    void nothingIsWrittenUnderUsr()
    {
        QVERIFY2(_installed, "not installed");
        _driver.reset();
        QVERIFY(stop(_program));
        QStringList extra;
        QDirIterator it(kProgramFolder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString path = it.next(); !_packageFiles.contains(path))
                extra << path;
        QVERIFY2(extra.isEmpty(), qPrintable(extra.join('\n')));
        const Result changed = run(tool("find"),
                                   {"/usr", "-xdev", "-newer", _dir.filePath("installed.stamp"), "!", "-type", "d"});
        QVERIFY2(changed.ok && changed.output.isEmpty(), qPrintable(changed.output));
    }

    void purgeLeavesNothingAndKeepsTheUserData()
    {
        QVERIFY2(_installed, "not installed");
        const QString data = _home + "/.local/share/mivra/" + _appName;
        const auto before = snapshot(data);
        QVERIFY(!before.isEmpty());
        QVERIFY(purge());
        QVERIFY(!isInstalled());
        QStringList left;
        for (const QString &path : std::as_const(_ownPaths))
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                left << path;
        QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
        QCOMPARE(snapshot(data), before);
    }
};

QTEST_GUILESS_MAIN(TestInstalledPackage)
#include "test_installed_package.moc"
