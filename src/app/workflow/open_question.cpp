#include "workflow/open_question.h"

#include <QCoro/QCoroSignal>
#include <QTimer>

QCoro::Task<> whenNoQuestionIsOpen(MivraStepperController *stepper)
{
    while (stepper->popupShown()) {
        auto changing = qCoro(stepper, &MivraStepperController::changed);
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
