/*
 * Waits on the stepper's change signal until no popup shows, and clears an unanswered popup from
 * the event loop.
 */
#include "workflow/open_question.h"

#include "utils/async.h"

#include <QTimer>

QCoro::Task<> whenNoQuestionIsOpen(MivraStepperController *stepper)
{
    // Checked again after each emission, since a change need not mean the popup closed.
    while (stepper->popupShown()) {
        auto changing = Async::nextEmission(stepper, &MivraStepperController::changed);
        co_await std::move(changing);
    }
}

void forgetOpenQuestion(MivraStepperController *stepper)
{
    QTimer::singleShot(0, stepper, [stepper] {
        stepper->setCancelRequested(false);
        stepper->hidePopup();
    });
}
