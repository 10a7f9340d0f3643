#pragma once

#include "canned_storage_library.h"
#include "config/brand.h"
#include "service/account_loader.h"
#include "controllers/dev_download_controller.h"
#include "coro_test.h"
#include "data/storage_device_detection.h"
#include "downloader/local_package_server.h"
#include "loopback_client.h"
#include "memory_credential_store.h"
#include "workflow/app_context.h"
#include "recording_metrics_service.h"
#include "scaled_timers.h"
#include "service/auth_service/dev_vuro_service.h"
#include "service/integration_service/file_integration_service.h"
#include "service/metrics_logs_service/metrics_logs_service_test.h"
#include "utils/translations.h"
#include "views/faq_style.h"
#include "views/mivra_help_widget.h"
#include "views/mivra_settings_widget.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

// The window as the screens see it, recording what they ask of it.
class RecordingWindow : public WindowControl
{
public:
    void focus() override { ++focused; }
    void close() override
    {
        preventClose = false;
        ++closed;
    }
    void setPreventClose(bool on) override { preventClose = on; }
    bool isPreventClose() const override { return preventClose; }
    int addCloseListener(CloseListener listener) override
    {
        closeListeners.emplace_back(++lastListener, std::move(listener));
        return lastListener;
    }
    void removeCloseListener(int id) override
    {
        std::erase_if(closeListeners, [id](const auto &entry) { return entry.first == id; });
    }

    // The user's press on the window's close button.
    void userClose()
    {
        if (!preventClose) {
            ++closed;
            return;
        }
        ++attempts;
        const auto listeners = closeListeners;
        for (const auto &[id, listener] : listeners)
            listener();
    }

    int focused = 0;
    int closed = 0;
    int attempts = 0;
    bool preventClose = false;
    std::vector<std::pair<int, CloseListener>> closeListeners;
    int lastListener = 0;
};

// The device library of the screens under test: the stand-in in bin/fake/,
// answering from the file named by MIVRA_FAKE_STORAGE_DEVICES, except for the
// local disks while a test cans them.
class ScreenDeviceLibrary : public StorageDeviceLibrary
{
public:
    QByteArray getStorageDevices() override { return _fake.getStorageDevices(); }
    QByteArray getUsbStorageDevices() override { return _fake.getUsbStorageDevices(); }
    QByteArray getLocalStorageDevices() override { return local ? *local : _fake.getLocalStorageDevices(); }

    std::optional<QByteArray> local;

private:
    StorageDeviceDetection _fake{QCoreApplication::applicationDirPath()
                                 + QStringLiteral("/fake/libstorage_device_detection.so")};
};

// Everything a page needs, with the local account's services by default
// (its pictures served by the loopback server, fetched by a real client), an
// in-memory settings store, English texts, one local disk "/" with 120.5 GiB
// free (tests that list their own disks in the stand-in library's file reset
// storageLibrary.local) and a folder chooser that cancels. Tests swap the services.
// Downloads go through the local build's controller and its loopback package
// server into a temporary download folder, with the downloader's watchdog
// sped up and a connectivity probe that always answers; metric events are
// recorded; each copy screen's unpacker is kept in lastUnzipper.
struct ScreenContext
{
    QTemporaryDir dir;
    Translations translations{QCoreApplication::applicationDirPath() + QStringLiteral("/assets/translations/yaml"),
                              dir.filePath(QStringLiteral("language"))};
    std::unique_ptr<ThemeController> theme;
    std::unique_ptr<TalloService> tallo;
    MivraStepperController stepper;
    MivraViewsController views;
    MivraUpdatesController updates;
    RecordingWindow window;
    std::shared_ptr<LocalPackageServer>
        packageServer = std::make_shared<LocalPackageServer>(DevDownloadController::packagePath(),
                                                             LocalPackageServer::vehicleImagesFolder());
    std::shared_ptr<AuthService> auth = std::make_shared<DevVuroService>();
    std::shared_ptr<IntegrationService> integration = std::make_shared<FileIntegrationService>(
        QString(), [server = packageServer](const QString &address) { return server->resolve(address); });
    std::shared_ptr<LogoutService> logout;
    std::shared_ptr<HttpClient> http = LoopbackClient::make().http;
    VehicleImageLoader vehicleImages{updates, http};
    KeepAwakeLock keepAwake;
    ScreenDeviceLibrary storageLibrary;
    std::shared_ptr<StorageDeviceDetectionService>
        storageDevices = std::make_shared<StorageDeviceDetectionService>(storageLibrary, QStringLiteral("linux"));
    std::shared_ptr<DownloadValidations> downloadValidations = std::make_shared<DownloadValidations>(storageDevices);
    std::shared_ptr<MetricsLogsService> metricsLogs = std::make_shared<MetricsLogsServiceTest>();
    std::unique_ptr<FAQController> faq;
    std::function<QString(QWidget *, const QString &)> chooser = [](QWidget *, const QString &) { return QString(); };
    QThreadPool deviceThread;
    StickCheck checkUsbStatus = checkStick;
    // No disk service answers on this bus: ejecting is not possible; tests
    // that eject point it at their own.
    std::shared_ptr<StickEjector> stickEjector = std::make_shared<StickEjector>(
        QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    std::shared_ptr<DownloadManager> downloadManager = std::make_shared<DownloadManager>(
        LoopbackClient::make().http, []() -> QCoro::Task<bool> { co_return true; }, scaledTimers(30));
    std::shared_ptr<DownloadController>
        downloadController = std::make_shared<DevDownloadController>(nullptr, nullptr, downloadManager, packageServer,
                                                                     std::chrono::milliseconds(2));
    std::shared_ptr<RecordingMetricsService> metricsService = std::make_shared<RecordingMetricsService>();
    MetricStreamService metrics{[service = metricsService] { return service; }};
    UnzipperManager *lastUnzipper = nullptr;
    // Told about each copy screen's unpacker as it is made.
    std::function<void(UnzipperManager &)> onUnzipper;
    // The screens' one-second polls; tests may speed them up.
    PeriodicTimerFactory timers = makeQtPeriodicTimer;
    // Whatever a test or a screen state needs for as long as this context lives.
    std::vector<std::shared_ptr<void>> keep;
    QStringList routes;
    // The first context, which holds the workflow's jobs for every later one.
    AppContext jobs;
    // The regions the engineering page switched to, in order; onRegion does
    // the switch itself where a test has a real registry.
    QStringList regions;
    std::function<void(const QString &)> onRegion;

    explicit ScreenContext(const QString &brand = QStringLiteral("ORVO"))
        : theme(ThemeController::forDesignSystem(Brand::forKey(brand).designSystem)),
          tallo(std::make_unique<TalloService>(std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>()),
                                               dir.filePath(QStringLiteral("data"))))
    {
        translations.loadInitial(QLocale(QLocale::English));
        Translations::setInstance(&translations);
        await(tallo->init());
        deviceThread.setMaxThreadCount(1);
        storageLibrary.local = listOf(
            {StorageDevice(std::nullopt, QStringLiteral("/"), QStringLiteral("ext4"), qint64(500) << 30,
                           qint64(241) << 29, USBStatus::none, false, QStringLiteral("disk"))});
        faq = std::make_unique<FAQController>(faqStyle(*theme));
        QDir().mkpath(downloadFolder());
        await(tallo->setPath(downloadFolder()));
    }

    QString downloadFolder() const { return dir.filePath(QStringLiteral("downloads")); }
    // The events recorded so far with the given name.
    QList<QJsonValue> events(const QString &name) const
    {
        QList<QJsonValue> values;
        for (const auto &event : metricsService->sent)
            if (event.name() == name)
                values << event.value();
        return values;
    }
    ~ScreenContext()
    {
        // A transfer still running ends before its downloader goes: the aborted
        // request finishes on the event loop.
        if (downloadManager->currentTask()) {
            downloadManager->cancelDownload(); // completes at once
            QTest::qWait(100);
        }
        deviceThread.waitForDone();
        // Free-space readings run on the global pool against storageLibrary.
        QThreadPool::globalInstance()->waitForDone();
        Translations::setInstance(nullptr);
    }

    // The local account, loaded as after a sign-in.
    void loadLocalAccount()
    {
        AccountLoader loader(integration, Logger::get(QStringLiteral("ScreenContext")));
        await(loader.load(AuthToken(DevVuroService::testGcid, QStringLiteral("token"), 3599), &updates));
        updates.userInfo = UserInfo{BusinessPartner{DevVuroService::testGcid, QStringLiteral("John"),
                                                    QStringLiteral("Doe"), QString()},
                                    UserAccount{QStringLiteral("john.doe@example.com")}};
    }

    // Only this vehicle of the loaded account.
    void keepOnlyVehicle(const QString &vin)
    {
        // A copy: the new session replaces the list being searched.
        const QList<Vehicle> vehicles = updates.session->vehicles();
        for (const Vehicle &vehicle : vehicles)
            if (vehicle.vin() == vin) {
                updates.session = MivraSession(updates.session->sessionId(), {vehicle});
                return;
            }
    }

    // Chooses the account's vehicle with that VIN, as a tap on its card does.
    void chooseVehicle(const QString &vin)
    {
        const auto &vehicles = updates.session->vehicles();
        for (qsizetype i = 0; i < vehicles.size(); ++i)
            if (vehicles.at(i).vin() == vin && views.selectedVehicleIndex != i)
                views.toggleVehicleSelection(i, vehicles.at(i));
    }

    // Chooses the chosen vehicle's update at the index.
    void chooseUpdate(qsizetype index)
    {
        const auto list = updates.fullUpdatesByVin.value(views.selectedVehicle->vin()).fullUpdates();
        if (views.selectedMapIndex != index)
            views.toggleMapSelection(index, list.at(index));
    }

    AppContext context()
    {
        AppContext c;
        c.theme = theme.get();
        c.tallo = tallo.get();
        c.stepper = &stepper;
        c.views = &views;
        c.updates = &updates;
        c.window = &window;
        c.vehicleImages = &vehicleImages;
        c.faq = faq.get();
        c.downloadValidations = downloadValidations;
        c.keepAwake = &keepAwake;
        c.deviceThread = &deviceThread;
        c.checkUsbStatus = [this](StorageDevice device, std::optional<qint64> contentLength, HeadUnit headUnit) {
            return checkUsbStatus(std::move(device), contentLength, headUnit);
        };
        c.stickEjector = stickEjector;
        c.storageDeviceService = [this] { return storageDevices; };
        c.authService = [this] { return auth; };
        c.integrationService = [this] { return integration; };
        c.logoutService = [this] { return logout; };
        c.metricsLogsService = [this] { return metricsLogs; };
        c.chooseFolder = [this](QWidget *parent, const QString &start) { return chooser(parent, start); };
        c.settingsPanel = [c](std::function<void()> onClose) -> QWidget * {
            return new MivraSettingsWidget(c, std::move(onClose));
        };
        c.helpPanel = [c](std::function<void()> onClose) -> QWidget * {
            return new MivraHelpWidget(c, std::move(onClose));
        };
        c.replaceRoute = [this](const QString &route) { routes << route; };
        c.switchRegion = [this](const QString &region) {
            regions << region;
            if (onRegion)
                onRegion(region);
        };
        c.currentRegion = [this] { return regions.isEmpty() ? QStringLiteral("EMEA") : regions.last(); };
        c.downloadController = downloadController.get();
        c.metrics = &metrics;
        c.unzipperManager = [this] {
            auto manager = std::make_unique<UnzipperManager>(metrics);
            lastUnzipper = manager.get();
            if (onUnzipper)
                onUnzipper(*manager);
            return manager;
        };
        c.timers = [this] { return timers(); };
        if (!jobs.downloadJob)
            makeWorkflowJobs(jobs = c, [this] { return downloadController.get(); });
        c.downloadJob = jobs.downloadJob;
        c.copyJob = jobs.copyJob;
        c.signInJob = jobs.signInJob;
        return c;
    }
};
