#pragma once

#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "controllers/vehicle_image_loader.h"
#include "controllers/warning_widget_controller.h"
#include "controls/mivra_card.h"
#include "data/vehicle.h"
#include "themes/theme_controller.h"
#include "utils/logger.h"

#include <QWidget>

class CarImageWidget;
class HighlightedSticker;
class WarningWidget;

// One vehicle of the account: its picture, name and VIN, whether updates are
// waiting, and why its updates could not be loaded. A tap chooses it.
class MivraVehicleCard : public QWidget
{
    Q_OBJECT

public:
    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraViewsController *views = nullptr;
        MivraUpdatesController *updates = nullptr;
        VehicleImageLoader *vehicleImages = nullptr;

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), views(source.views), updates(source.updates), vehicleImages(source.vehicleImages)
        {
        }
    };

    MivraVehicleCard(const Parts &parts, const Vehicle &vehicle, qsizetype updatesCount, qsizetype index,
                     bool isSelectable, const QString &errorMessage, bool newUpdate, QWidget *parent = nullptr);

    MivraCard *card() const { return _card; }
    bool isSelectable() const { return _isSelectable; }
    // The look follows the workflow state's vehicle choice.
    void refresh();

private:
    void onTap();

    Parts _parts;
    Vehicle _vehicle;
    qsizetype _index;
    bool _isSelectable;
    Logger &_logger;
    WarningWidgetController *_warning = nullptr;
    MivraCard *_card = nullptr;
};
