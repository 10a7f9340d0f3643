#pragma once

#include "coro_test.h"
#include "memory_credential_store.h"
#include "pages/app_context.h"
#include "service/auth_service/dev_vuro_service.h"
#include "service/integration_service/file_integration_service.h"
#include "utils/translations.h"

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
// an in-memory settings store and English texts. Tests swap the services.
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

    explicit ScreenContext(const QString &brand = QStringLiteral("ORVO"))
        : theme(ThemeController::forBrand(brand)),
          tallo(std::make_unique<TalloService>(std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>()),
                                               dir.filePath(QStringLiteral("data"))))
    {
        translations.loadInitial(QLocale(QLocale::English));
        Translations::setInstance(&translations);
        await(tallo->init());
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
        c.authService = [this] { return auth; };
        c.integrationService = [this] { return integration; };
        c.logoutService = [this] { return logout; };
        c.replaceRoute = [this](const QString &route) { routes << route; };
        return c;
    }
};
