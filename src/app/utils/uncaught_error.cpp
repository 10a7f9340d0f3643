/*
 * Writes an exception that nothing else caught to the log as severe.
 */
#include "utils/uncaught_error.h"

#include "utils/logger.h"

void reportUncaughtError(std::exception_ptr error)
{
    Logger::get(QStringLiteral("Main")).severe(QStringLiteral("Uncaught error."), LogError::from(error));
}
