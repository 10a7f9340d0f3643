/*
 * Writes each record as UTF-8 and flushes at once, so lines don't linger in the stream's buffer.
 */
#include "utils/console_log_writer.h"

#include "utils/log_formatter.h"

void ConsoleLogWriter::write(const LogRecord &record)
{
    const QByteArray line = formatLogRecord(record).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), _stream);
    std::fflush(_stream);
}
