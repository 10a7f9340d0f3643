#pragma once

#include "workflow/app_context.h"
#include "utils/logger.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The copy screen's panel for a stick that failed the check before copying:
// a full red bar, what failed and a way back to the USB step.
class USBErrorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit USBErrorWidget(const AppContext &context, QWidget *parent = nullptr);

    void refresh();

private:
    void goToUsbStep();

    AppContext _context;
    Logger &_logger;
    QLabel *_title = nullptr;
};
