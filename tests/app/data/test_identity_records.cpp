/*
 * Checks the decoding of the sign-in answers: the token, the token information and the user
 * information. The token tests share one complete answer, kToken, and change a parsed copy of it,
 * so the constant itself stays as it is. A required key that is absent or has the wrong type must
 * end in a DecodingException, while homeMarket may be left out.
 */
#include "data/user_info.h"
#include "data/vuro_token_info_response.h"
#include "data/vuro_token_response.h"
#include "exceptions/decoding_exception.h"

#include <QJsonDocument>
#include <QtTest>

namespace {
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}
// Both tokens contain the word SECRET, so one search in tokenAnswer finds either of them in the
// text form. The id_token key shows that extra keys do no harm.
const QByteArray
    kToken = R"({"gcid":"G-1","token_type":"Bearer","access_token":"AT-SECRET",)"
             R"("refresh_token":"RT-SECRET","scope":"authenticate_user","expires_in":3599,"id_token":"x"})";
} // namespace

class TestIdentityRecords : public QObject
{
    Q_OBJECT

private slots:
    void tokenAnswer()
    {
        const auto token = VuroTokenResponse::fromJson(object(kToken));
        QCOMPARE(token.expiresIn(), 3599);
        QCOMPARE(token.toAuthToken(), AuthToken("G-1", "AT-SECRET", 3599));
        QVERIFY(!token.toString().contains("SECRET"));
    }

    void tokenAnswerKeys_data()
    {
        QTest::addColumn<QString>("key");
        for (const auto *key : {"gcid", "token_type", "access_token", "refresh_token", "scope", "expires_in"})
            QTest::newRow(key) << QString(key);
    }

    void tokenAnswerKeys()
    {
        QFETCH(QString, key);
        QJsonObject json = object(kToken);
        json.remove(key);
        QVERIFY_THROWS_EXCEPTION(DecodingException, VuroTokenResponse::fromJson(json));
        // Starts again from the full answer, so that only the type is wrong. An array is neither
        // text nor number and therefore fits none of the listed keys, expires_in included.
        json = object(kToken);
        json[key] = QJsonValue(QJsonArray());
        QVERIFY_THROWS_EXCEPTION(DecodingException, VuroTokenResponse::fromJson(json));
    }

    void otherAnswers()
    {
        QCOMPARE(VuroTokenInfoResponse::fromJson(object(R"({"user_id":"G-1","exp":1})")).userId(),
                 QStringLiteral("G-1"));
        // The key is user_id; the spelling userId does not count as it.
        QVERIFY_THROWS_EXCEPTION(DecodingException, VuroTokenInfoResponse::fromJson(object(R"({"userId":"G-1"})")));
        const auto info = UserInfo::fromJson(object(
            R"({"businessPartner":{"givenName":"Ana","surname":"Lind"},"userAccount":{"mail":"ana@example.org"}})"));
        QCOMPARE(info.businessPartner.givenName, QStringLiteral("Ana"));
        QCOMPARE(info.businessPartner.homeMarket, QString());
        QCOMPARE(info.userAccount.mail, QStringLiteral("ana@example.org"));
        QVERIFY_THROWS_EXCEPTION(DecodingException, UserInfo::fromJson(object(R"({"userAccount":{}})")));
        // A name of the wrong type is refused and not treated as absent.
        QVERIFY_THROWS_EXCEPTION(DecodingException,
                                 UserInfo::fromJson(object(R"({"businessPartner":{"surname":7},"userAccount":{}})")));
    }
};

QTEST_GUILESS_MAIN(TestIdentityRecords)
#include "test_identity_records.moc"
