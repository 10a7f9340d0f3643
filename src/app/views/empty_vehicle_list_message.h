#pragma once

#include "views/step_message.h"

// The account holds no vehicle: what to do about it.
class EmptyVehicleListMessage : public StepMessage
{
    Q_OBJECT

public:
    explicit EmptyVehicleListMessage(const ThemeController &theme, QWidget *parent = nullptr);
};
