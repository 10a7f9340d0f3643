/*
 * Supplies the region's own steps for the browser sign-in that the base class steers.
 * buildLoginAddress makes a state value, keeps it in _state and puts it into the return address;
 * after the redirect codeFromRedirect compares with that same field, and getToken trades the code
 * for an AuthToken. The address must therefore be built before a redirect can be accepted. The
 * methods that wait for a reply take a guard first and touch members afterwards only while it
 * holds.
 */
#include "service/auth_service/api_tesk_service.h"

#include "env/env.h"
#include "exceptions/app_exception.h"
#include "utils/async.h"

#include <QUrlQuery>

namespace {
const QString kSystemId = QStringLiteral("MIVRA");
const QString kPolicyId = QStringLiteral("MIVRA-POLICY");
} // namespace

// Empty base addresses fall back to the environment's values. _teskClient is built from
// _teskBaseUrl, which works because the header declares the address first: members are initialised
// in declaration order, not in the order written here.
ApiTeskService::ApiTeskService(std::shared_ptr<CNConfig> config, std::shared_ptr<HttpClient> client,
                               std::shared_ptr<UrlLauncherController> urlLauncher, MetricStreamService &metrics,
                               std::shared_ptr<Clock> clock, std::function<void()> releaseFocus, QString teskBaseUrl,
                               QString vuroBaseUrl)
    : BrowserSignInService(QStringLiteral("ApiTeskService"), std::move(urlLauncher), metrics, std::move(clock),
                           std::move(releaseFocus)),
      _config(std::move(config)), _teskBaseUrl(teskBaseUrl.isEmpty() ? Env::teskBaseUrl() : teskBaseUrl),
      _teskClient(client, _teskBaseUrl), _vuroClient(client, vuroBaseUrl.isEmpty() ? Env::cnVuroBaseUrl() : vuroBaseUrl)
{
}

// Keeps scheme, host and port: a base with port 8443 and path /api ends in :8443, ready for the
// login and logout paths to be added.
QString ApiTeskService::origin() const
{
    return QUrl(_teskBaseUrl).adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString ApiTeskService::businessContext(const QLocale &locale)
{
    const QString language = QLocale::languageToCode(locale.language());
    _logger.info(QStringLiteral("Building Tesk Page with locale: ") + language);
    // Only the language counts, not the territory: zh_TW gives CN-zh too, and de_DE gives CN-en.
    // The "%2F" is part of the value itself, so in the finished address it reads "%252F".
    return language == QLatin1String("zh") ? QStringLiteral("MIVRA%2FCN-zh") : QStringLiteral("MIVRA%2FCN-en");
}

QString ApiTeskService::buildLoginAddress(const QLocale &locale)
{
    // Stored before the address is opened, since codeFromRedirect compares with this field alone.
    _state = UrlLauncherController::createCryptoRandomString();
    return buildLoginUri(locale, _state);
}

// Leaves _state alone, so calling this by itself does not make the given state acceptable in a
// redirect.
QString ApiTeskService::buildLoginUri(const QLocale &locale, const QString &state)
{
    QUrlQuery back;
    // The state is encoded for its place in the return address. encodeItems then encodes that
    // whole address, so its "?" and "=" stay inside the backUrl value.
    back.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
    const QString backUrl = callbackAddress() + QLatin1Char('?') + back.toString(QUrl::FullyEncoded);
    // The context is a value like any other: its "%" is encoded once more.
    const QByteArray query = HttpRequest::encodeItems({{QStringLiteral("sysId"), kSystemId},
                                                       {QStringLiteral("vuroBusinessContext"), businessContext(locale)},
                                                       {QStringLiteral("vuroApiKey"), Env::vuroApiKey()},
                                                       {QStringLiteral("vuroPolicyId"), kPolicyId},
                                                       {QStringLiteral("resType"), QStringLiteral("code")},
                                                       {QStringLiteral("qFlag"), QStringLiteral("1")},
                                                       {QStringLiteral("backUrl"), backUrl}});
    return origin() + QStringLiteral("/user/login?") + QString::fromLatin1(query);
}

// Neither reads nor changes _state, so a sign-in waiting for its redirect is not affected.
QString ApiTeskService::buildLogoutUri(const QLocale &locale)
{
    const QByteArray query = HttpRequest::encodeItems({{QStringLiteral("sysId"), kSystemId},
                                                       {QStringLiteral("vuroBusinessContext"), businessContext(locale)},
                                                       {QStringLiteral("vuroApiKey"), Env::vuroApiKey()},
                                                       {QStringLiteral("vuroPolicyId"), kPolicyId},
                                                       {QStringLiteral("reserveParam"), Env::vuroApiKey()},
                                                       {QStringLiteral("backUrl"), Env::teskLogoutReturnUrl()}});
    return origin() + QStringLiteral("/logout?") + QString::fromLatin1(query);
}

QCoro::Task<VuroTokenInfoResponse> ApiTeskService::tokenInfo(QString accessToken)
{
    return _vuroClient.tokenInfoChina(std::move(accessToken));
}

std::optional<QString> ApiTeskService::codeFromRedirect(const QUrlQuery &query, const QString &)
{
    // The state passed by the caller is ignored in favour of _state. A missing item reads as an
    // empty string, which would equal an empty _state, hence the separate test for a sign-in that
    // was never started.
    if (_state.isEmpty() || query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != _state) {
        _logger.warning(QStringLiteral("Login's page State doesn't match."));
        return std::nullopt;
    }
    // Unlike a wrong state, a missing code throws; refreshToken catches it, and both end as a
    // failed sign-in.
    if (!query.hasQueryItem(QStringLiteral("tesk_code")))
        throw AppException(QStringLiteral("The redirect carries no tesk_code."));
    return query.queryItemValue(QStringLiteral("tesk_code"), QUrl::FullyDecoded);
}

QCoro::Task<AuthToken> ApiTeskService::getToken(QString code)
{
    const auto alive = Async::guard(this);
    _logger.info(QStringLiteral("Exchanging the login code for a token. Callback: ") + callbackAddress());
    _metrics.add(QStringLiteral("mivra_vuro_get_token"), callbackAddress());
    std::optional<TeskTokenResponse> response;
    try {
        auto asking = _teskClient.getToken(TeskRequestBody(std::move(code), Env::teskSecret()));
        response = co_await std::move(asking);
    } catch (const std::exception &e) {
        // The recording uses the logger and the metrics of this object, so it is skipped once the
        // object is gone. The exception goes on to refreshToken either way.
        if (alive)
            recordTokenFailure(e);
        throw;
    }
    if (!alive)
        throw AppException(QStringLiteral("The sign-in service was closed."));
    // A reply can arrive without an exception and still report an error of its own, so the token
    // data is read only past this check.
    if (response->error()) {
        _logger.severe(
            QStringLiteral("Error on get token. HTTP code: %1 message: %2").arg(response->code()).arg(response->msg()));
        _metrics.add(QStringLiteral("mivra_vuro_get_token"), response->code());
        throw AppException(QStringLiteral("Error retrieving token from Tesk"));
    }
    // The lifetime given to the token is the fixed 3599 s of this class, not a value from the
    // reply.
    const TeskData data = response->teskData();
    _logger.info(QStringLiteral("VURO token: gcid %1, expires in %2 s").arg(data.gcid()).arg(tokenLifetime));
    co_return AuthToken(data.gcid(), data.accessToken(), tokenLifetime);
}

QCoro::Task<UserInfo> ApiTeskService::getClientInfo(QString accessToken)
{
    const auto alive = Async::guard(this);
    _metrics.add(QStringLiteral("mivra_vuro_client_info"), callbackAddress());
    try {
        auto asking = _vuroClient.getClientInfo(QStringLiteral("Bearer ") + accessToken);
        const QList<UserInfo> infos = co_await std::move(asking);
        // An empty list gives a default-made UserInfo here, not an out-of-range access.
        co_return infos.value(0);
    } catch (const std::exception &e) {
        if (alive)
            recordClientInfoFailure(QStringLiteral("Error on get client info"), e);
        throw;
    }
}

// Sends no request: the caller gets an empty text and no exception.
QCoro::Task<QString> ApiTeskService::revokeToken(QString)
{
    _logger.warning(QStringLiteral("No revoke Token in Tesk"));
    co_return QString();
}

QCoro::Task<> ApiTeskService::invalidateCookie(QLocale locale)
{
    const QString address = buildLogoutUri(locale);
    _logger.info(QStringLiteral("Invalidating cookie."));
    // The task ends once the launcher has been called; it does not tell whether the sign-out
    // succeeded.
    _urlLauncher->launchLogoutPage(address);
    co_return;
}
