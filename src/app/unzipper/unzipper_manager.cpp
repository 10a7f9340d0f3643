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
    if (_thread && _thread->isRunning())
        _unzipper.setCancelled(true); // the worker stops soon and its thread ends
    stopWorker();
}

void UnzipperManager::stopWorker()
{
    if (!_thread)
        return;
    QObject::disconnect(_worker, nullptr, this, nullptr);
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
    _unzipper.setCancelled(false);
    _unzipProgress.setValue(0.0);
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
    return QDir::fromNativeSeparators(path).section(QLatin1Char('/'), -1);
}

void UnzipperManager::setStatus(UnzipperStatus status)
{
    if (_status == status)
        return;
    _status = status;
    emit statusChanged(status);
}

void UnzipperManager::startUnzip()
{
    setStatus(UnzipperStatus::unzipping);
    stopWorker();
    _working = true;
    _thread = new QThread;
    _worker = new UnzipWorker(_libraryPath);
    _worker->moveToThread(_thread);
    connect(_worker, &UnzipWorker::progress, this, [this](double fraction) { _unzipProgress.setValue(fraction); });
    connect(_worker, &UnzipWorker::result, this, &UnzipperManager::onResult);
    _thread->start();
    QMetaObject::invokeMethod(_worker, "runUnzip", Qt::QueuedConnection, Q_ARG(QString, _sourceFile),
                              Q_ARG(QString, _targetFolder));
}

void UnzipperManager::cancelUnzip()
{
    _unzipper.setCancelled(true);
    setStatus(UnzipperStatus::cancelled);
}

void UnzipperManager::onResult(const QVariant &message)
{
    _working = false;
    // Told last: a listener may let this manager go.
    const auto tellStopped = qScopeGuard([this] { emit stopped(); });
    const QString file = retrieveFilename(_sourceFile);
    if (message.typeId() != QMetaType::QString) {
        _logger.warning(QStringLiteral("Unexpected result type: ") + QString::fromLatin1(message.typeName()));
        return;
    }
    QString text = message.toString();
    // Cancelled while the last data was being made durable: the cancel stands.
    if (text == QLatin1String("Unzip successful") && _status == UnzipperStatus::cancelled)
        text = QStringLiteral("Unzip was cancelled");
    if (text == QLatin1String("Unzip successful")) {
        _logger.info(QStringLiteral("Unzip successful"));
        setStatus(UnzipperStatus::finished);
        _metrics.add(QStringLiteral("mivra_unzip_success"), file);
    } else if (text == QLatin1String("Unzip was cancelled")) {
        _logger.info(QStringLiteral("Unzip has been cancelled"));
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
