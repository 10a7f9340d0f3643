/*
 * Checks the credential store against a running Secret Service or with no session bus at all.
 * MIVRA_KEYRING picks the case: each of the two tests skips itself unless its own mode is set, so
 * one run covers at most one of them.
 */
#include "coro_test.h"
#include "exceptions/credential_store_exception.h"
#include "service/box_store/keychain_credential_store.h"

#include <QUuid>
#include <QtTest>

using namespace std::chrono_literals;

// Runs against a real Secret Service when MIVRA_KEYRING=real, and without
// any session bus when MIVRA_KEYRING=none.
class TestKeychainCredentialStore : public QObject
{
    Q_OBJECT

    const QString _mode = qEnvironmentVariable("MIVRA_KEYRING");
    // Different for each test object, so the first read finds nothing and entries left by earlier
    // runs cannot answer it.
    const QString _service = QStringLiteral("com.orvo.mivra.test-")
                           + QUuid::createUuid().toString(QUuid::WithoutBraces);

private slots:
    void secretsRoundTrip()
    {
        if (_mode != QLatin1String("real"))
            QSKIP("needs a running Secret Service");
        KeychainCredentialStore store(_service, 10s);
        QCOMPARE(await(store.read(QStringLiteral("box-key"))), std::nullopt);
        // The length is passed because the first byte is NUL: 4 escaped bytes and 11 characters
        // make 15, while a plain C string would end at once.
        const QByteArray secret("\x00\x01\xfe\xff binary key", 15);
        await(store.write(QStringLiteral("box-key"), secret));
        QCOMPARE(await(store.read(QStringLiteral("box-key"))), secret);
        // Another store object (another run) sees it too.
        QCOMPARE(await(KeychainCredentialStore(_service, 10s).read(QStringLiteral("box-key"))), secret);
    }

    void missingServiceFailsQuickly()
    {
        if (_mode != QLatin1String("none"))
            QSKIP("needs a machine without a session bus");
        KeychainCredentialStore store(_service, 5s);
        QVERIFY_THROWS_EXCEPTION(CredentialStoreException, await(store.read(QStringLiteral("box-key"))));
        QVERIFY_THROWS_EXCEPTION(CredentialStoreException, await(store.write(QStringLiteral("box-key"), "x")));
    }
};

QTEST_GUILESS_MAIN(TestKeychainCredentialStore)
#include "test_keychain_credential_store.moc"
