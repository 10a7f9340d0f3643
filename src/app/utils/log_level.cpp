/*
 * Turns a log level into the upper-case name used in formatted records.
 */
#include "utils/log_level.h"

QString logLevelName(LogLevel level)
{
    // Without a default branch, compilers can warn when a new level lacks a name.
    switch (level) {
    case LogLevel::all: return QStringLiteral("ALL");
    case LogLevel::finest: return QStringLiteral("FINEST");
    case LogLevel::finer: return QStringLiteral("FINER");
    case LogLevel::fine: return QStringLiteral("FINE");
    case LogLevel::config: return QStringLiteral("CONFIG");
    case LogLevel::info: return QStringLiteral("INFO");
    case LogLevel::warning: return QStringLiteral("WARNING");
    case LogLevel::severe: return QStringLiteral("SEVERE");
    case LogLevel::shout: return QStringLiteral("SHOUT");
    case LogLevel::off: return QStringLiteral("OFF");
    }
    // Reached by values outside the enumeration: LogLevel(850) gives "850".
    return QString::number(int(level));
}
