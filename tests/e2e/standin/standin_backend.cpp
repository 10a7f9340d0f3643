/*
 * Plays the services the customer build talks to, on loopback ports: sign-in, tokens, sessions,
 * update descriptions, file redirects, metrics, logs, lookups and the CDN. The constructor loads
 * package and certificates, start() registers the routes, binds the ports and runs one listening
 * thread per port, and stop() ends them. Requests build on each other: a sign-in yields a code,
 * the code a token, the token a session, and the session opens updates and files. That state is
 * shared by the ports and guarded by _mutex. Requests, violations and injected faults go to the
 * journal.
 */
#include "standin_backend.h"

#include "sign_in_pages.h"
#include "test_certificates.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>

#include <stdexcept>

namespace {

// Used while setting up, before a server runs; main() catches the exception, prints the message
// and exits with 1.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// A header that was not sent reads as an empty string, so comparing it with a non-empty expected
// value also catches its absence.
QString header(const httplib::Request &request, const char *name)
{
    return text(request.get_header_value(name));
}

QString param(const httplib::Request &request, const char *name)
{
    return text(request.get_param_value(name));
}

// A body that is not a JSON object gives an empty object. Its fields then read as empty strings,
// and the checks on them report the problem without a separate parse error.
QJsonObject jsonBody(const httplib::Request &request)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
}

void answerJson(httplib::Response &response, const QJsonValue &value, int status = 200)
{
    response.status = status;
    // A JSON document holds an array or an object, so a value of another kind would be sent as an
    // empty object.
    const QByteArray body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    response.set_content(body.toStdString(), "application/json");
}

void answerHtml(httplib::Response &response, const QString &html, int status = 200)
{
    response.status = status;
    response.set_content(html.toStdString(), "text/html; charset=utf-8");
}

QString bearer(const httplib::Request &request)
{
    // "Bearer " has seven characters. Another scheme yields an empty token, which gcidOfToken()
    // does not find, so it is answered like an invalid one.
    const QString value = header(request, "Authorization");
    return value.startsWith(QLatin1String("Bearer ")) ? value.mid(7) : QString();
}

// The path below the address's own path, as a route pattern.
QString routeOf(const QUrl &base, const QString &pattern)
{
    // The patterns begin with a slash, so a trailing one on the base is cut: "/api/" and
    // "/sessions/v2" give "/api/sessions/v2". The base path is escaped because httplib matches
    // routes as regular expressions; the pattern is left as it is, since it may contain groups.
    QString path = base.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QRegularExpression::escape(path) + pattern;
}

QString brandParameter(const QString &brand)
{
    // One brand is spelled differently in the sign-in request; other brands are just put in lower
    // case, "YEMO" as "yemo".
    return brand == QLatin1String("ZIREVAVOZUZ") ? QStringLiteral("halvik") : brand.toLower();
}

QString brandName(const QString &brand)
{
    if (brand == QLatin1String("ZIREVAVOZUZ"))
        return QStringLiteral("Halvik Moren");
    // Keeps the first letter and lowers the rest: "YEMO" is shown as "Yemo".
    return brand.left(1) + brand.mid(1).toLower();
}

// The return address as given, its own query kept, with the parameters
// added, as login services do.
QString withParameters(const QString &address, const QList<QPair<QString, QString>> &parameters)
{
    QString result = address;
    for (const auto &[key, value] : parameters)
        result += (result.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + key + QLatin1Char('=')
                + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return result;
}

bool isLoopback(const QUrl &url)
{
    // Compares the host as text, without resolving names, so other spellings of the local machine
    // are not accepted.
    return url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost");
}

} // namespace

StandinBackend::StandinBackend(StandinOptions options)
    : _options(std::move(options)), _account(_options.brand), _journal(_options.journalPath),
      _tokenFailuresLeft(_options.tokenFailures)
{
    QFile package(_options.packagePath);
    if (!package.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read the package %1").arg(_options.packagePath));
    // The package is read into memory once. The shared pointer lets a response that is still being
    // sent hold on to the bytes.
    _packageBytes = std::make_shared<const QByteArray>(package.readAll());
    _package.fileName = QFileInfo(_options.packagePath).fileName();
    _package.size = _packageBytes->size();
    _package.md5Hex = QString::fromLatin1(QCryptographicHash::hash(*_packageBytes, QCryptographicHash::Md5).toHex());

    // The certificate and key have to be known before start(), because server() hands them to each
    // HTTPS server it creates.
    const auto &certificates = TestCertificates::get();
    _certificate = certificates.serverCert;
    _key = certificates.serverKey;
    if (!_options.rootCertificatePath.isEmpty()) {
        // QFile::copy() does not overwrite, so a certificate left from an earlier run is removed
        // first.
        QFile::remove(_options.rootCertificatePath);
        if (!QFile::copy(certificates.trustedRoot, _options.rootCertificatePath))
            fail(QStringLiteral("cannot write the root certificate to %1").arg(_options.rootCertificatePath));
    }
    // The CDN address goes into the picture links and into the redirects of the file service, and
    // addCdn() registers its routes under it.
    _cdnBase = QStringLiteral("https://127.0.0.1:%1").arg(_options.cdnPort);
}

StandinBackend::~StandinBackend()
{
    // Destroying a thread that has not been joined would terminate the process, so this also
    // covers an exit without stop(). After an earlier stop() the list of threads is empty and
    // there is nothing left to join.
    stop();
}

// Returns the server for the address's port and creates it on first use. Services whose addresses
// differ only in their path therefore share one server and have to keep their routes apart by that
// path.
httplib::Server &StandinBackend::server(const QUrl &address)
{
    if (!isLoopback(address))
        fail(QStringLiteral("%1 is not a loopback address: the stand-in listens on 127.0.0.1 only")
                 .arg(address.toString()));
    // An address without a port means the default of its scheme, 443 or 80.
    const int port = address.port(address.scheme() == QLatin1String("https") ? 443 : 80);
    auto it = _servers.find(port);
    if (it != _servers.end()) {
        // A port speaks either TLS or plain HTTP, so two addresses that disagree about it are a
        // configuration error and end the start.
        if (_schemes[port] != address.scheme())
            fail(QStringLiteral("port %1 is wanted for http and https").arg(port));
        return *it->second;
    }
    std::unique_ptr<httplib::Server> server;
    if (address.scheme() == QLatin1String("https"))
        server = std::make_unique<httplib::SSLServer>(_certificate.toLocal8Bit().constData(),
                                                      _key.toLocal8Bit().constData());
    else
        server = std::make_unique<httplib::Server>();
    // httplib's default also sets SO_REUSEPORT, which lets a second stand-in
    // share the port unnoticed.
    server->set_socket_options([](socket_t socket) {
        // SO_REUSEADDR alone still allows a quick restart while old connections of the port
        // linger, yet a second listener on it fails, which start() reports as a taken port.
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // The update request is a GET that carries a JSON body, which httplib
    // reads only for methods with content: route such requests as POSTs
    // and mark them.
    server->set_pre_routing_handler([](const httplib::Request &request, httplib::Response &) {
        // The request is const here, but the method has to change before httplib looks for a
        // route. A missing or unreadable Content-Length counts as 0, so an ordinary GET stays a
        // GET. The added header lets the journal and the update route tell what was really sent.
        auto &r = const_cast<httplib::Request &>(request);
        if (r.method == "GET" && std::atoll(r.get_header_value("Content-Length").c_str()) > 0) {
            r.method = "POST";
            r.set_header("X-Standin-Method", "GET");
        }
        // Unhandled tells httplib to go on with its normal routing.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    _schemes[port] = address.scheme();
    // The server lives behind a unique_ptr, so the returned reference stays valid when more ports
    // are added.
    return *_servers.emplace(port, std::move(server)).first->second;
}

// Registers one route below the base address. The request is written to the journal before the
// handler runs, so refused requests appear there as well, in the order in which they reached a
// handler.
void StandinBackend::on(const QString &method, const QUrl &base, const QString &pattern, Handler handler)
{
    auto &s = server(base);
    const std::string route = routeOf(base, pattern).toStdString();
    const int port = base.port();
    // The wrapper runs long after this method has returned, so handler and port are captured by
    // value.
    auto wrapped = [this, handler, port](const httplib::Request &request, httplib::Response &response) {
        _journal.write(QStringLiteral("request"),
                       {{QStringLiteral("method"),
                         text(request.has_header("X-Standin-Method") ? request.get_header_value("X-Standin-Method")
                                                                     : request.method)},
                        {QStringLiteral("port"), port},
                        {QStringLiteral("path"), text(request.path)}});
        handler(request, response);
    };
    if (method == QLatin1String("GET"))
        s.Get(route, wrapped); // HEAD too
    else if (method == QLatin1String("POST"))
        s.Post(route, wrapped);
    else if (method == QLatin1String("PUT"))
        s.Put(route, wrapped);
    else if (method == QLatin1String("DELETE"))
        s.Delete(route, wrapped);
}

// Tests one expectation about a request. On failure it journals a violation, answers 400 with the
// reason and returns false, and the handler has to return at once so that the answer is not
// overwritten. Chained with "||", the checks stop at the first failure, which gives one violation
// per request.
bool StandinBackend::check(bool condition, const httplib::Request &request, httplib::Response &response,
                           const QString &what)
{
    if (condition)
        return true;
    // The method noted here is the routed one: an update request sent as GET with a body shows up
    // as POST, unlike in its "request" entry.
    _journal.write(QStringLiteral("violation"), {{QStringLiteral("method"), text(request.method)},
                                                 {QStringLiteral("path"), text(request.path)},
                                                 {QStringLiteral("what"), what}});
    response.status = 400;
    response.set_content(("stand-in: " + what).toStdString(), "text/plain");
    return false;
}

QString StandinBackend::issue(const QString &prefix)
{
    // 24 bytes are six 32-bit words and give exactly 32 Base64 characters, so there is no padding.
    // With the prefix "code-" the value is 37 characters long. The URL alphabet lets it travel in
    // a query unchanged.
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    const QString value = prefix
                        + QString::fromLatin1(
                              bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // The test looks for these in the program's logs.
    _journal.write(QStringLiteral("secret"), {{QStringLiteral("value"), value}});
    return value;
}

// An unknown or revoked token gives an empty string, which callers treat as invalid. This method
// takes _mutex itself; updatesByVin(), which already holds it, reads _tokens directly instead.
QString StandinBackend::gcidOfToken(const QString &token)
{
    std::lock_guard lock(_mutex);
    return _tokens.value(token);
}

void StandinBackend::start()
{
    // The routes come first, because on() creates the servers and the loops further down cover
    // just those that exist by then.
    const QUrl identity(_options.value(QStringLiteral("vuroBaseUrl")));
    const QUrl identityCn(_options.value(QStringLiteral("cnVuroBaseUrl")));
    addSignInPage(identity);
    addIdentity(identity);
    // The two identity addresses may be the same, and then one registration serves both. If they
    // differ but share a port, the sign-in page must not be added again, because it sits at the
    // root of the host and not below the service path. The token and customer routes do follow the
    // path and are added for each address.
    if (identityCn != identity) {
        if (identityCn.port() != identity.port())
            addSignInPage(identityCn);
        addIdentity(identityCn);
    }
    addRegionalLogin(QUrl(_options.value(QStringLiteral("teskBaseUrl"))));
    // The region's name becomes part of the session ids and of the CDN paths, so it has to be one
    // of the names that the package route in addCdn() accepts.
    for (const Region &region :
         {Region{QStringLiteral("EMEA"), QUrl(_options.value(QStringLiteral("emeaIntegrationBaseUrl"))),
                 _options.value(QStringLiteral("emeaIntegrationAuthHeader")),
                 _options.value(QStringLiteral("emeaHubAndEnvironment"))},
          Region{QStringLiteral("KR"), QUrl(_options.value(QStringLiteral("krIntegrationBaseUrl"))),
                 _options.value(QStringLiteral("krIntegrationAuthHeader")),
                 _options.value(QStringLiteral("krHubAndEnvironment"))},
          Region{QStringLiteral("CN"), QUrl(_options.value(QStringLiteral("cnIntegrationBaseUrl"))),
                 _options.value(QStringLiteral("cnIntegrationAuthHeader")),
                 _options.value(QStringLiteral("cnHubAndEnvironment"))}})
        addIntegration(region);
    const QUrl metrics(_options.value(QStringLiteral("metricsLogsUrl")));
    const QUrl metricsCn(_options.value(QStringLiteral("cnMetricsLogsUrl")));
    addMetrics(metrics, _options.value(QStringLiteral("metricsLogsHeaders")), QStringLiteral("EMEA/KR"));
    // With one address for both, the entries of all regions are journaled under "EMEA/KR" and
    // checked against the first set of headers.
    if (metricsCn != metrics)
        addMetrics(metricsCn, _options.value(QStringLiteral("cnMetricsLogsHeaders")), QStringLiteral("CN"));
    addLookups();
    addCdn();

    for (auto &[port, s] : _servers) {
        // A structured binding cannot be captured by a lambda before C++20, hence the copy.
        const int p = port;
        auto unknown = [this, p](const httplib::Request &request, httplib::Response &response) {
            _journal.write(QStringLiteral("unknown"), {{QStringLiteral("method"), text(request.method)},
                                                       {QStringLiteral("port"), p},
                                                       {QStringLiteral("path"), text(request.path)}});
            response.status = 404;
            response.set_content("stand-in: no such resource", "text/plain");
        };
        s->Get(".*", unknown);
        s->Post(".*", unknown);
        s->Put(".*", unknown);
        s->Delete(".*", unknown);
        // The ports are all bound before the first thread starts, so a taken port ends the start
        // while nothing is listening yet.
        if (!s->bind_to_port("127.0.0.1", port))
            fail(QStringLiteral("port %1 is taken (does another stand-in backend run?)").arg(port));
    }
    for (auto &[port, s] : _servers) {
        // The thread uses the plain pointer; the server outlives it because stop() joins the
        // threads before the servers are destroyed.
        httplib::Server *server = s.get();
        _threads.emplace_back([server] { server->listen_after_bind(); });
    }
    // start() returns once each server reports that it is running. main() prints "ready" after
    // that, so whoever waits for this line can connect straight away.
    for (auto &[port, s] : _servers)
        while (!s->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void StandinBackend::stop()
{
    // Stopping makes listen_after_bind() return, which the joins below wait for. The servers are
    // all told first, so they wind down side by side.
    for (auto &[port, s] : _servers)
        s->stop();
    for (auto &thread : _threads)
        thread.join();
    _threads.clear();
}

// Meant to be called after start(): the list of ports is filled while routes are registered and is
// empty before that.
QStringList StandinBackend::summary() const
{
    QStringList lines;
    lines << QStringLiteral("Test account:     %1 / %2").arg(StandinAccount::userName, StandinAccount::password);
    lines << QStringLiteral("Identity service: %1").arg(_options.value(QStringLiteral("vuroBaseUrl")));
    lines << QStringLiteral("Integration:      %1").arg(_options.value(QStringLiteral("emeaIntegrationBaseUrl")));
    lines << QStringLiteral("CDN:              %1 (package %2, %3 bytes, MD5 %4)")
                 .arg(_cdnBase, _package.fileName)
                 .arg(_package.size)
                 .arg(_package.md5Hex);
    lines << QStringLiteral("Country:          %1").arg(_options.country);
    QStringList vehicles;
    for (const auto &v : _account.vehicles())
        vehicles << QStringLiteral("%1 (%2, %3)").arg(v.vin, v.modelName, v.inputMode);
    lines << QStringLiteral("Vehicles:         ") + vehicles.join(QStringLiteral(", "));
    QStringList ports;
    for (const auto &[port, scheme] : _schemes)
        ports << QStringLiteral("%1 (%2)").arg(port).arg(scheme);
    lines << QStringLiteral("Listening on 127.0.0.1: ") + ports.join(QStringLiteral(", "));
    return lines;
}

// --- identity service ------------------------------------------------------

void StandinBackend::addSignInPage(const QUrl &identity)
{
    // The page is at the root of the host, whatever path the identity service has.
    QUrl origin = identity.adjusted(QUrl::RemovePath);
    // The request itself cannot be judged here, because its parameters are in the fragment and do
    // not reach the server. The checks wait until the form is posted.
    auto page = [this](const httplib::Request &, httplib::Response &response) {
        answerHtml(response, SignInPages::identityPage(brandName(_options.brand)));
    };
    // The pattern matches the address with and without the closing slash.
    on(QStringLiteral("GET"), origin, QStringLiteral("/kelwa/?"), page);
    on(QStringLiteral("POST"), origin, QStringLiteral("/kelwa/login"),
       [this](const httplib::Request &request, httplib::Response &response) { signInSubmitted(request, response); });
}

void StandinBackend::signInSubmitted(const httplib::Request &request, httplib::Response &response)
{
    // The fragment of the page's address: "#/login?client=…" or "#/logout?…".
    QString route = param(request, "route");
    if (route.startsWith(QLatin1Char('#')))
        route.remove(0, 1);
    // From "/login?client=a&state=b" this takes "/login" as the page and "client=a&state=b" as the
    // query. The second part runs to the end, so a further question mark inside it is kept.
    const QString page = route.section(QLatin1Char('?'), 0, 0);
    const QUrlQuery query(route.section(QLatin1Char('?'), 1));
    auto value = [&query](const char *key) { return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    if (page == QLatin1String("/logout")) {
        answerHtml(response, SignInPages::signedOutPage());
        return;
    }
    // These are demands on the program that built the link, and they come before the password: a
    // wrong client, brand, scope or return address is journaled even if the credentials typed in
    // are wrong too. The state has to have at least 32 characters.
    if (!check(page == QLatin1String("/login"), request, response, QStringLiteral("sign-in route ") + page)
        || !check(value("client") == _options.value(QStringLiteral("vuroClient")), request, response,
                  QStringLiteral("client ") + value("client"))
        || !check(value("brand") == brandParameter(_options.brand), request, response,
                  QStringLiteral("brand ") + value("brand"))
        || !check(value("scope") == QLatin1String("authenticate_user"), request, response, QStringLiteral("scope"))
        || !check(value("response_type") == QLatin1String("code"), request, response, QStringLiteral("response_type"))
        || !check(value("state").size() >= 32, request, response, QStringLiteral("state missing or short"))
        || !check(value("redirect_uri") == _options.value(QStringLiteral("redirectURI")), request, response,
                  QStringLiteral("redirect_uri ") + value("redirect_uri")))
        return;
    if (param(request, "username") != StandinAccount::userName
        || param(request, "password") != StandinAccount::password) {
        answerHtml(response, SignInPages::identityPage(brandName(_options.brand),
                                                       QStringLiteral("Wrong e-mail address or password.")));
        return;
    }
    const QString code = issue(QStringLiteral("code-"));
    {
        std::lock_guard lock(_mutex);
        // The code is stored together with its return address, because the exchange has to name
        // the same one. This happens before the redirect goes out, since the program may come back
        // with the code immediately.
        _codes.insert(code, Grant{value("redirect_uri")});
    }
    _journal.write(QStringLiteral("signed-in"), {{QStringLiteral("gcid"), StandinAccount::gcid}});
    // The state goes back exactly as it came, so that the program can match the answer to its own
    // request.
    response.set_redirect(withParameters(value("redirect_uri"),
                                         {{QStringLiteral("code"), code}, {QStringLiteral("state"), value("state")}})
                              .toStdString(),
                          302);
}

// Trades a sign-in code for an access and a refresh token. Client authorisation, form encoding and
// grant type are checked first as violations; a bad code is not one, but is journaled as "refused"
// and answered with invalid_grant.
void StandinBackend::exchangeCode(const httplib::Request &request, httplib::Response &response)
{
    const QUrlQuery form(QString::fromStdString(request.body));
    auto field = [&form](const char *key) { return form.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    if (!check(header(request, "Authorization") == _options.value(QStringLiteral("vuroAuthheader")), request, response,
               QStringLiteral("token request without the client's Authorization"))
        || !check(header(request, "Content-Type").startsWith(QLatin1String("application/x-www-form-urlencoded")),
                  request, response, QStringLiteral("token request not form-encoded"))
        || !check(field("grant_type") == QLatin1String("authorization_code"), request, response,
                  QStringLiteral("grant_type ") + field("grant_type")))
        return;
    {
        std::lock_guard lock(_mutex);
        // The injected refusal comes before the code is looked at, so the code is not used up and
        // may be sent again. With two failures configured, the first two exchanges get 401 and the
        // third goes through. The regional exchange draws on the same counter.
        if (_tokenFailuresLeft > 0) {
            --_tokenFailuresLeft;
            _journal.write(QStringLiteral("fault"),
                           {{QStringLiteral("what"), QStringLiteral("code exchange refused")}});
            answerJson(response,
                       QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")},
                                   {QStringLiteral("error_description"), QStringLiteral("Try again later.")}},
                       401);
            return;
        }
        auto it = _codes.find(field("code"));
        // Finding the code and marking it used happen under one lock, so of two simultaneous
        // exchanges just one succeeds. Used codes stay in the list and are refused like unknown
        // ones.
        if (it == _codes.end() || it->used || it->redirectUri != field("redirect_uri")) {
            _journal.write(QStringLiteral("refused"), {{QStringLiteral("what"), QStringLiteral("unknown, used or "
                                                                                               "mismatched code")}});
            answerJson(response, QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, 400);
            return;
        }
        it->used = true;
    }
    // The lock is not held while the values are made. Only the access token is remembered
    // afterwards: the refresh token is handed out and journaled, but would not be accepted as a
    // bearer token.
    const QString access = issue(QStringLiteral("AT-")), refresh = issue(QStringLiteral("RT-"));
    {
        std::lock_guard lock(_mutex);
        _tokens.insert(access, StandinAccount::gcid);
    }
    answerJson(response, QJsonObject{{QStringLiteral("gcid"), StandinAccount::gcid},
                                     {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                                     {QStringLiteral("access_token"), access},
                                     {QStringLiteral("refresh_token"), refresh},
                                     {QStringLiteral("scope"), QStringLiteral("authenticate_user")},
                                     {QStringLiteral("expires_in"), 3599}});
}

// Adds the token and customer routes below one identity address. Tokens belong to the backend and
// not to an address, so one issued at the first address is also valid at the second.
void StandinBackend::addIdentity(const QUrl &identity)
{
    on(QStringLiteral("POST"), identity, QStringLiteral("/vuro/oauth/token"),
       [this](const httplib::Request &request, httplib::Response &response) { exchangeCode(request, response); });
    on(QStringLiteral("GET"), identity, QStringLiteral("/vuro/oauth/tokeninfo"),
       [this](const httplib::Request &request, httplib::Response &response) {
           // The regional check passes the token in the query.
           const QString token = request.has_param("accesstoken") ? param(request, "accesstoken") : bearer(request);
           // Revoking removes a token from the list, so a revoked one gets the same 401 as one
           // that never existed.
           const QString gcid = gcidOfToken(token);
           if (gcid.isEmpty())
               answerJson(response, QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_token")}}, 401);
           else
               answerJson(response, QJsonObject{{QStringLiteral("user_id"), gcid}});
       });
    on(QStringLiteral("POST"), identity, QStringLiteral("/vuro/oauth/revoke"),
       [this](const httplib::Request &request, httplib::Response &response) {
           const QUrlQuery form(QString::fromStdString(request.body));
           if (!check(header(request, "Authorization") == _options.value(QStringLiteral("vuroAuthheader")), request,
                      response, QStringLiteral("revoke without the client's Authorization")))
               return;
           bool known = false;
           {
               std::lock_guard lock(_mutex);
               // remove() returns how many entries it deleted, so a second revoke of the same
               // token finds none.
               known = _tokens.remove(form.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded)) > 0;
           }
           // The program gets the same empty answer in both cases; only the journal tells whether
           // the token was still live.
           _journal.write(QStringLiteral("revoked"), {{QStringLiteral("known"), known}});
           response.set_content("", "text/plain");
       });
    // Client and business context are part of the route and are escaped for it. A request with
    // other values matches no route here and ends in the catch-all as "unknown".
    const QString customers = QStringLiteral("/vuro/protected/v4/%1/%2/customers/")
                                  .arg(QRegularExpression::escape(_options.value(QStringLiteral("vuroClient"))),
                                       QRegularExpression::escape(_options.value(QStringLiteral("businessContext"))));
    // Makes a handler around an answer built in advance. The handler sends it to a caller with a
    // live bearer token and answers 401 otherwise.
    auto customer = [this](QJsonArray answer) {
        return [this, answer](const httplib::Request &request, httplib::Response &response) {
            if (gcidOfToken(bearer(request)).isEmpty())
                answerJson(response, QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_token")}}, 401);
            else
                answerJson(response, answer);
        };
    };
    on(QStringLiteral("GET"), identity, customers + QStringLiteral("userAccounts"), customer(_account.userAccounts()));
    on(QStringLiteral("GET"), identity, customers + QStringLiteral("businessPartners"),
       customer(_account.businessPartners()));
    // The regional variant has a fixed path and returns partner and account together, as one entry
    // of an array.
    on(QStringLiteral("GET"), identity, QStringLiteral("/vuro/protected/v4/tesk/CN-zh/customers"),
       customer(QJsonArray{QJsonObject{{QStringLiteral("businessPartner"), _account.businessPartners().at(0)},
                                       {QStringLiteral("userAccount"), _account.userAccounts().at(0)}}}));
}

// --- regional login --------------------------------------------------------

void StandinBackend::addRegionalLogin(const QUrl &tesk)
{
    // The login and logout pages sit at the root of the host, while the token exchange at the end
    // keeps the path of the configured address.
    const QUrl origin = tesk.adjusted(QUrl::RemovePath);
    on(QStringLiteral("GET"), origin, QStringLiteral("/user/login"),
       [this](const httplib::Request &request, httplib::Response &response) {
           if (!check(param(request, "sysId") == QLatin1String("MIVRA"), request, response, QStringLiteral("sysId"))
               || !check(param(request, "vuroApiKey") == _options.value(QStringLiteral("vuroApiKey")), request,
                         response, QStringLiteral("vuroApiKey"))
               || !check(param(request, "resType") == QLatin1String("code"), request, response,
                         QStringLiteral("resType"))
               || !check(!param(request, "backUrl").isEmpty(), request, response, QStringLiteral("backUrl missing")))
               return;
           // The parameters are all carried over, not just the checked ones, because the page
           // turns them into hidden fields and the post needs backUrl from there.
           QUrlQuery query;
           for (const auto &[key, value] : request.params)
               query.addQueryItem(text(key), text(value));
           answerHtml(response, SignInPages::regionalPage(query.toString(QUrl::FullyEncoded)));
       });
    on(QStringLiteral("POST"), origin, QStringLiteral("/user/login"),
       [this](const httplib::Request &request, httplib::Response &response) {
           if (param(request, "username") != StandinAccount::userName
               || param(request, "password") != StandinAccount::password) {
               QUrlQuery query;
               // The credentials are left out when the page is built again. As hidden fields they
               // would be posted next to the visible inputs, under the same names.
               for (const auto &[key, value] : request.params)
                   if (key != "username" && key != "password")
                       query.addQueryItem(text(key), text(value));
               answerHtml(response, SignInPages::regionalPage(query.toString(QUrl::FullyEncoded),
                                                              QStringLiteral("Wrong e-mail address or password.")));
               return;
           }
           const QString code = issue(QStringLiteral("tesk-"));
           {
               std::lock_guard lock(_mutex);
               _regionalCodes.insert(code, StandinAccount::gcid);
           }
           response.set_redirect(withParameters(param(request, "backUrl"), {{QStringLiteral("tesk_code"), code}})
                                     .toStdString(),
                                 302);
       });
    on(QStringLiteral("GET"), origin, QStringLiteral("/logout"),
       [](const httplib::Request &request, httplib::Response &response) {
           answerHtml(response, SignInPages::signedOutPage(param(request, "backUrl")));
       });
    on(QStringLiteral("POST"), tesk, QStringLiteral("/api/v3/auth/accessToken"),
       [this](const httplib::Request &request, httplib::Response &response) {
           exchangeRegionalCode(request, response);
       });
}

// The regional counterpart of exchangeCode(): the request is JSON, and the shared secret is in the
// body instead of a header.
void StandinBackend::exchangeRegionalCode(const httplib::Request &request, httplib::Response &response)
{
    const QJsonObject body = jsonBody(request);
    if (!check(header(request, "appName") == QLatin1String("MIVRA"), request, response, QStringLiteral("appName"))
        || !check(body.value(QStringLiteral("secret")).toString() == _options.value(QStringLiteral("teskSecret")),
                  request, response, QStringLiteral("secret")))
        return;
    // A refusal is sent with HTTP status 200; the program has to notice it from "error" and the
    // non-zero "code" in the body.
    auto refuse = [&response](const QString &message, int code) {
        answerJson(response, QJsonObject{{QStringLiteral("msg"), message},
                                         {QStringLiteral("code"), code},
                                         {QStringLiteral("data"), QJsonValue::Null},
                                         {QStringLiteral("error"), true}});
    };
    QString gcid;
    {
        std::lock_guard lock(_mutex);
        if (_tokenFailuresLeft > 0) {
            --_tokenFailuresLeft;
            _journal.write(QStringLiteral("fault"),
                           {{QStringLiteral("what"), QStringLiteral("code exchange refused")}});
            // Returning before take() leaves the code in the list, so a later attempt can still
            // succeed with it.
            refuse(QStringLiteral("code expired"), 40101);
            return;
        }
        // take() removes the code, so it works once. An unknown or spent code gives an empty
        // customer and is refused below.
        gcid = _regionalCodes.take(body.value(QStringLiteral("teskCode")).toString());
    }
    if (gcid.isEmpty()) {
        refuse(QStringLiteral("unknown code"), 40102);
        return;
    }
    const QString access = issue(QStringLiteral("AT-"));
    {
        std::lock_guard lock(_mutex);
        // Regional tokens go into the same list as the others, so the customer routes and the
        // session check accept them alike.
        _tokens.insert(access, gcid);
    }
    answerJson(response, QJsonObject{{QStringLiteral("msg"), QStringLiteral("success")},
                                     {QStringLiteral("code"), 0},
                                     {QStringLiteral("data"), QJsonObject{{QStringLiteral("gcid"), gcid},
                                                                          {QStringLiteral("accessToken"), access}}},
                                     {QStringLiteral("error"), false}});
}

// --- integration service and file service ---------------------------------

void StandinBackend::addIntegration(const Region &region)
{
    on(QStringLiteral("POST"), region.integration, QStringLiteral("/sessions/v2"),
       [this, region](const httplib::Request &request, httplib::Response &response) {
           openSession(region, request, response);
       });
    // Registered as POST because the pre-routing handler turns a GET with a body into one. The
    // check on the marker header then refuses a request that really was a POST.
    on(QStringLiteral("POST"), region.integration, QStringLiteral("/fullupdate/v2/downloadmetadata"),
       [this, region](const httplib::Request &request, httplib::Response &response) {
           if (check(request.has_header("X-Standin-Method"), request, response,
                     QStringLiteral("the update request is a GET with a body")))
               updatesByVin(region, request, response, false);
       });
    on(QStringLiteral("DELETE"), region.integration, QStringLiteral("/sessions/([^/]+)"),
       [this, region](const httplib::Request &request, httplib::Response &response) {
           if (!check(header(request, "Authorization") == region.integrationAuth, request, response,
                      QStringLiteral("Authorization of ") + region.name))
               return;
           bool known = false;
           {
               std::lock_guard lock(_mutex);
               known = _sessions.remove(text(request.matches[1])) > 0;
           }
           _journal.write(QStringLiteral("session-deleted"), {{QStringLiteral("known"), known}});
           // The first delete of a session gets 204; a repeated one, or one with an unknown id,
           // gets 404.
           response.status = known ? 204 : 404;
       });
    const QString engineeringAuth = _options.value(QStringLiteral("integrationEngineeringAuthHeader"));
    on(QStringLiteral("POST"), region.integration, QStringLiteral("/engineering/session/([^/]+)"),
       [this, region, engineeringAuth](const httplib::Request &request, httplib::Response &response) {
           const QString type = param(request, "engineeringSessionType");
           // The engineering calls have an authorisation header of their own, the same in each
           // region, and the hub has to name the region whose address was called.
           if (!check(header(request, "Authorization") == engineeringAuth, request, response,
                      QStringLiteral("engineering Authorization"))
               || !check(param(request, "engGcid").startsWith(QLatin1String("eng-")), request, response,
                         QStringLiteral("engGcid"))
               || !check(param(request, "hub") == region.name, request, response, QStringLiteral("hub"))
               || !check(type == QLatin1String("GCID") || type == QLatin1String("AN"), request, response,
                         QStringLiteral("engineeringSessionType")))
               return;
           const QString customer = text(request.matches[1]);
           // A session of type GCID has to name the test customer and lists that customer's
           // vehicles. A session of type AN accepts whatever id is in the path and starts with an
           // empty list; its updates are then asked for by application number.
           if (type == QLatin1String("GCID") && customer != StandinAccount::gcid) {
               answerJson(response, QJsonObject{{QStringLiteral("message"), QStringLiteral("no such customer")}}, 404);
               return;
           }
           QString id;
           {
               std::lock_guard lock(_mutex);
               // The counter is shared with openSession() and advanced under the lock, so numbers
               // do not repeat: "SESSION-EMEA-1" may be followed by "ENG-SESSION-2".
               id = QStringLiteral("ENG-SESSION-%1").arg(++_sessionCount);
               _sessions.insert(id, customer);
           }
           answerJson(response,
                      QJsonObject{{QStringLiteral("sessionId"), id},
                                  {QStringLiteral("vehicles"), type == QLatin1String("GCID")
                                                                   ? _account.vehiclesJson(_cdnBase + "/images/")
                                                                   : QJsonArray()}});
       });
    on(QStringLiteral("POST"), region.integration, QStringLiteral("/engineering/downloadmetadata/"),
       [this, region](const httplib::Request &request, httplib::Response &response) {
           updatesByVin(region, request, response, true);
       });
    // The last part of the path is matched but not used; the vehicle is found through the
    // parameter "an".
    on(QStringLiteral("GET"), region.integration, QStringLiteral("/engineering/downloadmetadata/([^/]+)"),
       [this, region, engineeringAuth](const httplib::Request &request, httplib::Response &response) {
           if (!check(header(request, "Authorization") == engineeringAuth, request, response,
                      QStringLiteral("engineering Authorization")))
               return;
           const auto *vehicle = _account.vehicleByApplicationNumber(param(request, "an"));
           if (!vehicle) {
               answerJson(response, QJsonObject{{QStringLiteral("message"), QStringLiteral("no such application")}},
                          404);
               return;
           }
           // The answer has the same form as for a lookup by VIN, and its file links lead to the
           // "/files/" route below.
           answerJson(response, _account.fullUpdates(*vehicle, region.integration.toString() + "/files/", _package));
       });
    on(QStringLiteral("GET"), region.integration, QStringLiteral("/files/([^/]+)"),
       [this, region](const httplib::Request &request, httplib::Response &response) {
           fileService(region, request, response);
       });
}

// Opens a customer session and returns its id with the vehicles. The id is what the program later
// sends as "sessionUid" for updates and as "dorn-session" for files.
void StandinBackend::openSession(const Region &region, const httplib::Request &request, httplib::Response &response)
{
    const QJsonObject body = jsonBody(request);
    if (!check(header(request, "Authorization") == region.integrationAuth, request, response,
               QStringLiteral("Authorization of ") + region.name)
        || !check(body.value(QStringLiteral("hub")).toString() == QLatin1String("MARKET"), request, response,
                  QStringLiteral("hub")))
        return;
    const QString gcid = body.value(QStringLiteral("gcid")).toString();
    if (gcid != StandinAccount::gcid) {
        answerJson(response, QJsonObject{{QStringLiteral("message"), QStringLiteral("no such customer")}}, 404);
        return;
    }
    // The customer id is known to be the account's at this point, so the empty result for an
    // unknown token cannot match it. Wrong customers and tokens are ordinary refusals here, not
    // violations.
    if (gcidOfToken(body.value(QStringLiteral("token")).toString()) != gcid) {
        answerJson(response, QJsonObject{{QStringLiteral("message"), QStringLiteral("token not valid")}}, 401);
        return;
    }
    QString id;
    {
        std::lock_guard lock(_mutex);
        id = QStringLiteral("SESSION-%1-%2").arg(region.name).arg(++_sessionCount);
        _sessions.insert(id, gcid);
    }
    answerJson(response, QJsonObject{{QStringLiteral("sessionId"), id},
                                     {QStringLiteral("vehicles"), _account.vehiclesJson(_cdnBase + "/images/")}});
}

// Answers both kinds of update request by VIN. The flag decides which authorisation header and
// which kind of token are expected; the session check, the fault and the answer are the same for
// both.
void StandinBackend::updatesByVin(const Region &region, const httplib::Request &request, httplib::Response &response,
                                  bool engineering)
{
    const QJsonObject body = jsonBody(request);
    const QString auth = engineering ? _options.value(QStringLiteral("integrationEngineeringAuthHeader"))
                                     : region.integrationAuth;
    if (!check(header(request, "Authorization") == auth, request, response, QStringLiteral("Authorization")))
        return;
    const QString gcid = body.value(QStringLiteral("gcid")).toString();
    const QString token = body.value(QStringLiteral("token")).toString();
    const QString vin = body.value(QStringLiteral("vin")).toString();
    {
        std::lock_guard lock(_mutex);
        // A session is stored with the customer it was opened for, and the request has to name
        // that customer.
        if (!check(_sessions.value(body.value(QStringLiteral("sessionUid")).toString()) == gcid, request, response,
                   QStringLiteral("sessionUid of another customer or none")))
            return;
        // Engineering requests carry a fixed word in place of a token, while customer requests
        // need a live token of the same customer.
        if (!check(engineering ? token == QLatin1String("engineering_token") : _tokens.value(token) == gcid, request,
                   response, QStringLiteral("token")))
            return;
    }
    // The fault hits one vehicle, after the checks, so the request still has to be well-formed and
    // other vehicles keep working. An empty setting switches it off.
    if (!_options.unavailableVin.isEmpty() && vin == _options.unavailableVin) {
        _journal.write(QStringLiteral("fault"), {{QStringLiteral("what"), QStringLiteral("503 for ") + vin}});
        response.status = 503;
        response.set_content("QUARN service unavailable", "text/plain");
        return;
    }
    const auto *vehicle = _account.vehicle(vin);
    if (!vehicle) {
        answerJson(response, QJsonObject{{QStringLiteral("message"), QStringLiteral("no such vehicle")}}, 404);
        return;
    }
    // The links point to the file service of the same region, which is how the download later ends
    // up in that region's CDN path.
    const QJsonObject answer = _account.fullUpdates(*vehicle, region.integration.toString() + "/files/", _package);
    // The whole answer is journaled, so a test can compare the program's downloads with what it
    // was told.
    _journal.write(QStringLiteral("updates"), {{QStringLiteral("vin"), vin}, {QStringLiteral("answer"), answer}});
    answerJson(response, answer);
}

// Stands between the update description and the CDN: it checks the headers that belong to a
// download and redirects to the package. It sends no file data itself.
void StandinBackend::fileService(const Region &region, const httplib::Request &request, httplib::Response &response)
{
    const QString storage = header(request, "dorn-file-storage-type");
    bool knownSession = false;
    {
        // The session is looked up under a short lock of its own; the checks below work on the
        // result. Whether it is a customer or an engineering session makes no difference here.
        std::lock_guard lock(_mutex);
        knownSession = _sessions.contains(header(request, "dorn-session"));
    }
    if (!check(header(request, "dorn-environment") == region.hub, request, response,
               QStringLiteral("dorn-environment %1 in %2").arg(header(request, "dorn-environment"), region.name))
        || !check(header(request, "mivra-version") == QLatin1String("2"), request, response,
                  QStringLiteral("mivra-version"))
        || !check(storage == QLatin1String("AKAMAI") || storage == QLatin1String("S3"), request, response,
                  QStringLiteral("dorn-file-storage-type ") + storage)
        || !check(knownSession, request, response, QStringLiteral("dorn-session unknown")))
        return;
    // In region KR the path "/files/a.zip" leads to "/packages/KR/a.zip" on the CDN.
    response.status = 302;
    // The region travels in the CDN address: the CDN checks the headers the region sends.
    response.set_header("Location", QStringLiteral("%1/packages/%2/%3")
                                        .arg(_cdnBase, region.name, text(request.matches[1]))
                                        .toStdString());
}

// --- metrics and logs ------------------------------------------------------

void StandinBackend::addMetrics(const QUrl &base, const QString &auth, const QString &region)
{
    on(QStringLiteral("PUT"), base, QStringLiteral("/metrics/count"),
       [this, auth, region](const httplib::Request &request, httplib::Response &response) {
           const QJsonObject body = jsonBody(request);
           // The session header has to hold the literal word "unknown", and the body needs both a
           // name and a value, whatever their types.
           if (!check(header(request, "Authorization") == auth, request, response, QStringLiteral("Authorization"))
               || !check(header(request, "sessionId") == QLatin1String("unknown"), request, response,
                         QStringLiteral("sessionId header"))
               || !check(body.contains(QStringLiteral("name")) && body.contains(QStringLiteral("value")), request,
                         response, QStringLiteral("metric without name or value")))
               return;
           QJsonObject entry{{QStringLiteral("region"), region},
                             {QStringLiteral("name"), body.value(QStringLiteral("name"))},
                             {QStringLiteral("value"), body.value(QStringLiteral("value"))}};
           // The customer id is optional in a metric and is journaled only if it was sent.
           if (request.has_header("gcId"))
               entry.insert(QStringLiteral("gcId"), header(request, "gcId"));
           _journal.write(QStringLiteral("metric"), entry);
           response.set_content("", "text/plain");
       });
    on(QStringLiteral("POST"), base, QStringLiteral("/logs"),
       [this, auth, region](const httplib::Request &request, httplib::Response &response) {
           if (!check(header(request, "Authorization") == auth, request, response, QStringLiteral("Authorization"))
               || !check(request.has_file("file"), request, response, QStringLiteral("no file part")))
               return;
           const QByteArray archive = QByteArray::fromStdString(request.get_file_value("file").content);
           // This checksum is the Base64 form of the MD5, while the update description gives the
           // package's MD5 in hexadecimal. The two forms are not interchangeable.
           const QString md5 = QString::fromLatin1(
               QCryptographicHash::hash(archive, QCryptographicHash::Md5).toBase64());
           if (!check(header(request, "checksum") == md5, request, response, QStringLiteral("checksum of the archive")))
               return;
           // The limit applies after the checks, so an upload has to be complete and correct even
           // when it is going to be refused. No case number is used up by it.
           if (_options.logUploadLimit) {
               _journal.write(QStringLiteral("fault"), {{QStringLiteral("what"), QStringLiteral("log upload limit")}});
               response.status = 503;
               response.set_content("upload limit reached", "text/plain");
               return;
           }
           QString caseId;
           {
               std::lock_guard lock(_mutex);
               // Numbers are padded to four digits, so the first upload becomes "CASE-0001".
               caseId = QStringLiteral("CASE-%1").arg(++_caseCount, 4, 10, QLatin1Char('0'));
           }
           _journal.write(QStringLiteral("log-upload"), {{QStringLiteral("caseId"), caseId},
                                                         {QStringLiteral("region"), region},
                                                         {QStringLiteral("bytes"), archive.size()},
                                                         {QStringLiteral("gcId"), header(request, "gcId")}});
           answerJson(response, QJsonObject{{QStringLiteral("caseId"), caseId},
                                            {QStringLiteral("status"), QStringLiteral("received")}});
       });
}

// --- lookups and CDN --------------------------------------------------------

void StandinBackend::addLookups()
{
    // The empty pattern makes the route exactly the path of the configured address. The country is
    // read from the options and sent as a line of text.
    const QUrl country(_options.value(QStringLiteral("geoLocationCloudfrontUrl")));
    on(QStringLiteral("GET"), country, QString(), [this](const httplib::Request &, httplib::Response &response) {
        response.set_content((_options.country + QLatin1Char('\n')).toStdString(), "text/plain");
    });
    on(QStringLiteral("GET"), QUrl(_options.value(QStringLiteral("publicIpAddressUrl"))), QString(),
       [](const httplib::Request &, httplib::Response &response) {
           response.set_content("127.0.0.1\n", "text/plain");
       });
    on(QStringLiteral("GET"), QUrl(_options.value(QStringLiteral("connectivityProbeUrl"))), QString(),
       [](const httplib::Request &, httplib::Response &response) {
           response.set_content("connected\n", "text/plain");
       });
    const QUrl goodbye(_options.value(QStringLiteral("teskLogoutReturnUrl")));
    // The page shown after logout may lie on an outside address. Without this test server() would
    // reject such an address and the whole start would fail.
    if (isLoopback(goodbye))
        on(QStringLiteral("GET"), goodbye, QString(), [](const httplib::Request &, httplib::Response &response) {
            answerHtml(response, SignInPages::signedOutPage());
        });
}

void StandinBackend::addCdn()
{
    const QUrl cdn(_cdnBase);
    // The region in the path is captured because servePackage() chooses its header rules by it.
    // The file name is accepted as it comes and has no influence on the bytes sent.
    on(QStringLiteral("GET"), cdn, QStringLiteral("/packages/(EMEA|KR|CN)/([^/]+)"),
       [this](const httplib::Request &request, httplib::Response &response) { servePackage(request, response); });
    // The pattern admits no slash, so the name refers to a file directly in the images folder.
    on(QStringLiteral("GET"), cdn, QStringLiteral("/images/([A-Za-z0-9_.-]+\\.png)"),
       [this](const httplib::Request &request, httplib::Response &response) {
           QFile picture(_options.imagesFolder + QLatin1Char('/') + text(request.matches[1]));
           // Without an images folder the path would begin at the root of the file system, so an
           // empty setting counts as not found.
           if (_options.imagesFolder.isEmpty() || !picture.open(QIODevice::ReadOnly)) {
               response.status = 404;
               return;
           }
           response.set_content(picture.readAll().toStdString(), "image/png");
       });
}

// Sends the package, whole or from a given byte on, and can break off one download on purpose.
// Status and headers are settled first; the body is produced piece by piece by the provider at the
// end, after this method has returned.
void StandinBackend::servePackage(const httplib::Request &request, httplib::Response &response)
{
    // Ranges are answered here, not by httplib (which would also slice the
    // answer to a bad request).
    const_cast<httplib::Request &>(request).ranges.clear();
    // The default region sends the CDN's authorisation and the brand; the
    // other regions send neither.
    const bool defaultRegion = text(request.matches[1]) == "EMEA";
    const QString auth = header(request, "Authorization");
    // Outside EMEA the two headers must be absent, not merely different, so a program that sends
    // them along with the redirect is caught.
    if (!check(defaultRegion ? auth == _options.value(QStringLiteral("akamaiAuthHeader")) : auth.isEmpty(), request,
               response, QStringLiteral("CDN Authorization in ") + text(request.matches[1]))
        || !check(defaultRegion ? header(request, "brand") == _options.brand : !request.has_header("brand"), request,
                  response, QStringLiteral("CDN brand header in ") + text(request.matches[1])))
        return;
    // The Range header is journaled as received, so a test can see whether a download was resumed
    // and from where.
    _journal.write(QStringLiteral("package"), {{QStringLiteral("method"), text(request.method)},
                                               {QStringLiteral("range"), header(request, "Range")}});
    // This copy of the shared pointer goes into the provider and keeps the bytes alive until the
    // last piece is sent.
    auto data = _packageBytes;
    const qint64 size = data->size();
    qint64 start = 0;
    const QString range = header(request, "Range");
    // The checksum covers the whole package even when just a part is sent, so a resumed file has
    // to be checked after it has been put together.
    if (!_options.cdnWithoutMd5)
        response.set_header("Content-MD5",
                            QCryptographicHash::hash(*data, QCryptographicHash::Md5).toBase64().toStdString());
    // Only the open form "bytes=N-" is accepted. With 1000 bytes and "bytes=400-" the start is
    // 400, the status 206, the range "bytes 400-999/1000" and the length 600. If the option says
    // to ignore ranges, the header has no effect and the whole package goes out with 200.
    if (!range.isEmpty() && !_options.cdnIgnoresRange) {
        static const QRegularExpression openRange(QStringLiteral("^bytes=(\\d+)-$"));
        const auto match = openRange.match(range);
        if (!check(match.hasMatch(), request, response, QStringLiteral("range ") + range))
            return;
        start = match.captured(1).toLongLong();
        if (start >= size) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
        }
        response.status = 206;
        response.set_header("Content-Range",
                            QStringLiteral("bytes %1-%2/%3").arg(start).arg(size - 1).arg(size).toStdString());
    } else {
        response.status = 200;
    }
    // A CDN told to ignore ranges does not advertise them either.
    if (!_options.cdnIgnoresRange)
        response.set_header("Accept-Ranges", "bytes");
    const qint64 length = size - start;
    qint64 cutAt = -1;
    // The cut happens once per run, for a GET whose part contains the cut point; a negative
    // setting never qualifies. The exchange stands last so that a HEAD or a range starting behind
    // the point does not use the cut up, and because it is atomic, just one of several parallel
    // downloads is hit.
    if (request.method == "GET" && _options.cdnCutAfter >= start && _options.cdnCutAfter < size
        && !_cutDone.exchange(true)) {
        cutAt = _options.cdnCutAfter;
        _journal.write(QStringLiteral("fault"),
                       {{QStringLiteral("what"), QStringLiteral("body cut")}, {QStringLiteral("at"), cutAt}});
    }
    // The announced length is the full one even when a cut is planned, so the client can tell that
    // the body ended too early.
    response.set_content_provider(size_t(length), "application/zip",
                                  [data, start, length, cutAt](size_t offset, size_t, httplib::DataSink &sink) {
                                      // httplib counts the offset from the start of this answer,
                                      // not of the package: with a start of 400, offset 100 means
                                      // byte 500.
                                      const qint64 from = start + qint64(offset);
                                      if (cutAt >= 0 && from >= cutAt)
                                          return false; // the connection drops
                                      qint64 end = start + length;
                                      // The last piece ends exactly at the cut. With a cut at 500
                                      // the bytes up to 499 are delivered, and the next call
                                      // begins at 500 and fails.
                                      if (cutAt >= 0)
                                          end = std::min(end, cutAt);
                                      // Each call sends at most 256 KiB; httplib calls again with
                                      // a higher offset until the announced length is reached.
                                      const qint64 chunk = std::min<qint64>(end - from, 256 * 1024);
                                      return sink.write(data->constData() + from, size_t(chunk));
                                  });
}
