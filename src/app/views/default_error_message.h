#pragma once

#include "views/step_message.h"

// Loading the account failed: the service is not available.
class DefaultErrorMessage : public StepMessage
{
    Q_OBJECT

public:
    explicit DefaultErrorMessage(const ThemeController &theme, QWidget *parent = nullptr);
};
