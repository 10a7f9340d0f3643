#pragma once

#include "utils/log_writer.h"

#include <cstdio>

// Prints each formatted record to standard output.
class ConsoleLogWriter : public LogWriter
{
public:
    explicit ConsoleLogWriter(std::FILE *stream = stdout) : _stream(stream) {}
    void write(const LogRecord &record) override;

private:
    std::FILE *_stream;
};
