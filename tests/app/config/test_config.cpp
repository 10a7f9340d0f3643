/*
 * Checks which Env value each regional configuration hands out. The remote, KR and CN
 * configurations are called through IConfig, and their six answers are compared as one list with
 * the Env functions they should come from, so no real address or header value is written here. The
 * last test covers the headers sent with a download.
 */
#include "config/cn_config.h"
#include "config/kr_config.h"
#include "config/remote_config.h"
#include "env/env.h"

#include <QtTest>

#include <memory>

// Lets a test column hold the shared pointer; it has to stand at global scope, ahead of the first
// addColumn or QFETCH with this type.
Q_DECLARE_METATYPE(std::shared_ptr<IConfig>)

class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    void regionalAnswers_data()
    {
        QTest::addColumn<std::shared_ptr<IConfig>>("config");
        QTest::addColumn<QStringList>("expected");
        // integration base, integration auth, identity base, metrics base, metrics auth, hub
        QTest::newRow("remote") << std::shared_ptr<IConfig>(std::make_shared<RemoteConfig>())
                                << QStringList{Env::emeaIntegrationBaseUrl(),
                                               Env::emeaIntegrationAuthHeader(),
                                               Env::vuroBaseUrl(),
                                               Env::metricsLogsUrl(),
                                               Env::metricsLogsHeaders(),
                                               Env::emeaHubAndEnvironment()};
        // KR has its own integration and hub values but shares the identity and metrics ones with
        // the remote configuration.
        QTest::newRow("KR") << std::shared_ptr<IConfig>(std::make_shared<KRConfig>())
                            << QStringList{Env::krIntegrationBaseUrl(), Env::krIntegrationAuthHeader(),
                                           Env::vuroBaseUrl(),          Env::metricsLogsUrl(),
                                           Env::metricsLogsHeaders(),   Env::krHubAndEnvironment()};
        // CN shares nothing with the others: all six values are its own.
        QTest::newRow("CN") << std::shared_ptr<IConfig>(std::make_shared<CNConfig>())
                            << QStringList{Env::cnIntegrationBaseUrl(), Env::cnIntegrationAuthHeader(),
                                           Env::cnVuroBaseUrl(),        Env::cnMetricsLogsUrl(),
                                           Env::cnMetricsLogsHeaders(), Env::cnHubAndEnvironment()};
    }

    void regionalAnswers()
    {
        QFETCH(std::shared_ptr<IConfig>, config);
        QFETCH(QStringList, expected);
        // The order must match the expected lists above, as the comparison goes by position.
        const QStringList actual{config->integrationBaseUrl(),    config->integrationAuthHeader(),
                                 config->vuroBaseUrl(),           config->metricsLogsUrl(),
                                 config->metricsLogsAuthHeader(), config->hubAndEnvironment()};
        QCOMPARE(actual, expected);
    }

    void downloadHeadersCarryAuthorizationAndBrand()
    {
        const auto headers = RemoteConfig().downloadHeaders();
        // The size check makes an additional header fail too, which the two lookups below would
        // not notice.
        QCOMPARE(headers.size(), 2);
        QCOMPARE(headers.value(QStringLiteral("Authorization")), Env::akamaiAuthHeader());
        QCOMPARE(headers.value(QStringLiteral("brand")), Env::brand());
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "test_config.moc"
