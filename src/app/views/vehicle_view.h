#pragma once

#include "pages/app_context.h"

#include <QWidget>

// The vehicles of the account as cards; the choice goes to the workflow state.
class VehicleView : public QWidget
{
    Q_OBJECT

public:
    explicit VehicleView(const AppContext &context, QWidget *parent = nullptr);
};
