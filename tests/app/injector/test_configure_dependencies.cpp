/*
 * Fills a ServiceRegistry through configureDependencies() and checks which implementation a lookup
 * yields, by casting the result to the expected concrete class. Comparing two lookups of one type
 * tells a shared object from one built per lookup. Two of the tests then choose a region, with
 * updateDependencies() or switchEngineeringRegion(), and look again, since that choice replaces
 * part of the registrations. Every test case has its own registry and temporary directory, and
 * configure() has to run before any lookup or region choice.
 */
#include "config/cn_config.h"
#include "config/kr_config.h"
#include "config/remote_config.h"
#include "controllers/dev_download_controller.h"
#include "coro_test.h"
#include "fake_proxy_channel.h"
#include "injector/configure_dependencies.h"
#include "injector/update_dependencies.h"
#include "log_collector.h"
#include "memory_credential_store.h"
#include "providers/xelo_provider.h"
#include "service/auth_service/api_tesk_service.h"
#include "service/auth_service/api_vuro_service.h"
#include "service/geo_location_service.h"
#include "service/integration_service/file_integration_service.h"
#include "service/logout_service/engineering_logout_service.h"
#include "service/metrics_logs_service/metrics_logs_service_test.h"
#include "service/network_connectivity_service.h"
#include "service/storage_device_detection_service.h"
#include "service/tallo_service.h"
#include "test_certificates.h"
#include "validations/download_validations.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The registry filled as at start-up, with loopback certificates and in-memory credentials.
void configure(ServiceRegistry &registry, const QTemporaryDir &dir, bool localStandIns = false)
{
    // The tests declare the directory before the registry, so the registry is destroyed first,
    // while the path still exists.
    auto provider = std::make_shared<XeloProvider>(TestCertificates::get().trustedRoot,
                                                   std::make_shared<FakeProxyChannel>());
    await(configureDependencies(registry, {std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>()),
                                           AppPaths(dir.path()), provider, localStandIns}));
}

// Whether the catalogue, download and metrics services answer from the local account.
bool answersLocally(ServiceRegistry &registry)
{
    // A failed cast gives null, so each flag is true only for the local implementation.
    const bool catalogue = bool(std::dynamic_pointer_cast<FileIntegrationService>(registry.get<IntegrationService>()));
    const bool downloads = bool(std::dynamic_pointer_cast<DevDownloadController>(registry.get<DownloadController>()));
    const bool metrics = bool(std::dynamic_pointer_cast<MetricsLogsServiceTest>(registry.get<MetricsLogsService>()));
    // A partial mix, such as a local catalogue with remote downloads, returns false just like a
    // fully remote set. The warning prints the three flags so that the two cases can be told apart
    // in the test output.
    if (catalogue != downloads || catalogue != metrics)
        qWarning() << "mixed services:" << catalogue << downloads << metrics;
    return catalogue && downloads && metrics;
}

} // namespace

class TestConfigureDependencies : public QObject
{
    Q_OBJECT

private slots:
    void registrations_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::newRow("remote") << "remote";
        QTest::newRow("engineering") << "engineering";
        QTest::newRow("local") << "local";
    }

    void registrations()
    {
        QFETCH(QString, environment);
        QTemporaryDir dir;
        ServiceRegistry registry(environment);
        configure(registry, dir);
        QVERIFY(std::dynamic_pointer_cast<RemoteConfig>(registry.get<IConfig>()));
        QVERIFY(registry.get<KRConfig>() && registry.get<CNConfig>());
        // The shared client is one object; services are new per lookup.
        QCOMPARE(registry.get<HttpClient>(), registry.get<HttpClient>());
        // Both temporary pointers live until the end of the expression, so the second object
        // cannot reuse the address of the first and look equal.
        QVERIFY(registry.get<TalloService>() != registry.get<TalloService>());
        QVERIFY(registry.get<GeoLocationService>() != registry.get<GeoLocationService>());
        QVERIFY(registry.get<NetworkConnectivityService>());
        QVERIFY(registry.get<StorageDeviceDetectionService>() != registry.get<StorageDeviceDetectionService>());

        // One downloader, its own client carrying the download headers.
        const auto downloader = registry.get<DownloadManager>();
        QCOMPARE(downloader, registry.get<DownloadManager>());
        QVERIFY(downloader->httpClient() != registry.get<HttpClient>());
        // This is the count before a region choice; regionSwitch() expects 0 once CN or KR is set.
        QCOMPARE(downloader->httpClient()->defaultHeaders().size(), 2);
        QVERIFY(registry.get<DownloadValidations>() != registry.get<DownloadValidations>());
        const auto controller = registry.get<DownloadController>();
        // The controller must hold the registered downloader itself, not a second one, so the
        // addresses are compared.
        QCOMPARE(&controller->downloadManager(), downloader.get());
        QCOMPARE(bool(std::dynamic_pointer_cast<DevDownloadController>(controller)), environment == "local");

        // Comparing the cast with the environment also proves the class absent elsewhere: for
        // local, both this check and the next expect false.
        QCOMPARE(bool(std::dynamic_pointer_cast<ApiVuroService>(registry.get<AuthService>())), environment == "remote");
        QCOMPARE(bool(std::dynamic_pointer_cast<EngineeringLogoutService>(registry.get<LogoutService>())),
                 environment == "engineering");
        QVERIFY(registry.get<UrlLauncherController>() != registry.get<UrlLauncherController>());
    }

    void regionSwitch_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("region");
        // The code is matched in its exact case, and HK and MO share the CN set. The region column
        // holds the name used in the log line; a code that matches no region gives Default.
        QTest::newRow("HK") << "remote"
                            << "HK"
                            << "CN";
        QTest::newRow("MO") << "remote"
                            << "MO"
                            << "CN";
        QTest::newRow("CN") << "remote"
                            << "CN"
                            << "CN";
        QTest::newRow("KR") << "remote"
                            << "KR"
                            << "KR";
        QTest::newRow("kr is not KR") << "remote"
                                      << "kr"
                                      << "Default";
        QTest::newRow("empty") << "remote"
                               << ""
                               << "Default";
        QTest::newRow("engineering KR") << "engineering"
                                        << "KR"
                                        << "KR";
    }

    void regionSwitch()
    {
        QFETCH(QString, environment);
        QFETCH(QString, code);
        QFETCH(QString, region);
        QTemporaryDir dir;
        ServiceRegistry registry(environment);
        configure(registry, dir);
        // Has to exist before the switch to catch its log line. For HK that line is "INFO injector
        // - CN dependencies set for country code: HK"; for the empty code nothing follows the
        // colon and space.
        LogCollector logs;
        updateDependencies(registry, code);

        QVERIFY(logs.contains("INFO injector - " + region + " dependencies set for country code: " + code));
        const auto auth = registry.get<AuthService>();
        QCOMPARE(registry.get<AuthService>(), auth); // singletons after the switch
        QCOMPARE(registry.get<DownloadController>(), registry.get<DownloadController>());
        // After a switch the sign-in class follows the region, not the environment: engineering
        // with KR gets ApiVuroService, which before a switch is registered for remote only.
        QCOMPARE(bool(std::dynamic_pointer_cast<ApiTeskService>(auth)), region == "CN");
        QCOMPARE(bool(std::dynamic_pointer_cast<ApiVuroService>(auth)), region != "CN");
        // Default has the two download headers, as at start-up, while the downloader's client for
        // CN and KR has none.
        QCOMPARE(registry.get<DownloadManager>()->httpClient()->defaultHeaders().size(), region == "Default" ? 2 : 0);
        // The switch does not turn everything into singletons: this service is still built per
        // lookup.
        QVERIFY(registry.get<TalloService>() != registry.get<TalloService>());
        // The logout service must still follow the environment, whichever region was chosen.
        QCOMPARE(bool(std::dynamic_pointer_cast<EngineeringLogoutService>(registry.get<LogoutService>())),
                 environment == "engineering");
    }
    // The staff build made with the committed values answers from the local
    // account before and after every region choice; without the stand-ins a
    // choice brings the backend's services.
    void localStandIns_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<bool>("standIns");
        QTest::addColumn<bool>("local");
        QTest::newRow("engineering with stand-ins") << "engineering" << true << true;
        QTest::newRow("engineering") << "engineering" << false << false;
        // The flag changes the result for engineering only: local answers locally without it, and
        // remote does not even with it.
        QTest::newRow("local") << "local" << false << true;
        QTest::newRow("remote ignores them") << "remote" << true << false;
    }

    void localStandIns()
    {
        QFETCH(QString, environment);
        QFETCH(bool, standIns);
        QFETCH(bool, local);
        QTemporaryDir dir;
        ServiceRegistry registry(environment);
        configure(registry, dir, standIns);
        QCOMPARE(answersLocally(registry), local);
        // The start-up state is all there is to check for the other environments; the loop below
        // uses the engineering switch.
        if (environment != "engineering")
            return;
        QVERIFY(std::dynamic_pointer_cast<EngineeringLogoutService>(registry.get<LogoutService>()));
        // All three choices act on the same registry, so each must also replace what the one
        // before it registered. The flag is passed again every time, and the answer must stay as
        // it was at start-up.
        for (const QString region : {"CN", "KR", "EMEA"}) {
            switchEngineeringRegion(registry, region, standIns);
            QCOMPARE(answersLocally(registry), local);
            // After a choice the catalogue service is one shared object, so two lookups must
            // agree.
            QCOMPARE(registry.get<IntegrationService>(), registry.get<IntegrationService>());
            QVERIFY(std::dynamic_pointer_cast<EngineeringLogoutService>(registry.get<LogoutService>()));
        }
    }
};

QTEST_GUILESS_MAIN(TestConfigureDependencies)
#include "test_configure_dependencies.moc"
