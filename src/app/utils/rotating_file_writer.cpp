/*
 * Writes log records under one mutex, since records may come from other threads than the one
 * running the idle timer. A record is appended, which opens the file if needed, and only then is
 * rotation considered, so a file may pass the limit by its last records. Failures are reported on
 * standard output and do not reach the caller.
 */
#include "utils/rotating_file_writer.h"

#include "utils/log_formatter.h"
#include "utils/no_follow_file.h"

#include <QFileInfo>

#include <cstdio>
#include <filesystem>

RotatingFileWriter::RotatingFileWriter(QString path, std::shared_ptr<Clock> clock)
    : RotatingFileWriter(std::move(path), std::move(clock), Options{})
{
}

RotatingFileWriter::RotatingFileWriter(QString path, std::shared_ptr<Clock> clock, Options options)
    : _path(std::move(path)), _clock(std::move(clock)), _options(options)
{
    _lastWrite = _clock->now();
    // Makes the check below due at once, so a file left too long by an earlier run is rotated at
    // the start.
    _nextCheck = _lastWrite;
    considerRotation();
    // The timer only looks at the clock; a coarse tick is enough.
    _idleTimer.setInterval(std::chrono::seconds(10));
    connect(&_idleTimer, &QTimer::timeout, this, &RotatingFileWriter::closeIfIdle);
    _idleTimer.start();
}

RotatingFileWriter::~RotatingFileWriter()
{
    std::lock_guard lock(_mutex);
    _file.close();
}

bool RotatingFileWriter::isOpen() const
{
    std::lock_guard lock(_mutex);
    return _file.isOpen();
}

void RotatingFileWriter::write(const LogRecord &record)
{
    std::lock_guard lock(_mutex);
    append(formatLogRecord(record).toUtf8() + '\n');
    _lastWrite = _clock->now();
    considerRotation();
}

void RotatingFileWriter::closeIfIdle()
{
    std::lock_guard lock(_mutex);
    // With the timer looking every 10 seconds, the default 120 seconds of quiet mean a close at up
    // to about 130.
    if (_file.isOpen() && _clock->now() - _lastWrite >= _options.idleClose)
        _file.close();
}

bool RotatingFileWriter::tryAppend(const QByteArray &entry, QString *error)
{
    // Logs name the customer's vehicles and addresses: for the owner alone.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!_file.isOpen() && !openForAppendWithoutFollowingLinks(_file, _path, ownerOnly, error))
        return false;
    // flush() hands the bytes to the operating system: a crash loses nothing written.
    if (_file.write(entry) != entry.size() || !_file.flush()) {
        *error = _file.errorString();
        return false;
    }
    return true;
}

// Tries twice. Closing in between makes the second try open the path afresh instead of using the
// failed handle; after a second failure the entry is given up.
void RotatingFileWriter::append(const QByteArray &entry)
{
    QString error;
    if (tryAppend(entry, &error))
        return;
    const QByteArray report = "error while writing log " + error.toUtf8() + '\n';
    std::fwrite(report.constData(), 1, std::size_t(report.size()), stdout);
    std::fflush(stdout);
    _file.close();
    if (!tryAppend(entry, &error)) {
        const QByteArray again = "error while writing log " + error.toUtf8() + '\n';
        std::fwrite(again.constData(), 1, std::size_t(again.size()), stdout);
        std::fflush(stdout);
    }
}

void RotatingFileWriter::considerRotation()
{
    const auto now = _clock->now();
    if (now < _nextCheck)
        return;
    // Set before the file is looked at, so a check that finds nothing to do or fails also waits a
    // whole interval.
    _nextCheck = now + _options.checkInterval;
    // The length of the file itself; a link at its name is never measured.
    const std::filesystem::path file = QFileInfo(_path).filesystemFilePath();
    std::error_code error;
    // A missing file is not a regular one either and ends the check here.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)))
        return;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size < std::uintmax_t(_options.maxBytes))
        return;
    rotate();
}

void RotatingFileWriter::rotate()
{
    // An open handle would follow the file to its new name; once closed, the append at the end
    // creates a new file at the old path.
    _file.close();
    // Each name moves as it is (a link as a link), replacing the older one.
    for (int n = _options.keptFiles - 1; n >= 0; --n) {
        // Going from the highest number down keeps a name from being overwritten before it has
        // moved: with 3 kept files, ".2" goes to ".3", ".1" to ".2", and the log itself to ".1".
        // The former ".3" is lost.
        const QString from = n == 0 ? _path : _path + QLatin1Char('.') + QString::number(n);
        const QString to = _path + QLatin1Char('.') + QString::number(n + 1);
        const std::filesystem::path source = QFileInfo(from).filesystemFilePath();
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(source, error)))
            std::filesystem::rename(source, QFileInfo(to).filesystemFilePath(), error);
    }
    const LogRecord rotated{LogLevel::info,
                            QStringLiteral("Rotated log."),
                            QStringLiteral("RotatingFileWriter"),
                            _clock->now(),
                            std::nullopt,
                            {}};
    // Uses append() because write() would consider rotation again.
    append(formatLogRecord(rotated).toUtf8() + '\n');
}
