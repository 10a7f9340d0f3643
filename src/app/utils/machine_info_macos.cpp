/*
 * Asks the kernel for memory size and processor frequency by name; a number that cannot be had, or
 * is not above zero, stays empty.
 */
#include "utils/machine_info.h"

#include <sys/sysctl.h>
#include <sys/types.h>

namespace {

std::optional<qint64> sysctlNumber(const char *name)
{
    qint64 value = 0;
    size_t size = sizeof(value);
    if (::sysctlbyname(name, &value, &size, nullptr, 0) != 0 || value <= 0)
        return std::nullopt;
    return value;
}

} // namespace

MachineInfo MachineInfo::read()
{
    return {sysctlNumber("hw.memsize"), sysctlNumber("hw.cpufrequency")};
}
