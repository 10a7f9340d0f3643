// Test helper: writes a growing counter into two boxes, forever, printing each
// value once both writes are done. The test kills it mid-write.
#include "data/auth_token.h"
#include "service/box_store/key_file_credential_store.h"
#include "service/tallo_service.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <cstdio>

namespace {
QCoro::Task<> writeForever(TalloService *tallo)
{
    const QString padding(64 * 1024, QLatin1Char('x')); // large records make the kill land mid-write
    for (qint64 n = 1;; ++n) {
        auto writingPath = tallo->setPath(QStringLiteral("/downloads/%1/").arg(n) + padding);
        co_await std::move(writingPath);
        auto writingToken = tallo->setAuthToken(AuthToken(QStringLiteral("gcid-%1").arg(n), padding, n));
        co_await std::move(writingToken);
        std::printf("%lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = app.arguments().value(1);
    auto store = std::make_shared<BoxStore>(std::make_shared<KeyFileCredentialStore>(folder));
    TalloService tallo(store, folder);
    QCoro::waitFor(tallo.init());
    QCoro::waitFor(writeForever(&tallo));
}
