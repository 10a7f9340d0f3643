#pragma once

#include "data/head_unit.h"
#include "data/storage_device.h"
#include "service/usb_status_util.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// Checks a stick against an update's size (none when no update is chosen) and
// the vehicle's head unit. The work that touches the stick runs off the
// user-interface thread.
using StickCheck = std::function<QCoro::Task<USBStatus>(StorageDevice device, std::optional<qint64> contentLength,
                                                        HeadUnit headUnit)>;

// The program's check: capacity, format, emptiness and writability on the running system.
QCoro::Task<USBStatus> checkStick(StorageDevice device, std::optional<qint64> contentLength, HeadUnit headUnit);

// Checks the stick at the chosen mount point just before a copy starts (see
// USBStatusUtil::checkBeforeCopy).
using CopyStickCheck = std::function<
    QCoro::Task<CopyStickVerdict>(StorageDevice device, std::optional<qint64> contentLength, HeadUnit headUnit,
                                  std::optional<StickIdentity> earlier, QStringList packageNames)>;

QCoro::Task<CopyStickVerdict> checkCopyStick(StorageDevice device, std::optional<qint64> contentLength,
                                             HeadUnit headUnit, std::optional<StickIdentity> earlier,
                                             QStringList packageNames);
