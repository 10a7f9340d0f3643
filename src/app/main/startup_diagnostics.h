#pragma once

#include "service/metric_stream_service.h"
#include "service/storage_device_detection_service.h"

#include <QCoro/QCoroTask>
#include <QThreadPool>

#include <memory>

// The current storage devices as a JSON array for the log; never throws.
QString getStorageDeviceDump(StorageDeviceDetectionService &detection);

// The start-up lines about the system and the program, and their metric
// events. What the system is asked (the device library, files of /proc and
// /sys, the host name) is read off the interface thread: the device library on
// the device thread (the global pool when there is none), the rest on a worker.
QCoro::Task<> logSystemInfo(MetricStreamService &stream, std::shared_ptr<StorageDeviceDetectionService> detection,
                            QThreadPool *deviceThread = nullptr);
QCoro::Task<> logPackageInfo(MetricStreamService &stream);
