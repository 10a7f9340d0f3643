#include "config/cn_config.h"
#include "config/kr_config.h"
#include "config/remote_config.h"
#include "controllers/dev_download_controller.h"
#include "coro_test.h"
#include "fake_proxy_channel.h"
#include "injector/configure_dependencies.h"
#include "memory_credential_store.h"
#include "providers/xelo_provider.h"
#include "service/auth_service/api_vuro_service.h"
#include "service/geo_location_service.h"
#include "service/logout_service/engineering_logout_service.h"
#include "service/network_connectivity_service.h"
#include "service/storage_device_detection_service.h"
#include "service/tallo_service.h"
#include "test_certificates.h"
#include "validations/download_validations.h"

#include <QTemporaryDir>
#include <QtTest>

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
        auto provider = std::make_shared<XeloProvider>(TestCertificates::get().trustedRoot,
                                                       std::make_shared<FakeProxyChannel>());
        await(configureDependencies(registry, {std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>()),
                                               AppPaths(dir.path()), provider}));
        QVERIFY(std::dynamic_pointer_cast<RemoteConfig>(registry.get<IConfig>()));
        QVERIFY(registry.get<KRConfig>() && registry.get<CNConfig>());
        // The shared client is one object; services are new per lookup.
        QCOMPARE(registry.get<HttpClient>(), registry.get<HttpClient>());
        QVERIFY(registry.get<TalloService>() != registry.get<TalloService>());
        QVERIFY(registry.get<GeoLocationService>() != registry.get<GeoLocationService>());
        QVERIFY(registry.get<NetworkConnectivityService>());
        QVERIFY(registry.get<StorageDeviceDetectionService>() != registry.get<StorageDeviceDetectionService>());

        // One downloader, its own client carrying the download headers.
        const auto downloader = registry.get<DownloadManager>();
        QCOMPARE(downloader, registry.get<DownloadManager>());
        QVERIFY(downloader->httpClient() != registry.get<HttpClient>().get());
        QCOMPARE(downloader->httpClient()->defaultHeaders().size(), 2);
        QVERIFY(registry.get<DownloadValidations>() != registry.get<DownloadValidations>());
        const auto controller = registry.get<DownloadController>();
        QCOMPARE(&controller->downloadManager(), downloader.get());
        QCOMPARE(bool(std::dynamic_pointer_cast<DevDownloadController>(controller)), environment == "local");

        QCOMPARE(bool(std::dynamic_pointer_cast<ApiVuroService>(registry.get<AuthService>())), environment == "remote");
        QCOMPARE(bool(std::dynamic_pointer_cast<EngineeringLogoutService>(registry.get<LogoutService>())),
                 environment == "engineering");
        QVERIFY(registry.get<UrlLauncherController>() != registry.get<UrlLauncherController>());
    }
};

QTEST_GUILESS_MAIN(TestConfigureDependencies)
#include "test_configure_dependencies.moc"
