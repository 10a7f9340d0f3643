#pragma once

#include "data/head_unit.h"
#include "data/storage_device.h"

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
