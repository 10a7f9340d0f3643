#pragma once

#include "data/archive_entry.h"
#include "service/metric_stream_service.h"
#include "unzipper/unzipper.h"
#include "unzipper/unzipper_status.h"
#include "utils/logger.h"
#include "utils/observable_value.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>

class UnzipWorker;

// Unpacks the downloaded package onto the stick on a worker thread and tells
// the copy screen where it stands.
class UnzipperManager : public QObject
{
    Q_OBJECT

public:
    explicit UnzipperManager(MetricStreamService &metrics = MetricStreamService::instance(), QString libraryPath = {},
                             QObject *parent = nullptr);
    ~UnzipperManager() override;

    void setupUnzipperManager(QString sourceFile, QString targetFolder);
    quint64 totalSize();
    // Entry names without duplicates, in the order first seen.
    QStringList allFiles();
    // Every entry with its kind and size, in archive order.
    QList<ArchiveEntry> allEntries();
    void startUnzip();
    void cancelUnzip();
    // Whether every file is read back from the stick after the unpacking and
    // compared with the archive (on unless turned off).
    void setReadBack(bool readBack) { _readBack = readBack; }

    UnzipperStatus status() const { return _status; }
    // Fraction 0..1 of the current unpacking: of the data written, which the
    // library keeps close to the data on the stick.
    ObservableValue<double> &unzipProgress() { return _unzipProgress; }
    // Fraction 0..1 of the read back, while the status is `checking`.
    ObservableValue<double> &checkProgress() { return _checkProgress; }
    // Every byte is written and the library is making it durable on the
    // stick: the bar is full but the answer is not in yet. On a slow stick
    // this lasts a while, so the copy area shows it as its own state.
    bool isFinishing() const { return _status == UnzipperStatus::unzipping && _unzipProgress.value() >= 1.0; }
    const QString &targetFolder() const { return _targetFolder; }
    // An unpacking was started and its worker has not answered yet (a
    // cancelled one may still be making its last data durable).
    bool isWorking() const { return _working; }

    static QString retrieveFilename(const QString &path);

signals:
    void statusChanged(UnzipperStatus status);
    // The worker gave its answer: the manager can go without waiting for it.
    void stopped();

private:
    void setStatus(UnzipperStatus status);
    void onChecking();
    void onResult(const QVariant &message);
    void stopWorker();

    MetricStreamService &_metrics;
    QString _libraryPath;
    Unzipper _unzipper;
    QString _sourceFile;
    QString _targetFolder;
    UnzipperStatus _status = UnzipperStatus::started;
    bool _working = false;
    bool _readBack = true;
    ObservableValue<double> _unzipProgress{0.0};
    ObservableValue<double> _checkProgress{0.0};
    QThread *_thread = nullptr;
    UnzipWorker *_worker = nullptr;
    Logger &_logger;
};
