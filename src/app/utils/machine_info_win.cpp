/*
 * Reports the physical memory Windows gives and leaves the processor frequency empty.
 */
#include "utils/machine_info.h"

#include <windows.h>

MachineInfo MachineInfo::read()
{
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx fails unless the structure states its own size.
    status.dwLength = sizeof(status);
    if (!::GlobalMemoryStatusEx(&status))
        return {};
    return {qint64(status.ullTotalPhys), std::nullopt};
}
