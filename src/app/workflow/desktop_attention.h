#pragma once

#include "controllers/mivra_views_controller.h"
#include "utils/clock.h"
#include "utils/desktop_notifier.h"
#include "utils/taskbar_progress.h"
#include "workflow/copy_job.h"
#include "workflow/download_job.h"
#include "workflow/window_control.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// Tells the desktop how the workflow's long work goes: the progress of the
// transfer, its check and the copy on the taskbar or launcher entry, and a
// notification when that work ends while the window is not active (a failed
// or unverifiable download, the end of a copy, a verified download that ends
// the workflow; a verified download that goes on into the copy says
// nothing). Choosing the notification brings the window to the front.
class DesktopAttention : public QObject
{
    Q_OBJECT

public:
    // What it watches and whom it tells; every part lives longer than this object.
    struct Parts
    {
        MivraViewsController *views = nullptr;
        std::shared_ptr<DownloadJob> downloadJob;
        std::shared_ptr<CopyJob> copyJob;
        std::shared_ptr<DesktopNotifier> notifier;
        std::shared_ptr<TaskbarProgress> progress;
        WindowControl *window = nullptr;
        std::function<bool()> windowActive;
        QString brandName; // in the notifications' title, the program's name
        std::shared_ptr<Clock> clock = Clock::system();
    };

    explicit DesktopAttention(Parts parts, QObject *parent = nullptr);
    ~DesktopAttention() override;

private:
    void phaseChanged();
    // Sends the progress when it moved by a percent or a second passed, and
    // hides it once no work runs.
    void showProgress();
    std::optional<double> currentProgress() const;

    Parts _parts;
    WorkflowPhase _phase;
    std::optional<double> _shown; // none while hidden
    Clock::TimePoint _shownAt;
};
