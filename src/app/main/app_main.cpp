/*
 * Names the application, then runs the start-up as a coroutine inside the event loop and ends the
 * process if it fails.
 */
#include "main/app_main.h"

#include "env/env.h"
#include "injector/service_registry.h"
#include "main/startup.h"
#include "utils/async.h"
#include "utils/uncaught_error.h"

#include <QTimer>

#include <memory>

namespace {

QCoro::Task<> startOrExit(Startup *startup)
{
    // The start-up object belongs to runApp and may be gone when the await returns, so it is
    // touched only while the guard holds.
    const auto alive = Async::guard(startup);
    auto running = startup->run();
    const bool started = co_await std::move(running);
    if (alive && !started)
        QCoreApplication::exit(startup->exitCode());
}

} // namespace

void prepareApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("mivra"));
    QCoreApplication::setApplicationName(Env::brand().toLower());
    QCoreApplication::setApplicationVersion(QStringLiteral(MIVRA_VERSION));
}

int runApp(QApplication &application, MainWindow &window, const QStringList &arguments)
{
    StartupOptions options;
    options.arguments = arguments;
    Startup startup(window, ServiceRegistry::instance(), std::move(options));
    // Deferred because QCoreApplication::exit() has no effect before exec() is running.
    QTimer::singleShot(0, &application, [&startup] { // runs on the event loop
        Async::launch(startOrExit(&startup), QStringLiteral("the start-up"));
    });
    return application.exec();
}
