/*
 * Ejects on a worker thread, which blocks on a semaphore while DiskArbitration answers on a serial
 * queue. Each request has its own Answer, through which the callback passes the status back. A
 * refused unmount decides the result and skips the eject.
 */
#include "service/stick_ejector.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent>

#include <CoreFoundation/CoreFoundation.h>
#include <DiskArbitration/DiskArbitration.h>
#include <dispatch/dispatch.h>

// DiskArbitration: the whole disk of the volume unmounted, then ejected.
namespace {

using Outcome = StickEjector::Outcome;
using Result = StickEjector::Result;

// Serves one request. The semaphore starts at zero, so the wait lasts until the callback signals;
// the object is on the waiting function's stack, which must not be left before then.
struct Answer
{
    dispatch_semaphore_t done = dispatch_semaphore_create(0);
    DAReturn status = kDAReturnSuccess;
};

void answered(DADiskRef, DADissenterRef dissenter, void *context)
{
    auto *answer = static_cast<Answer *>(context);
    // The status is stored before the signal, so the woken thread reads the final value. No
    // dissenter means that nobody objected.
    answer->status = dissenter ? DADissenterGetStatus(dissenter) : kDAReturnSuccess;
    dispatch_semaphore_signal(answer->done);
}

Result fromStatus(DAReturn status)
{
    if (status == kDAReturnBusy || status == kDAReturnExclusiveAccess)
        return {Outcome::busy, QString::number(status, 16)};
    return {Outcome::failed, QStringLiteral("DiskArbitration error 0x%1").arg(QString::number(status, 16))};
}

Result ejectVolume(QString mountPoint)
{
    const QByteArray path = mountPoint.toUtf8();
    DASessionRef session = DASessionCreate(kCFAllocatorDefault);
    if (!session)
        return {Outcome::unavailable, {}};
    // The callbacks need a thread other than the worker, which is blocked in the wait and could
    // not run them.
    dispatch_queue_t queue = dispatch_queue_create("StickEjector", DISPATCH_QUEUE_SERIAL);
    DASessionSetDispatchQueue(session, queue);
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                           reinterpret_cast<const UInt8 *>(path.constData()),
                                                           path.size(), true);
    // A null is passed down the chain, so a path that leads to no volume skips both requests and
    // stays notFound.
    DADiskRef volume = url ? DADiskCreateFromVolumePath(kCFAllocatorDefault, session, url) : nullptr;
    DADiskRef whole = volume ? DADiskCopyWholeDisk(volume) : nullptr;
    Result result{Outcome::notFound, {}};
    if (whole) {
        Answer unmounted;
        // The whole-disk option also unmounts the other volumes of the same disk.
        DADiskUnmount(whole, kDADiskUnmountOptionWhole, answered, &unmounted);
        dispatch_semaphore_wait(unmounted.done, DISPATCH_TIME_FOREVER);
        if (unmounted.status != kDAReturnSuccess) {
            result = fromStatus(unmounted.status);
        } else {
            Answer ejected;
            DADiskEject(whole, kDADiskEjectOptionDefault, answered, &ejected);
            dispatch_semaphore_wait(ejected.done, DISPATCH_TIME_FOREVER);
            // Unmounted is safe to remove already.
            result = {Outcome::ejected, {}};
            dispatch_release(ejected.done);
        }
        dispatch_release(unmounted.done);
        CFRelease(whole);
    }
    if (volume)
        CFRelease(volume);
    if (url)
        CFRelease(url);
    // The session is taken off its queue before either is released.
    DASessionSetDispatchQueue(session, nullptr);
    CFRelease(session);
    dispatch_release(queue);
    return result;
}

} // namespace

StickEjector::StickEjector(QString busAddress) : _busAddress(std::move(busAddress)) {}

QCoro::Task<StickEjector::Result> StickEjector::eject(QString mountPoint) const
{
    auto ejecting = QtConcurrent::run(ejectVolume, std::move(mountPoint));
    co_return co_await std::move(ejecting);
}
