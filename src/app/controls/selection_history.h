#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "controllers/vehicle_image_loader.h"
#include "themes/theme_controller.h"

#include <QWidget>

class CarImageWidget;
class ElidedLabel;
class QLabel;

// The footer strip from the map step on: the chosen vehicle, then the
// update (from step 2), then the stick (from step 3).
class SelectionHistory : public QWidget
{
    Q_OBJECT

public:
    SelectionHistory(MivraViewsController &views, MivraUpdatesController &updates, VehicleImageLoader *images,
                     MivraStepperController &stepper, const ThemeController &theme, QWidget *parent = nullptr);

    void refresh();

private:
    MivraViewsController &_views;
    MivraStepperController &_stepper;
    CarImageWidget *_picture = nullptr;
    ElidedLabel *_vehicle = nullptr;
    QWidget *_info = nullptr;
    QWidget *_mapDivider = nullptr;
    ElidedLabel *_map = nullptr;
    QWidget *_usbDivider = nullptr;
    ElidedLabel *_usb = nullptr;
};
