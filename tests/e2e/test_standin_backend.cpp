// The stand-in backend's own contract where the end-to-end runs lean on it
// or a demo would mislead: the fault switches of its CDN, the update request
// (a GET with a body), and return addresses that keep their own query.
#include "standin_backend.h"
#include "test_certificates.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The build values with every port moved, so an end-to-end run may go on
// beside this test.
StandinOptions options(const QString &folder, const QByteArray &package)
{
    StandinOptions o;
    o.values = StandinOptions::readValues(MIVRA_SOURCE_DIR "/config/standin.env");
    for (auto it = o.values.begin(); it != o.values.end(); ++it)
        it.value().replace(QStringLiteral("127.0.0.1:28"), QStringLiteral("127.0.0.1:29"));
    // The CDN port is a field of its own, outside the values rewritten above, so it has to be
    // moved separately.
    o.cdnPort = 29480;
    o.packagePath = folder + "/package.zip";
    QFile file(o.packagePath);
    // The local QFile closes when this function returns, which flushes the bytes to disk before a
    // backend is built from the options.
    file.open(QIODevice::WriteOnly);
    file.write(package);
    return o;
}

// 300000 bytes that repeat every 251, so a range served from the wrong offset shows up in a
// comparison. Byte 0 is 0, while byte 100000 is 102 * 7 % 251 = 212.
QByteArray package()
{
    QByteArray bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.append(char(i * 7 % 251));
    return bytes;
}

// Each client checks the server certificate against the test root alone, so a certificate from
// another issuer fails the request itself, before there is a status to compare.
std::unique_ptr<httplib::SSLClient> client(int port)
{
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    c->set_ca_cert_path(TestCertificates::get().trustedRoot.toStdString());
    c->enable_server_certificate_verification(true);
    return c;
}

// One test of this kind at a time on the machine.
struct PortLock
{
    // flock blocks until the other holder closes its descriptor. O_CLOEXEC keeps an exec'd child
    // from inheriting the descriptor and holding the lock on after the test.
    PortLock() : fd(::open("/tmp/mivra-standin-backend-test.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        ::flock(fd, LOCK_EX);
    }
    // Closing the only descriptor releases the lock. Tests declare the lock before the backend, so
    // the backend is destroyed first and its ports are given up before the next test gets in.
    ~PortLock() { ::close(fd); }
    int fd;
};

} // namespace

class TestStandinBackend : public QObject
{
    Q_OBJECT

private slots:
    // One fault per row, with "none" as the baseline; the strings are matched literally in
    // cdnFaults, so a misspelt one would run as a second baseline.
    void cdnFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("none") << "";
        QTest::newRow("cut once") << "cut";
        QTest::newRow("ignores ranges") << "ignore-range";
        QTest::newRow("no Content-MD5") << "without-md5";
    }

    void cdnFaults()
    {
        QFETCH(QString, fault);
        PortLock lock;
        QTemporaryDir dir;
        const QByteArray content = package();
        StandinOptions o = options(dir.path(), content);
        // -1 leaves the cut off. With 100000 the transfer stops a third of the way in, at the same
        // offset the range request below resumes from.
        o.cdnCutAfter = fault == "cut" ? 100000 : -1;
        o.cdnIgnoresRange = fault == "ignore-range";
        o.cdnWithoutMd5 = fault == "without-md5";
        StandinBackend backend(o);
        // The client calls below block this thread without running an event loop, so the backend
        // has to answer from another thread once started.
        backend.start();
        auto cdn = client(29480);

        const auto head = cdn->Head("/packages/KR/x.zip");
        QVERIFY(head);
        // HEAD announces the full 300000 bytes under every fault, the cut included, so a client
        // can tell that a transfer came up short.
        QCOMPARE(head->get_header_value("Content-Length"), std::to_string(content.size()));
        // The header is the base64 of the raw digest, not of its hex form. A missing header reads
        // as an empty string, which equals the empty array expected in the without-md5 row.
        QCOMPARE(QByteArray::fromStdString(head->get_header_value("Content-MD5")),
                 fault == "without-md5" ? QByteArray()
                                        : QCryptographicHash::hash(content, QCryptographicHash::Md5).toBase64());

        // The receiver collects chunks as they arrive, so the bytes that came before a cut are
        // still at hand when the request itself ends in an error.
        std::string first;
        const auto whole = cdn->Get("/packages/KR/x.zip", [&](const char *data, size_t length) {
            first.append(data, length);
            return true;
        });
        if (fault == "cut") {
            // A cut may surface as a failed result or as a short body, so either is accepted; the
            // byte count must be exact all the same.
            QVERIFY(!whole || first.size() < size_t(content.size()));
            QCOMPARE(first.size(), size_t(100000));
        } else {
            QVERIFY(whole);
            QCOMPARE(QByteArray::fromStdString(first), content);
        }

        // After a cut this asks for the remaining 200000 bytes. That is more than the cut length,
        // so getting them all shows that the fault fires once and not on each request.
        const auto rest = cdn->Get("/packages/KR/x.zip", {{"Range", "bytes=100000-"}});
        QVERIFY(rest);
        if (fault == "ignore-range") {
            QCOMPARE(rest->status, 200);
            QCOMPARE(QByteArray::fromStdString(rest->body), content);
        } else {
            QCOMPARE(rest->status, 206);
            // In rows without a cut, first already holds the whole package, so it is trimmed to
            // 100000 bytes before the rest is joined on.
            QCOMPARE(QByteArray::fromStdString(first.substr(0, 100000) + rest->body), content);
        }
        // The last byte has index 299999, so a range starting at 300000 is just past the end and
        // cannot be satisfied. With ranges ignored, the same request gets the whole file.
        QCOMPARE(cdn->Get("/packages/KR/x.zip", {{"Range", "bytes=300000-"}})->status,
                 fault == "ignore-range" ? 200 : 416);
        // The default region's CDN wants its authorisation and the brand, the others neither.
        QCOMPARE(cdn->Get("/packages/EMEA/x.zip", {{"Range", "bytes=299990-"}})->status, 400);
        // With both headers present the range is honoured again: 299990 to the end is the last ten
        // bytes.
        QCOMPARE(cdn->Get("/packages/EMEA/x.zip", {{"Range", "bytes=299990-"},
                                                   {"Authorization", o.value("akamaiAuthHeader").toStdString()},
                                                   {"brand", "ORVO"}})
                     ->status,
                 fault == "ignore-range" ? 200 : 206);
        // A brand sent to a region that does not want it is refused rather than ignored, whatever
        // the fault.
        QCOMPARE(cdn->Get("/packages/KR/x.zip", {{"brand", "ORVO"}})->status, 400);
    }

    // Sign-in, session and the update request, a GET whose body names the
    // vehicle; the same request as a POST breaks the contract.
    void updatesByVinFromTheBodyOfAGet()
    {
        PortLock lock;
        QTemporaryDir dir;
        StandinOptions o = options(dir.path(), package());
        // The journal lives in the temporary folder, which is declared before the backend and so
        // is removed only after the backend has gone.
        o.journalPath = dir.filePath("journal.jsonl");
        StandinBackend backend(o);
        backend.start();

        auto identity = client(29443);
        // The route has its own & and = signs, so it is encoded as a whole to stay one form field.
        // What was already encoded inside it is encoded twice: the %3D ending the state travels as
        // %253D.
        const auto
            page = identity->Post("/kelwa/login",
                                  "route="
                                      + QUrl::toPercentEncoding(
                                            "#/login?client=mvr&brand=orvo&scope=authenticate_user&response_type=code"
                                            "&state=0123456789abcdef0123456789abcdef0123456789a%3D"
                                            "&redirect_uri=com.orvo.mivra%3A%2F%2Fcallback")
                                            .toStdString()
                                      + "&username=driver%40mivra.example&password=map-update-2026",
                                  "application/x-www-form-urlencoded");
        QVERIFY(page);
        // httplib does not follow redirects unless told to, so the 302 and its Location stay
        // readable here.
        QCOMPARE(page->status, 302);
        const QUrl redirect(QString::fromStdString(page->get_header_value("Location")));
        QCOMPARE(redirect.scheme(), QStringLiteral("com.orvo.mivra"));
        // The state must come back character for character, its trailing = included, after passing
        // through both layers of encoding.
        QCOMPARE(QUrlQuery(redirect).queryItemValue("state", QUrl::FullyDecoded),
                 QStringLiteral("0123456789abcdef0123456789abcdef0123456789a="));
        const std::string code = QUrlQuery(redirect).queryItemValue("code", QUrl::FullyDecoded).toStdString();

        // The code from the redirect is exchanged together with the same redirect_uri that the
        // sign-in named.
        const auto token = identity->Post("/identity/vuro/oauth/token",
                                          {{"Authorization", o.value("vuroAuthheader").toStdString()}},
                                          "grant_type=authorization_code&code=" + code
                                              + "&redirect_uri=com.orvo.mivra%3A%2F%2Fcallback",
                                          "application/x-www-form-urlencoded");
        QVERIFY(token);
        QCOMPARE(token->status, 200);
        // A missing field gives an empty string rather than an error here, so a bad token answer
        // would first show in the session request.
        const QString access = QJsonDocument::fromJson(QByteArray::fromStdString(token->body))["access_token"]
                                   .toString();

        auto integration = client(29450);
        const httplib::Headers auth{{"Authorization", o.value("emeaIntegrationAuthHeader").toStdString()}};
        const auto session = integration->Post("/integration/sessions/v2", auth,
                                               QJsonDocument(QJsonObject{{"gcid", StandinAccount::gcid},
                                                                         {"hub", "MARKET"},
                                                                         {"token", access}})
                                                   .toJson(QJsonDocument::Compact)
                                                   .toStdString(),
                                               "application/json");
        QVERIFY(session);
        QCOMPARE(session->status, 200);
        const QString sessionId = QJsonDocument::fromJson(QByteArray::fromStdString(session->body))["sessionId"]
                                      .toString();

        // The session's sessionId goes into this body under another name, sessionUid, next to the
        // access token that opened the session.
        const std::string body = QJsonDocument(QJsonObject{{"gcid", StandinAccount::gcid},
                                                           {"token", access},
                                                           {"vin", "WORVE2EHMI0000002"},
                                                           {"sessionUid", sessionId}})
                                     .toJson(QJsonDocument::Compact)
                                     .toStdString();
        // The Get calls used above pass no body, so the request is put together by hand and given
        // to send(). Its Content-Type has to be set as a header too, where Post takes it as an
        // argument.
        httplib::Request get;
        get.method = "GET";
        get.path = "/integration/fullupdate/v2/downloadmetadata";
        get.headers = auth;
        get.headers.emplace("Content-Type", "application/json");
        get.body = body;
        const auto updates = integration->send(get);
        QVERIFY(updates);
        QCOMPARE(updates->status, 200);
        const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(updates->body)).object();
        QCOMPARE(answer["zun"].toObject()["inputMode"].toString(), QStringLiteral("HMI"));

        // Headers, body and session are those of the GET that has just succeeded, so the method
        // alone accounts for the 400.
        QCOMPARE(integration->Post("/integration/fullupdate/v2/downloadmetadata", auth, body, "application/json")
                     ->status,
                 400);
    }

    // The regional login sends the code back to the return address with the
    // address's own query (the program's state) kept.
    void regionalReturnAddressKeepsItsQuery()
    {
        PortLock lock;
        QTemporaryDir dir;
        StandinBackend backend(options(dir.path(), package()));
        backend.start();
        auto tesk = client(29445);
        // Encoding the whole address turns its %3D into %253D, so after form decoding the backend
        // sees state=a%3D.
        const auto answer = tesk->Post("/user/login",
                                       "backUrl="
                                           + QUrl::toPercentEncoding("com.orvo.mivra://callback?state=a%3D")
                                                 .toStdString()
                                           + "&username=driver%40mivra.example&password=map-update-2026",
                                       "application/x-www-form-urlencoded");
        QVERIFY(answer);
        QCOMPARE(answer->status, 302);
        const QUrl redirect(QString::fromStdString(answer->get_header_value("Location")));
        // The code has to be joined on with &. After a second ? it would become part of the state
        // value, and both checks would fail.
        QCOMPARE(QUrlQuery(redirect).queryItemValue("state", QUrl::FullyDecoded), QStringLiteral("a="));
        QVERIFY(QUrlQuery(redirect).hasQueryItem("tesk_code"));
    }
};

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestStandinBackend)
#include "test_standin_backend.moc"
