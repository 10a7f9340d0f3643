#pragma once

#include "utils/log_record.h"

// An output of the logging hierarchy.
class LogWriter
{
public:
    virtual ~LogWriter() = default;
    virtual void write(const LogRecord &record) = 0;
};
