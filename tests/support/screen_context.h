#pragma once

#include "canned_storage_library.h"
#include "coro_test.h"
#include "memory_credential_store.h"
#include "pages/app_context.h"
#include "service/auth_service/dev_vuro_service.h"
#include "service/integration_service/file_integration_service.h"
#include "service/metrics_logs_service/metrics_logs_service_test.h"
#include "utils/translations.h"
#include "views/faq_style.h"
#include "views/mivra_help_widget.h"
#include "views/mivra_settings_widget.h"

#include <QCoreApplication>
#include <QTemporaryDir>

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

    int focused = 0;
    int closed = 0;
    bool preventClose = false;
};

// Everything a page needs, with the local account's services by default,
// an in-memory settings store, English texts, one local disk "/" with
// 120.5 GiB free and a folder chooser that cancels. Tests swap the services.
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
    std::shared_ptr<MetricsLogsService> metricsLogs = std::make_shared<MetricsLogsServiceTest>();
    CannedLibrary storageLibrary;
    std::shared_ptr<StorageDeviceDetectionService> storage =
        std::make_shared<StorageDeviceDetectionService>(storageLibrary, QStringLiteral("linux"));
    std::shared_ptr<DownloadValidations> validations = std::make_shared<DownloadValidations>(storage);
    std::unique_ptr<FAQController> faq;
    std::function<QString(QWidget *, const QString &)> chooser = [](QWidget *, const QString &) { return QString(); };
    QStringList routes;

    explicit ScreenContext(const QString &brand = QStringLiteral("ORVO"))
        : theme(ThemeController::forBrand(brand)),
          tallo(std::make_unique<TalloService>(std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>()),
                                               dir.filePath(QStringLiteral("data"))))
    {
        translations.loadInitial(QLocale(QLocale::English));
        Translations::setInstance(&translations);
        await(tallo->init());
        storageLibrary.local = listOf({StorageDevice(std::nullopt, QStringLiteral("/"), QStringLiteral("ext4"),
                                                     qint64(500) << 30, qint64(241) << 29, USBStatus::none, false,
                                                     QStringLiteral("disk"))});
        faq = std::make_unique<FAQController>(faqStyle(*theme));
    }
    ~ScreenContext() { Translations::setInstance(nullptr); }

    AppContext context()
    {
        AppContext c;
        c.theme = theme.get();
        c.tallo = tallo.get();
        c.stepper = &stepper;
        c.views = &views;
        c.updates = &updates;
        c.window = &window;
        c.faq = faq.get();
        c.downloadValidations = validations;
        c.authService = [this] { return auth; };
        c.integrationService = [this] { return integration; };
        c.logoutService = [this] { return logout; };
        c.metricsLogsService = [this] { return metricsLogs; };
        c.storageDeviceService = [this] { return storage; };
        c.chooseFolder = [this](QWidget *parent, const QString &start) { return chooser(parent, start); };
        c.settingsPanel = [c](std::function<void()> onClose) -> QWidget * {
            return new MivraSettingsWidget(c, std::move(onClose));
        };
        c.helpPanel = [c](std::function<void()> onClose) -> QWidget * { return new MivraHelpWidget(c, std::move(onClose)); };
        c.replaceRoute = [this](const QString &route) { routes << route; };
        return c;
    }
};
