#include "service/tallo_service.h"

#include "service/box_store/auth_token_adapter.h"
#include "utils/async.h"

namespace {
const QString kPath = QStringLiteral("path");
const QString kKeepDownload = QStringLiteral("keep_download");
const QString kAuthToken = QStringLiteral("auth_token");
const QString kLastLogin = QStringLiteral("last_login");
} // namespace

TalloService::TalloService(std::shared_ptr<BoxStore> store, QString dataFolder, QObject *parent)
    : QObject(parent), _store(std::move(store)), _dataFolder(std::move(dataFolder))
{
}

QCoro::Task<> TalloService::init()
{
    _store->init(_dataFolder);
    _store->registerAdapter(std::make_shared<AuthTokenAdapter>());
    co_return;
}

QCoro::Task<Box *> TalloService::settings()
{
    return _store->openBox(settingsBox, false);
}

QCoro::Task<Box *> TalloService::authentication()
{
    return _store->openBox(authenticationBox, true);
}

// Opening the encrypted box may wait for the credential store. An operation
// whose object is deleted meanwhile still reads or writes the box (the store
// stays until it is done), but leaves the in-memory copies alone.

QCoro::Task<std::optional<QString>> TalloService::getPath()
{
    const auto alive = Async::guard(this);
    const std::shared_ptr<BoxStore> store = _store; // the box stays while this runs
    auto opening = settings();
    Box *box = co_await std::move(opening);
    const QVariant value = box->get(kPath);
    std::optional<QString> path;
    if (value.isValid())
        path = value.toString();
    if (alive) {
        _path = path.value_or(QString());
        emit changed();
    }
    co_return path;
}

QCoro::Task<> TalloService::setPath(QString path)
{
    const auto alive = Async::guard(this);
    const std::shared_ptr<BoxStore> store = _store; // the box stays while this runs
    auto opening = settings();
    Box *box = co_await std::move(opening);
    box->put(kPath, path);
    if (alive) {
        _path = path;
        emit changed();
    }
}

QCoro::Task<bool> TalloService::getKeepDownloadOption()
{
    const auto alive = Async::guard(this);
    const std::shared_ptr<BoxStore> store = _store; // the box stays while this runs
    auto opening = settings();
    Box *box = co_await std::move(opening);
    const QVariant value = box->get(kKeepDownload);
    const bool keep = value.isValid() ? value.toBool() : true;
    if (alive) {
        _keepDownload = keep;
        emit changed();
    }
    co_return keep;
}

QCoro::Task<> TalloService::setKeepDownloadOption(bool keep)
{
    const auto alive = Async::guard(this);
    const std::shared_ptr<BoxStore> store = _store; // the box stays while this runs
    auto opening = settings();
    Box *box = co_await std::move(opening);
    box->put(kKeepDownload, keep);
    if (alive) {
        _keepDownload = keep;
        emit changed();
    }
}

QCoro::Task<std::optional<AuthToken>> TalloService::getAuthToken()
{
    const auto alive = Async::guard(this);
    const std::shared_ptr<BoxStore> store = _store; // the box stays while this runs
    auto opening = authentication();
    Box *box = co_await std::move(opening);
    const QVariant value = box->get(kAuthToken);
    std::optional<AuthToken> token;
    if (value.canConvert<AuthToken>())
        token = value.value<AuthToken>();
    if (alive) {
        _authToken = token;
        emit changed();
    }
    co_return token;
}

QCoro::Task<> TalloService::setAuthToken(AuthToken token)
{
    const auto alive = Async::guard(this);
    const std::shared_ptr<BoxStore> store = _store; // the box stays while this runs
    auto opening = authentication();
    Box *box = co_await std::move(opening);
    box->put(kAuthToken, QVariant::fromValue(token));
    if (alive) {
        _authToken = token;
        emit changed();
    }
}

QCoro::Task<std::optional<QDateTime>> TalloService::getLastLogin()
{
    const auto alive = Async::guard(this);
    const std::shared_ptr<BoxStore> store = _store; // the box stays while this runs
    auto opening = authentication();
    Box *box = co_await std::move(opening);
    const QVariant value = box->get(kLastLogin);
    std::optional<QDateTime> time;
    if (value.isValid())
        time = value.toDateTime().toLocalTime();
    if (alive) {
        _lastLogin = time;
        emit changed();
    }
    co_return time;
}

QCoro::Task<> TalloService::setLastLogin(QDateTime time)
{
    const auto alive = Async::guard(this);
    const std::shared_ptr<BoxStore> store = _store; // the box stays while this runs
    auto opening = authentication();
    Box *box = co_await std::move(opening);
    box->put(kLastLogin, time);
    if (alive) {
        _lastLogin = time;
        emit changed();
    }
}

QCoro::Task<> TalloService::deleteAuthToken()
{
    const auto alive = Async::guard(this);
    const std::shared_ptr<BoxStore> store = _store; // the box stays while this runs
    auto opening = authentication();
    Box *box = co_await std::move(opening);
    box->remove(kAuthToken);
    if (alive) {
        _authToken.reset();
        emit changed();
    }
}
