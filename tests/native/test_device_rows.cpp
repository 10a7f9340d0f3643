/*
 * Follows mounted devices from the text of the kernel's mount table to the JSON answer, using
 * fixed text and paths instead of the machine's own. parseMountInfo splits the table, deviceMounts
 * keeps the rows worth listing, describeDevice joins a row with the sysfs facts of its block
 * device, and devicesToJson writes the result. The remaining slots check the decoding of udev's
 * label escapes and that the JSON stays readable with awkward names. The slots share only
 * constants, so they can run in any order.
 */
#include "device_filter.h"
#include "device_record.h"
#include "mount_table.h"
#include "text_escapes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// A sysfs path names the parents of a block device, so the bus shows in the middle: usb2 here,
// nvme or mmc_host further down. The last part, here sdb1, becomes the block's name in devices().
const char
    *kUsbStick = "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1";
// Its path has the same shape as the stick's. The row that uses it differs by not being removable.
const char *kUsbDisk = "/sys/devices/pci0000:00/0000:00:14.0/usb4/4-2/4-2:1.0/host7/target7:0:0/7:0:0:0/block/sdc/sdc1";
const char *kNvme = "/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p2";
const char *kSdCard = "/sys/devices/pci0000:00/0000:00:14.5/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0/mmcblk0p1";
// A loop device lies below virtual, with no hardware bus among its parents.
const char *kLoop = "/sys/devices/virtual/block/loop0";

// Returns the answer as raw bytes, the form QJsonDocument::fromJson reads.
QByteArray json(const std::vector<DeviceRecord> &devices)
{
    return QByteArray::fromStdString(devicesToJson(devices));
}

} // namespace

class TestDeviceRows : public QObject
{
    Q_OBJECT

private slots:
    // One mount-table row and the sysfs facts of its device, as a machine shows them.
    void devices_data()
    {
        // Bytes rather than a QString, because one row holds a byte that is not valid UTF-8 and
        // must reach the parser unchanged.
        QTest::addColumn<QByteArray>("mountinfo");
        QTest::addColumn<QString>("sysfs");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<QString>("mountPoint"); // empty: not listed
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("usb");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("readOnly");

        QTest::newRow("system disk") << QByteArray(
            "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro")
                                     << kNvme << false << "/"
                                     << "disk" << false << true << false;
        // The mount table writes a blank as a backslash and three octal digits: 040 is 4 × 8 = 32,
        // the code of a space. The mount point must come out decoded.
        QTest::newRow("USB stick with a blank in its name") << QByteArray(
            "612 28 8:17 / /media/ana/MY\\040STICK rw,nosuid,nodev,relatime shared:330 - vfat /dev/sdb1 "
            "rw,fmask=0022,dmask=0022,codepage=437,iocharset=ascii,shortname=mixed,utf8,errors=remount-ro")
                                                            << kUsbStick << true << "/media/ana/MY STICK"
                                                            << "usb" << true << false << false;
        // The type is fuseblk, but the source is still a device node, so the row is listed. A USB
        // disk that is not removable counts as USB storage and as local storage, whereas the
        // removable stick above is not local.
        QTest::newRow("USB hard disk through FUSE")
            << QByteArray("700 28 8:33 / /media/ana/Backup rw,nosuid,nodev,relatime shared:400 - fuseblk /dev/sdc1 "
                          "rw,user_id=0,group_id=0,default_permissions,allow_other,blksize=4096")
            << kUsbDisk << false << "/media/ana/Backup"
            << "usb" << true << true << false;
        QTest::newRow("write-protected stick")
            << QByteArray("713 28 8:49 / /media/ana/LOCKED ro,nosuid,nodev,relatime shared:410 - exfat /dev/sdd1 "
                          "ro,fmask=0022,dmask=0022,iocharset=utf8,errors=remount-ro")
            << kUsbStick << true << "/media/ana/LOCKED"
            << "usb" << true << false << true;
        // The options before the dash belong to the mount and say rw; those at the end belong to
        // the file system and say ro. Either one makes the device read-only. The row also has no
        // optional field before the dash.
        QTest::newRow("file system read-only below a writable mount")
            << QByteArray("720 28 8:65 / /media/ana/OLD rw,nosuid,nodev,relatime - ext4 /dev/sde1 ro") << kUsbStick
            << true << "/media/ana/OLD"
            << "usb" << true << false << true;
        // The reader hangs on PCI rather than USB and the card is not flagged removable, so it
        // counts as a local disk.
        QTest::newRow("card in the built-in reader")
            << QByteArray("730 28 179:1 / /media/ana/CARD rw,nosuid,nodev,relatime - vfat /dev/mmcblk0p1 rw") << kSdCard
            << false << "/media/ana/CARD"
            << "disk" << false << true << false;
        QTest::newRow("image on a loop device")
            << QByteArray("46 28 7:0 / /tmp/mnt rw,nosuid,nodev,relatime - fuseblk /dev/loop0 rw,user_id=0,group_id=0")
            << kLoop << false << "/tmp/mnt"
            << "loop" << false << true << false;
        // A loop device alone does not earn a place in the list: the image above is listed, this
        // squashfs mount is not.
        QTest::newRow("snap package") << QByteArray(
            "96 28 7:3 / /snap/core22/1122 ro,nodev,relatime shared:49 - squashfs /dev/loop3 ro,errors=continue")
                                      << kLoop << false << ""
                                      << "" << false << false << false;
        // The source is the word tmpfs and not a device node, so there is no block device to
        // describe.
        QTest::newRow("memory file system")
            << QByteArray("26 24 0:24 / /dev/shm rw,nosuid,nodev shared:3 - tmpfs tmpfs rw,inode64") << "" << false
            << ""
            << "" << false << false << false;
        // The byte E4 announces a longer UTF-8 sequence, but the letter r follows. The row is
        // dropped as a whole, not listed under an altered path.
        QTest::newRow("mount point that is not UTF-8")
            << QByteArray("740 28 8:81 / /media/ana/K\xe4rten rw,nosuid,nodev,relatime - vfat /dev/sdf1 rw")
            << kUsbStick << true << ""
            << "" << false << false << false;
    }

    void devices()
    {
        QFETCH(QByteArray, mountinfo);
        QFETCH(QString, sysfs);
        QFETCH(bool, removable);
        QFETCH(QString, mountPoint);
        QFETCH(QString, kind);
        QFETCH(bool, usb);
        QFETCH(bool, local);
        QFETCH(bool, readOnly);
        const auto rows = deviceMounts(parseMountInfo(mountinfo.toStdString()));
        // Unlisted rows are already gone after deviceMounts, before any sysfs fact is used, so the
        // other columns do not matter for them.
        if (mountPoint.isEmpty()) {
            QCOMPARE(rows.size(), std::size_t(0));
            return;
        }
        QCOMPARE(rows.size(), std::size_t(1));
        BlockDevice block;
        block.sysfsPath = sysfs.toStdString();
        // Keeps what follows the last slash: a path ending in /sdb/sdb1 gives sdb1.
        block.name = block.sysfsPath.substr(block.sysfsPath.find_last_of('/') + 1);
        block.removable = removable;
        const DeviceRecord device = describeDevice(rows[0], block);
        QCOMPARE(QString::fromStdString(device.mountingPoint), mountPoint);
        QCOMPARE(QString::fromStdString(device.kind), kind);
        QCOMPARE(isUsbStorage(device), usb);
        QCOMPARE(isLocalStorage(device), local);
        QCOMPARE(device.isReadOnly, readOnly);
        // Reads the answer back with Qt's own parser, so the flag is checked in the form a reader
        // of the JSON gets.
        const auto answer = QJsonDocument::fromJson(json({device})).array();
        QCOMPARE(answer.size(), 1);
        QCOMPARE(answer[0].toObject()["isReadOnly"].toBool(), readOnly);
    }

    void wholeFileSystemBeforeItsBindMounts()
    {
        // Both mounts have device number 8:17. The first shows only the folder /shared of the file
        // system, the second its root, so /data must win although it comes later. The malformed
        // last line must not cost the valid ones.
        const auto rows = deviceMounts(parseMountInfo("90 28 8:17 /shared /srv/shared rw - ext4 /dev/sdb1 rw\n"
                                                      "91 28 8:17 / /data rw - ext4 /dev/sdb1 rw\n"
                                                      "this line is not a mount\n"));
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(rows[0].mountPoint), QStringLiteral("/data"));
    }

    void labels_data()
    {
        QTest::addColumn<QByteArray>("link"); // name of a /dev/disk/by-label link
        QTest::addColumn<QString>("label");
        QTest::newRow("blank") << QByteArray("MY\\x20STICK") << "MY STICK";
        // An escape takes exactly two hex digits: in \x2fb the 2f becomes a slash and the b stays
        // a letter.
        QTest::newRow("slash and lower-case hex") << QByteArray("A\\x2fb\\x2F") << "A/b/";
        QTest::newRow("UTF-8 kept as it is") << QByteArray("KARTEN_\xc3\x9c") << "KARTEN_Ü";
        // One digit is too few for an escape, so the text stays as it is.
        QTest::newRow("broken escape") << QByteArray("END\\x2") << "END\\x2";
    }

    void labels()
    {
        QFETCH(QByteArray, link);
        QFETCH(QString, label);
        QCOMPARE(QString::fromStdString(decodeUdevEscapes(link.toStdString())), label);
    }

    // A label in Latin-1 must not make the whole answer unreadable.
    void answerIsValidJsonWhateverTheLabel()
    {
        DeviceRecord device;
        // Neither byte is valid UTF-8 here: E4 lacks its continuation bytes, and FF never occurs
        // in UTF-8.
        device.name = std::string("K\xe4RTEN\xff");
        // A quote and a backslash would end or distort a JSON string unless they are escaped.
        device.mountingPoint = "/media/ana/K\"A\\B";
        QJsonParseError error;
        const auto document = QJsonDocument::fromJson(json({device}), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const auto object = document.array()[0].toObject();
        // Each bad byte turns into one replacement character U+FFFD, and the R after the first is
        // kept.
        QCOMPARE(object["name"].toString(), QStringLiteral("K\ufffdRTEN\ufffd"));
        QCOMPARE(object["mountingPoint"].toString(), QStringLiteral("/media/ana/K\"A\\B"));
    }
};

// Nothing here draws, so a main function without a GUI is enough and no display is needed.
QTEST_GUILESS_MAIN(TestDeviceRows)
#include "test_device_rows.moc"
