#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

// A loopback HTTPS server for tests: started on an ephemeral port of
// 127.0.0.1 with a certificate of the test root, with scripted routes and
// faults (any status, delays, stalls and cuts mid-body, byte ranges).
class TestBackend
{
public:
    enum class Certificate { trusted, untrustedRoot, wrongHost };

    struct RecordedRequest
    {
        QString method;
        QString path;
        QMap<QString, QString> headers; // lower-case names
        QMap<QString, QString> query;
        QByteArray body;
        QMap<QString, QByteArray> files; // multipart parts by field name
        QMap<QString, QString> fileNames;
    };

    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain";
        QMap<QByteArray, QByteArray> headers;
        std::chrono::milliseconds delay{0};
    };

    struct FileOptions
    {
        qint64 stallAfter = -1;     // hold the body after this many bytes until released
        qint64 cutAfter = -1;       // close the connection after this many bytes
        int cutTimes = -1;          // how many answers are cut; -1: every one
        bool ignoreRange = false;   // answer 200 with the whole body even to a range
        bool chunked = false;       // no Content-Length: the body goes in chunks
        qint64 rangeShift = 0;      // answer a range starting this many bytes off the one asked for
        qint64 bytesPerSecond = -1; // send no faster than this
        std::chrono::milliseconds delay{0};
        QMap<QByteArray, QByteArray> headers;
        int refuseWith = 0; // answer this status, without the file, while it is not 0
    };

    using Handler = std::function<void(const RecordedRequest &, httplib::Response &)>;

    explicit TestBackend(Certificate certificate = Certificate::trusted);
    ~TestBackend();
    TestBackend(const TestBackend &) = delete;
    TestBackend &operator=(const TestBackend &) = delete;

    quint16 port() const;
    QUrl url(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const;

    // Answers requests to the path (any method when method is empty); several
    // answers are given in turn, the last one repeated.
    void answer(const QString &method, const QString &path, QList<Answer> answers);
    void answer(const QString &method, const QString &path, int status, const QByteArray &body = {},
                const QByteArray &contentType = "text/plain");
    // Full control over the answer.
    void handle(const QString &method, const QString &path, Handler handler);
    // A download: honours "Range: bytes=N-" with 206, or 416 past the end, and
    // "If-Range" against the "ETag" or "Last-Modified" of the options' headers.
    // Serving the path again replaces the file.
    void serveFile(const QString &path, QByteArray content, FileOptions options);
    void serveFile(const QString &path, QByteArray content);

    // Lets stalled bodies go on.
    void releaseStalls();

    int hits(const QString &path) const;
    // Body bytes of served files handed to the connection so far.
    qint64 bytesServed(const QString &path) const;
    QList<RecordedRequest> requests() const;
    RecordedRequest lastRequest(const QString &path) const;

private:
    struct State;
    std::shared_ptr<State> _state;
};
