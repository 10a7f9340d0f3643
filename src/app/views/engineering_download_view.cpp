#include "views/engineering_download_view.h"

#include "utils/translations.h"
#include "views/step_activity.h"

#include <QLabel>
#include <QVBoxLayout>

EngineeringDownloadView::EngineeringDownloadView(const AppContext &context, QWidget *parent)
    : QWidget(parent), _context(context)
{
    setObjectName(QStringLiteral("engineeringDownloadView"));
    const ThemeController &theme = *context.theme;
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

    connect(context.views, &MivraViewsController::changed, this, &EngineeringDownloadView::refresh);
    _activity = new StepActivity(context.stepper, step, [this] { enter(); }, [this] { leave(); }, this);
    _activity->start();
}

void EngineeringDownloadView::enter()
{
    if (_context.keepAwake)
        _context.keepAwake->acquire();
    refresh();
}

void EngineeringDownloadView::leave()
{
    if (_area) {
        _area->hide();
        _area->deleteLater();
        _area.clear();
    }
}

void EngineeringDownloadView::refresh()
{
    if (!_activity || !_activity->isActive() || _area)
        return;
    // PLACEHOLDER: the download area of the download step goes here.
    auto *area = new QLabel(QStringLiteral("Download area"), _areaSlot);
    area->setObjectName(QStringLiteral("downloadAreaPlaceholder"));
    _areaSlot->layout()->addWidget(area);
    _area = area;
}
