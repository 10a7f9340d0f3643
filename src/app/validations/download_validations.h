#pragma once

#include "service/storage_device_detection_service.h"
#include "validations/download_validator_result.h"

#include <QObject>

#include <memory>

// Checks a folder before packages are downloaded into it.
class DownloadValidations : public QObject
{
    Q_OBJECT

public:
    explicit DownloadValidations(std::shared_ptr<StorageDeviceDetectionService> storageDeviceService,
                                 QObject *parent = nullptr);

    // Creates and deletes a probe file of its own: dwnl_0, or dwnl_1 when that fails.
    DownloadValidatorResult touch(const QString &folder);
    // dwnl_0 when the bytes fit strictly below the free space, else dwnl_4;
    // dwnl_7 / dwnl_9 when the folder's disk cannot be determined.
    DownloadValidatorResult hasEnoughSpace(const QString &folder, qint64 bytes);
    DownloadValidatorResult isLocalDisk(const QString &folder);

signals:
    void changed();

private:
    std::shared_ptr<StorageDeviceDetectionService> _storageDeviceService;
};
