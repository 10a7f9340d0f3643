/*
 * Runs one sign-in as a chain of coroutines that report through a status and two signals. A start
 * reads the saved login time and token and hands both to the auth service, whose callbacks either
 * mark the attempt failed or launch the completing half. That half stores the new time and token,
 * then fetches the user and loads the account before announcing the end. After each wait the code
 * checks that the job still exists before touching its members.
 */
#include "workflow/sign_in_job.h"

#include "service/account_loader.h"
#include "utils/async.h"
#include "utils/translations.h"

SignInJob::SignInJob(Parts parts, QObject *parent)
    : QObject(parent), _parts(std::move(parts)), _logger(Logger::get(QStringLiteral("WelcomePageBody")))
{
}

void SignInJob::start()
{
    if (_status == Status::completing)
        return;
    // Each start takes a new number, which makes the earlier attempt stale: after a second start
    // _attempt is 2, so a callback that captured 1 no longer matches and does nothing.
    Async::launch(run(++_attempt), QStringLiteral("the sign-in"));
}

void SignInJob::setStatus(Status status)
{
    _status = status;
    emit changed();
}

QCoro::Task<> SignInJob::run(int attempt)
{
    const auto alive = Async::guard(this);
    setStatus(Status::waiting);
    _parts.views->loadingError = false;
    auto readingTime = _parts.tallo->getLastLogin();
    std::optional<QDateTime> lastLogin = co_await std::move(readingTime);
    if (!alive || attempt != _attempt)
        co_return;
    auto readingToken = _parts.tallo->getAuthToken();
    std::optional<AuthToken> saved = co_await std::move(readingToken);
    if (!alive || attempt != _attempt)
        co_return;
    std::shared_ptr<AuthService> auth = _parts.authService();
    // The callbacks can be called after the job is gone, so they hold a QPointer, which turns null
    // when the job is destroyed.
    QPointer self(this);
    auto onFailure = [self, attempt] {
        // A failure counts only while waiting, so one that arrives late cannot undo a sign-in that
        // is already completing.
        if (self && attempt == self->_attempt && self->_status == Status::waiting)
            self->setStatus(Status::failed);
    };
    auto onSuccess = [self, attempt](QDateTime signInTime, AuthToken token) {
        if (self && attempt == self->_attempt && self->_status != Status::completing)
            Async::launch(self->complete(std::move(signInTime), std::move(token)),
                          QStringLiteral("completing the sign-in"));
    };
    auto starting = auth->startLoginProcess(std::move(saved), std::move(lastLogin), Translations::instance().locale(),
                                            onFailure, onSuccess);
    co_await std::move(starting);
}

QCoro::Task<> SignInJob::complete(QDateTime signInTime, AuthToken token)
{
    // No attempt number is needed here: start() returns early while the status is completing, so
    // _attempt cannot change during these waits.
    const auto alive = Async::guard(this);
    setStatus(Status::completing);
    auto savingTime = _parts.tallo->setLastLogin(signInTime);
    co_await std::move(savingTime);
    if (!alive)
        co_return;
    auto savingToken = _parts.tallo->setAuthToken(token);
    co_await std::move(savingToken);
    if (!alive)
        co_return;

    std::shared_ptr<AuthService> auth = _parts.authService();
    try {
        auto asking = auth->getClientInfo(token.accessToken());
        UserInfo user = co_await std::move(asking);
        if (alive && _parts.updates)
            _parts.updates->userInfo = std::move(user);
    } catch (const std::exception &error) {
        // A missing user name does not end the sign-in; the account is still loaded below.
        if (alive)
            _logger.warning(QStringLiteral("Error retrieving user info: ") + QString::fromUtf8(error.what()));
    }
    if (!alive)
        co_return;

    AccountLoader loader(_parts.integrationService(), _logger);
    auto loading = loader.load(token, _parts.updates);
    const AccountLoader::Result result = co_await std::move(loading);
    if (!alive)
        co_return;
    if (result == AccountLoader::Result::failed)
        _parts.views->loadingError = true;
    // Set directly rather than through setStatus(), so no changed() goes out and listeners hear
    // only signedIn().
    _status = Status::idle; // a later sign-in (after signing out) starts afresh
    emit signedIn();
}
