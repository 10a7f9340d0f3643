#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "controllers/vehicle_image_loader.h"
#include "service/stick_ejector.h"
#include "service/tallo_service.h"
#include "themes/theme_controller.h"
#include "utils/keep_awake_lock.h"
#include "utils/logger.h"
#include "workflow/download_job.h"
#include "workflow/window_control.h"

#include <QWidget>

#include <functional>
#include <memory>

class MivraButton;
class MivraButtonController;
class QLabel;

// The end of a run: what to do in the car (the unlock code where the head
// unit wants it typed in), the summary, start again or close. The downloaded
// package is removed unless the user keeps files. After a copy the stick can
// be ejected from here.
class ProcessCompletedPage : public QWidget
{
    Q_OBJECT

public:
    // What the page uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraStepperController *stepper = nullptr;
        MivraViewsController *views = nullptr;
        MivraUpdatesController *updates = nullptr;
        TalloService *tallo = nullptr;
        WindowControl *window = nullptr;
        KeepAwakeLock *keepAwake = nullptr;
        VehicleImageLoader *vehicleImages = nullptr;
        std::shared_ptr<DownloadJob> downloadJob;
        std::shared_ptr<StickEjector> stickEjector;

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), stepper(source.stepper), views(source.views), updates(source.updates),
              tallo(source.tallo), window(source.window), keepAwake(source.keepAwake),
              vehicleImages(source.vehicleImages), downloadJob(source.downloadJob), stickEjector(source.stickEjector)
        {
        }
    };

    ProcessCompletedPage(const Parts &parts, std::function<void()> openHelp, QWidget *parent = nullptr);

private:
    QWidget *makeInstructions();
    QWidget *makeSummary();
    // The eject button and its result line; none without a stick that was written.
    QWidget *makeEject(QWidget *parent);
    QCoro::Task<> eject();
    void showEjectResult(const StickEjector::Result &result);
    void startOver();
    void closeApplication();

    Parts _parts;
    std::function<void()> _openHelp;
    Logger &_logger;
    Zun _zun;
    QString _stickMountPoint; // of the stick the copy wrote
    QWidget *_removeWarning = nullptr;
    MivraButtonController *_ejectState = nullptr;
    MivraButton *_ejectButton = nullptr;
    QLabel *_ejectResult = nullptr;
};
