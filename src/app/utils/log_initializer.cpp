/*
 * Connects the root logger to the console and a dated file, and sorts log files by age. init()
 * attaches the console first, then makes the folder, opens the file, clears leftover archives and
 * launches the move of old files without waiting for it. The move and lastWeekFiles() share one
 * listing and one way of counting days, so a file that is moved as old is not also returned as
 * recent.
 */
#include "utils/log_initializer.h"

#include "env/env.h"
#include "exceptions/app_exception.h"
#include "utils/async.h"
#include "utils/console_log_writer.h"
#include "utils/logger.h"
#include "utils/owner_only_folder.h"
#include "utils/uncaught_error.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <filesystem>

// The folder is read from the member _paths, as the parameter has been moved from; this needs
// _paths declared before _logsFolder.
LogInitializer::LogInitializer(AppPaths paths, QString brand, std::shared_ptr<Clock> clock)
    : _paths(std::move(paths)), _brand(std::move(brand)), _clock(std::move(clock)), _logsFolder(_paths.logs()),
      _logger(Logger::get(QStringLiteral("LogInitializer")))
{
}

// The root logger outlives this object and shares ownership of the writers, so they would go on
// receiving records if not removed.
LogInitializer::~LogInitializer()
{
    if (_consoleWriter)
        Logger::root().removeWriter(_consoleWriter);
    if (_fileWriter)
        Logger::root().removeWriter(_fileWriter);
}

LogInitializer &LogInitializer::instance()
{
    static LogInitializer initializer(AppPaths::system(), Env::brand(), Clock::system());
    return initializer;
}

// Before init() the name carries today's date; afterwards it keeps the start date, even past
// midnight.
QString LogInitializer::logFilePath() const
{
    const QString date = _startDate.isEmpty() ? _clock->nowDateTime().toString(_dateFormat) : _startDate;
    return _logsFolder + QDir::separator() + _brand + QStringLiteral("DownloadManager2.0-") + date
         + QStringLiteral(".log");
}

QString LogInitializer::uploadArchivePath() const
{
    return _paths.data() + QDir::separator() + QStringLiteral("logs.zip");
}

// Meant to run once per object: a second run would attach another pair of writers and lose track
// of the first.
QCoro::Task<> LogInitializer::init()
{
    Logger &root = Logger::root();
    root.setLevel(LogLevel::all);
    _consoleWriter = std::make_shared<ConsoleLogWriter>();
    // Attached before the folder is made, so the console already works if that step throws.
    root.addWriter(_consoleWriter);

    if (!makeOwnerOnlyFolder(_logsFolder))
        throw AppException(QStringLiteral("Cannot create the logs folder: ") + _logsFolder);

    // Set before logFilePath() is called, so the writer's path and later answers agree.
    _startDate = _clock->nowDateTime().toString(_dateFormat);
    _fileWriter = std::make_shared<RotatingFileWriter>(logFilePath(), _clock);
    root.addWriter(_fileWriter);

    _logger.info(QStringLiteral("Logs directory created successfully: ") + _logsFolder);

    // An upload cut short leaves its archive (customer id, vehicles) behind;
    // older versions made it beside the logs folder.
    for (const QString &archive : {uploadArchivePath(), _logsFolder + QStringLiteral(".zip")})
        if (QFile::remove(archive))
            _logger.info(QStringLiteral("Removed a log archive an earlier upload left: ") + archive);

    Async::launch(moveOldFilesInBackground(), QStringLiteral("moving old log files"));
    co_return;
}

namespace {

// A change 7 days and 23 hours ago gives 7 and one 8 days ago gives 8. A time 5 hours ahead gives
// 0, one 2 days ahead -2.
qint64 wholeDaysSinceChange(const QFileInfo &file, const Clock &clock)
{
    const qint64 ms = clock.nowDateTime().toMSecsSinceEpoch() - file.metadataChangeTime().toMSecsSinceEpoch();
    return ms / (24LL * 3600 * 1000); // rounded toward zero
}

// Hidden and system files are included, links and folders are not, so "old" itself is never
// listed.
QFileInfoList plainFiles(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
}

void moveFilesOlderThanAWeek(const QString &logsFolder, const Clock &clock)
{
    const QString oldFolder = logsFolder + QDir::separator() + QStringLiteral("old");
    // Files go into the folder itself, never through a link standing in its place.
    if (QFileInfo(oldFolder).isSymLink() || !makeOwnerOnlyFolder(oldFolder))
        throw AppException(QStringLiteral("Cannot create the folder for old logs: ") + oldFolder);
    for (const auto &entry : plainFiles(logsFolder)) {
        // Negative ages stay in place as well.
        if (wholeDaysSinceChange(entry, clock) <= 7)
            continue;
        // A plain rename, replacing an older file of the name: nothing is copied through a link.
        std::error_code error;
        std::filesystem::rename(entry.filesystemAbsoluteFilePath(),
                                QFileInfo(oldFolder + QDir::separator() + entry.fileName()).filesystemFilePath(),
                                error);
        // The first failure ends the pass; files already moved stay in "old", the rest wait for
        // another run.
        if (error)
            throw AppException(QStringLiteral("Cannot move old log file: ") + entry.absoluteFilePath());
    }
}

} // namespace

QCoro::Task<> LogInitializer::moveOldFilesInBackground()
{
    // Copies only: the task may outlive this object.
    // The failure comes back as text: exceptions do not cross the worker thread intact.
    auto work = [folder = _logsFolder, clock = _clock]() -> QString {
        try {
            moveFilesOlderThanAWeek(folder, *clock);
            return {};
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    };
    auto moving = QtConcurrent::run(std::move(work));
    // The folder is scanned on a worker thread; only the error text returns here, empty on
    // success.
    const QString error = co_await std::move(moving);
    if (!error.isEmpty())
        reportUncaughtError(std::make_exception_ptr(AppException(error)));
}

bool LogInitializer::isDirectory(const QString &path)
{
    const QFileInfo info(path);
    // isDir() follows links, so a link to a folder has to be excluded separately.
    return info.isDir() && !info.isSymLink();
}

QFileInfoList LogInitializer::lastWeekFiles() const
{
    QFileInfoList files;
    for (const auto &entry : plainFiles(_logsFolder)) {
        const auto days = wholeDaysSinceChange(entry, *_clock);
        // Files dated a day or more in the future are left out, though they are not moved either.
        if (days >= 0 && days <= 7)
            files << entry;
    }
    return files;
}

// Does the same work as the background task, but on the calling thread and with the exception
// reaching the caller.
void LogInitializer::moveOldFiles() const
{
    moveFilesOlderThanAWeek(_logsFolder, *_clock);
}
