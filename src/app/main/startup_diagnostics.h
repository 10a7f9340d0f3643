#pragma once

#include "service/metric_stream_service.h"
#include "service/storage_device_detection_service.h"

#include <QCoro/QCoroTask>

// The current storage devices as a JSON array for the log; never throws.
QString getStorageDeviceDump(StorageDeviceDetectionService &detection);

// The start-up lines about the system and the program, and their metric events.
QCoro::Task<> logSystemInfo(MetricStreamService &stream, StorageDeviceDetectionService &detection);
QCoro::Task<> logPackageInfo(MetricStreamService &stream);
