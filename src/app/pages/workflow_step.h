#pragma once

#include "controllers/mivra_views_controller.h"
#include "workflow/app_context.h"

#include <QString>
#include <QWidget>

#include <functional>

// One step of a workflow in the stepper: its label, its view and when it is
// complete, that is when the next button may take the user on.
struct WorkflowStep
{
    QString label; // translation key
    // Makes the step's view, which starts its work when the stepper comes to `index`.
    std::function<QWidget *(const AppContext &context, int index)> view;
    // Whether the step's choice is made. A step without one never enables next
    // (the last step, where next is hidden).
    std::function<bool(const MivraViewsController &views)> complete;
};
