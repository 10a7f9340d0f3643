#include "controls/warning_widget.h"

#include "components/icon_label.h"
#include "controls/text_label.h"
#include "utils/brand_text.h"
#include "utils/translations.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

int messageWidth(WarningLocation location)
{
    switch (location) {
    case WarningLocation::vehicleCard: return 480;
    case WarningLocation::mapCard: return 360;
    case WarningLocation::settings: return 560;
    }
    return 250;
}

} // namespace

WarningWidget::WarningWidget(WarningWidgetController *controller, WarningLocation location, int topInset,
                             const ThemeController &theme, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, topInset, 0, location == WarningLocation::settings ? 0 : 4);
    row->setSpacing(6);
    const QColor color = theme.colors().errorIconAndText();
    row->addWidget(new IconLabel(theme.icons().warning_sign_regular(), 16, color, this), 0, Qt::AlignTop);
    _message = plainLabel({}, this); // a message that is no key shows as it is
    _message->setObjectName(QStringLiteral("warningMessage"));
    _message->setWordWrap(true);
    _message->setFont(theme.fonts().regular().bodySmall());
    _message->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    _message->setMaximumWidth(messageWidth(location)); // the card grows with the lines
    row->addWidget(_message, 1);
    row->addStretch(0); // icon and text stay together at the left of a wide row
    if (_controller)
        connect(_controller, &WarningWidgetController::changed, this, &WarningWidget::refresh);
    refresh();
}

QString WarningWidget::text() const
{
    return _message->text();
}

void WarningWidget::refresh()
{
    const bool shown = _controller && _controller->isVisible();
    // A message that is no key (a text stored as it is) shows as it is:
    // translate() answers an unknown key with the key itself.
    if (shown)
        _message->setText(translate(_controller->messageId(), {{QStringLiteral("brandService"), getBrandService()}}));
    if (parentWidget() || !shown) // never a window of its own
        setVisible(shown);
}
