/*
 * Wraps a child view in a button that runs a callback when clicked. The child is for display only:
 * mouse events pass through it to the button, whose click handler checks the ignore flag before it
 * runs the callback.
 */
#include "components/app_bar_action_button.h"

#include "components/accessible_button.h"
#include "components/accessible_factory.h"

#include <QHBoxLayout>
#include <QMargins>
#include <QVariant>

AppBarActionButton::AppBarActionButton(QWidget *child, std::function<void()> onTap, int leadingInset, bool visible,
                                       bool ignoreClicks, QWidget *parent)
    : QAbstractButton(parent), _onTap(std::move(onTap)), _ignoreClicks(ignoreClicks)
{
    // The focus ring goes round the child, not the space before it.
    setProperty("focusRingMargins", QVariant::fromValue(QMargins(leadingInset, 0, 0, 0)));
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
    // The flag is read at each click, so setIgnoreClicks needs no reconnecting. An empty callback
    // is skipped, as calling it would throw.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!_ignoreClicks && _onTap)
            _onTap();
    });
}

QSize AppBarActionButton::sizeHint() const
{
    // Child plus margins: a 20 × 20 icon with inset 14 gives 18 + 20 + 4 = 42 wide and 28 high.
    return layout()->sizeHint();
}

void AppBarActionButton::paintEvent(QPaintEvent *)
{
    // The child draws itself; the keyboard focus ring is the window's.
}
