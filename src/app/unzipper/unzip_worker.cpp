/*
 * Runs one unpacking, and the optional read back, from start to end inside the slot, reporting
 * through signals. Both stages feed the same thread-local progress value, whose listener emits the
 * fraction.
 */
#include "unzipper/unzip_worker.h"

#include "unzipper/unzipper.h"
#include "utils/background_priority.h"
#include "utils/observable_value.h"

namespace {
// The worker thread's own progress, in percent, fed by the library's callback.
thread_local ObservableValue<double> unzipProgress;
constexpr std::uint32_t bufferSize = 1024 * 1024;
} // namespace

void UnzipWorker::runUnzip(const QString &sourceFile, const QString &targetFolder, bool readBack)
{
    lowerThreadPriority();
    // The library counts in percent: 45.0 is emitted as 0.45.
    const auto listener = unzipProgress.addListener([this](const double &percent) { emit progress(percent / 100.0); });
    // Captures nothing and reaches the value through the thread_local, so it must be called on
    // this thread to be heard.
    const auto report = [](double percent) { unzipProgress.setValue(percent); };
    try {
        Unzipper unzipper(_libraryPath);
        QString answer = unzipper.unzipFileAsync(sourceFile, targetFolder, report, bufferSize);
        // Any other text skips the read back and goes out as the result.
        if (readBack && answer == QLatin1String("Unzip successful")) {
            emit checking();
            unzipProgress.setValue(0.0);
            answer = unzipper.checkUnpacked(sourceFile, targetFolder, report, bufferSize);
        }
        emit result(answer);
    } catch (const std::exception &e) {
        emit result(QStringLiteral("Error occurred during unzip: ") + QString::fromUtf8(e.what()));
    }
    // Removed before the reset, so the final 0 is not emitted as progress.
    unzipProgress.removeListener(listener);
    unzipProgress.setValue(0.0);
}
