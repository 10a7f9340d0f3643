#pragma once

#include "main/window_listener.h"
#include "utils/logger.h"

// Writes a line when the user tries to leave while the close guard is on.
class CloseEventListener : public WindowListener
{
public:
    CloseEventListener() : _logger(Logger::get(QStringLiteral("CloseEventListener"))) {}
    void onWindowClose() override { _logger.info(QStringLiteral("User clicked on exit.")); }

private:
    Logger &_logger;
};
