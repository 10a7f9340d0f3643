/*
 * Opens named boxes in one folder and keeps each open box in a map for later calls. init must come
 * first; openBox then returns the open box or loads it through openNow, after fetching the shared
 * key if it is to be encrypted. That key comes from the credential store once, through a future
 * that all waiting callers share.
 */
#include "service/box_store/box_store.h"

#include "exceptions/box_access_exception.h"
#include "utils/async.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPromise>

BoxStore::BoxStore(std::shared_ptr<CredentialStore> credentials, QString keyName)
    : _credentials(std::move(credentials)), _keyName(std::move(keyName)),
      _logger(Logger::get(QStringLiteral("BoxStore")))
{
}

void BoxStore::init(const QString &folder)
{
    // The folder is made before anything is closed, so a failure leaves the previous folder and
    // its boxes in use.
    if (!QDir().mkpath(folder))
        throw BoxStoreException(QStringLiteral("Cannot create the data folder: ") + folder);
    closeAll();
    _folder = folder;
}

QString BoxStore::boxPath(const QString &name) const
{
    return _folder + QDir::separator() + name + QStringLiteral(".box");
}

void BoxStore::closeAll()
{
    // The map owns the boxes, so pointers obtained from openBox must not be used after this.
    _boxes.clear();
}

Box *BoxStore::openNow(const QString &name, std::optional<BoxCipher> cipher)
{
    // Checked again although openBox has looked already: while it awaited the key, another call
    // may have opened this box. Two Box objects on one file would overwrite each other's entries.
    if (auto open = _boxes.value(name))
        return open.get();
    std::shared_ptr<Box> box;
    try {
        // The cipher is copied here because the retry below may still need it.
        box = std::make_shared<Box>(name, boxPath(name), _adapters, cipher);
    } catch (const BoxAccessException &) {
        throw; // the user's to mend: the file stays where it is
    } catch (const BoxStoreException &e) {
        // A damaged box, or one sealed with a lost key, holds nothing we can
        // use: keep it aside and start afresh rather than fail every start from now on.
        setAside(name, e);
        // The path is free now, so the constructor finds no file and the box starts empty.
        box = std::make_shared<Box>(name, boxPath(name), _adapters, std::move(cipher));
    }
    _boxes.insert(name, box);
    return box.get();
}

void BoxStore::setAside(const QString &name, const BoxStoreException &error)
{
    const QString path = boxPath(name);
    const QString dated = path + QStringLiteral(".damaged-")
                        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = dated;
    // exists() follows links and is false for a broken one, hence the second test. If the dated
    // name is taken, the suffixes -2, -3 and so on are tried.
    for (int n = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n)
        aside = dated + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside))
        throw BoxAccessException(path, QStringLiteral("the damaged file cannot be set aside"));
    _logger.warning(QStringLiteral("Box ") + name + QStringLiteral(" unreadable, set aside as ")
                        + QFileInfo(aside).fileName() + QStringLiteral("; starting it empty."),
                    LogError(error));
}

QCoro::Task<Box *> BoxStore::openBox(QString name, bool encrypted)
{
    if (!isInitialized())
        throw BoxStoreException(QStringLiteral("The box store is not initialised."));
    // A box that is already open is returned as it is; the encrypted flag counts only when it is
    // first opened.
    if (auto open = _boxes.value(name))
        co_return open.get();
    if (!encrypted)
        co_return openNow(name, std::nullopt);
    // Members are used after the await, so the store holds itself alive until then. This requires
    // that it is owned by a shared_ptr.
    const auto keepAlive = shared_from_this();
    auto fetching = encryptionKey();
    const QByteArray key = co_await std::move(fetching);
    co_return openNow(name, BoxCipher(key));
}

QCoro::Task<QByteArray> BoxStore::encryptionKey()
{
    // Callers that arrive while the key is being fetched wait for the same
    // answer, so two keys are never made.
    if (!_key) {
        auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
        // Set before the fetch is launched, so a call that arrives meanwhile finds the future and
        // does not start a second fetch.
        _key = promise->future();
        promise->start();
        Async::launch(fetchKey(promise), QStringLiteral("reading the settings key"));
    }
    const auto keepAlive = shared_from_this();
    // Awaits its own copy, because another waiter may reset _key first.
    auto waiting = *_key;
    const std::optional<QByteArray> key = co_await std::move(waiting);
    if (key)
        co_return *key;
    _key.reset(); // try again next time
    throw BoxStoreException(QStringLiteral("The settings key is not available."));
}

// Reports failure as an empty result instead of an exception, and finishes the promise in that
// case too, since its waiters would otherwise stay suspended.
QCoro::Task<> BoxStore::fetchKey(std::shared_ptr<QPromise<std::optional<QByteArray>>> promise)
{
    const auto keepAlive = shared_from_this();
    std::optional<QByteArray> key;
    try {
        auto reading = _credentials->read(_keyName);
        key = co_await std::move(reading);
        // A key of the wrong length is treated like a missing one and replaced. Boxes sealed with
        // an earlier key then fail to decrypt and are set aside by openNow.
        if (!key || key->size() != BoxCipher::keyLength) {
            key = BoxCipher::generateKey();
            auto writing = _credentials->write(_keyName, *key);
            // The new key is released only after it has been stored; if storing fails, no box gets
            // sealed with a key that would be lost.
            co_await std::move(writing);
        }
    } catch (const std::exception &e) {
        _logger.severe(QStringLiteral("Settings key could not be read or stored."), LogError(e));
        key.reset();
    }
    promise->addResult(key);
    promise->finish();
}
