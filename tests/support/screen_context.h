#pragma once

#include "controllers/dev_download_controller.h"
#include "coro_test.h"
#include "loopback_client.h"
#include "memory_credential_store.h"
#include "pages/app_context.h"
#include "recording_metrics_service.h"
#include "scaled_timers.h"
#include "service/auth_service/dev_vuro_service.h"
#include "service/integration_service/file_integration_service.h"
#include "utils/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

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

// Everything a page needs, with the local account's services by default,
// an in-memory settings store and English texts. Tests swap the services.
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
    std::shared_ptr<AuthService> auth = std::make_shared<DevVuroService>();
    std::shared_ptr<IntegrationService> integration = std::make_shared<FileIntegrationService>();
    std::shared_ptr<LogoutService> logout;
    QStringList routes;
    std::shared_ptr<LocalPackageServer> packageServer =
        std::make_shared<LocalPackageServer>(DevDownloadController::packagePath());
    std::shared_ptr<DownloadManager> downloadManager = std::make_shared<DownloadManager>(
        LoopbackClient::make().http, []() -> QCoro::Task<bool> { co_return true; }, scaledTimers(30));
    std::shared_ptr<DownloadController> downloadController = std::make_shared<DevDownloadController>(
        nullptr, nullptr, downloadManager, packageServer, std::chrono::milliseconds(2));
    std::shared_ptr<RecordingMetricsService> metricsService = std::make_shared<RecordingMetricsService>();
    MetricStreamService metrics{[service = metricsService] { return service; }};
    KeepAwakeLock keepAwake;
    StickCheck checkUsbStatus = checkStick;
    UnzipperManager *lastUnzipper = nullptr;
    // Told about each copy screen's unpacker as it is made.
    std::function<void(UnzipperManager &)> onUnzipper;
    // The screens' one-second polls; tests may speed them up.
    PeriodicTimerFactory timers = makeQtPeriodicTimer;
    // Whatever a test or a screen state needs for as long as this context lives.
    std::vector<std::shared_ptr<void>> keep;

    explicit ScreenContext(const QString &brand = QStringLiteral("ORVO"))
        : theme(ThemeController::forBrand(brand)),
          tallo(std::make_unique<TalloService>(std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>()),
                                               dir.filePath(QStringLiteral("data"))))
    {
        translations.loadInitial(QLocale(QLocale::English));
        Translations::setInstance(&translations);
        await(tallo->init());
        QDir().mkpath(dir.filePath(QStringLiteral("downloads")));
        await(tallo->setPath(dir.filePath(QStringLiteral("downloads"))));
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
        Translations::setInstance(nullptr);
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
        c.authService = [this] { return auth; };
        c.integrationService = [this] { return integration; };
        c.logoutService = [this] { return logout; };
        c.replaceRoute = [this](const QString &route) { routes << route; };
        c.downloadController = downloadController.get();
        c.metrics = &metrics;
        c.keepAwake = &keepAwake;
        c.checkUsbStatus = [this](StorageDevice device, std::optional<qint64> contentLength, HeadUnit headUnit) {
            return checkUsbStatus(std::move(device), contentLength, headUnit);
        };
        c.unzipperManager = [this] {
            auto manager = std::make_unique<UnzipperManager>(metrics);
            lastUnzipper = manager.get();
            if (onUnzipper)
                onUnzipper(*manager);
            return manager;
        };
        c.timers = [this] { return timers(); };
        return c;
    }
};
