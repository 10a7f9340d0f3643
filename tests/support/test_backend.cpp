/*
 * Runs an HTTPS server on a thread of its own and answers from routes that a test scripts while it
 * runs. A request is first counted by path, then its route records a copy of it, and then the
 * handler given to handle() fills in the answer; answer() and serveFile() are both built on
 * handle(). The bodies of served files go out after their handler has returned, through providers
 * that httplib calls piece by piece. Server threads and the test share one State, whose mutex
 * guards the counters, recordings, files and stall flags. On destruction the stalled bodies are
 * woken before the server is stopped and its thread joined.
 */
#include "test_backend.h"

#include "test_certificates.h"

#include <httplib.h>

#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// One version of a served file. The bytes are behind a shared pointer so that a body still being
// sent keeps its version alive after serveFile() has replaced the entry.
struct ServedFile
{
    std::shared_ptr<QByteArray> data;
    TestBackend::FileOptions options;
};

struct TestBackend::State
{
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;

    // Guards the members below it. The server, the thread and the port are set up by the
    // constructor and are used without it.
    mutable std::mutex mutex;
    std::condition_variable released;
    bool stallsReleased = false;
    bool stopping = false;
    QList<RecordedRequest> requests;
    QMap<QString, int> hits;
    QMap<QString, qint64> served;
    QMap<QString, std::shared_ptr<ServedFile>> files;

    // Waits until released or stopping; false when stopping.
    bool waitForRelease()
    {
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping, so a release that came earlier is not missed.
        // The lock is given up during the wait, which lets the test go on reading counters.
        released.wait(lock, [this] { return stallsReleased || stopping; });
        return !stopping;
    }
};

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// Copies a request into Qt types that outlive it. Header names are lower-cased so that a lookup
// such as "range" works however the client spells it. Inserting into a QMap replaces, so of a
// repeated header, parameter or part the last one stays.
TestBackend::RecordedRequest record(const httplib::Request &request)
{
    TestBackend::RecordedRequest r;
    r.method = text(request.method);
    r.path = text(request.path);
    for (const auto &[name, value] : request.headers)
        r.headers.insert(text(name).toLower(), text(value));
    for (const auto &[name, value] : request.params)
        r.query.insert(text(name), text(value));
    r.body = QByteArray::fromStdString(request.body);
    for (const auto &[name, file] : request.files) {
        r.files.insert(text(name), QByteArray::fromStdString(file.content));
        r.fileNames.insert(text(name), text(file.filename));
    }
    return r;
}

} // namespace

TestBackend::TestBackend(Certificate certificate) : _state(std::make_shared<State>())
{
    const auto &certificates = TestCertificates::get();
    QString cert = certificates.serverCert, key = certificates.serverKey;
    if (certificate == Certificate::untrustedRoot) {
        cert = certificates.untrustedCert;
        key = certificates.untrustedKey;
    } else if (certificate == Certificate::wrongHost) {
        cert = certificates.wrongHostCert;
        key = certificates.wrongHostKey;
    }
    _state->server = std::make_unique<httplib::SSLServer>(cert.toLocal8Bit().constData(),
                                                          key.toLocal8Bit().constData());
    // Both throws come before the thread is started: the destructor does not run for a half-built
    // object, and destroying a joinable std::thread would end the process.
    if (!_state->server->is_valid())
        throw std::runtime_error("test backend: invalid certificate");
    _state->port = _state->server->bind_to_any_port("127.0.0.1");
    if (_state->port <= 0)
        throw std::runtime_error("test backend: cannot bind");
    auto state = _state;
    // Runs before a route is looked up, so hits also count requests to paths that have no route.
    // Unhandled lets the normal routing go on. The lambda holds the State itself, not this object.
    _state->server->set_pre_routing_handler([state](const httplib::Request &request, httplib::Response &) {
        std::lock_guard lock(state->mutex);
        state->hits[text(request.path)] += 1;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    _state->thread = std::thread([state] { state->server->listen_after_bind(); });
    // Returns only when the server is running, so a test can connect at once and the destructor's
    // stop() meets a running server.
    while (!_state->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestBackend::~TestBackend()
{
    {
        std::lock_guard lock(_state->mutex);
        // Set before stop(): a worker held in waitForRelease() would otherwise never finish, and
        // the join would wait for it. Changing it under the mutex keeps a thread that is just
        // about to sleep from missing the notification.
        _state->stopping = true;
    }
    _state->released.notify_all();
    _state->server->stop();
    _state->thread.join();
}

quint16 TestBackend::port() const
{
    return quint16(_state->port);
}

QUrl TestBackend::url(const QString &path, const QString &host) const
{
    return QUrl(QStringLiteral("https://%1:%2%3").arg(host).arg(_state->port).arg(path));
}

void TestBackend::handle(const QString &method, const QString &path, Handler handler)
{
    // httplib takes a route as a regular expression; escaping makes the path match literally, so
    // the dot in "/a.bin" does not match other characters.
    const std::string pattern = QRegularExpression::escape(path).toStdString();
    auto state = _state;
    auto route = [handler, state](const httplib::Request &request, httplib::Response &response) {
        // Ranges are answered by the handlers themselves: httplib answers a
        // range past the end with 206 and would slice provider bodies again.
        const_cast<httplib::Request &>(request).ranges.clear();
        const RecordedRequest recorded = record(request); // body and parts are read by now
        {
            // Recorded before the handler runs, so a test sees the request while its answer is
            // still delayed. The lock must end here, because the handler of serveFile() takes the
            // same mutex, which is not recursive.
            std::lock_guard lock(state->mutex);
            state->requests << recorded;
        }
        handler(recorded, response);
        // httplib leaves a GET's body unread, where it would be taken for the
        // next request: close such connections.
        if (request.method == "GET" && std::atoll(request.get_header_value("Content-Length").c_str()) > 0)
            response.set_header("Connection", "close");
    };
    auto &server = *_state->server;
    const QStringList methods = method.isEmpty() ? QStringList{"GET", "POST", "PUT", "DELETE", "HEAD"}
                                                 : QStringList{method};
    for (const auto &m : methods) {
        if (m == "GET" || m == "HEAD")
            server.Get(pattern, route); // httplib answers HEAD from the GET route
        else if (m == "POST")
            server.Post(pattern, route);
        else if (m == "PUT")
            server.Put(pattern, route);
        else if (m == "DELETE")
            server.Delete(pattern, route);
    }
}

void TestBackend::answer(const QString &method, const QString &path, QList<Answer> answers)
{
    // Shared by the copies of the handler, and atomic because requests may be answered on several
    // threads at once.
    auto next = std::make_shared<std::atomic<int>>(0);
    handle(method, path, [answers, next](const RecordedRequest &, httplib::Response &response) {
        // With three answers the requests get 0, 1, 2, 2 and so on. The list must hold at least
        // one answer, as an empty one would give index -1.
        const int index = std::min(int(next->fetch_add(1)), int(answers.size()) - 1);
        const Answer &a = answers.at(index);
        if (a.delay.count() > 0)
            std::this_thread::sleep_for(a.delay);
        response.status = a.status;
        for (auto it = a.headers.cbegin(); it != a.headers.cend(); ++it)
            response.set_header(it.key().toStdString(), it.value().toStdString());
        response.set_content(a.body.toStdString(), a.contentType.toStdString());
    });
}

void TestBackend::answer(const QString &method, const QString &path, int status, const QByteArray &body,
                         const QByteArray &contentType)
{
    answer(method, path, QList<Answer>{Answer{status, body, contentType, {}, {}}});
}

void TestBackend::serveFile(const QString &path, QByteArray content, FileOptions fileOptions)
{
    auto served = std::make_shared<ServedFile>(
        ServedFile{std::make_shared<QByteArray>(std::move(content)), fileOptions});
    {
        std::lock_guard lock(_state->mutex);
        // httplib uses the first route that matches, so a second one for the path would not be
        // reached. The existing route looks the file up by path for each request and finds the new
        // entry.
        const bool known = _state->files.contains(path);
        _state->files.insert(path, served);
        if (known)
            return; // the route below now serves the new version
    }
    auto state = _state;
    // Counts the answers that were candidates for a cut, across requests. It belongs to the route,
    // so it runs on when the file is replaced.
    auto cuts = std::make_shared<std::atomic<int>>(0);
    handle(QStringLiteral("GET"), path,
           [state, cuts, path](const RecordedRequest &request, httplib::Response &response) {
               std::shared_ptr<ServedFile> file;
               {
                   // Only the pointer is fetched under the lock; the rest of this answer then
                   // works on one version, even if the file is replaced meanwhile.
                   std::lock_guard lock(state->mutex);
                   file = state->files.value(path);
               }
               const auto data = file->data;
               const FileOptions &options = file->options;
               if (options.delay.count() > 0)
                   std::this_thread::sleep_for(options.delay);
               // Comes after the delay but before the headers, so a refusal can be late but
               // carries none of the options' headers.
               if (options.refuseWith != 0) {
                   response.status = options.refuseWith;
                   return;
               }
               for (auto it = options.headers.cbegin(); it != options.headers.cend(); ++it)
                   response.set_header(it.key().toStdString(), it.value().toStdString());
               const qint64 size = data->size();
               qint64 start = 0;
               const QString range = request.headers.value(QStringLiteral("range"));
               // "If-Range": the range only while the file is the version named.
               const QString ifRange = request.headers.value(QStringLiteral("if-range"));
               // A version the options don't name counts as changed: the answer is then 200 with
               // the whole file, and the client has to start over.
               const bool sameVersion = ifRange.isEmpty() || ifRange.toUtf8() == options.headers.value("ETag")
                                     || ifRange.toUtf8() == options.headers.value("Last-Modified");
               if (!range.isEmpty() && !options.ignoreRange && sameVersion) {
                   // Only "bytes=N-" is used by the program.
                   start = range.section(QLatin1Char('='), 1).section(QLatin1Char('-'), 0, 0).toLongLong();
                   if (start >= size) {
                       response.status = 416;
                       response.set_header("Content-Range", "bytes */" + std::to_string(size));
                       return;
                   }
                   // Content-Range states the shifted start, so it agrees with the body and not
                   // with the request: 500 asked of 1000 bytes with a shift of -100 gives "bytes
                   // 400-999/1000".
                   start = std::max<qint64>(0, start + options.rangeShift);
                   response.status = 206;
                   response.set_header("Content-Range", "bytes " + std::to_string(start) + "-"
                                                            + std::to_string(size - 1) + "/" + std::to_string(size));
               } else {
                   response.status = 200;
               }
               const qint64 length = size - start;
               // Cuts, stalls and the speed limit are handled by the provider further down, and so
               // is the count of bytes served; chunked bodies pass through none of them.
               if (options.chunked) {
                   response.set_chunked_content_provider("application/octet-stream",
                                                         [data, start](size_t offset, httplib::DataSink &sink) {
                                                             const qint64 from = start + qint64(offset);
                                                             if (from >= data->size()) {
                                                                 // Without a declared length, done() is what tells
                                                                 // httplib that the body is complete.
                                                                 sink.done();
                                                                 return true;
                                                             }
                                                             const qint64 chunk = std::min<qint64>(data->size() - from,
                                                                                                   64 * 1024);
                                                             return sink.write(data->constData() + from, size_t(chunk));
                                                         });
                   return;
               }
               FileOptions answerOptions = options;
               // Changes a copy, so the cut is lifted for this answer alone. With cutTimes 2 the
               // counter gives 0 and 1, which are cut, then 2, which is sent whole. At -1 nothing
               // is counted and each answer is cut.
               if (options.cutAfter >= 0 && options.cutTimes >= 0 && cuts->fetch_add(1) >= options.cutTimes)
                   answerOptions.cutAfter = -1;
               // The full length is announced even when a cut will follow, so the client can tell
               // that the body ended early.
               response.set_content_provider(size_t(length), "application/octet-stream",
                                             [state, data, options = answerOptions, start, length,
                                              path](size_t offset, size_t, httplib::DataSink &sink) {
                                                 // A position in the file, not in the body: cutAfter
                                                 // and stallAfter are measured from the file's start.
                                                 // With cutAfter 500, a range from 500 sends nothing
                                                 // as long as cuts apply.
                                                 const qint64 from = start + qint64(offset);
                                                 if (options.cutAfter >= 0 && from >= options.cutAfter)
                                                     return false; // cut the connection
                                                 if (options.stallAfter >= 0 && from >= options.stallAfter
                                                     && !state->waitForRelease())
                                                     return false;
                                                 qint64 end = start + length;
                                                 if (options.cutAfter >= 0)
                                                     end = std::min(end, options.cutAfter);
                                                 // Ends the piece exactly at the stall: for
                                                 // stallAfter 100000 the pieces are 65536 and 34464
                                                 // bytes, then the wait. Past that point the limit
                                                 // must be dropped, or the piece would have no bytes
                                                 // left.
                                                 if (options.stallAfter >= 0 && from < options.stallAfter)
                                                     end = std::min(end, options.stallAfter);
                                                 const qint64 chunk = std::min<qint64>(end - from, 64 * 1024);
                                                 // Sleeps for the time the piece should take before
                                                 // sending it: 65536 bytes at 65536 per second wait
                                                 // one second.
                                                 if (options.bytesPerSecond > 0)
                                                     std::this_thread::sleep_for(std::chrono::microseconds(
                                                         chunk * 1'000'000 / options.bytesPerSecond));
                                                 if (!sink.write(data->constData() + from, size_t(chunk)))
                                                     return false;
                                                 // Taken only after the sleep and the write, so a
                                                 // slow body doesn't block the test's queries; a
                                                 // piece whose write failed is not counted.
                                                 std::lock_guard lock(state->mutex);
                                                 state->served[path] += chunk;
                                                 return true;
                                             });
           });
}

void TestBackend::serveFile(const QString &path, QByteArray content)
{
    serveFile(path, std::move(content), FileOptions());
}

void TestBackend::releaseStalls()
{
    {
        std::lock_guard lock(_state->mutex);
        // Stays set: stalls reached later don't hold either.
        _state->stallsReleased = true;
    }
    _state->released.notify_all();
}

int TestBackend::hits(const QString &path) const
{
    std::lock_guard lock(_state->mutex);
    return _state->hits.value(path);
}

// Adds up the requests for the path, so a resumed download counts both of its parts.
qint64 TestBackend::bytesServed(const QString &path) const
{
    std::lock_guard lock(_state->mutex);
    return _state->served.value(path);
}

QList<TestBackend::RecordedRequest> TestBackend::requests() const
{
    std::lock_guard lock(_state->mutex);
    return _state->requests;
}

TestBackend::RecordedRequest TestBackend::lastRequest(const QString &path) const
{
    // requests() takes the lock and returns a copy, so the search runs unlocked; the mutex must
    // not be held here. Without a match the result is an empty record.
    const auto all = requests();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (it->path == path)
            return *it;
    return {};
}
