/*
 * Turns the stepper's change signals into enter and leave calls, one for each crossing of the
 * watched step.
 */
#include "views/step_activity.h"

StepActivity::StepActivity(MivraStepperController *stepper, int step, std::function<void()> onEnter,
                           std::function<void()> onLeave, QObject *parent)
    : QObject(parent), _stepper(stepper), _step(step), _onEnter(std::move(onEnter)), _onLeave(std::move(onLeave))
{
    if (_stepper)
        connect(_stepper, &MivraStepperController::changed, this, &StepActivity::follow);
}

void StepActivity::start()
{
    follow();
}

void StepActivity::follow()
{
    // A stepper that has been destroyed counts as not standing on the step.
    const bool shown = _stepper && _stepper->currentStep() == _step;
    if (shown == _active)
        return;
    // Stored before the callbacks, so one that moves the stepper re-enters follow() with the new
    // state in place.
    _active = shown;
    if (shown && _onEnter)
        _onEnter();
    else if (!shown && _onLeave)
        _onLeave();
}
