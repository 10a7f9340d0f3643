/*
 * Checks the single-instance guard: which folder may hold its socket, whose processes may hand
 * arguments over, and when a later start may take the socket. The guard under test runs in this
 * process on Qt's event loop, while the other side is a forked child using raw system calls or a
 * plain local socket. Children report through exit codes, and the tests wait for them without
 * blocking the loop, because the guard needs it to answer. Rows that involve another user need
 * root and are skipped otherwise.
 */
#include "log_collector.h"
#include "main/single_instance.h"
#include "main/single_instance_platform.h"

#include <QDataStream>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Serves as both user and group id. It has to differ from root, under which the tests that use it
// run.
constexpr uid_t kOtherUser = 65534;

// The path must be shorter than sun_path. The zeroed struct then supplies the closing null byte.
sockaddr_un socketAddress(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

// Runs the body in a child process of the given user; only system calls in there.
pid_t runAs(uid_t user, const std::function<int()> &body)
{
    // The child gets a copy of this process with only the forking thread, so a lock held by
    // another thread stays locked there for good. Anything the body needs, such as the address or
    // the message, is therefore built before the fork.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. No switch is tried for the current user, so those calls work without root. Code
        // 90 keeps a failed switch apart from the codes of the bodies.
        if (user != ::geteuid() && (::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(90);
        ::_exit(body());
    }
    return child;
}

// The child's exit code, waiting while the event loop runs.
int exitCodeOf(pid_t child)
{
    // WNOHANG inside qWaitFor lets the guard in this process accept and answer between polls; a
    // blocking waitpid would stall the very side the child waits for. After 10 seconds the child
    // is killed and reaped, and the result is -1, as it is for a child ended by a signal.
    int status = 0;
    if (!QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// chmod sets the exact mode, since mkpath's result depends on the umask. A failed QVERIFY leaves
// just this helper: the test counts as failed, but its caller runs on.
void makeFolder(const QString &path, mode_t mode)
{
    QVERIFY(QDir().mkpath(path));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// Tells a socket file that was kept from one made anew under the same path. A missing path gives
// 0.
ino_t inodeOf(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The hand-over as a later start sends it.
QByteArray handOverMessage(const QStringList &arguments)
{
    // QDataStream writes a big-endian count, then for each string its length in bytes and its
    // UTF-16 text. The list {"b"} becomes 00000001 00000002 0062.
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << arguments;
    return message;
}

// Same byte order as QDataStream's default, so that tests can forge counts and lengths the stream
// class would not write itself.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover the order of choice: the runtime folder if it is fit, otherwise the fallback,
    // otherwise no folder.
    void runtimeFolder_data()
    {
        QTest::addColumn<QString>("xdg"); // the runtime folder: "private", "open", "relative" or ""
        QTest::addColumn<QString>(
            "fallback"); // "<temp>/mivra-<uid>" beforehand: "", "private", "open", "link", "foreign"
        QTest::addColumn<QString>("chosen"); // "xdg", "fallback" or ""

        QTest::newRow("runtime folder of the user") << "private"
                                                    << ""
                                                    << "xdg";
        // The folder gets mode 0755 here: being readable by others is enough to rule it out, even
        // without write access.
        QTest::newRow("runtime folder open to others") << "open"
                                                       << ""
                                                       << "fallback";
        QTest::newRow("relative runtime folder") << "relative"
                                                 << ""
                                                 << "fallback";
        QTest::newRow("no runtime folder: made") << ""
                                                 << ""
                                                 << "fallback";
        QTest::newRow("no runtime folder: made before") << ""
                                                        << "private"
                                                        << "fallback";
        // An existing fallback that is open is refused and not tightened, so the result is empty.
        QTest::newRow("fallback open to others") << ""
                                                 << "open"
                                                 << "";
        // The link's target is itself private (0700), so the refusal is due to the link alone.
        QTest::newRow("fallback is a link") << ""
                                            << "link"
                                            << "";
        QTest::newRow("fallback of another user") << ""
                                                  << "foreign"
                                                  << "";
    }

    void runtimeFolder()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, fallback);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        const QString temp = dir.filePath("tmp");
        // Writable by everyone with the sticky bit, as a shared temporary folder usually is.
        makeFolder(temp, 01777);
        QString runtime;
        if (xdg == "private" || xdg == "open") {
            runtime = dir.filePath("run");
            makeFolder(runtime, xdg == "private" ? 0700 : 0755);
        } else if (xdg == "relative") {
            runtime = "run";
        }
        // The name must match what privateRuntimeFolder builds, including the effective user id.
        const QString fallbackPath = temp + QStringLiteral("/mivra-%1").arg(::geteuid());
        if (fallback == "private" || fallback == "open")
            makeFolder(fallbackPath, fallback == "private" ? 0700 : 0777);
        if (fallback == "link") {
            makeFolder(dir.filePath("elsewhere"), 0700);
            QVERIFY(QFile::link(dir.filePath("elsewhere"), fallbackPath));
        }
        // Mode 0700 is right in this row, which leaves the owner as the one reason to refuse. Only
        // root can change the owner.
        if (fallback == "foreign") {
            if (::geteuid() != 0)
                QSKIP("needs root to give a folder to another user");
            makeFolder(fallbackPath, 0700);
            QVERIFY(::chown(QFile::encodeName(fallbackPath).constData(), kOtherUser, kOtherUser) == 0);
        }

        const QString folder = privateRuntimeFolder(runtime, temp);
        QCOMPARE(folder, chosen == "xdg" ? runtime : chosen == "fallback" ? fallbackPath : QString());
        // Covers both a folder just made and one found. The mask 07777 also catches set-id and
        // sticky bits, and lstat would show a link as itself.
        if (chosen == "fallback") {
            struct stat info
            {};
            QVERIFY(::lstat(QFile::encodeName(folder).constData(), &info) == 0);
            QCOMPARE(info.st_mode & 07777, mode_t(0700));
        }
    }

    void handOverOnlyFromTheSameUser()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run a process as another user");
        // A socket others can reach, to show the peer check on its own.
        QTemporaryDir dir;
        // QTemporaryDir makes its folder private; 0755 lets the other user pass through it to the
        // socket.
        makeFolder(dir.path(), 0755);
        const QString path = dir.filePath("guard");
        SingleInstance running("mivra-single-instance-orvo", path);
        QVERIFY(running.listen());
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
        QSignalSpy received(&running, &SingleInstance::argumentsReceived);
        LogCollector logs;

        QByteArray message;
        QDataStream stream(&message, QIODevice::WriteOnly);
        stream << QStringList{"com.orvo.mivra://callback?code=C&state=S"};
        const sockaddr_un address = socketAddress(QFile::encodeName(path));
        // A later start as raw system calls: 1 when the running copy confirmed.
        const auto laterStart = [&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0)
                return 91;
            // A refused start may find the socket closed already: no answer either way.
            if (::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL) != message.size())
                return 0;
            // A closed connection also wakes poll, but read then returns 0 bytes instead of the
            // two of the answer, so the result is 0. Silence for 3 seconds gives 0 as well.
            pollfd wait{fd, POLLIN, 0};
            char answer[2] = {};
            const bool confirmed = ::poll(&wait, 1, 3000) == 1 && ::read(fd, answer, 2) == 2;
            return confirmed ? 1 : 0;
        };

        // Exactly 0 is required: 90 or 91 would mean that the child never got as far as sending.
        QCOMPARE(exitCodeOf(runAs(kOtherUser, laterStart)), 0); // never confirmed
        QCOMPARE(received.size(), 0);
        QVERIFY(logs.contains("WARNING SingleInstance - Refused a hand-over from a process of another user."));

        // The user's own later start is taken.
        QCOMPARE(exitCodeOf(runAs(::geteuid(), laterStart)), 1);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toStringList(), QStringList{"com.orvo.mivra://callback?code=C&state=S"});
    }

    void handOverOnlyToTheSameUser()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run a process as another user");
        QTemporaryDir dir;
        // The other user must be able to create its socket file in here.
        makeFolder(dir.path(), 0777);
        const QString path = dir.filePath("guard");
        const sockaddr_un address = socketAddress(QFile::encodeName(path));
        // Another user's process waiting where the running copy would be.
        const pid_t other = runAs(kOtherUser, [&] {
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
                || ::listen(server, 1) != 0)
                return 91;
            pollfd waiting{server, POLLIN, 0};
            if (::poll(&waiting, 1, 5000) != 1)
                return 92;
            const int fd = ::accept(server, nullptr, nullptr);
            pollfd reading{fd, POLLIN, 0};
            char byte = 0;
            // A hang-up makes the socket readable with nothing to read, which counts as nothing
            // received.
            const bool gotSomething = ::poll(&reading, 1, 2000) == 1 && ::read(fd, &byte, 1) == 1;
            return gotSomething ? 1 : 0;
        });
        QTRY_VERIFY(QFile::exists(path));
        LogCollector logs;
        SingleInstance start("mivra-single-instance-orvo", path);
        QVERIFY(!start.handOver({"com.orvo.mivra://callback?code=C&state=S"}, 1000));
        // 0 also proves that a connection was accepted: without one the child would end with 92.
        QCOMPARE(exitCodeOf(other), 0); // the link never reached it
        QVERIFY(logs.contains("WARNING SingleInstance - The running copy belongs to another user: " + path));
    }

    // A later start takes the socket over only from a copy that is gone; a copy
    // that holds it but does not answer (stopped, busy) keeps it, and the later
    // start ends.
    void laterStartAndTheSocket_data()
    {
        QTest::addColumn<bool>("ownerAlive");
        QTest::newRow("owner stopped") << true;
        QTest::newRow("owner gone, socket left") << false;
    }

    void laterStartAndTheSocket()
    {
        QFETCH(bool, ownerAlive);
        QTemporaryDir dir;
        const QString path = dir.filePath("guard");
        const sockaddr_un address = socketAddress(QFile::encodeName(path));
        // The running copy: takes connections into its queue, never reads them.
        const pid_t owner = runAs(::geteuid(), [&] {
            // The kernel completes connections into the queue of 8 even while the process is
            // stopped, so a later start connects and then gets no answer.
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
                || ::listen(server, 8) != 0)
                return 91;
            ::pause();
            return 0;
        });
        bool reaped = false;
        // A failed check returns from the test early, and this still ends the child; SIGKILL works
        // on a stopped process too. The flag prevents a kill after reaping, when the number may
        // belong to another process.
        const auto reap = qScopeGuard([&] {
            if (!reaped) {
                ::kill(owner, SIGKILL);
                ::waitpid(owner, nullptr, 0);
            }
        });
        QTRY_VERIFY(QFile::exists(path));
        if (ownerAlive) {
            QVERIFY(::kill(owner, SIGSTOP) == 0);
        } else {
            QVERIFY(::kill(owner, SIGKILL) == 0); // leaves its socket file
            reaped = ::waitpid(owner, nullptr, 0) == owner;
            QVERIFY(reaped);
        }
        // The path alone would look the same if the later start replaced the socket file.
        const ino_t before = inodeOf(path);

        LogCollector logs;
        SingleInstance later("mivra-single-instance-orvo", path);
        // True tells the later start to end, even though the stopped owner confirmed nothing.
        QCOMPARE(later.handOver({"com.orvo.mivra://callback?code=C&state=S"}, 500), ownerAlive);
        if (ownerAlive) {
            QVERIFY(logs.contains("WARNING SingleInstance - The running copy did not answer in time: " + path));
            QVERIFY(!later.listen()); // even when asked, the socket stays the running copy's
            QCOMPARE(inodeOf(path), before);
        } else {
            QVERIFY(later.listen());
            // The socket is this copy's now: connections are no longer refused.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0);
            ::close(fd);
        }
    }

    // Hostile or broken hand-overs are dropped with a warning; the running
    // copy goes on taking good ones.
    void hostileHandOverIsDropped_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("closes"); // the sender hangs up after it

        // Count and lengths are in order here; the total is what is too much: 4 + 64 * (4 + 2000)
        // = 128260 bytes.
        QByteArray oversized = bigEndian(64);
        for (int i = 0; i < 64; ++i)
            oversized += bigEndian(2000) + QByteArray(2000, 'a');
        // The sender stays connected and sends no more, so the drop has to follow from the count
        // alone.
        QTest::newRow("huge count") << bigEndian(0x7ffffff0) << false;
        // One more than the 64 of the oversized row, each an empty string: 4 + 65 * 4 = 264 bytes.
        QTest::newRow("too many arguments") << bigEndian(65) + QByteArray(65 * 4, '\0') << false;
        QTest::newRow("argument too long") << bigEndian(1) + bigEndian(1 << 20) << false;
        // UTF-16 text takes two bytes a unit, so 3 cannot be a length.
        QTest::newRow("argument of odd length") << bigEndian(1) + bigEndian(3) + "abc" << false;
        QTest::newRow("oversized") << oversized << false;
        // "b" ends the message as 00000002 0062; without the last three bytes even its length is
        // incomplete. Only the hang-up shows that the rest will not come.
        QTest::newRow("truncated") << handOverMessage({"com.orvo.mivra://a", "b"}).chopped(3) << true;
        QTest::newRow("bytes after the list") << handOverMessage({"com.orvo.mivra://a"}) + "x" << false;
    }

    void hostileHandOverIsDropped()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, closes);
        QTemporaryDir dir;
        SingleInstance running("mivra-single-instance-orvo", dir.filePath("guard"));
        QVERIFY(running.listen());
        QSignalSpy received(&running, &SingleInstance::argumentsReceived);
        LogCollector logs;

        QLocalSocket hostile;
        hostile.connectToServer(running.serverName());
        QVERIFY(hostile.waitForConnected(1000));
        hostile.write(message);
        hostile.flush();
        if (closes)
            hostile.disconnectFromServer();
        QTRY_COMPARE(logs.lines().filter("WARNING SingleInstance - Dropped ").size(), 1);
        QCOMPARE(received.size(), 0);

        // A second connection shows that the drop ended just the first one.
        const QStringList arguments{"com.orvo.mivra://callback?code=C&state=S", "--flag"};
        QLocalSocket good;
        good.connectToServer(running.serverName());
        QVERIFY(good.waitForConnected(1000));
        good.write(handOverMessage(arguments));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toStringList(), arguments);
        // The signal may come before the answer has arrived, so both bytes are awaited before
        // reading.
        QTRY_VERIFY(good.bytesAvailable() >= 2);
        QCOMPARE(good.readAll(), QByteArray("ok"));
    }

    // With an empty socket path both calls report failure, so neither side claims to be the
    // running copy.
    void noSafePlaceNoGuard()
    {
        SingleInstance guard("mivra-single-instance-orvo", QString());
        QVERIFY(!guard.handOver({"x"}));
        QVERIFY(!guard.listen());
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
