#include "main/app_main.h"

#include "env/env.h"
#include "main/main_window.h"
#include "service/box_store/fallback_credential_store.h"
#include "service/box_store/key_file_credential_store.h"
#include "service/box_store/keychain_credential_store.h"
#include "service/tallo_service.h"
#include "utils/app_paths.h"
#include "utils/log_initializer.h"
#include "utils/logger.h"
#include "utils/uncaught_error.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTimer>

#include <memory>

namespace {

struct AppContext
{
    std::shared_ptr<BoxStore> boxStore;
    std::unique_ptr<TalloService> tallo;
    std::unique_ptr<MainWindow> window;
};

std::shared_ptr<BoxStore> makeBoxStore(const AppPaths &paths)
{
    const QString service = QStringLiteral("com.") + Env::brand().toLower() + QStringLiteral(".mivra");
    auto credentials = std::make_shared<FallbackCredentialStore>(std::make_shared<KeychainCredentialStore>(service),
                                                                 std::make_shared<KeyFileCredentialStore>(paths.data()));
    return std::make_shared<BoxStore>(std::move(credentials));
}

QCoro::Task<> start(AppContext &context)
{
    try {
        co_await LogInitializer::instance().init();
        const AppPaths paths = AppPaths::system();
        context.boxStore = makeBoxStore(paths);
        context.tallo = std::make_unique<TalloService>(context.boxStore, paths.data());
        co_await context.tallo->init();
        co_await context.tallo->getPath();
        co_await context.tallo->getKeepDownloadOption();

        context.window = std::make_unique<MainWindow>(Env::brand() + QStringLiteral(" Download Manager"));
        context.window->show();
    } catch (...) {
        reportUncaughtError(std::current_exception());
        QCoreApplication::exit(1);
    }
}

} // namespace

int runApp(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("mivra"));
    QCoreApplication::setApplicationName(Env::brand().toLower());
    QCoreApplication::setApplicationVersion(QStringLiteral(MIVRA_VERSION));

    AppContext context;
    QTimer::singleShot(0, &app, [&context] { start(context); });
    const int code = app.exec();
    context.window.reset();
    return code;
}
