#pragma once

#include "utils/app_paths.h"
#include "utils/clock.h"
#include "utils/rotating_file_writer.h"

#include <QCoro/QCoroTask>
#include <QFileInfoList>
#include <QString>

#include <memory>

class Logger;

// Sets up the console and file outputs of the logging hierarchy and knows
// which log files belong to the last week.
class LogInitializer
{
public:
    LogInitializer(AppPaths paths, QString brand, std::shared_ptr<Clock> clock);
    ~LogInitializer();

    // The process-wide instance, over the platform's folders.
    static LogInitializer &instance();

    // Attaches both outputs, creates the logs folder, removes an upload archive
    // an earlier run left and starts moving week-old files into "old". Throws
    // when the folder cannot be made.
    QCoro::Task<> init();

    QString getLogDirectory() const { return _logsFolder; }
    QString logFilePath() const;
    // Where the log upload packs its archive: in the data folder, which only
    // the owner may enter. A leftover one is removed at init().
    QString uploadArchivePath() const;

    // Plain files of the logs folder changed less than 8 whole days ago.
    QFileInfoList lastWeekFiles() const;

    // Moves files changed 8 or more whole days ago into "old". Throws on failure.
    void moveOldFiles() const;

    static bool isDirectory(const QString &path);

private:
    QCoro::Task<> moveOldFilesInBackground();

    AppPaths _paths;
    QString _brand;
    std::shared_ptr<Clock> _clock;
    const QString _dateFormat = QStringLiteral("yyyy_MM_dd");
    QString _logsFolder;
    QString _startDate;
    std::shared_ptr<LogWriter> _consoleWriter;
    std::shared_ptr<RotatingFileWriter> _fileWriter;
    Logger &_logger;
};
