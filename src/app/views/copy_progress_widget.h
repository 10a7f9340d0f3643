#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_views_controller.h"
#include "controls/mivra_dialog_popup.h"
#include "themes/theme_controller.h"
#include "utils/file_size_converter.h"
#include "utils/logger.h"
#include "workflow/copy_job.h"
#include "workflow/window_control.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ProgressWidget;
class USBErrorWidget;

// The copy area of the last step: shows the workflow's copy (progress, the
// copy error with a retry, or the stick error panel), starts it when the step
// wants one and none runs, and asks before cancel and close. The copy itself
// outlives the area.
class CopyProgressWidget : public QWidget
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
        WindowControl *window = nullptr;
        std::shared_ptr<CopyJob> copyJob;
        std::function<void(const QString &route)> replaceRoute;

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), stepper(source.stepper), views(source.views), updates(source.updates),
              window(source.window), copyJob(source.copyJob), replaceRoute(source.replaceRoute)
        {
        }
    };

    // homeRoute: the page shown after a cancel (step 0, selections kept).
    CopyProgressWidget(const Parts &parts, QString homeRoute, QWidget *parent = nullptr);
    ~CopyProgressWidget() override;

    void refresh();
    // Ends this area's part at once (it is going); the copy goes on.
    void stop();

    // The stick as the texts name it: its name, else its mount point, in double quotation marks.
    static QString usbName(const std::optional<StorageDevice> &device);

private:
    void onRetry();
    void stepperListener();
    void _cancelPopUp();
    void _onWindowClosePopup();
    // The question's answer "go on": the copy carries on and the question goes.
    void continueProcess();
    void _cancelCopyProcess();
    void onWindowClose();
    void showDialog(MivraDialogPopup::Description description, const QString &name);

    Parts _parts;
    CopyJob &_job;
    const ThemeController &_theme;
    Logger &_logger;
    QString _homeRoute;
    FileSizeConverter _sizes;
    bool _stopped = false;
    int _closeListener = 0;
    QPointer<MivraDialogPopup> _dialog;
    ProgressWidget *_view = nullptr;
    std::optional<WorkflowPhase> _shownPhase;
    USBErrorWidget *_stickError = nullptr;
};
