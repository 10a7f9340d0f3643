/*
 * Sends HTTP requests as coroutines in four nested layers. The outermost retries after a wait, the
 * next follows redirects, the third tries the routes found for an address in turn, and the
 * innermost runs one network reply and judges its outcome. Failures travel outwards as
 * HttpException, whose kind decides whether another route or attempt is worthwhile. A setup copied
 * through the layers carries the connection, TLS settings and default headers, plus a shared flag
 * that records whether streamed bytes have reached the receiver; once it is set, neither routes
 * nor attempts are repeated.
 */
#include "providers/http_client.h"

#include "providers/log_redaction.h"
#include "utils/async.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

namespace {

QCoro::Task<> sleepFor(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

// Proxy authentication has to be tested before the range, since its code lies between the two
// bounds and would otherwise be reported as a plain proxy failure.
HttpException::Kind failureKind(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::SslHandshakeFailedError)
        return HttpException::Kind::tls;
    if (error == QNetworkReply::ProxyAuthenticationRequiredError)
        return HttpException::Kind::proxyAuthentication;
    if (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError)
        return HttpException::Kind::proxy;
    return HttpException::Kind::transport;
}

// Errors that mean no connection to the server came about: nothing was sent.
bool isUnsent(QNetworkReply::NetworkError error)
{
    // A connection closed by the remote host falls to the default, because the server may already
    // have received the request by then.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError: return true;
    default: return false;
    }
}

// Errors that leave no complete answer, even when a status line arrived.
bool isConnectionFailure(QNetworkReply::NetworkError error)
{
    // Qt's codes for HTTP statuses lie above this range. A 404, for example, sets an error on the
    // reply too, but it is a complete answer and is judged by its status instead.
    return (error > QNetworkReply::NoError && error <= QNetworkReply::UnknownProxyError)
        || error == QNetworkReply::ProtocolFailure;
}

// Qt's error texts may quote the address, and some queries carry tokens.
QString errorTextWithoutQuery(QNetworkReply *reply, const QUrl &requested)
{
    QString text = reply->errorString();
    for (const QUrl &url : {reply->url(), requested})
        if (url.hasQuery())
            text.replace(url.toString(), url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString());
    return text;
}

// Other 3xx statuses, such as 304, are not followed; they go through the request's status check
// like any other answer.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &url) {
        return url.port(url.scheme().toLower() == QLatin1String("http") ? 80 : 443);
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

// The request for the next hop of a redirect, as browsers make it: 303 turns
// into a GET, and so do 301 and 302 after a POST; 307 and 308 repeat the request.
HttpRequest redirected(const HttpRequest &request, const HttpResponse &response)
{
    const QByteArray location = response.header("location");
    if (location.isEmpty())
        throw HttpException(HttpException::Kind::redirect,
                            QStringLiteral("HTTP status %1 without a Location header").arg(response.status),
                            response.status);
    const QUrl target = request.url.resolved(QUrl::fromEncoded(location));
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw HttpException(HttpException::Kind::redirect, QStringLiteral("Redirect to an unusable address"),
                            response.status);
    if (request.url.scheme().toLower() == QLatin1String("https") && scheme == QLatin1String("http"))
        throw HttpException(HttpException::Kind::redirect, QStringLiteral("Redirect from HTTPS to plain HTTP refused"),
                            response.status);
    // Starts from a full copy, so the control, callbacks, limits and response type carry over to
    // the next hop.
    HttpRequest next = request;
    next.url = target;
    // Credentials are for the server they were meant for: another origin never gets them.
    if (!sameOrigin(request.url, target))
        next.headers.removeIf([](const auto &header) {
            return header.first.compare("Authorization", Qt::CaseInsensitive) == 0
                || header.first.compare("Cookie", Qt::CaseInsensitive) == 0
                || header.first.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0;
        });
    // A HEAD stays a HEAD after 303, and a PUT answered with 301 is repeated as a PUT.
    const bool toGet = (response.status == 303 && request.method != "HEAD")
                    || ((response.status == 301 || response.status == 302) && request.method == "POST");
    if (toGet) {
        // The body and its type go together with the method. The multipart fields must be cleared
        // as well, because issue looks at them before the method and would still send a form.
        next.method = "GET";
        next.body.clear();
        next.multipart.clear();
        next.headers.removeIf(
            [](const auto &header) { return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0; });
    }
    return next;
}

// Without a status line the attribute is empty and the status becomes 0. The body is left for the
// caller to fill.
HttpResponse headOf(QNetworkReply *reply)
{
    HttpResponse head;
    head.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    head.headers = reply->rawHeaderPairs();
    head.url = reply->url();
    return head;
}

// The caller takes ownership of the result. Files are opened afresh at each call, so a retry or a
// repeated redirect sends them from the first byte. If one cannot be opened, the exception frees
// the form and the files already attached to it. A field with a file path ignores its in-memory
// data.
QHttpMultiPart *buildMultipart(const QList<HttpRequest::MultipartField> &fields)
{
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto &field : fields) {
        QHttpPart part;
        QByteArray disposition = "form-data; name=\"" + field.name.toUtf8() + '"';
        if (!field.fileName.isEmpty())
            disposition += "; filename=\"" + field.fileName.toUtf8() + '"';
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        if (!field.contentType.isEmpty())
            part.setHeader(QNetworkRequest::ContentTypeHeader, field.contentType);
        if (!field.filePath.isEmpty()) {
            auto *file = new QFile(field.filePath, multipart.get()); // streamed from disk
            if (!file->open(QIODevice::ReadOnly))
                throw HttpException(HttpException::Kind::sink,
                                    QStringLiteral("Cannot read %1: %2").arg(field.filePath, file->errorString()));
            part.setBodyDevice(file);
        } else {
            part.setBody(field.data);
        }
        multipart->append(part);
    }
    return multipart.release();
}

// Disconnects everything it holds when the attempt ends, so no signal reaches
// the attempt's locals afterwards.
struct Connections
{
    QList<QMetaObject::Connection> list;
    ~Connections()
    {
        for (const auto &c : std::as_const(list))
            QObject::disconnect(c);
    }
    void operator<<(QMetaObject::Connection c) { list << c; }
};

} // namespace

HttpClient::HttpClient(std::shared_ptr<ProxyAwareHttpClient> connection, QSslConfiguration tls, RetryPolicy retry,
                       Logger &logger, QObject *parent)
    : QObject(parent), _connection(std::move(connection)), _tls(std::move(tls)), _retry(std::move(retry)),
      _logger(logger), _sleeper(sleepFor)
{
}

// Replaces the whole set. Requests already under way keep the copy they took when they started.
void HttpClient::setDefaultHeaders(const QMap<QString, QString> &headers)
{
    _defaultHeaders.clear();
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        _defaultHeaders.append({it.key().toUtf8(), it.value().toUtf8()});
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    // A request under way ends normally when the client goes; it is only not tried again.
    const auto alive = Async::guard(this);
    // What the request needs is taken from the client before the first suspension, because the
    // client may be destroyed while the coroutine waits and its members must not be read after
    // that.
    const RetryPolicy retry = _retry;
    const Sleeper sleeper = _sleeper;
    Logger &logger = _logger;
    const Setup setup{_connection, _tls, _defaultHeaders};
    const QString address = LogRedaction::address(request.url);
    // Counts the retries already made, so the total number of tries is one more than the policy's
    // retries: with 2 retries, the third failure is thrown.
    for (int attempted = 0;; ++attempted) {
        // Checked on each round, so a cancel during the wait before a retry prevents the next
        // attempt.
        if (request.control && request.control->isCancelled())
            throw HttpException(HttpException::Kind::cancelled, QStringLiteral("Request cancelled."));
        // Carries the failure out of the catch block, since C++ does not allow co_await inside a
        // handler and the retry has to wait. Exceptions of other types, such as those a receiver
        // throws, pass through without a retry.
        std::optional<HttpException> failure;
        try {
            auto attempting = attempt(setup, request);
            co_return co_await std::move(attempting);
        } catch (const HttpException &e) {
            failure = e;
        }
        // A streamed body already handed on cannot be taken back: its caller resumes it.
        if (!alive || *setup.delivered || attempted >= retry.retries() || !retry.isRetryable(*failure, request.method))
            throw *failure;
        // The list is indexed by the retries made so far, and a list that is too short means no
        // wait: with waits of 1 and 2 seconds, a third retry follows at once.
        const auto wait = retry.waits().value(attempted, std::chrono::seconds(0));
        logger.info(QStringLiteral("Retry %1 of %2 for %3 %4 in %5 s after: %6")
                        .arg(attempted + 1)
                        .arg(retry.retries())
                        .arg(QString::fromLatin1(request.method), address)
                        .arg(wait.count())
                        .arg(failure->message()));
        auto waiting = sleeper(wait);
        co_await std::move(waiting);
        // The client may have gone during the wait; the caller then gets the failure that led to
        // it.
        if (!alive)
            throw *failure;
    }
}

// Follows redirects one hop at a time. Each hop goes through attemptHop again, because the new
// address may need other routes than the previous one.
QCoro::Task<HttpResponse> HttpClient::attempt(Setup setup, HttpRequest request)
{
    HttpRequest hop = std::move(request);
    for (int redirects = 0;; ++redirects) {
        auto hopping = attemptHop(setup, hop);
        HttpResponse response = co_await std::move(hopping);
        if (!hop.followRedirects || !isRedirect(response.status))
            co_return response;
        // The counter holds the redirects already followed. With a limit of 5, five are followed
        // and a sixth redirect answer throws.
        if (redirects >= maxRedirects)
            throw HttpException(HttpException::Kind::redirect,
                                QStringLiteral("More than %1 redirects").arg(maxRedirects), response.status);
        hop = redirected(hop, response);
    }
}

QCoro::Task<HttpResponse> HttpClient::attemptHop(Setup setup, HttpRequest request)
{
    QList<ProxyAwareHttpClient::Route> routes;
    // Lookup errors of other types are turned into transport failures, so that send can weigh them
    // against the retry policy; an HttpException keeps its own kind.
    try {
        auto opening = setup.connection->openUrl(request.url);
        routes = co_await std::move(opening);
    } catch (const HttpException &) {
        throw;
    } catch (const std::exception &e) {
        throw HttpException(HttpException::Kind::transport,
                            QStringLiteral("Proxy lookup failed: ") + QString::fromUtf8(e.what()));
    }
    // The first route is read without a check, so the lookup must answer at least one. The loop
    // ends with an answer or with the failure of the last route tried.
    for (qsizetype i = 0;; ++i) {
        std::optional<HttpException> failure;
        try {
            auto trying = attemptRoute(setup, request, routes.at(i));
            co_return co_await std::move(trying);
        } catch (const HttpException &e) {
            failure = e;
        }
        // Moves on when the proxy is to blame. A connect timeout counts against the route if a
        // proxy was in use, but a direct connection that times out ends the hop. With a proxy
        // followed by a direct route, a refused proxy connection leads to the direct try, while a
        // 404 through the proxy is thrown at once.
        const bool throughProxy = routes.at(i).proxy.type() != QNetworkProxy::NoProxy;
        const bool routeFailed = failure->kind() == HttpException::Kind::proxy
                              || failure->kind() == HttpException::Kind::proxyAuthentication
                              || (throughProxy && failure->kind() == HttpException::Kind::timeout);
        if (!routeFailed || *setup.delivered || i + 1 >= routes.size())
            throw *failure;
    }
}

// The order of the tests matters: form fields win over the method and the plain body. The
// dedicated GET and DELETE calls take no body, so those methods go out as custom requests when
// they carry one.
QNetworkReply *HttpClient::issue(QNetworkAccessManager *manager, const QNetworkRequest &networkRequest,
                                 const HttpRequest &request)
{
    if (!request.multipart.isEmpty()) {
        QHttpMultiPart *multipart = buildMultipart(request.multipart);
        QNetworkReply *reply = manager->sendCustomRequest(networkRequest, request.method, multipart);
        // The form and its open files must last until the upload is over, so they are handed to
        // the reply and deleted with it.
        multipart->setParent(reply);
        return reply;
    }
    if (request.method == "GET" && request.body.isEmpty())
        return manager->get(networkRequest);
    if (request.method == "HEAD")
        return manager->head(networkRequest);
    if (request.method == "DELETE" && request.body.isEmpty())
        return manager->deleteResource(networkRequest);
    return manager->sendCustomRequest(networkRequest, request.method, request.body);
}

QCoro::Task<HttpResponse> HttpClient::attemptRoute(Setup setup, HttpRequest request, ProxyAwareHttpClient::Route route)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : setup.defaultHeaders)
        networkRequest.setRawHeader(name, value);
    // Set after the defaults, so a header of the same name in the request replaces the default
    // one.
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setSslConfiguration(setup.tls);
    // Qt must not follow redirects itself, or the hop limit, the refusal of plain HTTP and the
    // removal of credentials in the outer layers would be bypassed.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply *reply = issue(route.manager, networkRequest, request);
    // The reply is deleted through the event loop, because this coroutine may be resumed from
    // within one of the reply's own signals. Being declared before the connections, it is released
    // after they are cut.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) { r->deleteLater(); });
    const bool streamed = request.responseType == HttpRequest::ResponseType::stream;
    // With a limited buffer, Qt stops reading from the network once it is full, so a paused
    // receiver holds back the server instead of filling memory. Zero leaves the buffer unlimited.
    if (request.readBufferSize > 0)
        reply->setReadBufferSize(request.readBufferSize);

    // These flags record why the reply was aborted. The abort itself leaves just a general
    // cancellation error, which could not be told apart afterwards.
    bool timedOut = false;
    bool cancelled = false;
    bool headDelivered = false;
    std::exception_ptr receiverFailure;
    // The control's owner may delete it (and cancel) while the request runs.
    const QPointer<HttpTransferControl> control = request.control;
    Connections connections;
    // A redirect being followed is neither handed on nor judged by the request's statuses.
    auto passedOn = [&request](int status) {
        return !(request.followRedirects && isRedirect(status)) && request.acceptStatus(status);
    };

    // The connect phase (name lookup, connection, TLS handshake) is bounded;
    // once the request is on its way nothing times out.
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    connectTimer.setInterval(setup.connection->connectionTimeout());
    connectTimer.start(); // restarted when a new socket starts connecting
    auto connectedNow = [&connectTimer] { connectTimer.stop(); };
    connections << connect(reply, &QNetworkReply::socketStartedConnecting, &connectTimer,
                           [&connectTimer] { connectTimer.start(); });
    // Several signals stop the timer because no single one covers all cases: plain HTTP has no TLS
    // handshake, and a reused connection does not repeat it.
    connections << connect(reply, &QNetworkReply::encrypted, &connectTimer, connectedNow);
    connections << connect(reply, &QNetworkReply::requestSent, &connectTimer, connectedNow);
    connections << connect(reply, &QNetworkReply::metaDataChanged, &connectTimer, connectedNow);
    connections << connect(reply, &QNetworkReply::readyRead, &connectTimer, connectedNow);
    connections << connect(reply, &QNetworkReply::uploadProgress, &connectTimer, connectedNow);
    connections << connect(&connectTimer, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    if (control)
        connections << connect(control, &HttpTransferControl::cancelRequested, reply, [&cancelled, reply] {
            cancelled = true;
            reply->abort();
        });
    // A body read whole is bounded: stop as soon as it announces or reaches more.
    bool tooLarge = false;
    // Covers bodies that are collected whole, including the error body of a streamed request;
    // accepted streamed data is exempt. With a limit of 1000 bytes, an announced length of 1001
    // aborts before the body is read. An answer that announces no length counts as 0 and is caught
    // by the bytes that have arrived.
    auto bound = [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (tooLarge || (streamed && passedOn(status)))
            return;
        // A HEAD answer announces the length of a body it does not carry.
        const qint64 announced = request.method == "HEAD"
                                   ? 0
                                   : reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > request.maxBodySize || reply->bytesAvailable() > request.maxBodySize) {
            tooLarge = true;
            reply->abort();
        }
    };
    connections << connect(reply, &QNetworkReply::metaDataChanged, reply, bound);
    connections << connect(reply, &QNetworkReply::readyRead, reply, bound);

    // Hands the head and then the buffered bytes to the receiver. It runs when data arrives, when
    // a paused transfer resumes and once more after the reply has finished, so it has to cope with
    // being called when there is nothing left to do.
    auto pump = [&] {
        if (receiverFailure || cancelled || (control && control->isPaused()))
            return;
        try {
            if (!headDelivered && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
                // Set before the callback runs, so the head is not handed over a second time if
                // the callback throws or leads back here.
                headDelivered = true;
                const HttpResponse head = headOf(reply);
                if (request.onHead && passedOn(head.status))
                    request.onHead(head);
            }
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (!passedOn(status))
                return; // an error or redirect body is read whole below
            // A receiver may pause or end the transfer between chunks.
            while (reply->bytesAvailable() > 0 && !cancelled
                   && !(control && (control->isPaused() || control->isCancelled()))) {
                // Reads at most 262144 bytes at a time, so 600000 buffered bytes arrive as two
                // full chunks and one of 75712. The delivered flag is set before the callback,
                // which rules out a repeat even if the receiver throws on its first chunk.
                const QByteArray chunk = reply->read(256 * 1024);
                *setup.delivered = true;
                if (request.onData)
                    request.onData(chunk);
            }
        } catch (...) {
            // Exceptions must not pass through Qt's signal delivery. This one is kept until the
            // reply has ended and is rethrown from the coroutine; the abort brings that end about.
            receiverFailure = std::current_exception();
            reply->abort();
        }
    };
    // Requests that are not streamed have no pump; their bytes stay in the reply until it is read
    // whole at the end.
    if (streamed) {
        connections << connect(reply, &QNetworkReply::readyRead, reply, pump);
        if (control)
            connections << connect(control, &HttpTransferControl::resumed, reply, pump);
    }

    // A reply that has already finished will not emit the signal again, and waiting for it would
    // hang.
    if (!reply->isFinished()) {
        auto finishing = qCoro(reply, &QNetworkReply::finished);
        co_await std::move(finishing);
    }
    if (streamed) {
        // The last bytes wait for a held transfer to resume.
        while (control && control->isPaused() && !control->isCancelled() && !receiverFailure) {
            // Checked again after each resume, because the receiver may have paused the transfer
            // once more in the meantime.
            auto resuming = Async::nextEmission(control.data(), &HttpTransferControl::resumed);
            co_await std::move(resuming);
        }
        // Also delivers the head of an answer with an empty body, for which no data signal comes.
        pump();
    }

    // The causes noted in the flags are checked before the reply's own error, since each abort
    // would otherwise look like a transport failure. Cancellation comes first and so hides a
    // receiver's exception.
    if (cancelled || (control && control->isCancelled()))
        throw HttpException(HttpException::Kind::cancelled, QStringLiteral("Request cancelled."));
    if (receiverFailure)
        std::rethrow_exception(receiverFailure);
    if (tooLarge)
        throw HttpException(HttpException::Kind::decode,
                            QStringLiteral("The answer is larger than %1 bytes.").arg(request.maxBodySize),
                            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
                                ? std::optional<int>(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
                                : std::nullopt);
    if (timedOut) // the timer runs only until the connection is made
        throw HttpException(HttpException::Kind::timeout, QStringLiteral("No connection within %1 s.")
                                                              .arg(std::chrono::duration_cast<std::chrono::seconds>(
                                                                       setup.connection->connectionTimeout())
                                                                       .count()))
            .markUnsent();
    // A missing status means that no HTTP answer arrived. A present one is not enough either: the
    // connection may have broken off in the middle of the body.
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid() || isConnectionFailure(reply->error())) {
        auto kind = failureKind(reply->error());
        // A tunnel the proxy refused or would not authenticate comes back as an
        // unknown network error.
        if (kind == HttpException::Kind::transport && route.proxy.type() != QNetworkProxy::NoProxy
            && reply->error() == QNetworkReply::UnknownNetworkError && !statusAttribute.isValid())
            kind = HttpException::Kind::proxy;
        HttpException failure(kind, errorTextWithoutQuery(reply, request.url),
                              statusAttribute.isValid() ? std::optional<int>(statusAttribute.toInt()) : std::nullopt);
        // Tells the failures in which the server cannot have acted on the request from those in
        // which it may have.
        if (isUnsent(reply->error()))
            failure.markUnsent();
        throw failure;
    }

    HttpResponse response = headOf(reply);
    // Returned before the status check, so that attempt can follow it even if the request would
    // not accept a 3xx status. The body is left unread.
    if (request.followRedirects && isRedirect(response.status))
        co_return response;
    const bool accepted = request.acceptStatus(response.status);
    // An accepted streamed body has already gone to the receiver, so the response's body stays
    // empty. A refused one is read here and travels with the exception.
    if (!streamed || !accepted)
        response.body = reply->readAll();
    if (!accepted)
        throw HttpException(HttpException::Kind::badStatus, QStringLiteral("HTTP status %1").arg(response.status),
                            response.status, response.body);
    // An empty body is not an error; it leaves the JSON document null. The raw bytes stay in the
    // response beside the parsed document.
    if (request.responseType == HttpRequest::ResponseType::json && !response.body.isEmpty()
        && request.method != "HEAD") {
        QJsonParseError error;
        response.json = QJsonDocument::fromJson(response.body, &error);
        if (error.error != QJsonParseError::NoError)
            throw HttpException(HttpException::Kind::decode,
                                QStringLiteral("The answer is not JSON: ") + error.errorString(), response.status,
                                response.body);
    }
    if (request.responseType == HttpRequest::ResponseType::text) {
        // A body that is not UTF-8 text.
        auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        (void)QString(decoder(response.body));
        // The decoded text is thrown away, as the decoding serves as a check and the response
        // keeps the bytes. Being stateless, the decoder also reports a character cut off at the
        // end, such as a final lone byte 0xC3.
        if (decoder.hasError())
            throw HttpException(HttpException::Kind::decode, QStringLiteral("The answer is not text."), response.status,
                                response.body);
    }
    co_return response;
}
