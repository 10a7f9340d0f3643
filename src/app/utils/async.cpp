#include "utils/async.h"

#include "utils/logger.h"

namespace {

QCoro::Task<> watchFailures(QCoro::Task<> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (...) {
        Logger::get(QStringLiteral("Main"))
            .severe(QStringLiteral("Uncaught error in ") + what + QLatin1Char('.'),
                    LogError::from(std::current_exception()));
    }
}

} // namespace

void Async::launch(QCoro::Task<> task, QString what)
{
    // The only task dropped on purpose: it ends by itself and logs what the work threw.
    watchFailures(std::move(task), std::move(what));
}
