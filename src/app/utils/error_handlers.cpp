/*
 * Chains this program's logging into the toolkit's message handler and the C++ terminate handler,
 * keeping the earlier handlers and calling them too.
 */
#include "utils/error_handlers.h"

#include "utils/logger.h"
#include "utils/stack_trace.h"

#include <QtGlobal>

#include <exception>

namespace {

QtMessageHandler previousHandler = nullptr;
std::terminate_handler previousTerminate = nullptr;

void onToolkitMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, message); // the toolkit's own presentation first
    if (type == QtCriticalMsg || type == QtFatalMsg)
        Logger::get(QStringLiteral("Main")).severe(message, std::nullopt, currentStackTrace());
}

void onTerminate()
{
    // Null when terminate was called without an active exception; then nothing is logged here.
    if (const std::exception_ptr error = std::current_exception())
        Logger::get(QStringLiteral("Main"))
            .severe(QStringLiteral("Error from the main execution context."), LogError::from(error),
                    currentStackTrace());
    if (previousTerminate)
        previousTerminate();
    // A terminate handler must not return, even if the earlier one does.
    std::abort();
}

} // namespace

// Call once: a second call would store these handlers as their own predecessors, and they would
// recurse endlessly.
void installErrorHandlers()
{
    previousHandler = qInstallMessageHandler(onToolkitMessage);
    previousTerminate = std::set_terminate(onTerminate);
}
