/*
 * Moves a step index with std::min and std::max as its end stops, and emits changed() from each
 * operation except reset().
 */
#include "components/mivra_stepper_controller.h"

#include <algorithm>

void MivraStepperController::next()
{
    // With 4 steps, a call at step 3 gives min(4, 3) = 3, so the last step holds.
    _currentStep = std::min(_currentStep + 1, _totalSteps - 1);
    emit changed();
}

void MivraStepperController::previous()
{
    _currentStep = std::max(_currentStep - 1, 0);
    emit changed();
}

void MivraStepperController::restart()
{
    _currentStep = 0;
    _cancelRequested = false;
    _logoutRequested = false;
    _popupShown = false;
    emit changed();
}

void MivraStepperController::reset(int totalSteps)
{
    _currentStep = 0;
    _totalSteps = totalSteps;
}

void MivraStepperController::setFlag(bool &flag, bool value)
{
    flag = value;
    emit changed();
}
