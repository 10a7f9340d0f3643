#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "pages/window_control.h"
#include "service/auth_service/auth_service.h"
#include "service/integration_service/integration_service.h"
#include "service/logout_service/logout_service.h"
#include "service/tallo_service.h"
#include "themes/theme_controller.h"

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

    std::function<std::shared_ptr<AuthService>()> authService;
    std::function<std::shared_ptr<IntegrationService>()> integrationService;
    std::function<std::shared_ptr<LogoutService>()> logoutService;
    // The settings and help panels, made each time one opens; null until they exist.
    std::function<QWidget *(std::function<void()> onClose)> settingsPanel;
    std::function<QWidget *(std::function<void()> onClose)> helpPanel;
    // Shows another route in place of the current page (the page is not kept).
    std::function<void(const QString &route)> replaceRoute;
};
