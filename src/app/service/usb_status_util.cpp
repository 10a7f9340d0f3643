#include "service/usb_status_util.h"

#include "exceptions/app_exception.h"
#include "utils/operating_system.h"
#include "utils/write_probe.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

USBStatusUtil::USBStatusUtil(QString operatingSystem)
    : _operatingSystem(operatingSystem.isEmpty() ? operatingSystemName() : std::move(operatingSystem)),
      _logger(Logger::get(QStringLiteral("USBStatusUtil")))
{
}

bool USBStatusUtil::isWritable(const QString &folder)
{
    return probeWritable(folder);
}

bool USBStatusUtil::hasNoContent(const QString &folder)
{
    const auto entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const auto &name : entries)
        if (!ignoredFolders.contains(name) && !name.startsWith(QLatin1Char('.')))
            return false;
    return true;
}

QStringList USBStatusUtil::getZipFilesPaths(QString targetFolder, const QStringList &names)
{
    const QChar separator = QDir::separator();
    if (!targetFolder.endsWith(separator))
        targetFolder += separator;
    QStringList paths;
    for (auto name : names)
        paths << targetFolder + name.replace(QLatin1Char('/'), separator);
    return paths;
}

bool USBStatusUtil::verifyUSBFiles(const QStringList &names, const QString &targetFolder)
{
    int missing = 0;
    for (const auto &path : getZipFilesPaths(targetFolder, names)) {
        const QFileInfo info(path);
        if (info.isDir())
            _logger.info(QStringLiteral("Found directory: ") + path);
        else if (info.exists())
            _logger.info(QStringLiteral("Found file: %1 with (%2 bytes.)").arg(path).arg(info.size()));
        else {
            _logger.warning(QStringLiteral("Missing item: ") + path);
            ++missing;
        }
    }
    return missing == 0;
}

QCoro::Task<> USBStatusUtil::deleteFilesOnUsb(QString targetFolder)
{
    Logger &logger = _logger;
    auto deleting = QtConcurrent::run([targetFolder]() {
        QStringList deleted;
        QDirIterator it(targetFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories); // symbolic links are not followed
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().startsWith(QLatin1String("._")) && !it.fileInfo().isDir() && QFile::remove(path))
                deleted << path;
        }
        return deleted;
    });
    const QStringList deleted = co_await std::move(deleting);
    for (const auto &path : deleted)
        logger.info(QStringLiteral("Deleted file: ") + path);
}

QCoro::Task<USBStatus> USBStatusUtil::checkUsbStatus(std::optional<StorageDevice> device,
                                                     std::optional<qint64> contentLength,
                                                     std::optional<HeadUnit> headUnit)
{
    if (!device || device->totalSpace() == -1 || device->availableSpace() == -1)
        co_return USBStatus::unexpectedError;
    if (!headUnit)
        throw AppException(QStringLiteral("The stick check needs the vehicle's head unit."));
    Logger &logger = _logger;
    try {
        auto checking = runChecks(*device, contentLength, *headUnit);
        co_return co_await std::move(checking);
    } catch (const std::exception &e) {
        logger.severe(QString::fromUtf8(e.what()), LogError(e));
        co_return USBStatus::unexpectedError;
    }
}

QCoro::Task<USBStatus> USBStatusUtil::runChecks(StorageDevice device, std::optional<qint64> contentLength,
                                                HeadUnit headUnit)
{
    const QString os = _operatingSystem;
    // A missing size counts as infinitely large: it never fits.
    auto capacity = QtConcurrent::run([device, contentLength] {
        return contentLength && double(device.totalSpace()) >= 1.35 * double(*contentLength);
    });
    const bool fits = co_await std::move(capacity);
    if (!fits)
        co_return USBStatus::notEnoughCapacity;

    auto format = QtConcurrent::run([device, headUnit, os] {
        const FileSystem fs = FileSystems::fromString(device.fileSystem(), os);
        return HeadUnits::fileSystems(headUnit).contains(fs) && FileSystems::platforms(fs).contains(os);
    });
    const bool formatted = co_await std::move(format);
    if (!formatted)
        co_return USBStatus::unsupportedFormat;

    auto emptiness = QtConcurrent::run([device] {
        return double(device.availableSpace()) / double(device.totalSpace()) >= 0.9
            && hasNoContent(device.mountingPoint());
    });
    const bool empty = co_await std::move(emptiness);
    if (!empty)
        co_return USBStatus::isNotEmpty;

    // A mount the device library reports read-only needs no probe.
    auto writability = QtConcurrent::run(
        [device] { return !device.isReadOnly() && isWritable(device.mountingPoint()); });
    const bool writable = co_await std::move(writability);
    if (!writable)
        co_return USBStatus::notWritable;
    co_return USBStatus::allGood;
}
