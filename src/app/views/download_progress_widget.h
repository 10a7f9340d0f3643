#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_views_controller.h"
#include "controls/mivra_dialog_popup.h"
#include "themes/theme_controller.h"
#include "utils/file_size_converter.h"
#include "utils/logger.h"
#include "workflow/download_job.h"
#include "workflow/window_control.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ProgressWidget;

// The download area of the last step: shows the workflow's download (set-up,
// transfer, verification) with progress, speed and time left or what failed,
// forwards pause, resume and "download again", and asks before cancel and
// close. Made, it starts the download unless one is under way; gone, it
// leaves the download running.
class DownloadProgressWidget : public QWidget
{
    Q_OBJECT

public:
    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraStepperController *stepper = nullptr;
        MivraViewsController *views = nullptr;
        WindowControl *window = nullptr;
        std::shared_ptr<DownloadJob> downloadJob;
        std::function<void(const QString &route)> replaceRoute;
        // Opens the page's settings panel (another download folder); may be empty.
        std::function<void()> openSettings;

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), stepper(source.stepper), views(source.views), window(source.window),
              downloadJob(source.downloadJob), replaceRoute(source.replaceRoute), openSettings(source.openSettings)
        {
        }
    };

    // homeRoute: the page shown after a restart (step 0, selections kept).
    DownloadProgressWidget(const Parts &parts, DownloadJob::Ending ending, QString homeRoute,
                           QWidget *parent = nullptr);
    ~DownloadProgressWidget() override;

    void refresh();
    // This area stops showing and asking at once (it is going).
    void stop();

private:
    enum class Dialog { cancelDownload, cancelVerification, closeDuringDownload, closeDuringVerification };

    void onAction();
    QCoro::Task<> cancelDownload();
    void cancelVerification();
    void goHome();
    void stepperListener();
    void onWindowClose();
    void showDialog(Dialog dialog);
    // "Continue": the stepper goes on and the dialog closes.
    void continueProcess();
    void closeWindow();

    Parts _parts;
    DownloadJob &_job;
    const ThemeController &_theme;
    Logger &_logger;
    QString _homeRoute;
    bool _stopped = false;
    FileSizeConverter _sizes;
    int _closeListener = 0;
    QPointer<MivraDialogPopup> _dialog;
    ProgressWidget *_view = nullptr;
    std::optional<WorkflowPhase> _shownPhase;
};
