#pragma once

#include "utils/clock.h"
#include "utils/log_level.h"

#include <QString>
#include <exception>
#include <optional>

// The error attached to a log record: its type, its text and, where it
// carries one, its own stack trace.
struct LogError
{
    QString typeName;
    QString message;
    QString stackTrace;

    LogError(QString typeName, QString message, QString stackTrace = {});
    LogError(const std::exception &error); // NOLINT: implicit on purpose, loggers take exceptions directly

    // The error held by an exception pointer (any thrown type).
    static LogError from(std::exception_ptr error);
};

struct LogRecord
{
    LogLevel level = LogLevel::info;
    QString message;
    QString loggerName;
    Clock::TimePoint time;
    std::optional<LogError> error;
    QString stackTrace;
};
