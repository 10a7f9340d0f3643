/*
 * Wraps the stick check in a coroutine whose frame keeps the USBStatusUtil alive until the result
 * arrives.
 */
#include "views/stick_check.h"

#include "service/usb_status_util.h"

QCoro::Task<USBStatus> checkStick(StorageDevice device, std::optional<qint64> contentLength, HeadUnit headUnit)
{
    USBStatusUtil util;
    auto checking = util.checkUsbStatus(std::move(device), contentLength, headUnit);
    co_return co_await std::move(checking);
}
