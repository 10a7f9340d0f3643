#include "components/app_bar_action_button.h"

#include <QHBoxLayout>
#include <QMouseEvent>

AppBarActionButton::AppBarActionButton(QWidget *child, std::function<void()> onTap, int leadingInset, bool visible,
                                       bool ignoreClicks, QWidget *parent)
    : QWidget(parent), _onTap(std::move(onTap)), _ignoreClicks(ignoreClicks)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(leadingInset, 0, 0, 0);
    layout->addWidget(child);
    child->setParent(this);
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    setVisible(visible);
}

void AppBarActionButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_ignoreClicks && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
    QWidget::mouseReleaseEvent(event);
}
