/*
 * Supplies the identity service's steps for the browser sign-in that the base class steers, and
 * reads the customer's data with the resulting token. The login address carries a fresh state,
 * codeFromRedirect accepts a redirect only with the expected one, and getToken exchanges its code.
 * getClientInfo joins two separate requests into one UserInfo. Failed token and customer data
 * requests are recorded where they occur and then rethrown, so the caller still decides what
 * follows.
 */
#include "service/auth_service/api_vuro_service.h"

#include "config/brand.h"
#include "env/env.h"
#include "exceptions/app_exception.h"
#include "providers/http_request.h"
#include "utils/async.h"

#include <QUrlQuery>

namespace {
const QString kGrantType = QStringLiteral("authorization_code");
} // namespace

// The configuration must not be null: its base address is read while the members are initialised.
// _restClient is given that address once, here, whereas origin() asks the configuration again on
// each call.
ApiVuroService::ApiVuroService(std::shared_ptr<IConfig> config, std::shared_ptr<HttpClient> client,
                               std::shared_ptr<UrlLauncherController> urlLauncher, MetricStreamService &metrics,
                               std::shared_ptr<Clock> clock, std::function<void()> releaseFocus)
    : BrowserSignInService(QStringLiteral("ApiVuroService"), std::move(urlLauncher), metrics, std::move(clock),
                           std::move(releaseFocus)),
      _config(std::move(config)), _restClient(std::move(client), _config->vuroBaseUrl()),
      _redirectUri(Env::redirectURI())
{
}

// The path of the service address is dropped because the login and logout pages are addressed from
// the root of the host.
QString ApiVuroService::origin() const
{
    return QUrl(_config->vuroBaseUrl())
        .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

// The state is not kept in a member; codeFromRedirect receives the value to compare with as an
// argument.
QString ApiVuroService::buildOnePageUri()
{
    // The redirect_uri must be the same text that getToken sends later, since in the authorization
    // code flow the server compares the two.
    const QByteArray query = HttpRequest::encodeItems(
        {{QStringLiteral("client"), Env::vuroClient()},
         {QStringLiteral("brand"), Brand::current().signInName},
         {QStringLiteral("scope"), QStringLiteral("authenticate_user")},
         {QStringLiteral("response_type"), QStringLiteral("code")},
         {QStringLiteral("state"), UrlLauncherController::createCryptoRandomString()},
         {QStringLiteral("redirect_uri"), _redirectUri}});
    // A bare "#" would start the fragment, which browsers do not send to a server, so the query
    // after it would be lost.
    return origin() + QStringLiteral("/kelwa/%23/login?") + QString::fromLatin1(query);
}

QString ApiVuroService::buildLogoutUri() const
{
    const QByteArray query = HttpRequest::encodeItems(
        {{QStringLiteral("client"), Env::vuroClient()}, {QStringLiteral("brand"), Brand::current().signInName}});
    return origin() + QStringLiteral("/kelwa/%23/logout?") + QString::fromLatin1(query);
}

// The locale has no influence: the address carries no language item.
QString ApiVuroService::buildLoginAddress(const QLocale &)
{
    return buildOnePageUri();
}

QCoro::Task<VuroTokenInfoResponse> ApiVuroService::tokenInfo(QString accessToken)
{
    return _restClient.tokenInfoRoW(std::move(accessToken));
}

std::optional<QString> ApiVuroService::codeFromRedirect(const QUrlQuery &query, const QString &expectedState)
{
    // Both items must be present before the comparison, so a redirect without a state fails here
    // and does not reach the token exchange.
    if (!query.hasQueryItem(QStringLiteral("code")) || !query.hasQueryItem(QStringLiteral("state")))
        throw AppException(QStringLiteral("The redirect carries no code or no state."));
    // A mismatch gives nullopt, which ends as a failed sign-in just as the exception above does;
    // only the log entries differ.
    if (query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != expectedState) {
        _logger.warning(QStringLiteral("Login's page State doesn't match."));
        return std::nullopt;
    }
    return query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
}

QCoro::Task<AuthToken> ApiVuroService::getToken(QString code)
{
    // Taken before the wait, while the object still exists; afterwards it tells whether members
    // may be touched.
    const auto alive = Async::guard(this);
    _logger.info(QStringLiteral("Exchanging the authorization code for a token. Redirect URI: ") + _redirectUri);
    _metrics.add(QStringLiteral("mivra_vuro_get_token"), _redirectUri);
    std::optional<VuroTokenResponse> response;
    try {
        auto asking = _restClient.getToken(std::move(code), _redirectUri);
        response = co_await std::move(asking);
    } catch (const std::exception &e) {
        if (alive)
            recordTokenFailure(e);
        throw;
    }
    // The exchange can succeed after the service was destroyed. The log call below would then use
    // a dead member, so the token is given up.
    if (!alive)
        throw AppException(QStringLiteral("The sign-in service was closed."));
    // The arg call with three texts fills %1 to %3 in one pass and leaves %4 for the number.
    _logger.info(QStringLiteral("VURO token: gcid %1, token type %2, scope %3, expires in %4 s")
                     .arg(response->gcid(), response->tokenType(), response->scope())
                     .arg(response->expiresIn()));
    co_return response->toAuthToken();
}

QCoro::Task<UserAccount> ApiVuroService::getUserAccountInfo(QString accessToken)
{
    const auto alive = Async::guard(this);
    _metrics.add(QStringLiteral("mivra_vuro_client_email_info"), _redirectUri);
    try {
        auto asking = _restClient.getUserAccountInfo(std::move(accessToken));
        const QList<UserAccount> accounts = co_await std::move(asking);
        // An empty list gives a default-made account, so getClientInfo can still go on to the
        // partner request.
        co_return accounts.value(0);
    } catch (const std::exception &e) {
        if (alive)
            recordClientInfoFailure(QStringLiteral("Error on get client mail info"), e);
        throw;
    }
}

QCoro::Task<BusinessPartner> ApiVuroService::getBusinessPartnerInfo(QString accessToken)
{
    const auto alive = Async::guard(this);
    _metrics.add(QStringLiteral("mivra_vuro_client_info"), _redirectUri);
    try {
        auto asking = _restClient.getBusinessPartnerInfo(std::move(accessToken));
        const QList<BusinessPartner> partners = co_await std::move(asking);
        co_return partners.value(0);
    } catch (const std::exception &e) {
        // Recorded here, where the failing request is known; getClientInfo lets the exception pass
        // without a second entry.
        if (alive)
            recordClientInfoFailure(QStringLiteral("Error on get client info"), e);
        throw;
    }
}

QCoro::Task<UserInfo> ApiVuroService::getClientInfo(QString accessToken)
{
    const auto alive = Async::guard(this);
    // The partner request starts only when the account has arrived, and an exception from either
    // means no UserInfo at all. Each call gets its own copy of the token, so the first does not
    // use it up.
    auto accountAsking = getUserAccountInfo(accessToken);
    const UserAccount account = co_await std::move(accountAsking);
    // Needed because the next step calls a member function. After the second wait nothing of this
    // object is read, so no further check follows.
    if (!alive)
        throw AppException(QStringLiteral("The sign-in service was closed."));
    auto partnerAsking = getBusinessPartnerInfo(accessToken);
    const BusinessPartner partner = co_await std::move(partnerAsking);
    co_return UserInfo{partner, account};
}

QCoro::Task<QString> ApiVuroService::revokeToken(QString accessToken)
{
    _logger.info(QStringLiteral("Revoking token."));
    // Hands on the client's own task, so a failed request reaches the caller without being
    // recorded here.
    return _restClient.revokeToken(std::move(accessToken));
}

QCoro::Task<> ApiVuroService::invalidateCookie(QLocale)
{
    const QString address = buildLogoutUri();
    _logger.info(QStringLiteral("Invalidating cookie."));
    _urlLauncher->launchLogoutPage(address);
    co_return;
}
