#pragma once

#include "pages/app_context.h"
#include "utils/logger.h"

#include <QWidget>

class ProgressWidget;

// Stands in for the USB step's stick error panel until it is on this branch:
// the same constructor, object names and way back to the USB step, so the
// copy area can take the real panel by changing one line.
class StickErrorPlaceholder : public QWidget
{
    Q_OBJECT

public:
    explicit StickErrorPlaceholder(const AppContext &context, QWidget *parent = nullptr);

    void refresh();

private:
    void goToUsbStep();

    AppContext _context;
    Logger &_logger;
    ProgressWidget *_view = nullptr;
};
