#include "coro_test.h"
#include "env/env.h"
#include "exceptions/decoding_exception.h"
#include "exceptions/http_exception.h"
#include "loopback_client.h"
#include "service/auth_service/vuro_rest_client.h"
#include "test_backend.h"

#include <QUrlQuery>
#include <QtTest>

class TestVuroRestClient : public QObject
{
    Q_OBJECT

private slots:
    void endpoints()
    {
        TestBackend backend;
        // The client id and business context come from Env, as they do for the client, so the path
        // follows the configuration instead of a fixed text.
        const QString customers = "/id/vuro/protected/v4/" + Env::vuroClient() + "/" + Env::businessContext()
                                + "/customers/";
        backend.answer(
            "POST", "/id/vuro/oauth/token", 200,
            R"({"gcid":"G","token_type":"Bearer","access_token":"AT","refresh_token":"RT","scope":"s","expires_in":3599})",
            "application/json");
        backend.answer("GET", "/id/vuro/oauth/tokeninfo", 200, R"({"user_id":"G"})", "application/json");
        backend.answer("POST", "/id/vuro/oauth/revoke", 200, "revoked");
        backend.answer("GET", customers + "userAccounts", 200, R"([{"mail":"a@b.c"}])", "application/json");
        backend.answer("GET", customers + "businessPartners", 200, R"([{"givenName":"Ana"}])", "application/json");
        backend.answer("GET", "/id/vuro/protected/v4/tesk/CN-zh/customers", 200,
                       R"([{"businessPartner":{"surname":"Li"},"userAccount":{}}])", "application/json");
        // The base ends in /id, so the client itself has to add the rest, such as
        // /vuro/oauth/token.
        VuroRestClient client(LoopbackClient::make().http, backend.url("/id").toString());

        // The space and the slash in the code, and the :// in the callback, break a form body that
        // is not percent-encoded.
        const auto token = await(client.getToken("c o/de", "com.orvo.mivra://callback"));
        QCOMPARE(token.accessToken(), QStringLiteral("AT"));
        auto request = backend.lastRequest("/id/vuro/oauth/token");
        QCOMPARE(request.headers.value("authorization"), Env::vuroAuthheader());
        QCOMPARE(request.headers.value("content-type"), QStringLiteral("application/x-www-form-urlencoded"));
        const QUrlQuery form(QString::fromUtf8(request.body));
        QCOMPARE(form.queryItemValue("grant_type"), QStringLiteral("authorization_code"));
        // QUrlQuery does not turn a plus into a space, so a code sent as c+o/de would fail here;
        // the space has to travel as %20.
        QCOMPARE(form.queryItemValue("code", QUrl::FullyDecoded), QStringLiteral("c o/de"));
        QCOMPARE(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), QStringLiteral("com.orvo.mivra://callback"));

        QCOMPARE(await(client.tokenInfoRoW("AT")).userId(), QStringLiteral("G"));
        QCOMPARE(backend.lastRequest("/id/vuro/oauth/tokeninfo").headers.value("authorization"),
                 QStringLiteral("Bearer AT"));
        await(client.tokenInfoChina("AT+/="));
        // Here the token travels in the query and no authorization header may be sent. Its +, /
        // and = must arrive unchanged, although they can have a meaning of their own in a query.
        request = backend.lastRequest("/id/vuro/oauth/tokeninfo");
        QVERIFY(!request.headers.contains("authorization"));
        QCOMPARE(request.query.value("accesstoken"), QStringLiteral("AT+/="));

        QCOMPARE(await(client.revokeToken("AT")), QStringLiteral("revoked"));
        QCOMPARE(QUrlQuery(QString::fromUtf8(backend.lastRequest("/id/vuro/oauth/revoke").body))
                     .queryItemValue("token"),
                 QStringLiteral("AT"));

        // value(0) gives a default element for an empty list, so a failed decoding shows up as a
        // failed comparison and not as a crash.
        QCOMPARE(await(client.getUserAccountInfo("AT")).value(0).mail, QStringLiteral("a@b.c"));
        QCOMPARE(await(client.getBusinessPartnerInfo("AT")).value(0).givenName, QStringLiteral("Ana"));
        QCOMPARE(backend.lastRequest(customers + "businessPartners").headers.value("authorization"),
                 QStringLiteral("Bearer AT"));
        QCOMPARE(await(client.getClientInfo("Bearer CN")).value(0).businessPartner.surname, QStringLiteral("Li"));
    }

    void failures()
    {
        TestBackend backend;
        backend.answer("POST", "/vuro/oauth/token", 401, R"({"error":"invalid_grant"})", "application/json");
        // The status is 200, but the key is user where the other test answers user_id, so the
        // failure has to come from decoding.
        backend.answer("GET", "/vuro/oauth/tokeninfo", 200, R"({"user":"G"})", "application/json");
        VuroRestClient client(LoopbackClient::make().http, backend.url("").toString());
        try {
            await(client.getToken("code", "uri"));
            // Reached when getToken returns normally; without it a missing exception would let the
            // test pass.
            QFAIL("no failure");
        } catch (const HttpException &e) {
            QCOMPARE(e.status(), 401);
            QVERIFY(e.body().contains("invalid_grant"));
        }
        QVERIFY_THROWS_EXCEPTION(DecodingException, await(client.tokenInfoRoW("AT")));
    }
};

QTEST_GUILESS_MAIN(TestVuroRestClient)
#include "test_vuro_rest_client.moc"
