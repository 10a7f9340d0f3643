/*
 * Hooks a writer into the root logger on construction and unhooks it on destruction, so a test can
 * look at what was logged in between. Log calls append to the writer's list under its mutex. The
 * text views work on the copy that records() takes, so formatting runs without the lock.
 */
#pragma once

#include "utils/log_formatter.h"
#include "utils/logger.h"

#include <QStringList>

#include <memory>
#include <mutex>

// Collects every record of the logging hierarchy while it lives.
class LogCollector
{
public:
    LogCollector() : _writer(std::make_shared<Writer>()) { Logger::root().addWriter(_writer); }
    ~LogCollector() { Logger::root().removeWriter(_writer); }

    QList<LogRecord> records() const
    {
        // The copy is complete before the lock is released, so another thread may go on logging.
        std::lock_guard lock(_writer->mutex);
        return _writer->records;
    }

    // "LEVEL Logger - message" of each record.
    QStringList lines() const
    {
        QStringList lines;
        for (const auto &r : records())
            lines << logLevelName(r.level) + QLatin1Char(' ') + r.loggerName + QStringLiteral(" - ") + r.message;
        return lines;
    }

    // Every formatted record, errors and traces included, as one text.
    QString text() const
    {
        QStringList all;
        for (const auto &r : records())
            all << formatLogRecord(r);
        return all.join(QLatin1Char('\n'));
    }

    // Compares whole lines: a message "started twice" does not count for "started".
    int count(const QString &line) const { return int(lines().count(line)); }
    bool contains(const QString &line) const { return lines().contains(line); }
    void clear()
    {
        std::lock_guard lock(_writer->mutex);
        _writer->records.clear();
    }

private:
    struct Writer : LogWriter
    {
        void write(const LogRecord &record) override
        {
            std::lock_guard lock(mutex);
            records << record;
        }
        mutable std::mutex mutex;
        QList<LogRecord> records;
    };
    std::shared_ptr<Writer> _writer;
};
