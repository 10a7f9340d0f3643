#pragma once

#include "utils/clock.h"
#include "utils/log_writer.h"

#include <QFile>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <mutex>

// Appends each record to the log file and hands it to the operating system at
// once. The file is closed after a quiet spell and reopened on the next record.
// Now and then the file's length is checked; a long file is moved aside to
// "<file>.1" (older ones to ".2" and ".3") and a new one begun. A link (or
// anything but a regular file) at these names is never followed: the log
// file is then not written.
class RotatingFileWriter : public QObject, public LogWriter
{
    Q_OBJECT

public:
    struct Options
    {
        qint64 maxBytes = 20 * 1024 * 1024;
        int keptFiles = 3;
        std::chrono::seconds idleClose{120};
        std::chrono::seconds checkInterval{1800};
    };

    RotatingFileWriter(QString path, std::shared_ptr<Clock> clock, Options options);
    RotatingFileWriter(QString path, std::shared_ptr<Clock> clock);
    ~RotatingFileWriter() override;

    void write(const LogRecord &record) override;

    // Closes the file when nothing was written for the idle time. Runs on a
    // timer; callable directly.
    void closeIfIdle();
    bool isOpen() const;
    const QString &path() const { return _path; }

private:
    void append(const QByteArray &entry);
    bool tryAppend(const QByteArray &entry, QString *error);
    void considerRotation();
    void rotate();

    QString _path;
    std::shared_ptr<Clock> _clock;
    Options _options;
    QFile _file;
    Clock::TimePoint _lastWrite;
    Clock::TimePoint _nextCheck;
    QTimer _idleTimer;
    mutable std::recursive_mutex _mutex;
};
