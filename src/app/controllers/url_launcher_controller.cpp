/*
 * Runs the browser half of signing in: it opens the page, listens for links coming back from
 * outside and passes the matching ones to the caller's callback. Links go through a queue that one
 * coroutine empties, so callbacks do not overlap. The subscription marks a sign-in as open, and
 * the attempt number tells a newer sign-in from the one a callback was started for.
 */
#include "controllers/url_launcher_controller.h"

#include "config/brand.h"
#include "utils/async.h"

#include <QRandomGenerator>
#include <QUrlQuery>

namespace {

QString withFirstHashRestored(QString address)
{
    const qsizetype at = address.indexOf(QLatin1String("%23"));
    // Only the first "%23" is turned back: "a%23b%23c" becomes "a#b%23c". An address without one
    // is returned unchanged.
    if (at >= 0)
        address.replace(at, 3, QLatin1Char('#'));
    return address;
}

QString withoutQuery(const QString &link)
{
    // Used for logging, so that the values carried in a redirect's query do not reach the log.
    return QUrl(link).adjusted(QUrl::RemoveQuery).toString();
}

} // namespace

UrlLauncherController::UrlLauncherController(std::shared_ptr<UrlLauncher> launcher, IncomingLinks &links, QString brand,
                                             QObject *parent)
    : QObject(parent), _launcher(std::move(launcher)), _links(links),
      _scheme((brand.isEmpty() ? Brand::current() : Brand::forKey(brand)).urlScheme),
      _logger(Logger::get(QStringLiteral("UrlLauncherController")))
{
}

QString UrlLauncherController::createCryptoRandomString()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // bounded(256) yields 0 to 255, so a byte can take any value. The 32 bytes encode to 44
    // characters, the last being "=".
    for (auto &byte : bytes)
        byte = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

void UrlLauncherController::launchLoginPage(QString address, Callback callback)
{
    // The state is read before "%23" turns back into "#": after it the query
    // belongs to the page route.
    const QString state = QUrlQuery(QUrl(address)).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    startLoginInBrowser(withFirstHashRestored(address), state, std::move(callback));
}

void UrlLauncherController::launchLogoutPage(QString address)
{
    openInBrowser(withFirstHashRestored(address));
}

void UrlLauncherController::openInBrowser(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    // An address the launcher refuses is dropped silently; the caller gets no result.
    if (_launcher->canLaunch(url))
        _launcher->launch(url);
}

void UrlLauncherController::startLoginInBrowser(const QString &address, QString state, Callback callback)
{
    // The callback and state are in place before listening starts, and listening starts before the
    // browser opens, so a quick redirect finds everything ready.
    _callback = std::move(callback);
    _expectedState = std::move(state);
    initDeepLinks();
    openInBrowser(address);
}

void UrlLauncherController::initDeepLinks()
{
    // The former connection must go first, or a link would arrive once for each sign-in started.
    // This also empties the queue of links meant for the earlier one.
    cancelSubscription();
    ++_attempt;
    // The link the program was started with is only logged here; it is not queued for the
    // callback.
    if (!_links.initialLink().isEmpty())
        _logger.info(QStringLiteral("Initial applink ") + withoutQuery(_links.initialLink()));
    _subscription = connect(&_links, &IncomingLinks::linkReceived, this, &UrlLauncherController::onLink);
}

void UrlLauncherController::cancelSubscription()
{
    if (_subscription)
        disconnect(_subscription);
    _subscription = {};
    // Clearing the queue also lets a running handleCallbacks() end after its current wait.
    _pending.clear();
}

void UrlLauncherController::onLink(const QString &link)
{
    _logger.fine(QStringLiteral("Call Back data: onAppLink: ") + withoutQuery(link));
    const QUrl url(link);
    // Other links can arrive from the same source; without both the scheme and the host "callback"
    // they are ignored.
    if (url.scheme() != _scheme || url.host() != QLatin1String("callback"))
        return;
    _pending.enqueue(link);
    // A running loop will pick the queued link up itself; a second coroutine would break the
    // one-at-a-time order.
    if (!_handling)
        Async::launch(handleCallbacks(), QStringLiteral("the sign-in redirect"));
}

QCoro::Task<> UrlLauncherController::handleCallbacks()
{
    // One link at a time: a second redirect waits for the first exchange and
    // is dropped once that completed the sign-in.
    const auto alive = Async::guard(this);
    _handling = true;
    while (!_pending.isEmpty() && _subscription) {
        // Remembered across the wait: if a new sign-in starts meanwhile, say attempt 1 becomes 2,
        // the old callback's success must not cancel the new subscription.
        const quint64 attempt = _attempt;
        const QString link = _pending.dequeue();
        // The callback's copy lives as long as its wait.
        const Callback callback = _callback;
        auto handling = callback(link, _expectedState);
        const bool complete = co_await std::move(handling);
        // The controller may be gone after the wait, so no member is touched before this check.
        if (!alive)
            co_return;
        if (complete && attempt == _attempt)
            cancelSubscription();
    }
    _handling = false;
}
