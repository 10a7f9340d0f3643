#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/download_controller.h"
#include "controllers/mivra_views_controller.h"
#include "pages/window_control.h"
#include "service/auth_service/auth_service.h"
#include "service/integration_service/integration_service.h"
#include "service/logout_service/logout_service.h"
#include "service/metric_stream_service.h"
#include "service/tallo_service.h"
#include "themes/theme_controller.h"
#include "unzipper/unzipper_manager.h"
#include "utils/keep_awake_lock.h"
#include "utils/periodic_timer.h"
#include "views/stick_check.h"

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
    // The app-wide download controller: prepares, steers and verifies the download.
    DownloadController *downloadController = nullptr;
    MetricStreamService *metrics = nullptr;
    // Held by the download-and-copy step; the other steps let go of it.
    KeepAwakeLock *keepAwake = nullptr;
    // The stick check made once more just before copying.
    StickCheck checkUsbStatus;
    // A fresh unpacker for each copy screen.
    std::function<std::unique_ptr<UnzipperManager>()> unzipperManager;
    // The screens' periodic polls (the download and copy screens tick once a second).
    PeriodicTimerFactory timers = makeQtPeriodicTimer;

    std::function<std::shared_ptr<AuthService>()> authService;
    std::function<std::shared_ptr<IntegrationService>()> integrationService;
    std::function<std::shared_ptr<LogoutService>()> logoutService;
    // The settings and help panels, made each time one opens; null until they exist.
    std::function<QWidget *(std::function<void()> onClose)> settingsPanel;
    std::function<QWidget *(std::function<void()> onClose)> helpPanel;
    // Shows another route in place of the current page (the page is not kept).
    std::function<void(const QString &route)> replaceRoute;
};
