#pragma once

#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "service/auth_service/auth_service.h"
#include "service/integration_service/integration_service.h"
#include "service/tallo_service.h"
#include "utils/logger.h"

#include <QObject>

#include <functional>
#include <memory>

// The customer's sign-in, apart from any widget: the browser sign-in (or the
// saved token), then the token and the time kept for the next start, the
// customer's name and the account's vehicles and updates. It lives for the
// run, so a welcome page built again (a new language) while the browser
// sign-in is pending shows it and still moves on when it completes.
class SignInJob : public QObject
{
    Q_OBJECT

public:
    enum class Status {
        idle,       // not started
        waiting,    // for the browser sign-in
        failed,     // the sign-in did not work; it can be started again
        completing, // signed in: the token is kept and the account loads
    };

    struct Parts
    {
        TalloService *tallo = nullptr; // keeps the token and the time of the sign-in
        MivraUpdatesController *updates = nullptr;
        MivraViewsController *views = nullptr;
        std::function<std::shared_ptr<AuthService>()> authService;
        std::function<std::shared_ptr<IntegrationService>()> integrationService;
    };

    explicit SignInJob(Parts parts, QObject *parent = nullptr);

    // Starts the sign-in again unless a completed one is loading the account.
    void start();
    Status status() const { return _status; }

signals:
    void changed();
    // The account is loaded (or failed to load, as the views tell): the home page follows.
    void signedIn();

private:
    QCoro::Task<> run(int attempt);
    QCoro::Task<> complete(QDateTime signInTime, AuthToken token);
    void setStatus(Status status);

    Parts _parts;
    Logger &_logger;
    Status _status = Status::idle;
    int _attempt = 0; // answers to an earlier attempt are ignored
};
