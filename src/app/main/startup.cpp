/*
 * Brings the program up in one coroutine: run() awaits steps() and turns the outcome into an exit
 * code, with an error box when the settings cannot be read. steps() goes from the single-instance
 * check through translations, services, saved settings and theme to the first page in the window,
 * and later stages use what earlier ones stored in members. The object can be destroyed while a
 * step is suspended, so steps() and its helpers test a guard after an await before they touch
 * members again. Pages get raw pointers to objects owned here, which fixes the order in the
 * destructor and in switchRegion().
 */
#include "main/startup.h"

#include "config/brand.h"
#include "config/local_stand_ins.h"
#include "controls/system_folder_chooser.h"
#include "controllers/incoming_links.h"
#include "env/env.h"
#include "exceptions/box_access_exception.h"
#include "injector/configure_dependencies.h"
#include "injector/update_dependencies.h"
#include "main/brand_icon.h"
#include "main/close_event_listener.h"
#include "main/single_instance_platform.h"
#include "main/startup_diagnostics.h"
#include "main/url_scheme_registration.h"
#include "service/box_store/fallback_credential_store.h"
#include "service/box_store/key_file_credential_store.h"
#include "service/box_store/keychain_credential_store.h"
#include "service/geo_location_service.h"
#include "service/network_connectivity_service.h"
#include "utils/assets.h"
#include "utils/async.h"
#include "utils/brand_text.h"
#include "utils/error_handlers.h"
#include "utils/log_initializer.h"
#include "utils/logger.h"
#include "utils/uncaught_error.h"
#include "views/faq_style.h"
#include "views/mivra_help_widget.h"
#include "views/mivra_settings_widget.h"
#include "themes/theme_fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStandardPaths>

namespace {

Logger &mainLogger()
{
    return Logger::get(QStringLiteral("Main"));
}

// A fresh account may have no Downloads folder yet.
void createDefaultDownloadFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return;
    // mkpath() makes missing parents as well. A failure is only logged: the caller still saves the
    // path and the start goes on.
    if (QDir().mkpath(folder))
        mainLogger().info(QStringLiteral("Created the default download folder: ") + folder);
    else
        mainLogger().warning(QStringLiteral("Cannot create the default download folder: ") + folder);
}

void showErrorBox(const QString &title, const QString &text)
{
    QMessageBox::critical(nullptr, title, text);
}

std::shared_ptr<BoxStore> systemBoxStore(const AppPaths &paths)
{
    // The brand's URL scheme names the keychain service, so brands with different schemes keep
    // their credentials apart.
    const QString service = Brand::current().urlScheme;
    auto credentials = std::make_shared<FallbackCredentialStore>(std::make_shared<KeychainCredentialStore>(service),
                                                                 std::make_shared<KeyFileCredentialStore>(
                                                                     paths.data()));
    return std::make_shared<BoxStore>(std::move(credentials));
}

} // namespace

Startup::Startup(MainWindow &window, ServiceRegistry &registry, StartupOptions options, QObject *parent)
    : QObject(parent), _window(window), _registry(registry), _options(std::move(options))
{
    // Fills in only what the caller left open; a value given in the options wins.
    if (_options.environment.isEmpty())
        _options.environment = Env::environment();
    if (_options.brand.isEmpty())
        _options.brand = Env::brand();
    // Tests for a missing value, not for false: an explicit false from the caller stays false.
    if (!_options.localStandIns)
        _options.localStandIns = buildUsesLocalStandIns();
    if (!_options.showError)
        _options.showError = showErrorBox;
}

Startup::~Startup()
{
    // The pages hold on to what start-up made: they go first.
    delete _app;
    // Another instance may have been installed since. Only our own is taken down, so that the
    // global does not point at a destroyed object.
    if (_translations && &Translations::instance() == _translations.get())
        Translations::setInstance(nullptr);
}

QString Startup::getInitialRoute(const QString &environment)
{
    // Any other environment, "remote" included, starts on the welcome page.
    return environment == QLatin1String("engineering") ? MivraApp::engineeringRoute : MivraApp::welcomeRoute;
}

QString Startup::singleInstanceName(const QString &brand)
{
    // Lower case makes the name independent of how the brand key is spelled: "Abc" and "ABC" both
    // give "mivra-single-instance-abc" and so share one running copy.
    return SingleInstance::namePrefix + brand.toLower();
}

QString Startup::defaultDownloadFolder()
{
    // Qt returns an empty string when it cannot determine the location; the temp folder then keeps
    // the path from being empty.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

// Takes the folder by value, since the coroutine needs its own copy across the awaits. A missing
// or empty saved path is replaced by the default; any other saved path is left as it is, even when
// its folder is gone.
QCoro::Task<> Startup::setInitialDefaultSettings(TalloService *store, QString defaultFolder)
{
    Logger &logger = mainLogger();
    // The store can be destroyed during any of the awaits below, so each one is followed by a
    // check before the store is used again.
    const auto alive = Async::guard(store);
    auto reading = store->getPath();
    const std::optional<QString> saved = co_await std::move(reading);
    if (!alive)
        co_return;
    auto keeping = store->getKeepDownloadOption();
    const bool keep = co_await std::move(keeping);
    if (!alive)
        co_return;
    if (!saved || saved->isEmpty()) {
        createDefaultDownloadFolder(defaultFolder);
        auto saving = store->setPath(defaultFolder);
        co_await std::move(saving);
        if (!alive)
            co_return;
        // Read back for the log line, which then shows what the store really holds rather than
        // what was passed in.
        auto readBack = store->getPath();
        const std::optional<QString> stored = co_await std::move(readBack);
        logger.info(QStringLiteral("Default download path: ") + stored.value_or(defaultFolder));
    } else {
        logger.info(QStringLiteral("Previously saved download path: ") + *saved);
        // cleanPath() makes "/a/Downloads/" and "/a/Downloads" compare equal. Only the default
        // folder is made again when missing; a folder the user chose may be on a drive that is not
        // plugged in, so it gets a warning instead of an empty folder in its place.
        if (QDir::cleanPath(*saved) == QDir::cleanPath(defaultFolder))
            createDefaultDownloadFolder(defaultFolder);
        else if (!QFileInfo(*saved).isDir())
            logger.warning(QStringLiteral("The saved download folder does not exist: ") + *saved);
    }
    logger.info(QStringLiteral("Default keepFilesOption: ")
                + (keep ? QStringLiteral("true") : QStringLiteral("false")));
}

QCoro::Task<bool> Startup::run()
{
    // Everything that escapes a step ends the start here, with one line.
    std::optional<QString> unreadable;
    try {
        auto running = steps();
        co_await std::move(running);
    } catch (const BoxAccessException &e) {
        // Only the user can open the file to us again: the message says which.
        mainLogger().severe(QStringLiteral("The settings cannot be read: ") + e.path(), LogError(e));
        // Only the path is kept, so that the error box opens after the handler has ended instead
        // of running its event loop inside it.
        unreadable = e.path();
    } catch (...) {
        reportUncaughtError(std::current_exception());
        // A code that a step has already set is kept; otherwise 1, so that a failed start does not
        // end with the code for success.
        if (_exitCode == 0)
            _exitCode = 1;
        co_return false;
    }
    if (unreadable) {
        _exitCode = 1;
        _options.showError(translate(QStringLiteral("appBarTitle"),
                                     {{QStringLiteral("brand"), Brand::forKey(_options.brand).displayName}}),
                           translate(QStringLiteral("startupMessageErrorSettingsFile"),
                                     {{QStringLiteral("path"), QDir::toNativeSeparators(*unreadable)}}));
        co_return false;
    }
    // steps() also returns normally when a running copy was found. The exit code 1 it sets there
    // makes this false.
    co_return _exitCode == 0;
}

void Startup::onHandOver(const QStringList &arguments)
{
    mainLogger().warning(QStringLiteral("No second window allowed for instance: ") + _singleInstance->name());
    // The hand-over can arrive while steps() is still suspended, before the window manager exists.
    // The links below are fed all the same.
    if (_windowManager)
        _windowManager->focus();
    const QString scheme = Brand::forKey(_options.brand).urlScheme;
    // Arguments that are not links of this brand are ignored. QUrl gives the scheme in lower case,
    // so the brand's scheme has to be lower case to match.
    for (const QString &argument : arguments)
        if (QUrl(argument).scheme() == scheme)
            IncomingLinks::instance().feed(argument);
}

void Startup::switchRegion(const QString &region)
{
    // The registry has to be switched first: the get() below then returns the controller of the
    // new region.
    switchEngineeringRegion(_registry, region, usesLocalStandIns());
    _region = region;
    // Downloads from now on go through the region's controller; the one before
    // stays alive for whoever still holds it.
    _retiredDownloadControllers.push_back(_downloadController);
    _downloadController = _registry.get<DownloadController>();
    if (_app)
        _app->setDownloadController(_downloadController.get());
}

bool Startup::usesLocalStandIns() const
{
    // Both conditions are needed: outside the engineering environment the option has no effect.
    return _options.environment == Environments::engineering && _options.localStandIns.value_or(false);
}

QCoro::Task<> Startup::resolveDependencies()
{
    const auto alive = Async::guard(this);
    const bool standIns = usesLocalStandIns();
    if (standIns)
        mainLogger().info(
            QStringLiteral("Local stand-ins: the catalogue, downloads and metrics answer from the local account."));
    auto configuring = configureDependencies(_registry,
                                             {_options.boxStore, _options.paths, _options.xeloProvider, standIns});
    co_await std::move(configuring);
    // Only the "remote" environment asks for a country code; for the others the configured
    // services are final at this point.
    if (!alive || _options.environment != QLatin1String("remote"))
        co_return;
    QString code;
    if (_options.countryCode) {
        const auto countryCode = _options.countryCode; // a capturing lambda keeps its captures here
        auto asking = countryCode();
        code = co_await std::move(asking);
    } else {
        auto asking = _registry.get<GeoLocationService>()->getCountryCode();
        code = co_await std::move(asking);
    }
    // The lookup above may take a while, so the guard is tested again before the registry is
    // touched.
    if (alive)
        updateDependencies(_registry, code);
}

// Gathers what the pages work with. Most pointers here are raw and owned by this object, so the
// members must be set before the call and outlive the pages. It also stores the three jobs that
// makeWorkflowJobs() puts into the context.
AppContext Startup::screenContext()
{
    AppContext context;
    context.theme = _theme.get();
    context.tallo = _tallo.get();
    context.stepper = _stepper.get();
    context.views = _views.get();
    context.updates = _updates.get();
    context.window = _windowManager.get();
    // Made on the first call, because its style is taken from the theme, which steps() sets late.
    if (!_faq)
        _faq = std::make_unique<FAQController>(faqStyle(*_theme));
    context.faq = _faq.get();
    context.downloadValidations = _downloadValidations;
    context.vehicleImages = _vehicleImages.get();
    context.keepAwake = _keepAwake.get();
    context.deviceThread = _deviceThread;
    context.checkUsbStatus = checkStick;
    context.stickEjector = std::make_shared<StickEjector>();
    context.downloadController = _downloadController.get();
    context.metrics = &MetricStreamService::instance();
    context.unzipperManager = [] { return std::make_unique<UnzipperManager>(MetricStreamService::instance()); };
    // The services are looked up at each call instead of being stored, so a service replaced in
    // the registry, as by a region switch, is picked up by the next call. The registry must
    // outlive these functions.
    ServiceRegistry *registry = &_registry;
    context.authService = [registry] { return registry->get<AuthService>(); };
    context.integrationService = [registry] { return registry->get<IntegrationService>(); };
    context.logoutService = [registry] { return registry->get<LogoutService>(); };
    context.metricsLogsService = [registry] { return registry->get<MetricsLogsService>(); };
    context.storageDeviceService = [registry] { return registry->get<StorageDeviceDetectionService>(); };
    context.chooseFolder = chooseFolderWithSystemDialog;
    QPointer<Startup> self(this);
    // The jobs get a function rather than the controller itself, so they follow a region switch.
    // It returns null once this object is gone, and a job has to expect that.
    makeWorkflowJobs(context, [self] { return self ? self->_downloadController.get() : nullptr; });
    _downloadJob = context.downloadJob;
    _copyJob = context.copyJob;
    _signInJob = context.signInJob;
    context.switchRegion = [self](const QString &region) {
        if (self)
            self->switchRegion(region);
    };
    context.currentRegion = [self] { return self ? self->_region : QStringLiteral("EMEA"); };
    // Captures a copy of the context as it is at this line: fields set further down are not in it.
    // The copy also keeps the present download controller's raw pointer, one reason why
    // switchRegion() holds on to retired controllers.
    context.settingsPanel = [context](std::function<void()> onClose) -> QWidget * {
        return new MivraSettingsWidget(context, std::move(onClose));
    };
    context.helpPanel = [context](std::function<void()> onClose) -> QWidget * {
        return new MivraHelpWidget(context, std::move(onClose));
    };
    return context;
}

QCoro::Task<> Startup::steps()
{
    const auto alive = Async::guard(this);
    if (_options.initLogging) {
        auto initialising = LogInitializer::instance().init();
        co_await std::move(initialising);
        if (!alive)
            co_return;
    }
    Logger &logger = mainLogger();

    // Comes before the translations, the credentials and the settings are opened, so that a second
    // start ends without touching them.
    if (_options.singleInstance) {
        const QString name = singleInstanceName(_options.brand);
        _singleInstance = std::make_unique<SingleInstance>(name, singleInstanceServerName(name));
        if (_singleInstance->handOver(_options.arguments)) {
            _exitCode = 1;
            co_return;
        }
        // Connected before listening starts, so that no hand-over can arrive without a receiver.
        // When listening fails the start goes on, only without the guard against a second copy.
        connect(_singleInstance.get(), &SingleInstance::argumentsReceived, this, &Startup::onHandOver);
        if (!_singleInstance->listen())
            logger.warning(QStringLiteral("Cannot listen for later starts: ") + _singleInstance->name());
    }
    if (_options.initLogging)
        installErrorHandlers();
    // Stored before any page exists, so a link that started the program is already there when the
    // first page is built.
    for (const QString &argument : std::as_const(_options.arguments))
        if (argument.contains(QLatin1String("://")))
            IncomingLinks::instance().setInitialLink(argument);

    _translations = std::make_unique<Translations>(assetPath(QStringLiteral("assets/translations/yaml")),
                                                   _options.paths.data() + QStringLiteral("/language"));
    // Loaded first and made global afterwards, so that nobody gets an instance without its texts.
    _translations->loadInitial();
    Translations::setInstance(_translations.get());

    const QIcon icon = brandIcon(_options.brand);
    if (_options.registerScheme)
        registerUrlScheme(Brand::forKey(_options.brand).urlScheme, QCoreApplication::applicationFilePath(), icon);

    // A store given in the options is used as it is. The choice must be made before
    // resolveDependencies(), which hands the store to the registry.
    if (!_options.boxStore)
        _options.boxStore = systemBoxStore(_options.paths);
    auto resolving = resolveDependencies();
    co_await std::move(resolving);
    if (!alive)
        co_return;

    // One thread for every call of the device library, so its calls never overlap.
    _deviceThread = new QThreadPool;
    _deviceThread->setMaxThreadCount(1);

    MetricStreamService &stream = MetricStreamService::instance();
    auto detection = _registry.get<StorageDeviceDetectionService>();
    // Launched, not awaited: the window does not wait for these reports, and they may still be
    // running when the steps below are done.
    Async::launch(logSystemInfo(stream, detection, _deviceThread), QStringLiteral("the system information"));
    Async::launch(logPackageInfo(stream), QStringLiteral("the package information"));

    _connectivity = _options.connectivity ? _options.connectivity() : _registry.get<NetworkConnectivityService>();
    Async::launch(_connectivity->startConnectivity(), QStringLiteral("the connectivity watch"));

    // Uses the same box store as the registry. init() has to finish before the defaults are read
    // from it or written to it.
    _tallo = std::make_unique<TalloService>(_options.boxStore, _options.paths.data());
    auto opening = _tallo->init();
    co_await std::move(opening);
    if (!alive)
        co_return;
    auto defaults = setInitialDefaultSettings(_tallo.get(), _options.downloadFolder.isEmpty()
                                                                ? defaultDownloadFolder()
                                                                : _options.downloadFolder);
    co_await std::move(defaults);
    if (!alive)
        co_return;

    // The theme must exist before screenContext() is called, which dereferences it for the FAQ
    // style.
    _theme = ThemeController::forDesignSystem(Brand::forKey(_options.brand).designSystem);
    setScreenBrandKey(_options.brand);
    stream.add(QStringLiteral("mivra_brand"), _options.brand);
    logger.info(QStringLiteral("Current design system: ") + _theme->designSystemName());

    // The logo in the title bar and the task switcher, which also finds the
    // desktop entry (and its icon) by this name.
    _window.setWindowIcon(icon);
    QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(Brand::forKey(_options.brand).urlScheme);
    _windowManager = std::make_unique<WindowManager>(&_window);
    _windowManager->setMinimizable(true);
    _windowManager->setMaximizable(false);
    _windowManager->setResizable(false);
    _windowManager->addListener(std::make_shared<CloseEventListener>());
    _windowManager->waitUntilReadyToShow();

    _stepper = std::make_unique<MivraStepperController>();
    _views = std::make_unique<MivraViewsController>();
    _updates = std::make_unique<MivraUpdatesController>();
    _downloadController = _registry.get<DownloadController>();
    _downloadValidations = _registry.get<DownloadValidations>();
    // Keeps to this order because the loader is built on the updates controller made above.
    _vehicleImages = std::make_unique<VehicleImageLoader>(*_updates, _registry.get<HttpClient>());
    _keepAwake = std::make_unique<KeepAwakeLock>();

    _initialRoute = getInitialRoute(_options.environment);
    // Fonts and application theme are set before the first page is built, so that its widgets are
    // laid out with them from the start.
    loadThemeFonts();
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        _theme->design().themeData().applyTo(*application);
    // MivraApp builds its first page in its constructor, so everything that screenContext() points
    // at has to be ready here.
    _app = new MivraApp(stream, _initialRoute, screenContext());
    const Brand &brand = Brand::forKey(_options.brand);
    // The window is not owned here and may be gone when the function below is called; the pointer
    // is then null and the answer is false.
    QPointer<QWidget> shown(&_window);
    // Has to follow screenContext(), which sets the download and copy jobs passed in here.
    _attention = std::make_unique<DesktopAttention>(DesktopAttention::Parts{
        .views = _views.get(),
        .downloadJob = _downloadJob,
        .copyJob = _copyJob,
        .notifier = std::make_shared<DesktopNotifier>(brand.urlScheme),
        .progress = std::make_shared<TaskbarProgress>(brand.urlScheme),
        .window = _windowManager.get(),
        .windowActive = [shown] { return shown && shown->isActiveWindow(); },
        .brandName = brand.displayName,
    });
    _window.setWindowTitle(_app->title());
    // Hands the root widget to the window, which deletes the empty page it was made with. The
    // destructor can still delete the root first, since a deleted widget leaves its parent by
    // itself.
    _window.setPage(_app);
    logger.info(QStringLiteral("Started on ") + _initialRoute);
}
