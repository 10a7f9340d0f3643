#pragma once

#include "data/storage_device.h"

#include <QString>

// A stick record's key-value map as the log shows it, optionally with the
// check result added as "status" ("USBStatus.allGood").
QString stickRecordText(const StorageDevice &device, std::optional<USBStatus> status = std::nullopt);
