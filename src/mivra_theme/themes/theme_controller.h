/*
 * Owns the five parts of a design system and lends them out by const reference. A builder must run
 * before the collection getters are used, and forDesignSystem() does both steps, creation and
 * building.
 */
#pragma once

#include "themes/design_system.h"
#include "themes/mivra_colors.h"
#include "themes/mivra_design.h"
#include "themes/mivra_fonts.h"
#include "themes/mivra_icons.h"
#include "themes/mivra_images.h"

#include <QObject>

#include <memory>

// The active design system: set once by a builder, read by every screen.
class ThemeController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void brivoTheme();
    void ottelTheme();
    void zirevaVozuzTheme();

    static std::unique_ptr<ThemeController> forDesignSystem(DesignSystem system);

    // These getters dereference without a check, so they are valid only after a builder has run.
    // The references last until the next builder call or the controller's destruction.
    const MivraIcons &icons() const { return *_icons; }
    const MivraFonts &fonts() const { return *_fonts; }
    const MivraImages &images() const { return *_images; }
    const MivraDesign &design() const { return *_design; }
    const MivraColors &colors() const { return *_colors; }
    const QString &designSystemName() const { return _designSystemName; }

signals:
    void changed();

private:
    // Held through base-class pointers, so screens read any design system the same way.
    std::unique_ptr<MivraIcons> _icons;
    std::unique_ptr<MivraFonts> _fonts;
    std::unique_ptr<MivraImages> _images;
    std::unique_ptr<MivraDesign> _design;
    std::unique_ptr<MivraColors> _colors;
    // Empty until a builder has run.
    QString _designSystemName;
};
