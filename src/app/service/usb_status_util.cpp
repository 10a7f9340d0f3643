/*
 * Judges a stick before a copy and compares it with the package afterwards. checkUsbStatus and
 * checkBeforeCopy both end in runChecks, which collects facts step by step and lets stickVerdict
 * decide; checkBeforeCopy first makes sure which stick is there. verifyUSBEntries and
 * deleteFilesOnUsb work on the written stick. Blocking reads in the coroutines run through
 * QtConcurrent on copies of the values they need, so those workers do not touch this object.
 */
#include "service/usb_status_util.h"

#include "data/mounted_device_size.h"
#include "exceptions/app_exception.h"
#include "utils/operating_system.h"
#include "utils/write_probe.h"
#include "validations/stick_verdict.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStorageInfo>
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

// The names in own must already be case-folded, since only the stick's side is folded here. Hidden
// and system entries are listed too, so they count as content unless ignored. A folder that does
// not exist lists nothing and gives true.
bool USBStatusUtil::hasNoContent(const QString &folder, const QSet<QString> &own)
{
    const auto entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const auto &name : entries)
        if (!isIgnoredTopLevel(name) && !own.contains(name.toCaseFolded()))
            return false;
    return true;
}

// The system folder names must match in exact case, unlike the own names in hasNoContent.
bool USBStatusUtil::isIgnoredTopLevel(const QString &name)
{
    return ignoredFolders.contains(name) || name.startsWith(QLatin1Char('.')) || isWriteProbeName(name);
}

// Gives one path for each name in the same order; verifyUSBEntries pairs the two lists by index.
// With "/" as separator, "/media/stick" and "MAPS/a.bin" give "/media/stick/MAPS/a.bin".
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
    return verifyUSBEntries(ArchiveEntry::fromNames(names), targetFolder);
}

bool USBStatusUtil::verifyUSBEntries(const QList<ArchiveEntry> &entries, const QString &targetFolder)
{
    QStringList names;
    for (const auto &entry : entries)
        names << entry.name;
    const QStringList paths = getZipFilesPaths(targetFolder, names);
    // Counted instead of returning at the first fault, so the log names each wrong item.
    int wrong = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ArchiveEntry &entry = entries[i];
        const QString &path = paths[i];
        // "MAPS/" names the folder: a file there is found, as another kind.
        QString found = path;
        // The size limit keeps a lone "/" from becoming an empty path.
        while (found.size() > 1 && found.endsWith(QDir::separator()))
            found.chop(1);
        const QFileInfo info(found);
        // exists() follows links and is false for a dangling one; the second test sends that to
        // the next branch, as an item of another kind and not a missing one.
        if (!info.exists() && !info.isSymLink()) {
            _logger.warning(QStringLiteral("Missing item: ") + path);
            ++wrong;
        } else if (info.isSymLink() || (entry.kind == ArchiveEntry::Kind::folder && !info.isDir())
                   || (entry.kind == ArchiveEntry::Kind::file && !info.isFile())) {
            _logger.warning(QStringLiteral("Item of another kind: ") + path);
            ++wrong;
        } else if (info.isDir()) {
            _logger.info(QStringLiteral("Found directory: ") + path);
        } else if (entry.kind == ArchiveEntry::Kind::file && info.size() != entry.size) {
            _logger.warning(QStringLiteral("Item of another size: %1 with (%2 bytes, expected %3).")
                                .arg(path)
                                .arg(info.size())
                                .arg(entry.size));
            ++wrong;
        } else {
            _logger.info(QStringLiteral("Found file: %1 with (%2 bytes.)").arg(path).arg(info.size()));
        }
    }
    return wrong == 0;
}

// Walks the whole stick on a worker thread and logs the removed files once it is done. A file that
// cannot be removed is passed over without a log line.
QCoro::Task<> USBStatusUtil::deleteFilesOnUsb(QString targetFolder, QList<ArchiveEntry> package)
{
    // Taken before the wait, so the lines after it do not go through this object.
    Logger &logger = _logger;
    // Names on a stick are compared without regard to letter case.
    QSet<QString> own;
    for (const auto &entry : package)
        if (entry.kind != ArchiveEntry::Kind::folder)
            own.insert(QDir::cleanPath(entry.name).toCaseFolded());
    // Paths are compared relative to the stick: "/stick/MAPS/._A.bin" becomes "maps/._a.bin", the
    // form own holds, and is kept if the package has it.
    auto deleting = QtConcurrent::run([targetFolder, own]() {
        QStringList deleted;
        const QDir root(targetFolder);
        QDirIterator it(targetFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories); // symbolic links are not followed
        while (it.hasNext()) {
            const QString path = it.next();
            if (!it.fileName().startsWith(QLatin1String("._")) || it.fileInfo().isDir()
                || own.contains(root.relativeFilePath(path).toCaseFolded()))
                continue;
            if (QFile::remove(path))
                deleted << path;
        }
        return deleted;
    });
    const QStringList deleted = co_await std::move(deleting);
    for (const auto &path : deleted)
        logger.info(QStringLiteral("Deleted file: ") + path);
}

// No device is an ordinary unexpectedError, but a missing head unit throws to the awaiting caller,
// because that test stands outside the try. Exceptions from the checks themselves are logged and
// become unexpectedError.
QCoro::Task<USBStatus> USBStatusUtil::checkUsbStatus(std::optional<StorageDevice> device,
                                                     std::optional<qint64> contentLength,
                                                     std::optional<HeadUnit> headUnit)
{
    if (!device)
        co_return USBStatus::unexpectedError;
    if (!headUnit)
        throw AppException(QStringLiteral("The stick check needs the vehicle's head unit."));
    Logger &logger = _logger;
    try {
        auto checking = runChecks(*device, contentLength, *headUnit, {});
        co_return co_await std::move(checking);
    } catch (const std::exception &e) {
        logger.severe(QString::fromUtf8(e.what()), LogError(e));
        co_return USBStatus::unexpectedError;
    }
}

// The identity is read before anything else. Until runChecks answers, the status stays at its
// default, unexpectedError, so each early return and a caught exception refuse the copy. When
// another stick is found, the verdict still carries that stick's identity.
QCoro::Task<CopyStickVerdict> USBStatusUtil::checkBeforeCopy(StorageDevice device, std::optional<qint64> contentLength,
                                                             HeadUnit headUnit, std::optional<StickIdentity> earlier,
                                                             QStringList packageNames)
{
    Logger &logger = _logger;
    // Copied out because device is moved into runChecks further down.
    const QString mountPoint = device.mountingPoint();
    auto reading = QtConcurrent::run([mountPoint] { return StickIdentity::read(mountPoint); });
    CopyStickVerdict verdict;
    verdict.identity = co_await std::move(reading);
    if (!verdict.identity) {
        logger.warning(QStringLiteral("No stick at ") + mountPoint);
        co_return verdict;
    }
    if (earlier && !earlier->isSameStick(*verdict.identity)) {
        logger.warning(QStringLiteral("Another stick is at %1 than the one the copy started on.").arg(mountPoint));
        co_return verdict;
    }
    // Stays empty on a first copy, where no package name is excused; leftovers are accepted only
    // once the stick has been recognised.
    QSet<QString> own;
    if (earlier)
        for (const auto &name : packageNames) {
            // The first part that is not empty: "/MAPS/a.bin" gives "MAPS", stored as "maps".
            // Without SectionSkipEmpty the leading slash would give an empty name.
            const QString first = name.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
            if (!first.isEmpty())
                own.insert(first.toCaseFolded());
        }
    try {
        auto checking = runChecks(std::move(device), contentLength, headUnit, std::move(own));
        verdict.status = co_await std::move(checking);
    } catch (const std::exception &e) {
        logger.severe(QString::fromUtf8(e.what()), LogError(e));
    }
    co_return verdict;
}

// Asks stickVerdict up to three times with more facts each time. The answer validating leads on to
// the next step; another one ends the check at once, so later facts stay unset.
QCoro::Task<USBStatus> USBStatusUtil::runChecks(StorageDevice device, std::optional<qint64> contentLength,
                                                HeadUnit headUnit, QSet<QString> own)
{
    const QString os = _operatingSystem;
    const QString mountPoint = device.mountingPoint();
    StickFacts facts;
    // -1 stands for an unknown size; the fact is then left unset and not passed on as a number.
    if (device.totalSpace() != -1)
        facts.totalSpace = device.totalSpace();
    if (device.availableSpace() != -1)
        facts.availableSpace = device.availableSpace();
    facts.fileSystem = device.fileSystem();
    facts.readOnly = device.isReadOnly();
    facts.copyAgain = !own.isEmpty();

    // The stick is read, and then written to, only when the verdict comes to it.
    USBStatus verdict = stickVerdict(facts, contentLength, headUnit, os);
    if (verdict == USBStatus::validating) {
        // The tuple's order must match the std::tie below. hasNoContent is negated because the
        // fact says that foreign entries exist.
        auto listing = QtConcurrent::run([mountPoint, own] {
            const QStorageInfo fileSystem(mountPoint);
            return std::tuple(!hasNoContent(mountPoint, own),
                              fileSystem.isValid() ? std::optional(fileSystem.bytesTotal()) : std::nullopt,
                              mountedDeviceSize(mountPoint));
        });
        std::tie(facts.foreignEntries, facts.fileSystemSize, facts.deviceSize) = co_await std::move(listing);
        verdict = stickVerdict(facts, contentLength, headUnit, os);
    }
    // The last step: what stickVerdict says after the probe is returned as it stands.
    if (verdict == USBStatus::validating) {
        auto probing = QtConcurrent::run([mountPoint] { return isWritable(mountPoint); });
        facts.writeProbe = co_await std::move(probing);
        verdict = stickVerdict(facts, contentLength, headUnit, os);
    }
    co_return verdict;
}
