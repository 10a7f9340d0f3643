/*
 * Keeps a process-wide tree of named loggers and passes each accepted record up from its logger to
 * the root, writing to the outputs on the way. One mutex covers the name table, thresholds, writer
 * lists and the writes themselves.
 */
#include "utils/logger.h"

#include <QHash>

#include <mutex>

namespace {

// Guards the hierarchy and serialises writes, so records from any thread
// reach the outputs whole and in the order they were made.
std::recursive_mutex &hierarchyMutex()
{
    // Recursive because get() calls itself for the parent while holding it; a writer that logs on
    // the same thread can enter again too.
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace

// Only the root has no parent, and it always needs a threshold because level() searches upwards.
Logger::Logger(QString name, Logger *parent) : _name(std::move(name)), _parent(parent)
{
    if (!_parent)
        _level = LogLevel::all;
}

Logger &Logger::get(const QString &name)
{
    std::lock_guard lock(hierarchyMutex());
    static QHash<QString, Logger *> loggers; // never freed: loggers live as long as the process
    if (auto *existing = loggers.value(name))
        return *existing;
    Logger *parent = nullptr;
    if (!name.isEmpty()) {
        const auto dot = name.lastIndexOf(QLatin1Char('.'));
        // "a.b.c" creates "a.b", "a" and the root first, so a parent exists before its child.
        parent = &get(dot < 0 ? QString() : name.left(dot));
    }
    auto *logger = new Logger(name, parent);
    loggers.insert(name, logger);
    return *logger;
}

LogLevel Logger::level() const
{
    std::lock_guard lock(hierarchyMutex());
    for (const Logger *l = this; l; l = l->_parent)
        if (l->_level)
            return *l->_level;
    return LogLevel::all;
}

void Logger::setLevel(std::optional<LogLevel> level)
{
    std::lock_guard lock(hierarchyMutex());
    // No value makes a logger inherit again; the root has nothing to inherit and falls back to
    // ALL.
    _level = _parent ? level : level.value_or(LogLevel::all);
}

bool Logger::isLoggable(LogLevel level) const
{
    return int(level) >= int(this->level());
}

void Logger::addWriter(std::shared_ptr<LogWriter> writer)
{
    std::lock_guard lock(hierarchyMutex());
    _writers.push_back(std::move(writer));
}

void Logger::removeWriter(const std::shared_ptr<LogWriter> &writer)
{
    std::lock_guard lock(hierarchyMutex());
    // Removes every entry for this writer, so one added twice is gone after one call.
    std::erase(_writers, writer);
}

void Logger::clearWriters()
{
    std::lock_guard lock(hierarchyMutex());
    _writers.clear();
}

void Logger::log(LogLevel level, const QString &message, std::optional<LogError> error, const QString &stackTrace)
{
    // Only the starting logger's threshold counts; those of its ancestors are not checked on the
    // way up.
    if (!isLoggable(level))
        return;
    const LogRecord record{level, message, _name, Clock::system()->now(), std::move(error), stackTrace};
    std::lock_guard lock(hierarchyMutex());
    for (Logger *l = this; l; l = l->_parent)
        for (const auto &writer : l->_writers)
            writer->write(record);
}
