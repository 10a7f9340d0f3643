#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_views_controller.h"
#include "themes/theme_controller.h"
#include "utils/logger.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The copy screen's panel for a stick that failed the check before copying:
// a full red bar, what failed and a way back to the USB step.
class USBErrorWidget : public QWidget
{
    Q_OBJECT

public:
    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraStepperController *stepper = nullptr;
        MivraViewsController *views = nullptr;

        Parts() = default;
        template <class Source>
        Parts(const Source &source) : theme(source.theme), stepper(source.stepper), views(source.views)
        {
        }
    };

    explicit USBErrorWidget(const Parts &parts, QWidget *parent = nullptr);

    void refresh();

private:
    void goToUsbStep();

    Parts _parts;
    Logger &_logger;
    QLabel *_title = nullptr;
};
