#pragma once

#include "components/mivra_button_controller.h"
#include "controls/mivra_dialog_popup.h"
#include "controls/page_frame.h"
#include "workflow/app_context.h"
#include "pages/workflow_step.h"
#include "utils/logger.h"

#include <QPointer>
#include <QWidget>

class MivraStepper;
class QStackedWidget;

// The home page's own state; nothing of it is kept.
using HomePageState = PageFrameState;

// The workflow's frame: the stepper with the four steps (or the completion
// page once download and copy are done), the app bar's windows and panels,
// the close guard and the logout.
class HomePage : public QWidget
{
    Q_OBJECT

public:
    enum class LogoutDialog { plain, duringDownload, duringVerification, duringCopy };

    // What sets a workflow apart: its steps and how it ends.
    struct Workflow
    {
        QString objectName;
        QString loggerName;
        // In the stepper's order. The last one downloads (and copies where
        // there is a stick): it guards the window's close button and offers
        // cancel instead of previous.
        QList<WorkflowStep> steps;
        // The completion page follows the download at once: there is no copy.
        bool completesOnDownload = false;
    };
    // The customer's four steps: vehicle, map, USB stick, download and copy.
    static Workflow customerWorkflow();
    // The steps both workflows begin with.
    static WorkflowStep vehicleStep();
    static WorkflowStep mapStep();

    explicit HomePage(const AppContext &context, QWidget *parent = nullptr);
    HomePage(const AppContext &context, Workflow workflow, QWidget *parent = nullptr);

    const HomePageState &state() const { return _state; }
    MivraButtonController &nextButtonController() { return _next; }
    MivraButtonController &previousButtonController() { return _previous; }
    MivraButtonController &cancelButtonController() { return _cancel; }

    static LogoutDialog logoutDialogFor(bool lastStep, const MivraViewsController &views);
    static MivraDialogPopup::Description logoutDialog(LogoutDialog kind);

    PageFrame *frame() const { return _frame; }
    // Asks which logout the user wants, then signs out and closes the window.
    void logout();

private:
    void refresh();
    void updateStepButtons();
    void onStepperChanged();
    void updateCloseGuard();
    void onViewsChanged();
    bool onDownloadStep() const;
    // Nothing of the last step runs any more: the close button may close again.
    bool workDone() const;
    QCoro::Task<> closeApplication();

    AppContext _context;
    Workflow _workflow;
    const ThemeController &_theme;
    Logger &_logger;
    HomePageState _state;
    MivraButtonController _next;
    MivraButtonController _previous;
    MivraButtonController _cancel;
    PageFrame *_frame = nullptr;
    // The stepper, or the completion page once the work is done.
    QStackedWidget *_body = nullptr;
    MivraStepper *_stepper = nullptr;
    QWidget *_footerInfo = nullptr;
    QWidget *_footerVehicle = nullptr;
    QWidget *_history = nullptr;
    QPointer<QWidget> _completed;
    QPointer<QWidget> _completedArea; // the scroll area holding it
    int _enteredStep = -1;            // the step the focus went into
    QPointer<MivraDialogPopup> _dialog;
};
