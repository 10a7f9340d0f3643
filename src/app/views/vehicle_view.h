#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "controllers/vehicle_image_loader.h"
#include "themes/theme_controller.h"
#include "utils/keep_awake_lock.h"
#include "utils/logger.h"

#include <QWidget>

class MivraVehicleCard;
class QStackedWidget;
class StepActivity;
class StepList;

// What a vehicle card shows, from the catalogue.
struct VehicleCardValues
{
    qsizetype updatesCount = 0;
    bool newUpdate = false;
    bool hasError = false;
    QString errorMessage;
    bool isSelectable = false;

    bool operator==(const VehicleCardValues &) const = default;
};

// The first step: the vehicles of the account as cards; the choice goes to
// the workflow state. A lone vehicle with updates and no error is chosen by itself.
class VehicleView : public QWidget
{
    Q_OBJECT

public:
    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraStepperController *stepper = nullptr;
        MivraViewsController *views = nullptr;
        MivraUpdatesController *updates = nullptr;
        KeepAwakeLock *keepAwake = nullptr;
        VehicleImageLoader *vehicleImages = nullptr;

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), stepper(source.stepper), views(source.views), updates(source.updates),
              keepAwake(source.keepAwake), vehicleImages(source.vehicleImages)
        {
        }
    };

    // The view of the workflow's step at index `step`.
    explicit VehicleView(const Parts &parts, int step = 0, QWidget *parent = nullptr);

    // The card of the session's vehicle at the index.
    static VehicleCardValues cardValues(const MivraUpdatesController &updates, qsizetype index);
    void refresh();

private:
    void enter();
    void buildCards();
    void applyDefaultSelection();

    Parts _parts;
    Logger &_logger;
    StepActivity *_activity = nullptr;
    QStackedWidget *_pages = nullptr;
    StepList *_list = nullptr;
    QWidget *_empty = nullptr;
    QWidget *_error = nullptr;
    QList<MivraVehicleCard *> _cards;
    // What the cards were built from.
    std::optional<MivraSession> _shownSession;
    QHash<QString, QString> _shownErrors;
    QHash<QString, FullUpdates> _shownUpdates;
};
