#pragma once

#include "controllers/incoming_links.h"
#include "controllers/url_launcher.h"
#include "utils/logger.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQueue>

#include <functional>
#include <memory>

// Opens the sign-in and sign-out pages in the browser and hands the sign-in's
// redirect links back to the caller, one at a time, until one completes it.
class UrlLauncherController : public QObject
{
    Q_OBJECT

public:
    // (link, expected state) → true when the sign-in is complete.
    using Callback = std::function<QCoro::Task<bool>(QString link, QString expectedState)>;

    explicit UrlLauncherController(std::shared_ptr<UrlLauncher> launcher = UrlLauncher::system(),
                                   IncomingLinks &links = IncomingLinks::instance(), QString brand = {},
                                   QObject *parent = nullptr);

    void launchLoginPage(QString address, Callback callback);
    void launchLogoutPage(QString address);

    // The address the sign-in pages send the browser back to: this build's
    // scheme, host "callback".
    QString callbackAddress() const { return _scheme + QStringLiteral("://callback"); }

    // 32 bytes of the system's secure generator, base64url with padding.
    static QString createCryptoRandomString();

    bool isListening() const { return bool(_subscription); }
    void cancelSubscription();

private:
    void startLoginInBrowser(const QString &address, QString state, Callback callback);
    void initDeepLinks();
    void onLink(const QString &link);
    QCoro::Task<> handleCallbacks();
    void openInBrowser(const QString &address);

    std::shared_ptr<UrlLauncher> _launcher;
    IncomingLinks &_links;
    QString _scheme;
    Logger &_logger;
    QMetaObject::Connection _subscription;
    Callback _callback;
    QString _expectedState;
    QQueue<QString> _pending;
    bool _handling = false;
    quint64 _attempt = 0;
};
