#pragma once

#include "components/mivra_stepper_controller.h"

#include <QCoro/QCoroTask>

// Resumes once no question about the work is open (the stepper knows of every
// dialog shown over the workflow). The stepper lives for the run.
QCoro::Task<> whenNoQuestionIsOpen(MivraStepperController *stepper);

// The question shown over the work went unanswered with the screen that
// asked it: once the current event is handled (the screen may be going),
// the stepper forgets it and the work goes on.
void forgetOpenQuestion(MivraStepperController *stepper);
