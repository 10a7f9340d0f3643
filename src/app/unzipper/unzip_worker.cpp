#include "unzipper/unzip_worker.h"

#include "unzipper/unzipper.h"
#include "utils/background_priority.h"
#include "utils/observable_value.h"

namespace {
// The worker thread's own progress, in percent, fed by the library's callback.
thread_local ObservableValue<double> unzipProgress;
} // namespace

void UnzipWorker::runUnzip(const QString &sourceFile, const QString &targetFolder)
{
    lowerThreadPriority();
    const auto listener = unzipProgress.addListener([this](const double &percent) { emit progress(percent / 100.0); });
    try {
        Unzipper unzipper(_libraryPath);
        const QString answer = unzipper.unzipFileAsync(
            sourceFile, targetFolder, [](double percent) { unzipProgress.setValue(percent); }, 1024 * 1024);
        emit result(answer);
    } catch (const std::exception &e) {
        emit result(QStringLiteral("Error occurred during unzip: ") + QString::fromUtf8(e.what()));
    }
    unzipProgress.removeListener(listener);
    unzipProgress.setValue(0.0);
}
