#include "coro_test.h"
#include "exceptions/app_exception.h"
#include "exceptions/logout_exception.h"
#include "log_collector.h"
#include "memory_credential_store.h"
#include "service/auth_service/dev_vuro_service.h"
#include "service/integration_service/file_integration_service.h"
#include "service/logout_service/engineering_logout_service.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

class RecordingAuth : public DevVuroService
{
public:
    // Notes the token before it may throw, so a failed revocation still counts as an attempt in
    // revoked.
    QCoro::Task<QString> revokeToken(QString accessToken) override
    {
        revoked << accessToken;
        if (failRevoke)
            throw AppException(QStringLiteral("identity service unreachable"));
        co_return QString();
    }
    QCoro::Task<> invalidateCookie(QLocale) override
    {
        ++logoutPages;
        co_return;
    }
    QStringList revoked;
    int logoutPages = 0;
    bool failRevoke = false;
};

class RecordingIntegration : public FileIntegrationService
{
public:
    using FileIntegrationService::FileIntegrationService;
    QCoro::Task<> deleteSessionById(QString sessionId) override
    {
        deleted << sessionId;
        co_return;
    }
    QStringList deleted;
};

// The folder is declared first because members are initialised in order and both integration and
// tallo take their paths from it.
struct Fixture
{
    QTemporaryDir dir;
    std::shared_ptr<RecordingAuth> auth = std::make_shared<RecordingAuth>();
    std::shared_ptr<RecordingIntegration> integration = std::make_shared<RecordingIntegration>(dir.path());
    std::shared_ptr<TalloService> tallo = std::make_shared<TalloService>(std::make_shared<BoxStore>(
                                                                             std::make_shared<MemoryCredentialStore>()),
                                                                         dir.filePath("data"));

    // The store is initialised here, so a test can set or read a token straight away.
    Fixture() { await(tallo->init()); }

    std::optional<AuthToken> storedToken() { return await(tallo->getAuthToken()); }
};

} // namespace

class TestLogoutService : public QObject
{
    Q_OBJECT

private slots:
    void customerLogout_data()
    {
        QTest::addColumn<bool>("tokenStored");
        QTest::addColumn<bool>("failRevoke");
        QTest::addColumn<QString>("sessionId");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("tokenKept");

        QTest::newRow("everything") << true << false << "S-1" << true << false;
        // A failed revocation is logged but not thrown: logout still succeeds, and the token stays
        // in the store.
        QTest::newRow("revoke fails: token kept, rest goes on") << true << true << "S-1" << true << true;
        QTest::newRow("no stored token: fails after the rest") << false << false << "S-1" << false << false;
        // The token is still revoked and removed and the logout page still called; just the
        // deletion is left out, and logout throws.
        QTest::newRow("no session id") << true << false << "" << false << false;
    }

    void customerLogout()
    {
        QFETCH(bool, tokenStored);
        QFETCH(bool, failRevoke);
        QFETCH(QString, sessionId);
        QFETCH(bool, succeeds);
        QFETCH(bool, tokenKept);
        Fixture f;
        if (tokenStored)
            await(f.tallo->setAuthToken(AuthToken("G", "AT-1", 3599)));
        f.auth->failRevoke = failRevoke;
        LogoutService service(f.auth, f.integration, f.tallo);
        LogCollector logs;

        if (succeeds)
            await(service.logout(sessionId, QLocale()));
        else
            QVERIFY_THROWS_EXCEPTION(LogoutException, await(service.logout(sessionId, QLocale())));

        QCOMPARE(f.auth->revoked, tokenStored ? QStringList{"AT-1"} : QStringList());
        QCOMPARE(f.integration->deleted, sessionId.isEmpty() ? QStringList() : QStringList{sessionId});
        // One call in each row, including the two where logout throws.
        QCOMPARE(f.auth->logoutPages, 1);
        QCOMPARE(f.storedToken().has_value(), tokenKept);
        QCOMPARE(logs.contains("INFO LogoutService - Logout successful."), succeeds);
        QCOMPARE(logs.contains("SEVERE LogoutService - Error while revoking VURO token"), failRevoke);
        // The access token must not reach the log, not even along with a revocation error.
        QVERIFY(!logs.text().contains("AT-1"));
    }

    void engineeringLogoutOnlyDeletesTheSession()
    {
        Fixture f;
        // A token is stored so that the empty revoked list below shows a logout that leaves it
        // alone, not one that found nothing to revoke.
        await(f.tallo->setAuthToken(AuthToken("G", "AT-1", 3599)));
        EngineeringLogoutService service(f.auth, f.integration, f.tallo);
        LogCollector logs;
        await(service.logout("S-9", QLocale()));
        QVERIFY(f.auth->revoked.isEmpty());
        QCOMPARE(f.auth->logoutPages, 0);
        QCOMPARE(f.integration->deleted, QStringList{"S-9"});
        QVERIFY(logs.contains("INFO LogoutService - Session: 'S-9' deleted."));
        // A session id is required here as well; a null one ends in the exception.
        QVERIFY_THROWS_EXCEPTION(LogoutException, await(service.logout(QString(), QLocale())));
    }
};

QTEST_MAIN(TestLogoutService)
#include "test_logout_service.moc"
