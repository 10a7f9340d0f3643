/*
 * Runs one unpacking at a time on a thread of its own and turns the worker's text answer into a
 * status, log lines and metrics. setupUnzipperManager stores the paths, and startUnzip queues them
 * to a new worker. Progress, the start of the read back and the result return as signals queued to
 * the manager's thread. Cancelling goes through the manager's own _unzipper, while the worker is
 * handed only the library path.
 */
#include "unzipper/unzipper_manager.h"

#include "unzipper/unzip_worker.h"

#include <QScopeGuard>
#include <QDir>

UnzipperManager::UnzipperManager(MetricStreamService &metrics, QString libraryPath, QObject *parent)
    : QObject(parent), _metrics(metrics), _libraryPath(libraryPath), _unzipper(std::move(libraryPath)),
      _logger(Logger::get(QStringLiteral("UnzipperManager")))
{
}

UnzipperManager::~UnzipperManager()
{
    // The thread's event loop runs on after a result, so this also holds when no work is left.
    // Without the cancel, stopWorker would wait for the whole unpacking.
    if (_thread && _thread->isRunning())
        _unzipper.setCancelled(true); // the worker stops soon and its thread ends
    stopWorker();
}

void UnzipperManager::stopWorker()
{
    // Nothing was started yet, or it was already stopped.
    if (!_thread)
        return;
    QObject::disconnect(_worker, nullptr, this, nullptr);
    // quit takes effect only once the worker is back in its event loop, so wait blocks until a
    // running unpacking ends. Only then may the worker be deleted from this thread.
    _thread->quit();
    _thread->wait();
    delete _worker;
    delete _thread;
    _worker = nullptr;
    _thread = nullptr;
}

void UnzipperManager::setupUnzipperManager(QString sourceFile, QString targetFolder)
{
    stopWorker(); // new ports
    // Cleared only after the old worker has ended: a cancelled one still running could otherwise
    // miss its cancel.
    _unzipper.setCancelled(false);
    _unzipProgress.setValue(0.0);
    _checkProgress.setValue(0.0);
    _sourceFile = std::move(sourceFile);
    _targetFolder = std::move(targetFolder);
    setStatus(UnzipperStatus::started);
}

quint64 UnzipperManager::totalSize()
{
    return _unzipper.getTotalSize(_sourceFile);
}

QStringList UnzipperManager::allFiles()
{
    QStringList names;
    // "a\nb\na" gives "a" and "b"; an empty listing gives one empty name, since split keeps empty
    // parts.
    for (const auto &name : _unzipper.getFilesNames(_sourceFile).split(QLatin1Char('\n')))
        if (!names.contains(name))
            names << name;
    return names;
}

QList<ArchiveEntry> UnzipperManager::allEntries()
{
    return ArchiveEntry::fromListing(_unzipper.getEntries(_sourceFile));
}

QString UnzipperManager::retrieveFilename(const QString &path)
{
    // "/tmp/a.zip" gives "a.zip"; a path ending in a slash gives an empty name.
    return QDir::fromNativeSeparators(path).section(QLatin1Char('/'), -1);
}

void UnzipperManager::setStatus(UnzipperStatus status)
{
    if (_status == status)
        return;
    // Set before the signal, so listeners that ask status() get the new value.
    _status = status;
    emit statusChanged(status);
}

// Needs setupUnzipperManager before each run: only that clears the cancel flag and both progress
// values.
void UnzipperManager::startUnzip()
{
    setStatus(UnzipperStatus::unzipping);
    stopWorker();
    _working = true;
    _thread = new QThread;
    _worker = new UnzipWorker(_libraryPath);
    _worker->moveToThread(_thread);
    // Progress and checking come from the same worker in the order sent, so fractions of the read
    // back arrive after the status has turned to checking.
    connect(_worker, &UnzipWorker::progress, this, [this](double fraction) {
        (_status == UnzipperStatus::checking ? _checkProgress : _unzipProgress).setValue(fraction);
    });
    connect(_worker, &UnzipWorker::checking, this, &UnzipperManager::onChecking);
    connect(_worker, &UnzipWorker::result, this, &UnzipperManager::onResult);
    _thread->start();
    // Queued, so runUnzip runs on the worker's thread. It is found by name at run time, so its
    // name and parameter types must match these.
    QMetaObject::invokeMethod(_worker, "runUnzip", Qt::QueuedConnection, Q_ARG(QString, _sourceFile),
                              Q_ARG(QString, _targetFolder), Q_ARG(bool, _readBack));
}

void UnzipperManager::cancelUnzip()
{
    _unzipper.setCancelled(true);
    // The status turns at once, but isWorking() stays true until the worker's answer reaches
    // onResult.
    setStatus(UnzipperStatus::cancelled);
}

// The unpacking succeeded; the read back of the stick begins.
void UnzipperManager::onChecking()
{
    if (_status != UnzipperStatus::unzipping)
        return; // cancelled meanwhile: the read back stops at once
    _logger.info(QStringLiteral("Unzip successful"));
    // Counted here because "Check successful" adds no metric; without a read back, onResult counts
    // the success instead.
    _metrics.add(QStringLiteral("mivra_unzip_success"), retrieveFilename(_sourceFile));
    _logger.info(QStringLiteral("Reading the unpacked files back from the stick."));
    setStatus(UnzipperStatus::checking);
}

void UnzipperManager::onResult(const QVariant &message)
{
    // Cleared first, so listeners to the status changes below already find isWorking() false.
    _working = false;
    // Told last: a listener may let this manager go.
    const auto tellStopped = qScopeGuard([this] { emit stopped(); });
    // Taken before setStatus, whose listeners could set up another package before the metric is
    // added.
    const QString file = retrieveFilename(_sourceFile);
    if (message.typeId() != QMetaType::QString) {
        _logger.warning(QStringLiteral("Unexpected result type: ") + QString::fromLatin1(message.typeName()));
        return;
    }
    QString text = message.toString();
    if (text == QLatin1String("Check was cancelled"))
        text = QStringLiteral("Unzip was cancelled");
    // Cancelled while the last data was being made durable or read back: the cancel stands.
    if ((text == QLatin1String("Unzip successful") || text == QLatin1String("Check successful"))
        && _status == UnzipperStatus::cancelled)
        text = QStringLiteral("Unzip was cancelled");
    if (text == QLatin1String("Unzip successful")) {
        _logger.info(QStringLiteral("Unzip successful"));
        setStatus(UnzipperStatus::finished);
        _metrics.add(QStringLiteral("mivra_unzip_success"), file);
    } else if (text == QLatin1String("Check successful")) {
        _logger.info(QStringLiteral("Every file read back from the stick matches the package."));
        setStatus(UnzipperStatus::finished);
    } else if (text.startsWith(QLatin1String("Mismatch: "))) {
        // The stick lost or changed data it took: what is on it stays for a look.
        _logger.severe(QStringLiteral("The stick did not keep the data written to it: ") + text.mid(10));
        setStatus(UnzipperStatus::notKept);
        _metrics.add(QStringLiteral("mivra_unzip_check_failed"), file);
    } else if (text == QLatin1String("Unzip was cancelled")) {
        _logger.info(QStringLiteral("Unzip has been cancelled"));
        // After cancelUnzip the status is already cancelled, so this emits nothing more; the
        // metric is still counted.
        setStatus(UnzipperStatus::cancelled);
        _metrics.add(QStringLiteral("mivra_unzip_cancelled"), file);
    } else if (text.startsWith(QLatin1String("Error"))) {
        _logger.warning(QStringLiteral("Error occurred during unzip: ") + text);
        setStatus(UnzipperStatus::error);
        _metrics.add(QStringLiteral("mivra_unzip_failed"), file);
    } else {
        _logger.warning(QStringLiteral("Unknown result: ") + text);
    }
}
