#pragma once

#include "workflow/app_context.h"
#include "utils/logger.h"

#include <QWidget>

#include <functional>

// The end of a run: what to do in the car (the unlock code where the head
// unit wants it typed in), the summary, start again or close. The downloaded
// package is removed unless the user keeps files.
class ProcessCompletedPage : public QWidget
{
    Q_OBJECT

public:
    ProcessCompletedPage(const AppContext &context, std::function<void()> openHelp, QWidget *parent = nullptr);

private:
    QWidget *makeInstructions();
    QWidget *makeSummary();
    void startOver();
    void closeApplication();

    AppContext _context;
    std::function<void()> _openHelp;
    Logger &_logger;
    Zun _zun;
};
