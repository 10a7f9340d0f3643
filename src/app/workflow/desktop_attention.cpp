/*
 * Follows the workflow's phase and the two jobs' progress and passes both on to the desktop.
 * Signals from the views controller end in phaseChanged(), which compares the old phase with the
 * new one and may send a notification. The same signals and those of the jobs run showProgress(),
 * which sends a fraction or hides the bar. _shown and _shownAt remember what was last sent, so
 * frequent signals cause few updates.
 */
#include "workflow/desktop_attention.h"

#include "utils/translations.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace std::chrono_literals;

namespace {

// The notification for a move from one phase to the next; none where no long
// work ended or the copy follows at once.
std::optional<QString> endingMessageKey(WorkflowPhase before, WorkflowPhase now, DownloadJob::Ending ending)
{
    // The downloaded phase counts as work too, because the copy runs in it; leaving an error phase
    // or copied notifies nothing.
    if (before != WorkflowPhase::downloading && before != WorkflowPhase::verifying
        && before != WorkflowPhase::downloaded)
        return std::nullopt;
    switch (now) {
    case WorkflowPhase::downloadSetupError:
    case WorkflowPhase::downloadFailed: return QStringLiteral("notificationDownloadFailed");
    case WorkflowPhase::providerChecksumError:
    case WorkflowPhase::fileChecksumError: return QStringLiteral("notificationVerificationFailed");
    case WorkflowPhase::downloaded:
        if (before == WorkflowPhase::verifying && ending == DownloadJob::Ending::download)
            return QStringLiteral("notificationDownloadFinished");
        return std::nullopt;
    case WorkflowPhase::usbError:
    case WorkflowPhase::copyError: return QStringLiteral("notificationCopyFailed");
    case WorkflowPhase::copied: return QStringLiteral("notificationCopyFinished");
    case WorkflowPhase::downloading:
    case WorkflowPhase::verifying: break;
    }
    return std::nullopt;
}

} // namespace

DesktopAttention::DesktopAttention(Parts parts, QObject *parent)
    : QObject(parent), _parts(std::move(parts)), _phase(_parts.views->phase())
{
    connect(_parts.views, &MivraViewsController::changed, this, &DesktopAttention::phaseChanged);
    connect(_parts.downloadJob.get(), &DownloadJob::changed, this, &DesktopAttention::showProgress);
    connect(_parts.copyJob.get(), &CopyJob::changed, this, &DesktopAttention::showProgress);
    connect(_parts.notifier.get(), &DesktopNotifier::activated, this, [this] { _parts.window->focus(); });
}

DesktopAttention::~DesktopAttention()
{
    if (_shown)
        _parts.progress->hide();
}

void DesktopAttention::phaseChanged()
{
    // The signal also comes without a new phase, so the old one is swapped out and compared before
    // a notification is considered.
    const WorkflowPhase before = std::exchange(_phase, _parts.views->phase());
    showProgress();
    if (before == _phase)
        return;
    const std::optional<QString> key = endingMessageKey(before, _phase, _parts.downloadJob->ending());
    if (!key || _parts.windowActive())
        return;
    _parts.notifier->notify(translate(QStringLiteral("appBarTitle"), {{QStringLiteral("brand"), _parts.brandName}}),
                            translate(*key));
}

std::optional<double> DesktopAttention::currentProgress() const
{
    const DownloadJob &download = *_parts.downloadJob;
    if (_parts.copyJob->isRunning())
        return _parts.copyJob->progress();
    if (download.isVerifying())
        return download.verificationProgress();
    if (_parts.views->phase() != WorkflowPhase::downloading || !download.task())
        return std::nullopt;
    switch (download.status()) {
    case DownloadStatus::downloading:
    case DownloadStatus::paused: return download.progress();
    // Keeps the bar full between the transfer's end and the first value of the check, rather than
    // hiding it briefly.
    case DownloadStatus::completed: // the check begins at once
        return 1.0;
    case DownloadStatus::canceled:
    case DownloadStatus::failed: break;
    }
    return std::nullopt;
}

void DesktopAttention::showProgress()
{
    const std::optional<double> progress = currentProgress();
    if (!progress) {
        if (_shown)
            _parts.progress->hide();
        // With nothing remembered, the next fraction is sent at once, however close it is to the
        // last one.
        _shown.reset();
        return;
    }
    const double fraction = std::clamp(*progress, 0.0, 1.0);
    const Clock::TimePoint now = _parts.clock->now();
    // After 0.40 was sent, 0.405 waits until a second has passed while 0.42 goes out at once; an
    // equal fraction is not sent again.
    if (_shown && (*_shown == fraction || (std::abs(fraction - *_shown) < 0.01 && now - _shownAt < 1s)))
        return;
    _parts.progress->show(fraction);
    _shown = fraction;
    _shownAt = now;
}
