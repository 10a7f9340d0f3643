/*
 * Turns folder checks into result codes. touch() relies on the probe file, while the other two ask
 * the storage device service inside deviceCheck(), which translates exceptions into results, so a
 * failed look-up does not reach the caller as an exception.
 */
#include "validations/download_validations.h"

#include "exceptions/argument_exception.h"
#include "utils/write_probe.h"

namespace {

// Runs a device look-up and maps its failures to results.
template <class Check>
DownloadValidatorResult deviceCheck(Check check)
{
    // Handlers are tried in order, so the specific ArgumentException must come before the general
    // one.
    try {
        return check();
    } catch (const ArgumentException &) {
        return DownloadValidatorResult::dwnl_7;
    } catch (const std::exception &) {
        return DownloadValidatorResult::dwnl_9;
    }
}

} // namespace

DownloadValidations::DownloadValidations(std::shared_ptr<StorageDeviceDetectionService> storageDeviceService,
                                         QObject *parent)
    : QObject(parent), _storageDeviceService(std::move(storageDeviceService))
{
}

DownloadValidatorResult DownloadValidations::touch(const QString &folder)
{
    return probeWritable(folder) ? DownloadValidatorResult::dwnl_0 : DownloadValidatorResult::dwnl_1;
}

DownloadValidatorResult DownloadValidations::hasEnoughSpace(const QString &folder, qint64 bytes)
{
    return deviceCheck([&] {
        const qint64 free = _storageDeviceService->getLocalSpace(folder);
        // Strictly less: with 1000 bytes free, 999 pass and 1000 do not.
        return bytes < free ? DownloadValidatorResult::dwnl_0 : DownloadValidatorResult::dwnl_4;
    });
}

DownloadValidatorResult DownloadValidations::isLocalDisk(const QString &folder)
{
    // Only whether the look-up throws counts; the device itself is not used.
    return deviceCheck([&] {
        (void)_storageDeviceService->getLocalStorageDevice(folder);
        return DownloadValidatorResult::dwnl_0;
    });
}
