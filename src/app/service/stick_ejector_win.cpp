/*
 * Ejects a volume on a worker thread, because the device calls block. One handle serves all steps:
 * the lock must be held before the dismount, and the handle is closed last because closing it
 * gives up the lock. A refused lock or dismount decides the outcome, while a refusal after that no
 * longer changes it.
 */
#include "service/stick_ejector.h"

#include "utils/logger.h"

#include <QCoro/QCoroFuture>
#include <QRegularExpression>
#include <QtConcurrent>

#include <windows.h>
#include <winioctl.h>

// The volume is locked (refused while a program holds a file on it),
// dismounted, released for removal and ejected through the storage driver.
namespace {

using Outcome = StickEjector::Outcome;
using Result = StickEjector::Result;

// Windows allocates the text, which is why it is freed here. An error without a text comes back as
// its decimal number.
QString systemMessage(DWORD error)
{
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString message = text ? QString::fromWCharArray(text).trimmed() : QString::number(error);
    LocalFree(text);
    return message;
}

// Callers read GetLastError after a false result, so no other system call may come in between.
bool control(HANDLE volume, DWORD code, void *input = nullptr, DWORD inputSize = 0)
{
    DWORD returned = 0;
    return DeviceIoControl(volume, code, input, inputSize, nullptr, 0, &returned, nullptr) != 0;
}

Result ejectVolume(QString mountPoint)
{
    // Only a drive letter ("E:" or "E:\") names a volume here.
    static const QRegularExpression driveLetter(QStringLiteral("^([A-Za-z]):[\\\\/]?$"));
    // A volume mounted in a folder, such as "C:\mnt", does not match and ends as notFound.
    const auto match = driveLetter.match(mountPoint);
    if (!match.hasMatch())
        return {Outcome::notFound, {}};
    // "E:\" becomes "\\.\E:". A closing backslash would name the root folder instead of the
    // volume.
    const std::wstring device = QStringLiteral("\\\\.\\%1:").arg(match.captured(1)).toStdWString();
    // Sharing lets the volume open while other programs use it; the lock below is what detects
    // them.
    HANDLE volume = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (volume == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return {error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Outcome::notFound : Outcome::failed,
                systemMessage(error)};
    }
    Result result{Outcome::ejected, {}};
    if (!control(volume, FSCTL_LOCK_VOLUME)) {
        const DWORD error = GetLastError();
        // Access denied means busy at this step only; when opening the volume it counts as failed.
        result = {error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? Outcome::busy : Outcome::failed,
                  systemMessage(error)};
    } else if (!control(volume, FSCTL_DISMOUNT_VOLUME)) {
        result = {Outcome::failed, systemMessage(GetLastError())};
    } else {
        // FALSE allows the removal. The result is not tested, since the volume is dismounted by
        // now.
        PREVENT_MEDIA_REMOVAL allow{FALSE};
        control(volume, IOCTL_STORAGE_MEDIA_REMOVAL, &allow, sizeof(allow));
        // Dismounted is safe to remove already; a stick that cannot be ejected merely stays listed.
        if (!control(volume, IOCTL_STORAGE_EJECT_MEDIA))
            Logger::get(QStringLiteral("StickEjector"))
                .warning(QStringLiteral("Dismounted, but cannot eject: ") + systemMessage(GetLastError()));
    }
    CloseHandle(volume);
    return result;
}

} // namespace

StickEjector::StickEjector(QString busAddress) : _busAddress(std::move(busAddress)) {}

QCoro::Task<StickEjector::Result> StickEjector::eject(QString mountPoint) const
{
    auto ejecting = QtConcurrent::run(ejectVolume, std::move(mountPoint));
    co_return co_await std::move(ejecting);
}
