#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "controllers/download_controller.h"
#include "controllers/faq_controller.h"
#include "controllers/vehicle_image_loader.h"
#include "injector/service_registry.h"
#include "main/main_window.h"
#include "main/mivra_app.h"
#include "main/single_instance.h"
#include "main/window_manager.h"
#include "service/box_store/box_store.h"
#include "service/tallo_service.h"
#include "themes/theme_controller.h"
#include "utils/app_paths.h"
#include "utils/keep_awake_lock.h"
#include "utils/translations.h"
#include "validations/download_validations.h"
#include "workflow/desktop_attention.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class NetworkConnectivityService;
class XeloProvider;

// What the start-up needs from outside; tests pass their own.
struct StartupOptions
{
    QString environment; // empty: the build's
    QString brand;       // empty: the build's
    AppPaths paths = AppPaths::system();
    QString downloadFolder;                            // empty: the platform's default download folder
    std::shared_ptr<BoxStore> boxStore;                // null: the system's credential store
    std::shared_ptr<XeloProvider> xeloProvider;        // null: the program's own
    std::function<QCoro::Task<QString>()> countryCode; // null: the registry's country service
    std::function<std::shared_ptr<NetworkConnectivityService>()> connectivity; // null: the registry's
    QStringList arguments; // the command line, program name left out
    bool initLogging = true;
    bool singleInstance = true;
    bool registerScheme = true;
    std::optional<bool> localStandIns; // empty: the build's (engineering answering from the local account)
    // Tells the user why the start ended (title, text); null: a message box.
    std::function<void(const QString &title, const QString &text)> showError;
};

// Brings the program from nothing to its first page in a fixed order, and
// holds what it made for the life of the process.
class Startup : public QObject
{
    Q_OBJECT

public:
    Startup(MainWindow &window, ServiceRegistry &registry, StartupOptions options, QObject *parent = nullptr);
    ~Startup() override;

    // False when the start ended early: another copy took over (exit code 1)
    // or a step failed (logged as "Uncaught error.").
    QCoro::Task<bool> run();
    int exitCode() const { return _exitCode; }

    static QString getInitialRoute(const QString &environment);
    static QString singleInstanceName(const QString &brand);
    // The user's Downloads folder, else the temporary folder.
    static QString defaultDownloadFolder();
    // Saves the default download folder when none is saved, creating it when
    // it is missing; a saved folder of the user's choice that is gone is
    // only reported.
    static QCoro::Task<> setInitialDefaultSettings(TalloService *store,
                                                   QString defaultFolder = defaultDownloadFolder());

    const QString &initialRoute() const { return _initialRoute; }
    WindowManager *windowManager() const { return _windowManager.get(); }
    MivraApp *app() const { return _app; }
    SingleInstance *singleInstance() const { return _singleInstance.get(); }
    const ThemeController *theme() const { return _theme.get(); }
    MivraViewsController *views() const { return _views.get(); }
    MivraUpdatesController *updates() const { return _updates.get(); }
    MivraStepperController *stepper() const { return _stepper.get(); }
    TalloService *tallo() const { return _tallo.get(); }
    FAQController *faq() const { return _faq.get(); }

private:
    QCoro::Task<> steps();
    AppContext screenContext();
    QCoro::Task<> resolveDependencies();
    bool usesLocalStandIns() const;
    // The engineering page's region choice.
    void switchRegion(const QString &region);
    void onHandOver(const QStringList &arguments);

    MainWindow &_window;
    ServiceRegistry &_registry;
    StartupOptions _options;
    int _exitCode = 0;
    QString _initialRoute;
    std::unique_ptr<SingleInstance> _singleInstance;
    std::unique_ptr<Translations> _translations;
    std::unique_ptr<TalloService> _tallo;
    std::unique_ptr<ThemeController> _theme;
    std::unique_ptr<WindowManager> _windowManager;
    std::unique_ptr<MivraStepperController> _stepper;
    std::unique_ptr<MivraViewsController> _views;
    std::unique_ptr<MivraUpdatesController> _updates;
    std::unique_ptr<FAQController> _faq;
    std::shared_ptr<DownloadController> _downloadController;
    std::vector<std::shared_ptr<DownloadController>> _retiredDownloadControllers;
    QString _region = QStringLiteral("EMEA"); // chosen on the engineering page
    std::shared_ptr<DownloadValidations> _downloadValidations;
    std::shared_ptr<NetworkConnectivityService> _connectivity; // watches for the whole run
    std::unique_ptr<VehicleImageLoader> _vehicleImages;
    std::unique_ptr<KeepAwakeLock> _keepAwake;
    // The workflow's jobs go before the controllers they listen to.
    std::shared_ptr<DownloadJob> _downloadJob;
    std::shared_ptr<CopyJob> _copyJob;
    std::shared_ptr<SignInJob> _signInJob;
    // Listens to the jobs: goes before them.
    std::unique_ptr<DesktopAttention> _attention;
    // Never deleted: waiting for a device call that hangs must not keep the program from ending.
    QThreadPool *_deviceThread = nullptr;
    QPointer<MivraApp> _app;
};
