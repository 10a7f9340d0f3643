#include "utils/machine_info.h"

#include <QFile>

namespace {

// Files under /proc and /sys report a size of 0: read until the end.
QByteArray readSystemFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

MachineInfo MachineInfo::read()
{
    return {parseMemTotal(readSystemFile(QStringLiteral("/proc/meminfo"))),
            parseCpuFrequency(readSystemFile(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")),
                              readSystemFile(QStringLiteral("/proc/cpuinfo")))};
}
