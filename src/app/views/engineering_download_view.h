#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_views_controller.h"
#include "themes/theme_controller.h"
#include "utils/keep_awake_lock.h"
#include "utils/refresh_loop.h"
#include "workflow/download_job.h"
#include "workflow/window_control.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DownloadProgressWidget;

// The engineering workflow's last step: the download area of the download
// step for the selected update, into the download folder, with no stick to
// copy to. The computer stays awake from the first time the step shows.
class EngineeringDownloadView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString engineeringHomeRoute = QStringLiteral("/engineeringHomePage");

    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraStepperController *stepper = nullptr;
        MivraViewsController *views = nullptr;
        KeepAwakeLock *keepAwake = nullptr;
        WindowControl *window = nullptr;
        std::shared_ptr<DownloadJob> downloadJob;
        std::function<void(const QString &route)> replaceRoute;
        // Opens the page's settings panel (another download folder); may be empty.
        std::function<void()> openSettings;

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), stepper(source.stepper), views(source.views), keepAwake(source.keepAwake),
              window(source.window), downloadJob(source.downloadJob), replaceRoute(source.replaceRoute),
              openSettings(source.openSettings)
        {
        }
    };

    // The view of the workflow's step at index `step`.
    explicit EngineeringDownloadView(const Parts &parts, int step = 2, QWidget *parent = nullptr);
    ~EngineeringDownloadView() override;

    void refresh();

private:
    void refreshArea();

    Parts _parts;
    int _step;
    bool _ready = false;
    bool _shown = false;
    RefreshLoop _refreshLoop;
    QWidget *_areaSlot = nullptr;
    QPointer<DownloadProgressWidget> _area;
};
