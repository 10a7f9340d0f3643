#pragma once

#include <QByteArray>

#include <optional>

// What the start-up diagnostics tell about the machine beyond Qt's system
// information.
struct MachineInfo
{
    std::optional<qint64> memoryBytes;
    std::optional<qint64> cpuFrequencyHz; // the top frequency of the first processor

    // This machine's values, as far as the system tells them.
    static MachineInfo read();
};

// "MemTotal" of /proc/meminfo (kB) in bytes.
std::optional<qint64> parseMemTotal(const QByteArray &meminfo);
// The CPU frequency in Hz: sysfs's cpuinfo_max_freq (kHz) when there is one,
// else the first "cpu MHz" line of /proc/cpuinfo.
std::optional<qint64> parseCpuFrequency(const QByteArray &maxFrequencyKHz, const QByteArray &cpuinfo);
