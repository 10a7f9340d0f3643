/*
 * Fills a ThemeController with the five collections and the display name of one design system.
 * Each builder replaces the whole set, so parts of two systems do not mix once it has returned.
 * forDesignSystem() creates a controller and runs the builder that matches the enum value.
 */
#include "themes/theme_controller.h"

#include "themes/brivo_colors.h"
#include "themes/brivo_design.h"
#include "themes/brivo_fonts.h"
#include "themes/brivo_icons.h"
#include "themes/brivo_images.h"
#include "themes/ottel_colors.h"
#include "themes/ottel_design.h"
#include "themes/ottel_fonts.h"
#include "themes/ottel_icons.h"
#include "themes/ottel_images.h"
#include "themes/zireva_vozuz_colors.h"
#include "themes/zireva_vozuz_design.h"
#include "themes/zireva_vozuz_fonts.h"
#include "themes/zireva_vozuz_icons.h"
#include "themes/zireva_vozuz_images.h"

// Assigning each pointer destroys the object held before, so references taken earlier from
// icons(), fonts() and the other getters must not be used after a builder runs.
void ThemeController::brivoTheme()
{
    _icons = std::make_unique<BrivoIcons>();
    _fonts = std::make_unique<BrivoFonts>();
    _images = std::make_unique<BrivoImages>();
    _design = std::make_unique<BrivoDesign>();
    _colors = std::make_unique<BrivoColors>();
    _designSystemName = QStringLiteral("Brivo");
}

void ThemeController::ottelTheme()
{
    _icons = std::make_unique<OttelIcons>();
    _fonts = std::make_unique<OttelFonts>();
    _images = std::make_unique<OttelImages>();
    _design = std::make_unique<OttelDesign>();
    _colors = std::make_unique<OttelColors>();
    _designSystemName = QStringLiteral("Ottel");
}

void ThemeController::zirevaVozuzTheme()
{
    _icons = std::make_unique<ZirevaVozuzIcons>();
    _fonts = std::make_unique<ZirevaVozuzFonts>();
    _images = std::make_unique<ZirevaVozuzImages>();
    _design = std::make_unique<ZirevaVozuzDesign>();
    _colors = std::make_unique<ZirevaVozuzColors>();
    // The display name differs from the class prefix: this is the system that
    // DesignSystem::halvikMoren selects.
    _designSystemName = QStringLiteral("Halvik Moren");
}

// The controller is created without a QObject parent, so the returned pointer is its sole owner.
std::unique_ptr<ThemeController> ThemeController::forDesignSystem(DesignSystem system)
{
    auto controller = std::make_unique<ThemeController>();
    // A new design system needs its own case here; without one the controller would come back with
    // null collections.
    switch (system) {
    case DesignSystem::brivo: controller->brivoTheme(); break;
    case DesignSystem::ottel: controller->ottelTheme(); break;
    case DesignSystem::halvikMoren: controller->zirevaVozuzTheme(); break;
    }
    return controller;
}
