#pragma once

#include "utils/log_record.h"
#include "utils/log_writer.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// A named logger in one process-wide hierarchy. Names split at "." give the
// parent chain up to the root (""); a record goes to the writers of its logger
// and of every ancestor. The root starts at ALL, so nothing is filtered.
class Logger
{
public:
    static Logger &get(const QString &name);
    static Logger &root() { return get(QString()); }

    const QString &name() const { return _name; }

    // The threshold: the logger's own, else its parent's.
    LogLevel level() const;
    void setLevel(std::optional<LogLevel> level);
    bool isLoggable(LogLevel level) const;

    void addWriter(std::shared_ptr<LogWriter> writer);
    void removeWriter(const std::shared_ptr<LogWriter> &writer);
    void clearWriters();

    void log(LogLevel level, const QString &message, std::optional<LogError> error = {},
             const QString &stackTrace = {});

    void finest(const QString &message) { log(LogLevel::finest, message); }
    void finer(const QString &message) { log(LogLevel::finer, message); }
    void fine(const QString &message) { log(LogLevel::fine, message); }
    void config(const QString &message) { log(LogLevel::config, message); }
    void info(const QString &message, std::optional<LogError> error = {}, const QString &stackTrace = {})
    {
        log(LogLevel::info, message, std::move(error), stackTrace);
    }
    void warning(const QString &message, std::optional<LogError> error = {}, const QString &stackTrace = {})
    {
        log(LogLevel::warning, message, std::move(error), stackTrace);
    }
    void severe(const QString &message, std::optional<LogError> error = {}, const QString &stackTrace = {})
    {
        log(LogLevel::severe, message, std::move(error), stackTrace);
    }
    void shout(const QString &message, std::optional<LogError> error = {}, const QString &stackTrace = {})
    {
        log(LogLevel::shout, message, std::move(error), stackTrace);
    }

    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

private:
    Logger(QString name, Logger *parent);

    QString _name;
    Logger *_parent;
    std::optional<LogLevel> _level;
    std::vector<std::shared_ptr<LogWriter>> _writers;
};
