#include "views/engineering_download_view.h"

#include "utils/translations.h"
#include "views/download_progress_widget.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

EngineeringDownloadView::EngineeringDownloadView(const Parts &parts, int step, QWidget *parent)
    : QWidget(parent), _parts(parts), _step(step)
{
    setObjectName(QStringLiteral("engineeringDownloadView"));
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
    _areaSlot = new QWidget(this);
    auto *slot = new QVBoxLayout(_areaSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_areaSlot);
    column->addStretch(1);

    connect(parts.stepper, &MivraStepperController::changed, this, &EngineeringDownloadView::refresh);
    connect(parts.views, &MivraViewsController::changed, this, &EngineeringDownloadView::refresh);
    // The area starts once the page is complete: a page rebuilt for a new
    // language sets its stepper back to the first step after its steps were made.
    QTimer::singleShot(0, this, [this] {
        _ready = true;
        refresh();
    });
}

EngineeringDownloadView::~EngineeringDownloadView()
{
    // The area goes first, while this view still answers the state's notifications.
    disconnect(_parts.stepper, nullptr, this, nullptr);
    disconnect(_parts.views, nullptr, this, nullptr);
    delete _area;
}

void EngineeringDownloadView::refresh()
{
    // The area starting up tells the stepper or the state, which calls back here.
    _refreshLoop.run([this] { refreshArea(); });
}

void EngineeringDownloadView::refreshArea()
{
    const MivraViewsController &views = *_parts.views;
    const bool shown = _ready && _parts.stepper->currentStep() == _step;
    if (shown && !_shown && _parts.keepAwake)
        _parts.keepAwake->acquire(); // the vehicle step lets go of it
    _shown = shown;

    // Done once verified: the completion page takes over.
    const bool wanted = shown && !views.downloadFinished();
    if (wanted && !_area) {
        _area = new DownloadProgressWidget(_parts, DownloadJob::Ending::download, engineeringHomeRoute, _areaSlot);
        _areaSlot->layout()->addWidget(_area);
    } else if (!wanted && _area) {
        _area->stop();
        _area->hide();
        _area->deleteLater(); // maybe inside one of its own calls
        _area.clear();
    }
}
