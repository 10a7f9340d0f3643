/*
 * Ejects a stick through a chain of awaited D-Bus calls. One snapshot of the disk objects is
 * fetched, and the target, its sibling file systems and the ability to power off are all read from
 * it. A failed listing or unmount ends the chain with a result translated from the D-Bus error.
 * After the last unmount the outcome is settled, and a failed power-off only adds a log line.
 */
#include "service/stick_ejector.h"

#include "utils/bus_connection.h"
#include "utils/logger.h"

#include <QCoro/QCoroSignal>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDir>

#include <mutex>
#include <optional>

// UDisks2 over D-Bus: the block device whose file system lists the mount
// point, every mounted file system of its drive unmounted, then the drive
// powered off where UDisks2 says it can be.
namespace {

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;
using Outcome = StickEjector::Outcome;
using Result = StickEjector::Result;

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
// The closing slash limits the match to objects below this path; a neighbour whose name merely
// begins alike does not match.
const QString kBlockPrefix = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");
const QString kDrivePrefix = QStringLiteral("/org/freedesktop/UDisks2/drives/");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");

// The limits are in milliseconds: 25 seconds for the list, 300 for each unmount and 60 for the
// power-off.
constexpr int kListTimeoutMs = 25'000;
// An unmount writes out what the system still holds for the stick.
constexpr int kUnmountTimeoutMs = 300'000;
constexpr int kPowerOffTimeoutMs = 60'000;

Logger &logger()
{
    return Logger::get(QStringLiteral("StickEjector"));
}

void registerTypes()
{
    // The registration runs once per process; an ejection that arrives while it is under way waits
    // for it to finish.
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<QByteArrayList>();
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<ManagedObjects>();
    });
}

QCoro::Task<QDBusMessage> call(QDBusConnection bus, QDBusMessage message, int timeoutMs)
{
    // The watcher lives in the coroutine's frame until its reply has been copied out. A timeout
    // also finishes it and arrives as an error message, so callers test the reply with isError
    // instead of catching an exception.
    QDBusPendingCallWatcher watcher(bus.asyncCall(message, timeoutMs));
    auto finishing = qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    co_await std::move(finishing);
    co_return watcher.reply();
}

bool isError(const QDBusMessage &reply)
{
    // An invalid message counts as an error too, not just an error reply.
    return reply.type() != QDBusMessage::ReplyMessage;
}

// Sorts a D-Bus error by its name into busy, unavailable or failed. A timeout
// (org.freedesktop.DBus.Error.NoReply) is in neither group and becomes failed. An empty message is
// replaced by the error name, so that the log still says something.
Result fromError(const QDBusMessage &reply)
{
    const QString name = reply.errorName();
    const QString detail = reply.errorMessage().isEmpty() ? name : reply.errorMessage();
    if (name == QLatin1String("org.freedesktop.UDisks2.Error.DeviceBusy"))
        return {Outcome::busy, detail};
    // With these names the bus, the service or the object and method asked for is not there, so
    // trying to free the stick would not help.
    static const QStringList absent{
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
    };
    if (absent.contains(name))
        return {Outcome::unavailable, detail};
    return {Outcome::failed, detail};
}

// UDisks2 writes each mount point with a closing NUL byte.
QByteArrayList mountPoints(const Interfaces &object)
{
    // An object without a file system gives the same empty list as one that is not mounted;
    // callers treat both alike.
    const auto filesystem = object.constFind(kFilesystem);
    if (filesystem == object.cend())
        return {};
    QByteArrayList points = qdbus_cast<QByteArrayList>(filesystem->value(QStringLiteral("MountPoints")));
    // The search compares whole byte strings, so a path that kept its NUL could not equal the
    // wanted one.
    for (QByteArray &point : points)
        while (point.endsWith('\0'))
            point.chop(1);
    return points;
}

// The block device's drive; empty for one without (a loop device) or for a path outside UDisks2's drives.
QString driveOf(const Interfaces &object)
{
    const QString path = qvariant_cast<QDBusObjectPath>(object.value(kBlock).value(QStringLiteral("Drive"))).path();
    // UDisks2 gives "/" for a block device without a drive, which fails the prefix test and
    // becomes the empty string tested for below.
    return path.startsWith(kDrivePrefix) ? path : QString();
}

QCoro::Task<Result> ejectVia(QString busAddress, QString mountPoint)
{
    registerTypes();
    Logger &log = logger();
    log.info(QStringLiteral("Ejecting the stick at ") + mountPoint);
    const BusConnection connection(QDBusConnection::SystemBus, busAddress);
    const QDBusConnection bus = connection.bus();
    if (!bus.isConnected()) {
        log.info(QStringLiteral("No bus to eject on: ") + bus.lastError().message());
        co_return Result{Outcome::unavailable, bus.lastError().message()};
    }

    auto listing = call(bus,
                        QDBusMessage::createMethodCall(kService, kRoot,
                                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                       QStringLiteral("GetManagedObjects")),
                        kListTimeoutMs);
    const QDBusMessage listed = co_await std::move(listing);
    if (isError(listed)) {
        const Result result = fromError(listed);
        log.warning(QStringLiteral("Cannot list the disks: ") + result.detail);
        co_return result;
    }
    // The cast below takes the shape for granted, so it is tested first: object path to interface
    // name to property name and value.
    if (listed.signature() != QLatin1String("a{oa{sa{sv}}}")) {
        log.warning(QStringLiteral("The disk list has an unexpected form: ") + listed.signature());
        co_return Result{Outcome::failed, QStringLiteral("unexpected answer from UDisks2")};
    }
    const auto objects = qdbus_cast<ManagedObjects>(listed.arguments().constFirst());

    // Cleaning drops a closing slash, so "/media/stick/" finds "/media/stick". The comparison is
    // made in bytes because UDisks2 lists mount points as bytes.
    const QByteArray wanted = QDir::cleanPath(mountPoint).toUtf8();
    std::optional<QString> target;
    QString drive;
    // An empty mount point skips the search and ends as notFound.
    for (auto it = objects.cbegin(); it != objects.cend() && !mountPoint.isEmpty(); ++it)
        if (it.key().path().startsWith(kBlockPrefix) && mountPoints(it.value()).contains(wanted)) {
            target = it.key().path();
            drive = driveOf(it.value());
            break;
        }
    if (!target) {
        log.warning(QStringLiteral("No disk is mounted at ") + mountPoint);
        co_return Result{Outcome::notFound, {}};
    }

    // The chosen file system first, then any other one mounted from the same drive.
    QStringList unmounting{*target};
    // Without a drive there is no search for siblings: the devices lacking one all share the empty
    // string and would be unmounted together. With sdb1 and sdb2 mounted from one drive, choosing
    // sdb2 gives the order sdb2, sdb1.
    for (auto it = objects.cbegin(); it != objects.cend() && !drive.isEmpty(); ++it)
        if (it.key().path() != *target && it.key().path().startsWith(kBlockPrefix) && driveOf(it.value()) == drive
            && !mountPoints(it.value()).isEmpty())
            unmounting << it.key().path();
    // The first failure stops the loop; file systems unmounted before it stay unmounted.
    for (const QString &block : std::as_const(unmounting)) {
        QDBusMessage unmount = QDBusMessage::createMethodCall(kService, block, kFilesystem, QStringLiteral("Unmount"));
        // Unmount expects a map of options. It is left empty, so no forced unmount is asked for
        // and a stick in use is refused as busy.
        unmount << QVariantMap();
        auto sending = call(bus, unmount, kUnmountTimeoutMs);
        const QDBusMessage answer = co_await std::move(sending);
        // NotMounted passes as success: the file system may have been unmounted since the list was
        // fetched, and the goal is reached.
        if (isError(answer) && answer.errorName() != QLatin1String("org.freedesktop.UDisks2.Error.NotMounted")) {
            const Result result = fromError(answer);
            log.warning(QStringLiteral("Cannot unmount %1: %2").arg(block, result.detail));
            co_return result;
        }
    }

    // A missing drive object, interface or property falls back to an empty value, which reads as
    // false and skips the power-off.
    if (!drive.isEmpty()
        && objects.value(QDBusObjectPath(drive)).value(kDrive).value(QStringLiteral("CanPowerOff")).toBool()) {
        QDBusMessage powerOff = QDBusMessage::createMethodCall(kService, drive, kDrive, QStringLiteral("PowerOff"));
        powerOff << QVariantMap();
        auto sending = call(bus, powerOff, kPowerOffTimeoutMs);
        const QDBusMessage answer = co_await std::move(sending);
        // Unmounted is safe to remove already; the stick merely stays powered.
        if (isError(answer))
            log.warning(QStringLiteral("Unmounted, but cannot power off %1: %2").arg(drive, answer.errorMessage()));
    }
    log.info(QStringLiteral("Ejected the stick at ") + mountPoint);
    co_return Result{Outcome::ejected, {}};
}

} // namespace

StickEjector::StickEjector(QString busAddress) : _busAddress(std::move(busAddress)) {}

QCoro::Task<StickEjector::Result> StickEjector::eject(QString mountPoint) const
{
    // The coroutine gets its own copies of the address and the mount point, so it does not depend
    // on this object while it runs.
    return ejectVia(_busAddress, std::move(mountPoint));
}
