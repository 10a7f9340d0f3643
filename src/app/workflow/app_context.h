#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/faq_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/download_controller.h"
#include "controllers/mivra_views_controller.h"
#include "controllers/vehicle_image_loader.h"
#include "workflow/window_control.h"
#include "service/auth_service/auth_service.h"
#include "service/integration_service/integration_service.h"
#include "service/logout_service/logout_service.h"
#include "service/metrics_logs_service/metrics_logs_service.h"
#include "service/storage_device_detection_service.h"
#include "service/tallo_service.h"
#include "themes/theme_controller.h"
#include "utils/keep_awake_lock.h"
#include "validations/download_validations.h"
#include "service/metric_stream_service.h"
#include "unzipper/unzipper_manager.h"
#include "utils/periodic_timer.h"
#include "service/stick_check.h"
#include "service/stick_ejector.h"
#include "workflow/copy_job.h"
#include "workflow/download_job.h"
#include "workflow/sign_in_job.h"

#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <memory>

// Everything app-wide a screen may use, built once by start-up and handed to
// every page. Services are made per call, as their owners decide.
struct AppContext
{
    const ThemeController *theme = nullptr;
    TalloService *tallo = nullptr;
    MivraStepperController *stepper = nullptr;
    MivraViewsController *views = nullptr;
    MivraUpdatesController *updates = nullptr;
    WindowControl *window = nullptr;
    FAQController *faq = nullptr;
    std::shared_ptr<DownloadValidations> downloadValidations;
    VehicleImageLoader *vehicleImages = nullptr;
    // Held by the download-and-copy step; the other steps let go of it.
    KeepAwakeLock *keepAwake = nullptr;
    // The one worker thread on which the screens call the device library, so
    // that its calls never overlap and a slow device never holds up the window.
    QThreadPool *deviceThread = nullptr;
    // The app-wide download controller: prepares, steers and verifies the download.
    DownloadController *downloadController = nullptr;
    MetricStreamService *metrics = nullptr;
    // The stick check: on the USB step's cards and once more just before copying.
    StickCheck checkUsbStatus;
    // The stick at the chosen mount point at every start of a copy, first or again.
    CopyStickCheck checkCopyStick = ::checkCopyStick;
    // Ejects the stick the copy wrote, from the completion page.
    std::shared_ptr<StickEjector> stickEjector;
    // A fresh unpacker for each copy.
    std::function<std::unique_ptr<UnzipperManager>()> unzipperManager;
    // The workflow's sign-in, download and copy, for the run: made by
    // makeWorkflowJobs once the parts above are set.
    std::shared_ptr<DownloadJob> downloadJob;
    std::shared_ptr<CopyJob> copyJob;
    std::shared_ptr<SignInJob> signInJob;
    // The screens' periodic polls (the download and copy screens tick once a second).
    PeriodicTimerFactory timers = makeQtPeriodicTimer;

    std::function<std::shared_ptr<AuthService>()> authService;
    std::function<std::shared_ptr<IntegrationService>()> integrationService;
    std::function<std::shared_ptr<LogoutService>()> logoutService;
    std::function<std::shared_ptr<MetricsLogsService>()> metricsLogsService;
    std::function<std::shared_ptr<StorageDeviceDetectionService>()> storageDeviceService;
    // Asks the user for a folder, modal to the parent's window, starting at the
    // given one; empty when the user cancels.
    std::function<QString(QWidget *parent, const QString &start)> chooseFolder;
    // The settings and help panels, made each time one opens.
    std::function<QWidget *(std::function<void()> onClose)> settingsPanel;
    std::function<QWidget *(std::function<void()> onClose)> helpPanel;
    // Set by a page for the views it makes: opens that page's settings panel.
    std::function<void()> openSettings;
    // Shows another route in place of the current page (the page is not kept).
    std::function<void(const QString &route)> replaceRoute;
    // The engineering page's region choice ("EMEA", "CN" or "KR"): the regional
    // services the lookups above answer change at once, for the rest of the run.
    std::function<void(const QString &region)> switchRegion;
    // The region last chosen there ("EMEA" until one is), for a page rebuilt after a language change.
    std::function<QString()> currentRegion;
};

// Makes the workflow's jobs for the run from the context's parts, once they
// are set; controller names the download controller of the moment where it
// may change during the run (the fixed one of the context by default).
void makeWorkflowJobs(AppContext &context, std::function<DownloadController *()> controller = {});
