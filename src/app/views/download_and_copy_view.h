#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "themes/theme_controller.h"
#include "utils/keep_awake_lock.h"
#include "utils/logger.h"
#include "utils/refresh_loop.h"
#include "workflow/copy_job.h"
#include "workflow/download_job.h"
#include "workflow/window_control.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CopyProgressWidget;
class CopyStandbyWidget;
class DownloadProgressWidget;
class ProgressWidget;

// The last step: the download, its check and the copy onto the stick. While
// the step is shown the computer is kept awake; the download area and the
// copy area start when the step and the workflow state call for them and
// stop when they no longer do.
class DownloadAndCopyView : public QWidget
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
        WindowControl *window = nullptr;
        std::shared_ptr<DownloadJob> downloadJob;
        std::shared_ptr<CopyJob> copyJob;
        std::function<void(const QString &route)> replaceRoute;
        // Opens the page's settings panel (another download folder); may be empty.
        std::function<void()> openSettings;

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), stepper(source.stepper), views(source.views), updates(source.updates),
              keepAwake(source.keepAwake), window(source.window), downloadJob(source.downloadJob),
              copyJob(source.copyJob), replaceRoute(source.replaceRoute), openSettings(source.openSettings)
        {
        }
    };

    // The view of the workflow's step at index `step`.
    explicit DownloadAndCopyView(const Parts &parts, int step = 3, QWidget *parent = nullptr);
    ~DownloadAndCopyView() override;

    void refresh();

private:
    void refreshAreas();

    Parts _parts;
    int _step;
    Logger &_logger;
    bool _ready = false;
    bool _shown = false;
    RefreshLoop _refreshLoop;
    ProgressWidget *_finishedLine = nullptr;
    CopyStandbyWidget *_standby = nullptr;
    QWidget *_downloadSlot = nullptr;
    QWidget *_copySlot = nullptr;
    QPointer<DownloadProgressWidget> _downloadArea;
    QPointer<CopyProgressWidget> _copyArea;
};
