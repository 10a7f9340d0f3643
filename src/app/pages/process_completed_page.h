#pragma once

#include "pages/app_context.h"

#include <QWidget>

#include <functional>

// The end of a run: what to do in the car, the summary, start again or close.
class ProcessCompletedPage : public QWidget
{
    Q_OBJECT

public:
    ProcessCompletedPage(const AppContext &context, std::function<void()> openHelp, QWidget *parent = nullptr);
};
