/*
 * Builds a record's text from its time, level, logger, message, optional error and stack trace.
 */
#include "utils/log_formatter.h"

QString formatLogRecord(const LogRecord &record)
{
    const QDateTime time = Clock::toDateTime(record.time).toLocalTime();
    // The part below a millisecond: a count ending in 123456 gives .123 from zzz and 456 here.
    // Before the epoch the remainder is negative, so -1 becomes 999.
    const auto micros = int(record.time.time_since_epoch().count() % 1000);
    QString text = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros < 0 ? micros + 1000 : micros, 3, 10, QLatin1Char('0'));
    text += QStringLiteral(" [") + time.timeZoneAbbreviation() + QStringLiteral("] ") + logLevelName(record.level)
          + QLatin1Char(' ') + record.loggerName + QStringLiteral(" - ") + record.message;
    if (record.error)
        text += QStringLiteral("\n### ") + record.error->typeName + QStringLiteral(": ") + record.error->message;
    // The record's own trace wins; the error's is used only when that is empty.
    const QString &trace = !record.stackTrace.isEmpty() ? record.stackTrace
                                                        : (record.error ? record.error->stackTrace : QString());
    if (!trace.isEmpty())
        text += QLatin1Char('\n') + trace;
    return text;
}
