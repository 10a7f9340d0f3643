/*
 * Lays out the last step as a column and decides which of its parts exist and which are visible.
 * Changes of the stepper and the views controller both lead to refresh, which runs refreshAreas
 * through the refresh loop. That method compares what the current step and the download state call
 * for with the areas that exist, then makes or retires them. The area pointers double as state: an
 * empty one means that there is no such area.
 */
#include "views/download_and_copy_view.h"

#include "utils/file_size_converter.h"
#include "utils/translations.h"
#include "views/copy_progress_widget.h"
#include "views/copy_standby_widget.h"
#include "views/download_progress_widget.h"
#include "views/progress_widget.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString homeRoute = QStringLiteral("/homePage");

// An empty holder keeps an area's place in the column, so that an area made later appears there
// and not below the stretch at the end.
QWidget *slot(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    return holder;
}

} // namespace

DownloadAndCopyView::DownloadAndCopyView(const Parts &parts, int step, QWidget *parent)
    : QWidget(parent), _parts(parts), _step(step), _logger(Logger::get(QStringLiteral("DownloadAndCopyView")))
{
    setObjectName(QStringLiteral("DownloadAndCopyView"));
    const ThemeController &theme = *parts.theme;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(48, 32, 48, 24);
    column->setSpacing(32);
    auto *description = new QLabel(translate(QStringLiteral("downloadMessageDescription")), this);
    description->setObjectName(QStringLiteral("downloadDescription"));
    description->setWordWrap(true);
    description->setFont(theme.fonts().light().bodyLarge());
    description->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors().defaultText().name()));
    column->addWidget(description);

    _finishedLine = new ProgressWidget(theme, this);
    _finishedLine->setObjectName(QStringLiteral("downloadFinishedLine"));
    _finishedLine->setIcon(theme.icons().download_regular(), theme.colors().defaultStaticIcon());
    _finishedLine->setTitle(translate(QStringLiteral("downloadMessageDownloadCompleted")),
                            theme.colors().defaultText());
    _finishedLine->setBar(1.0, theme.colors().checkIconReadyToUse());
    column->addWidget(_finishedLine);
    _downloadSlot = slot(this);
    column->addWidget(_downloadSlot);
    _standby = new CopyStandbyWidget(parts, this);
    column->addWidget(_standby);
    _copySlot = slot(this);
    column->addWidget(_copySlot);
    column->addStretch(1);

    connect(parts.stepper, &MivraStepperController::changed, this, &DownloadAndCopyView::refresh);
    connect(parts.views, &MivraViewsController::changed, this, &DownloadAndCopyView::refresh);
    refresh();
    // The areas start once the page is complete: a new stepper starts again at
    // step 0 after its steps were made (a page rebuilt for a new language).
    QTimer::singleShot(0, this, [this] {
        // Until this is set, refreshAreas treats the step as not shown: the constructor's own
        // refresh sets which lines are visible, but starts no area and takes no keep-awake lock.
        _ready = true;
        refresh();
    });
}

DownloadAndCopyView::~DownloadAndCopyView()
{
    // The areas go first, while this view still answers the state's notifications.
    disconnect(_parts.stepper, nullptr, this, nullptr);
    disconnect(_parts.views, nullptr, this, nullptr);
    // Left to the QWidget destructor, the areas would be deleted only after this class's members
    // are gone. An empty pointer is fine here, as deleting null does nothing.
    delete _downloadArea;
    delete _copyArea;
}

void DownloadAndCopyView::refresh()
{
    // An area starting up tells the stepper or the state, which calls back here.
    _refreshLoop.run([this] { refreshAreas(); });
}

void DownloadAndCopyView::refreshAreas()
{
    const MivraViewsController &views = *_parts.views;
    const bool shown = _ready && _parts.stepper->currentStep() == _step;
    // Acts only on the change from not shown to shown, so repeated refreshes during one visit
    // acquire the lock once. _shown must therefore be updated after this test.
    if (shown && !_shown && _parts.keepAwake)
        _parts.keepAwake->acquire(); // the other steps let go of it
    _shown = shown;

    const bool done = views.downloadFinished();
    _finishedLine->setVisible(done);
    // Without a selected update the size counts as 0, so the line can still be formatted.
    const double size = views.selectedUpdate ? double(views.selectedUpdate->contentLength()) : 0.0;
    _finishedLine->setLowerLine(FileSizeConverter().formatGB(size), _parts.theme->colors().defaultText());
    const bool wantDownload = shown && !done;
    if (wantDownload && !_downloadArea) {
        _downloadArea = new DownloadProgressWidget(_parts, DownloadJob::Ending::copy, homeRoute, _downloadSlot);
        _downloadSlot->layout()->addWidget(_downloadArea);
    } else if (!wantDownload && _downloadArea) {
        // Deletion waits for the event loop, so stop() has to cut the area's connections and close
        // listener now. Clearing the pointer lets a later refresh make a new area, and hides the
        // slot below at once.
        _downloadArea->stop();
        _downloadArea->hide();
        _downloadArea->deleteLater(); // maybe inside one of its own calls
        _downloadArea.clear();
    }

    _downloadSlot->setVisible(_downloadArea);

    _standby->setVisible(!done);
    // The two wishes exclude each other through done. When the download finishes while the step is
    // shown, one pass retires the download area above and then makes the copy area here; when the
    // step is left, both go.
    const bool wantCopy = shown && done;
    if (wantCopy && !_copyArea) {
        _copyArea = new CopyProgressWidget(_parts, homeRoute, _copySlot);
        _copySlot->layout()->addWidget(_copyArea);
    } else if (!wantCopy && _copyArea) {
        _copyArea->stop();
        _copyArea->hide();
        _copyArea->deleteLater();
        _copyArea.clear();
    }
    _copySlot->setVisible(_copyArea);
}
