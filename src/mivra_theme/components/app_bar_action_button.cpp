#include "components/app_bar_action_button.h"

#include "components/accessible_button.h"
#include "components/accessible_factory.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>

AppBarActionButton::AppBarActionButton(QWidget *child, std::function<void()> onTap, int leadingInset, bool visible,
                                       bool ignoreClicks, QWidget *parent)
    : QAbstractButton(parent), _onTap(std::move(onTap)), _ignoreClicks(ignoreClicks), _leadingInset(leadingInset)
{
    AccessibleFactory<AppBarActionButton>::install([](AppBarActionButton *button) -> QAccessibleInterface * {
        return new AccessibleButton(button, QAccessible::Button);
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(leadingInset + 4, 4, 4, 4);
    layout->addWidget(child);
    child->setParent(this);
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setVisible(visible);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!_ignoreClicks && _onTap)
            _onTap();
    });
}

QSize AppBarActionButton::sizeHint() const
{
    return layout()->sizeHint();
}

void AppBarActionButton::focusInEvent(QFocusEvent *event)
{
    _keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void AppBarActionButton::paintEvent(QPaintEvent *)
{
    if (!hasFocus() || !_keyboardFocus)
        return;
    // Keyboard focus: a thin outline around the child.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(1);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.drawRoundedRect(QRectF(rect()).adjusted(_leadingInset + 0.5, 0.5, -0.5, -0.5), 4, 4);
}
