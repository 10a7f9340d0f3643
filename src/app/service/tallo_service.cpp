#include "service/tallo_service.h"

#include "data/auth_token_adapter.h"

#include <QPointer>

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

// Opening the encrypted box may wait for the credential store: each operation
// touches this object only while it is still alive.

QCoro::Task<std::optional<QString>> TalloService::getPath()
{
    QPointer self(this);
    Box *box = co_await settings();
    const QVariant value = box->get(kPath);
    std::optional<QString> path;
    if (value.isValid())
        path = value.toString();
    if (self) {
        _path = path.value_or(QString());
        emit changed();
    }
    co_return path;
}

QCoro::Task<> TalloService::setPath(QString path)
{
    QPointer self(this);
    Box *box = co_await settings();
    box->put(kPath, path);
    if (self) {
        _path = path;
        emit changed();
    }
}

QCoro::Task<bool> TalloService::getKeepDownloadOption()
{
    QPointer self(this);
    Box *box = co_await settings();
    const QVariant value = box->get(kKeepDownload);
    const bool keep = value.isValid() ? value.toBool() : true;
    if (self) {
        _keepDownload = keep;
        emit changed();
    }
    co_return keep;
}

QCoro::Task<> TalloService::setKeepDownloadOption(bool keep)
{
    QPointer self(this);
    Box *box = co_await settings();
    box->put(kKeepDownload, keep);
    if (self) {
        _keepDownload = keep;
        emit changed();
    }
}

QCoro::Task<std::optional<AuthToken>> TalloService::getAuthToken()
{
    QPointer self(this);
    Box *box = co_await authentication();
    const QVariant value = box->get(kAuthToken);
    std::optional<AuthToken> token;
    if (value.canConvert<AuthToken>())
        token = value.value<AuthToken>();
    if (self) {
        _authToken = token;
        emit changed();
    }
    co_return token;
}

QCoro::Task<> TalloService::setAuthToken(AuthToken token)
{
    QPointer self(this);
    Box *box = co_await authentication();
    box->put(kAuthToken, QVariant::fromValue(token));
    if (self) {
        _authToken = token;
        emit changed();
    }
}

QCoro::Task<std::optional<QDateTime>> TalloService::getLastLogin()
{
    QPointer self(this);
    Box *box = co_await authentication();
    const QVariant value = box->get(kLastLogin);
    std::optional<QDateTime> time;
    if (value.isValid())
        time = value.toDateTime().toLocalTime();
    if (self) {
        _lastLogin = time;
        emit changed();
    }
    co_return time;
}

QCoro::Task<> TalloService::setLastLogin(QDateTime time)
{
    QPointer self(this);
    Box *box = co_await authentication();
    box->put(kLastLogin, time);
    if (self) {
        _lastLogin = time;
        emit changed();
    }
}

QCoro::Task<> TalloService::deleteAuthToken()
{
    QPointer self(this);
    Box *box = co_await authentication();
    box->remove(kAuthToken);
    if (self) {
        _authToken.reset();
        emit changed();
    }
}
