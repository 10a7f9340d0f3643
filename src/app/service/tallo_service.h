#pragma once

#include "data/auth_token.h"
#include "service/box_store/box_store.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>

#include <memory>
#include <optional>

// The values kept between runs: download folder, keep-files option, the last
// sign-in token and its time. Every read or write refreshes the in-memory copy
// and emits changed().
class TalloService : public QObject
{
    Q_OBJECT

public:
    static inline const QString settingsBox = QStringLiteral("settings");
    static inline const QString authenticationBox = QStringLiteral("authentication");

    TalloService(std::shared_ptr<BoxStore> store, QString dataFolder, QObject *parent = nullptr);

    // Creates the data folder and sets up the store; once per process.
    QCoro::Task<> init();

    QCoro::Task<std::optional<QString>> getPath();
    QCoro::Task<> setPath(QString path);
    QCoro::Task<bool> getKeepDownloadOption();
    QCoro::Task<> setKeepDownloadOption(bool keep);
    QCoro::Task<std::optional<AuthToken>> getAuthToken();
    QCoro::Task<> setAuthToken(AuthToken token);
    QCoro::Task<std::optional<QDateTime>> getLastLogin();
    QCoro::Task<> setLastLogin(QDateTime time);
    // Forgets the token; the last sign-in time stays.
    QCoro::Task<> deleteAuthToken();

    void closeAllBoxes() { _store->closeAll(); }

    // In-memory copies, as last read or written through this object.
    const QString &path() const { return _path; }
    bool keepDownload() const { return _keepDownload; }
    const std::optional<AuthToken> &authToken() const { return _authToken; }
    const std::optional<QDateTime> &lastLogin() const { return _lastLogin; }

signals:
    void changed();

private:
    QCoro::Task<Box *> settings();
    QCoro::Task<Box *> authentication();

    std::shared_ptr<BoxStore> _store;
    QString _dataFolder;
    QString _path;
    bool _keepDownload = true;
    std::optional<AuthToken> _authToken;
    std::optional<QDateTime> _lastLogin;
};
