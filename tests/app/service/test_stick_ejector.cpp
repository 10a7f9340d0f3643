// The completion page's eject against a stand-in UDisks2 on a private bus
// (run under dbus-run-session).
#include "dbus_stand_in.h"
#include "pages/process_completed_page.h"
#include "screen_context.h"
#include "screen_driver.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QLabel>
#include <QtTest>

using namespace ScreenDriver;

namespace {

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

const QString blocks = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");
const QString drives = QStringLiteral("/org/freedesktop/UDisks2/drives/");

// Without a mount point the block gets no Filesystem interface, like a whole disk. An empty one
// gives a file system that is mounted nowhere. Otherwise the path is listed with its NUL:
// /media/user/MAPSTICK takes 21 bytes, not 20.
Interfaces block(const QString &drive, std::optional<QByteArray> mountPoint)
{
    Interfaces object{{QStringLiteral("org.freedesktop.UDisks2.Block"),
                       {{QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drives + drive))}}}};
    if (mountPoint) // listed as UDisks2 does, with a closing NUL
        object.insert(QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                      {{QStringLiteral("MountPoints"),
                        QVariant::fromValue(mountPoint->isEmpty() ? QByteArrayList()
                                                                  : QByteArrayList{*mountPoint + '\0'})}});
    return object;
}

Interfaces drive(bool canPowerOff)
{
    return {{QStringLiteral("org.freedesktop.UDisks2.Drive"), {{QStringLiteral("CanPowerOff"), canPowerOff}}}};
}

// A system disk, the stick with two partitions, and another stick whose
// mount point starts like the first one's.
ManagedObjects disks(bool stickCanPowerOff)
{
    // The map sorts by object path, so sdb1 comes before sdb2 in the reply. sdb belongs to the
    // same drive but has no file system, and the expected calls contain no Unmount for it.
    return {
        {QDBusObjectPath(blocks + "sda2"), block("SystemDisk", "/")},
        {QDBusObjectPath(blocks + "sdb"), block("MapStick", std::nullopt)},
        {QDBusObjectPath(blocks + "sdb1"), block("MapStick", "/media/user/MAPSTICK")},
        {QDBusObjectPath(blocks + "sdb2"), block("MapStick", "/media/user/MAPDATA")},
        {QDBusObjectPath(blocks + "sdc1"), block("OtherStick", "/media/user/MAPSTICK2")},
        {QDBusObjectPath(drives + "SystemDisk"), drive(false)},
        {QDBusObjectPath(drives + "MapStick"), drive(stickCanPowerOff)},
        {QDBusObjectPath(drives + "OtherStick"), drive(true)},
    };
}

// Just the mount point differs between the rows; it is what links the chosen stick to one of the
// listed blocks.
StorageDevice stick(const QString &mountPoint)
{
    return StorageDevice(QStringLiteral("MAPSTICK"), mountPoint, QStringLiteral("exFAT"), 32'000'000'000LL,
                         31'000'000'000LL, USBStatus::allGood, true, QStringLiteral("usb"));
}

// "Member object" for each call, the object by its last name.
QStringList described(const QList<QDBusMessage> &calls)
{
    // A call on /org/freedesktop/UDisks2/block_devices/sdb1 becomes "Unmount sdb1"; the call on
    // the root object ends in "UDisks2".
    QStringList lines;
    for (const QDBusMessage &call : calls)
        lines << call.member() + QLatin1Char(' ') + call.path().section(QLatin1Char('/'), -1);
    return lines;
}

} // namespace

class TestStickEjector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, including the test that needs no disk
        // service.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("Needs a private session bus (dbus-run-session).");
        qDBusRegisterMetaType<QByteArrayList>();
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<ManagedObjects>();
    }

    // The button after a copy to a stick: what the system is asked, in order,
    // and what the page then says and offers.
    void eject_data()
    {
        QTest::addColumn<bool>("service");
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<bool>("canPowerOff");
        QTest::addColumn<QString>("unmountError"); // empty: the unmount succeeds
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("buttonLeft");  // offered again
        QTest::addColumn<bool>("warningLeft"); // the advice to remove the stick safely
        const QString stickMount = QStringLiteral("/media/user/MAPSTICK");
        // Choosing one partition unmounts both on its drive, since the drive can only be powered
        // off once nothing on it is in use. OtherStick must not appear.
        const QStringList unmountBoth{"GetManagedObjects UDisks2", "Unmount sdb1", "Unmount sdb2"};
        QTest::newRow("ejected") << true << stickMount << true << "" << unmountBoth + QStringList{"PowerOff MapStick"}
                                 << "finalMessageEjected" << false << false;
        // The closing slash must not keep the mount point from matching, and a drive that cannot
        // power off gets no PowerOff call.
        QTest::newRow("cannot power off: unmounted is enough (mount point with a closing slash)")
            << true << stickMount + "/" << false << "" << unmountBoth << "finalMessageEjected" << false << false;
        // The first refused unmount ends the attempt: neither sdb2 nor the drive is touched. The
        // button comes back so the user can try again.
        QTest::newRow("busy") << true << stickMount << true << "org.freedesktop.UDisks2.Error.DeviceBusy"
                              << QStringList{"GetManagedObjects UDisks2", "Unmount sdb1"} << "finalMessageEjectBusy"
                              << true << true;
        QTest::newRow("another failure") << true << stickMount << true << "org.freedesktop.UDisks2.Error.Failed"
                                         << QStringList{"GetManagedObjects UDisks2", "Unmount sdb1"}
                                         << "finalMessageEjectFailed" << true << true;
        // Nobody owns the service name on the bus, so there are no calls to expect, and a second
        // try is not offered.
        QTest::newRow("no disk service") << false << stickMount << true << "" << QStringList()
                                         << "finalMessageEjectUnavailable" << false << true;
        // /media/user/MAP is the beginning of three listed mount points but equal to none.
        // Matching by prefix would eject a stick the user did not choose.
        QTest::newRow("mount point not listed")
            << true << QStringLiteral("/media/user/MAP") << true << "" << QStringList{"GetManagedObjects UDisks2"}
            << "finalMessageEjectNotFound" << false << true;
    }

    void eject()
    {
        QFETCH(bool, service);
        QFETCH(QString, mountPoint);
        QFETCH(bool, canPowerOff);
        QFETCH(QString, unmountError);
        QFETCH(QStringList, calls);
        QFETCH(QString, message);
        QFETCH(bool, buttonLeft);
        QFETCH(bool, warningLeft);
        const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        // Stays empty in the row without a disk service, so the name is never registered on the
        // bus.
        std::optional<DBusStandIn> udisks;
        if (service) {
            udisks.emplace(address, "org.freedesktop.UDisks2", "/org/freedesktop/UDisks2",
                           [&](const QDBusMessage &call) {
                               if (call.member() == "GetManagedObjects")
                                   return call.createReply(QVariant::fromValue(disks(canPowerOff)));
                               if (call.member() == "Unmount" && !unmountError.isEmpty())
                                   return call.createErrorReply(unmountError, "Error unmounting: the device is gone");
                               return call.createReply();
                           });
            // Without the registration the row would test a missing service instead of the one it
            // describes.
            QVERIFY(udisks->isRegistered());
        }
        ScreenContext screens;
        screens.stickEjector = std::make_shared<StickEjector>(address);
        screens.loadLocalAccount();
        screens.chooseVehicle(QStringLiteral("WORV3GF05NK482913"));
        screens.chooseUpdate(0);
        // The page offers the button after a copy to a stick, so a stick is selected and both the
        // download and the copy are finished before the page is built.
        screens.views.toggleUsbSelection(stick(mountPoint));
        screens.views.finishDownload();
        screens.views.finishCopy();
        ProcessCompletedPage page(screens.context(), {});
        page.show();
        auto *button = findVisible<QAbstractButton>(&page, "ejectStickButton");
        QVERIFY(button);
        QCOMPARE(button->text(), translate("finalButtonEject"));

        click(button);
        // Checked before waiting for the result: while the eject is running the button is
        // disabled, so a second click cannot start another one.
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->text(), translate("finalMessageEjecting"));
        auto *result = find<QLabel>(&page, "ejectStickResult");
        QVERIFY(waitFor([&] { return result->isVisible(); }));
        QCOMPARE(result->text(), translate(message, {{"reason", "Error unmounting: the device is gone"}}));
        // The message can contain text from another process, so it must be shown literally and not
        // read as rich text.
        QCOMPARE(result->textFormat(), Qt::PlainText);
        // The button is either visible and enabled or neither, and its caption goes back to the
        // original in both cases.
        QCOMPARE(button->isVisible(), buttonLeft);
        QCOMPARE(button->isEnabled(), buttonLeft);
        QCOMPARE(button->text(), translate("finalButtonEject"));
        QCOMPARE(find(&page, "DontRemoveUSBWarningMessage")->isVisible(), warningLeft);
        if (!udisks)
            return;
        QCOMPARE(described(udisks->calls), calls);
        // The remaining calls, Unmount and PowerOff, each take one map of options. The signature
        // is compared first, so constFirst() is reached only when an argument exists.
        for (const QDBusMessage &call : std::as_const(udisks->calls)) {
            if (call.member() == "GetManagedObjects")
                continue;
            // The options are empty: UDisks2's defaults.
            QCOMPARE(call.signature(), QStringLiteral("a{sv}"));
            // A map arrives as a QDBusArgument that is still marshalled, hence qdbus_cast.
            QVERIFY(qdbus_cast<QVariantMap>(call.arguments().constFirst()).isEmpty());
        }
    }

    // The engineering workflow ends with the download, on no stick.
    void noEjectWithoutACopy()
    {
        ScreenContext screens;
        screens.loadLocalAccount();
        screens.chooseVehicle(QStringLiteral("WORV3GF05NK482913"));
        screens.chooseUpdate(0);
        // Neither a stick is selected nor a copy finished, so the page must be built without the
        // button.
        screens.views.finishDownload();
        ProcessCompletedPage page(screens.context(), {});
        page.show();
        QVERIFY(!find(&page, "ejectStickButton"));
    }
};

QTEST_MAIN(TestStickEjector)
#include "test_stick_ejector.moc"
