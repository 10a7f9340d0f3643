/*
 * Runs each check through a USBStatusUtil of its own and hands the verdict on unchanged.
 */
#include "service/stick_check.h"

#include "service/usb_status_util.h"

QCoro::Task<USBStatus> checkStick(StorageDevice device, std::optional<qint64> contentLength, HeadUnit headUnit)
{
    // Kept in the coroutine's frame, the utility stays alive until the awaited check has finished.
    USBStatusUtil util;
    auto checking = util.checkUsbStatus(std::move(device), contentLength, headUnit);
    co_return co_await std::move(checking);
}

QCoro::Task<CopyStickVerdict> checkCopyStick(StorageDevice device, std::optional<qint64> contentLength,
                                             HeadUnit headUnit, std::optional<StickIdentity> earlier,
                                             QStringList packageNames)
{
    // Local for the same reason: it must outlast the check awaited below.
    USBStatusUtil util;
    auto checking = util.checkBeforeCopy(std::move(device), contentLength, headUnit, std::move(earlier),
                                         std::move(packageNames));
    co_return co_await std::move(checking);
}
