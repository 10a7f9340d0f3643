#include "e2e_run.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// True only if the program started, ended in time and returned 0. The output holds both channels,
// trimmed, so that a printed "/dev/loop3" with its line end can be used directly as a path.
bool run(const QString &program, const QStringList &arguments, QString *output = nullptr, int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool done = process.waitForFinished(timeoutMs);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Searches only these folders, whatever PATH says, because a user's PATH may lack the sbin ones.
// An empty result means not found.
QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
}

// A file that does not exist yet gives an empty list. A line that does not parse, such as one
// still being written, stays in the list as an empty object.
QList<QJsonObject> jsonLines(const QString &path)
{
    QList<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    return lines;
}

// Asks with SIGTERM first and kills only after the timeout, so with the default it can take up to
// twenty seconds. A process that is not running counts as stopped.
bool stop(QProcess &process, int timeoutMs = 10000)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    process.terminate();
    if (process.waitForFinished(timeoutMs))
        return true;
    process.kill();
    return process.waitForFinished(timeoutMs);
}

// The processes of a run end with the test, also when it crashes or times out.
void endWithTheTest(QProcess &process)
{
    // Runs in the child between fork and exec, where only async-signal-safe calls are allowed.
    // Linux ties this signal to the thread that started the child, so the processes must be
    // started from a thread that lives as long as the run.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

} // namespace

// Names the first thing that is missing; an empty string means the run can be tried. Loop devices
// and FUSE mounts can still be refused later, which makeStick() reports as a skip.
QString E2eRun::missingPrerequisite()
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root (loop device and FUSE mount)");
    if (!QFile::exists("/dev/fuse"))
        return QStringLiteral("needs /dev/fuse");
    for (const char *name :
         {"losetup", "mkfs.exfat", "mount.exfat-fuse", "Xvfb", "xdotool", "xdg-mime", "python3", "bsdtar", "gio"})
        if (tool(name).isEmpty())
            return QStringLiteral("needs %1 (scripts/setup.sh installs it)").arg(QLatin1String(name));
    return {};
}

E2eRun::E2eRun(QString name, QStringList backendArguments, Browser browser)
    : _name(std::move(name)), _backendArguments(std::move(backendArguments)), _browser(browser)
{
    // The modifier acts only on a later start, so it is set here before any process runs.
    endWithTheTest(_display);
    endWithTheTest(_backend);
    endWithTheTest(_program);
}

E2eRun::~E2eRun()
{
    // Read before the driver is released. Without a driver the program was not reached, and no
    // logs are kept.
    const QString keep = _driver ? _driver->screenshotFolder() + QStringLiteral("/logs") : QString();
    _driver.reset();
    // The program ends before the logs are copied, so its output is complete. The backend and the
    // display still run at that point, and their copies hold what they had written so far.
    stop(_program);
    // What happened, beside the screenshots, for a look afterwards.
    if (!keep.isEmpty()) {
        // QFile::copy does not overwrite, so logs of an earlier run would otherwise stay in place
        // of the new ones.
        QDir(keep).removeRecursively();
        QDir().mkpath(keep);
        for (const char *name : {"backend.out", "program.out", "browser.jsonl", "journal.jsonl", "xvfb.out"})
            QFile::copy(_dir.filePath(QLatin1String(name)), QDir(keep).filePath(QLatin1String(name)));
    }
    stop(_backend);
    stop(_display);
    // The mount sits on the loop device, so it goes first. Both members are set only after their
    // command succeeded, so nothing is undone that was not done.
    if (!_stickMount.isEmpty())
        run(tool("umount"), {_stickMount});
    if (!_loopDevice.isEmpty())
        run(tool("losetup"), {"-d", _loopDevice});
    if (_lockFd >= 0)
        ::close(_lockFd);
}

// Returns false so that a stage can record its message and leave in one statement.
bool E2eRun::fail(const QString &message)
{
    _error = message;
    return false;
}

// Also ends the chain with false, but leaves the error empty: the machine cannot do the run, which
// is different from the program failing it.
bool E2eRun::skip(const QString &reason)
{
    _skipReason = reason;
    return false;
}

QString E2eRun::packagePath() const
{
    return QStringLiteral(MIVRA_REMOTE_BIN "/assets/packages/MIVRA_LOCAL_DEMO.zip");
}

QString E2eRun::downloadFolder() const
{
    return QDir(_home).filePath("Downloads");
}

bool E2eRun::start()
{
    if (!_dir.isValid())
        return fail("no temporary folder");
    _home = _dir.filePath("home");
    _runtime = _dir.filePath("runtime");
    QDir().mkpath(_home);
    QDir().mkpath(_runtime);
    // The XDG specification wants the runtime folder accessible to its owner alone.
    QFile::setPermissions(_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The order matters: the backend appends its root to the bundle that install() copied, and the
    // program needs the display, the device list and the certificate in place.
    return lock() && startDisplay() && makeStick() && install() && startBackend() && startProgram();
}

// The stand-in's addresses are fixed by the build values: one run at a time
// on this machine.
bool E2eRun::lock()
{
    // The kernel drops the lock when the process ends, even after a crash, so the file that
    // remains does no harm. O_CLOEXEC keeps child processes from inheriting the descriptor and
    // holding the lock longer than the test.
    _lockFd = ::open("/tmp/mivra-standin-backend.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_lockFd < 0)
        return fail("cannot open the run lock");
    QDeadlineTimer deadline(600000);
    // Polls every half second instead of blocking, because a blocking flock could not give up
    // after the 600,000 ms.
    while (::flock(_lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (deadline.hasExpired())
            return fail("another end-to-end run holds the stand-in's ports for ten minutes");
        QThread::msleep(500);
    }
    return true;
}

bool E2eRun::startDisplay()
{
    // Tries displays 150 to 249 and passes over any number with a socket or lock file. If :150 has
    // a lock file, for example, :151 is tried next.
    for (int n = 150; n < 250; ++n) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        _display.setProcessChannelMode(QProcess::MergedChannels);
        _display.setStandardOutputFile(_dir.filePath("xvfb.out"));
        _display.start(tool("Xvfb"), {QStringLiteral(":%1").arg(n), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                                      "-dpi", "96", "-noreset"});
        if (!_display.waitForStarted(10000))
            return fail("Xvfb does not start");
        // The wait ends when the socket appears or Xvfb exits, so the state is checked again
        // afterwards. If another server took the number in the meantime, Xvfb exits and the loop
        // moves on.
        if (RemoteDriver::waitFor([&] { return QFile::exists(socket) || _display.state() == QProcess::NotRunning; },
                                  15000)
            && _display.state() == QProcess::Running) {
            _displayName = QStringLiteral(":%1").arg(n);
            return true;
        }
        stop(_display);
    }
    return fail("no free X display number");
}

bool E2eRun::makeStick()
{
    // The image is only given a length, without writing its 128M. The package with its margin
    // needs about 54 MB of that.
    _stickImage = _dir.filePath("stick.img");
    const QString mount = _dir.filePath("MAPSTICK");
    QDir().mkpath(mount);
    // 1.35 times the 40 MB package must fit.
    if (!run(tool("truncate"), {"-s", "128M", _stickImage})
        || !run(tool("mkfs.exfat"), {"-L", "MAPSTICK", _stickImage}))
        return fail("cannot make the exFAT image");
    QString loop;
    if (!run(tool("losetup"), {"--find", "--show", _stickImage}, &loop))
        return skip("no loop device available here: " + loop);
    // Stored before the mount is tried, so that the destructor detaches the device even if
    // mounting fails.
    _loopDevice = loop;
    QString output;
    if (!run(tool("mount.exfat-fuse"), {_loopDevice, mount}, &output))
        return skip("FUSE mounts are not possible here: " + output);
    _stickMount = mount;
    // The stand-in device library lists this stick and the disk of the home folder.
    _devicesFile = _dir.filePath("devices.json");
    // The raw string pieces join into a single line of JSON, with the mount folder put in for %1.
    // startProgram() hands the path of this file to the program.
    QFile devices(_devicesFile);
    devices.open(QIODevice::WriteOnly);
    // (exfat-fuse mounts read "fuseblk" in the mount table: the file system is named.)
    devices.write(QStringLiteral(R"([{"name":"MAPSTICK","mountingPoint":"%1","fileSystem":"exFAT","isRemovable":true,)"
                                 R"("sysfs":"/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/)"
                                 R"(6:0:0:0/block/sdb/sdb1"},{"name":"System","mountingPoint":"/","fileSystem":"ext4",)"
                                 R"("isRemovable":false,"sysfs":"/sys/devices/pci0000:00/0000:00:1d.0/nvme/nvme0/)"
                                 R"(nvme0n1/nvme0n1p2"}])")
                      .arg(_stickMount)
                      .toUtf8());
    return true;
}

// The program as a user installs it (for Firefox in a folder whose name has
// a blank, which xdg-open cannot start), with the stand-in device library in
// the real one's place and the stand-in's test root added to the trusted
// roots.
bool E2eRun::install()
{
    const QDir source(QStringLiteral(MIVRA_REMOTE_BIN));
    if (!source.exists("mivra"))
        return fail("the customer build is missing: " + source.filePath("mivra"));
    _installFolder = _dir.filePath(_browser == Browser::firefox ? "Mivra Customer Build" : "mivra-customer-build");
    QDir().mkpath(_installFolder);
    const QDir target(_installFolder);
    for (const QString &file : source.entryList({"mivra", "lib*.so*"}, QDir::Files))
        if (!QFile::copy(source.filePath(file), target.filePath(file)))
            return fail("cannot copy " + file);
    // The real library came along with the pattern above and must go first, since QFile::copy
    // fails when the target exists.
    QFile::remove(target.filePath("libstorage_device_detection.so"));
    if (!QFile::copy(source.filePath("fake/libstorage_device_detection.so"),
                     target.filePath("libstorage_device_detection.so")))
        return fail("the stand-in device library is missing");
    QFile::setPermissions(target.filePath("mivra"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDirIterator assets(source.filePath("assets"), QDir::Files, QDirIterator::Subdirectories);
    while (assets.hasNext()) {
        const QString file = assets.next();
        // The path below the build folder is kept, so "assets/ca/IncludedRootsPEM.pem" lands under
        // the same name in the install folder, with its folders created first.
        const QString relative = source.relativeFilePath(file);
        // The package is left out because the backend serves it from the build folder, as
        // packagePath() says.
        if (relative.startsWith("assets/packages/"))
            continue;
        QDir().mkpath(QFileInfo(target.filePath(relative)).absolutePath());
        if (!QFile::copy(file, target.filePath(relative)))
            return fail("cannot copy " + relative);
    }
    // Browsers the desktop's opener looks for, first on PATH.
    const QString browsers = _dir.filePath("browser-bin");
    QDir().mkpath(browsers);
    // Both names link to the same script. They take effect because startProgram() puts this folder
    // at the front of PATH.
    for (const char *name : {"x-www-browser", "firefox"})
        QFile::link(QStringLiteral(MIVRA_SOURCE_DIR "/tests/e2e/browser/standin_browser.py"),
                    QDir(browsers).filePath(name));
    return true;
}

bool E2eRun::startBackend()
{
    const QString root = _dir.filePath("root.pem");
    _backend.setProcessChannelMode(QProcess::MergedChannels);
    _backend.setStandardOutputFile(_dir.filePath("backend.out"));
    _backend.start(QStringLiteral(MIVRA_STANDIN_BACKEND),
                   QStringList{"--env", MIVRA_SOURCE_DIR "/config/standin.env", "--brand", "ORVO", "--package",
                               packagePath(), "--images", MIVRA_SOURCE_DIR "/assets/images", "--journal",
                               _dir.filePath("journal.jsonl"), "--root-certificate", root}
                       + _backendArguments);
    // Looks for a whole line reading "ready", so the word inside another message does not count.
    // The file is read afresh on each call because the backend is still writing it.
    auto ready = [&] {
        QFile out(_dir.filePath("backend.out"));
        return out.open(QIODevice::ReadOnly) && out.readAll().contains("\nready\n");
    };
    // The wait also ends if the backend exits, so that a failed start is reported at once and not
    // after a minute. The second ready() tells the two outcomes apart.
    if (!RemoteDriver::waitFor([&] { return ready() || _backend.state() == QProcess::NotRunning; }, 60000) || !ready())
        return fail("the stand-in backend did not start: " + diagnostics());
    // Changes only the installed copy of the bundle, not the one in the build folder. It has to
    // happen before the program starts and after the backend is ready, since the backend is told
    // to write the root file.
    QFile bundle(QDir(_installFolder).filePath("assets/ca/IncludedRootsPEM.pem"));
    QFile testRoot(root);
    if (!bundle.open(QIODevice::Append) || !testRoot.open(QIODevice::ReadOnly))
        return fail("cannot add the test root to the trusted roots");
    // The leading line break keeps the certificate's first line apart from the bundle's last one
    // if that has no line end.
    bundle.write("\n" + testRoot.readAll());
    return true;
}

// Returns the exit code, or -1 both when the time runs out and when the program crashed.
int E2eRun::waitForProgramEnd(int timeoutMs)
{
    if (!RemoteDriver::waitFor([&] { return _program.state() == QProcess::NotRunning; }, timeoutMs))
        return -1;
    return _program.exitStatus() == QProcess::NormalExit ? _program.exitCode() : -1;
}

// Keeps the home folder, the stick, the backend and the driver object, so the program finds the
// settings and files of its previous start.
bool E2eRun::restartProgram()
{
    stop(_program);
    return startProgram();
}

bool E2eRun::startProgram()
{
    // Created on the first start only. A restart therefore keeps the socket path and the
    // screenshots taken so far, while those of earlier runs are removed here.
    if (!_driver) {
        _driver = std::make_unique<RemoteDriver>(_dir.filePath("driver.socket"), _displayName,
                                                 QStringLiteral(MIVRA_E2E_SCREENSHOTS "/") + _name);
        for (const QString &old : QDir(_driver->screenshotFolder()).entryList({"*.png"}))
            QFile::remove(QDir(_driver->screenshotFolder()).filePath(old));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Desktop variables would steer which browser the opener picks, proxies would redirect the
    // requests, and scale factors would change the widget sizes. The run must not depend on the
    // session it is started from.
    for (const char *name : {"WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "BROWSER", "DEFAULT_BROWSER", "http_proxy",
                             "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
        environment.remove(name);
    environment.insert("DISPLAY", _displayName);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", _home);
    environment.insert("XDG_DATA_HOME", QDir(_home).filePath(".local/share"));
    environment.insert("XDG_CONFIG_HOME", QDir(_home).filePath(".config"));
    environment.insert("XDG_CACHE_HOME", QDir(_home).filePath(".cache"));
    environment.insert("XDG_RUNTIME_DIR", _runtime);
    // No session bus: the settings key goes to the private key file at once.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + _dir.filePath("no-session-bus"));
    // LANGUAGE takes precedence over LANG in gettext lookups, so both are set to get English
    // texts.
    environment.insert("LANG", "en_US.UTF-8");
    environment.insert("LANGUAGE", "en");
    environment.insert("PATH", _dir.filePath("browser-bin") + ":" + environment.value("PATH"));
    // The preloaded driver reads the socket name at startup and then removes both variables, so
    // the browser started by the program does not load it.
    environment.insert("LD_PRELOAD", QStringLiteral(MIVRA_E2E_DRIVER_LIBRARY));
    environment.insert("MIVRA_E2E_DRIVER", _driver->socketPath());
    environment.insert("MIVRA_FAKE_STORAGE_DEVICES", _devicesFile);
    environment.insert("STANDIN_BROWSER_CA", _dir.filePath("root.pem"));
    environment.insert("STANDIN_BROWSER_USER", "driver@mivra.example");
    environment.insert("STANDIN_BROWSER_PASSWORD", "map-update-2026");
    environment.insert("STANDIN_BROWSER_LOG", _dir.filePath("browser.jsonl"));
    if (_browser == Browser::chromium)
        environment.insert("STANDIN_BROWSER_OPENER", "xdg-open");
    _program.setProcessEnvironment(environment);
    _program.setWorkingDirectory(_home);
    _program.setProcessChannelMode(QProcess::MergedChannels);
    // Appends, so the output of the program before a restart is kept in the same file.
    _program.setStandardOutputFile(_dir.filePath("program.out"), QIODevice::Append);
    _program.start(QDir(_installFolder).filePath("mivra"), {});
    if (!_program.waitForStarted(20000))
        return fail("the program does not start");
    // The driver connects from a timer that fires once the event loop runs, so a connection also
    // shows that the program got that far.
    if (!_driver->waitForProgram(60000))
        return fail("the program's driver did not connect: " + diagnostics());
    return true;
}

// An empty kind selects every entry. The file is read anew on each call, so a test can call this
// repeatedly while it waits for an entry.
QList<QJsonObject> E2eRun::journal(const QString &kind) const
{
    QList<QJsonObject> entries;
    for (const QJsonObject &entry : jsonLines(_dir.filePath("journal.jsonl")))
        if (kind.isEmpty() || entry.value("kind").toString() == kind)
            entries << entry;
    return entries;
}

QList<QJsonObject> E2eRun::browserLog() const
{
    return jsonLines(_dir.filePath("browser.jsonl"));
}

// Joins the log files found under the home folder, in no particular order, and puts the console
// output last.
QString E2eRun::programLog() const
{
    QString text;
    QDirIterator logs(QDir(_home).filePath(".local/share"), {"*.log", "*.txt"}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (logs.hasNext()) {
        QFile file(logs.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    QFile console(_dir.filePath("program.out"));
    if (console.open(QIODevice::ReadOnly))
        text += QString::fromUtf8(console.readAll());
    return text;
}

QString E2eRun::diagnostics() const
{
    QString text = QStringLiteral("(the run's logs are kept in %1/logs)\n")
                       .arg(_driver ? _driver->screenshotFolder() : QString());
    // A file that cannot be opened is left out, so this can be called at a stage where some logs
    // do not exist yet. Only the last 3000 characters of each are shown.
    for (const char *name : {"backend.out", "program.out", "browser.jsonl", "xvfb.out"}) {
        QFile file(_dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QStringLiteral("--- %1 (last lines)\n").arg(name) + QString::fromUtf8(file.readAll()).right(3000)
                  + QLatin1Char('\n');
    }
    // Picks out just the "violation" and "unknown" entries of the journal, so they are not lost
    // among the ordinary ones.
    for (const QJsonObject &entry : journal())
        if (entry.value("kind") == "violation" || entry.value("kind") == "unknown")
            text += "--- stand-in: " + QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)) + '\n';
    return text;
}
