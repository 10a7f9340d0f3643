#pragma once

#include "components/mivra_stepper_controller.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Tells a step's view when the stepper comes to its step and when it leaves
// it. The views are built once; entering a step is what starts their work.
class StepActivity : public QObject
{
    Q_OBJECT

public:
    StepActivity(MivraStepperController *stepper, int step, std::function<void()> onEnter,
                 std::function<void()> onLeave, QObject *parent);

    // Enters at once when the stepper already stands on the step; call when the view is built.
    void start();
    bool isActive() const { return _active; }

private:
    void follow();

    QPointer<MivraStepperController> _stepper;
    int _step;
    std::function<void()> _onEnter;
    std::function<void()> _onLeave;
    bool _active = false;
};
