/*
 * Draws a checkable-looking navigation entry by hand and reports its selected state to screen
 * readers. A click runs the given callback and leaves the selection alone; the owner changes it
 * through setSelected, which repaints and announces the change. Painting and sizeHint share the
 * same widths, so they must be changed together.
 */
#include "controls/mivra_vertical_nav_tab.h"

#include "components/accessible_button.h"
#include "components/accessible_factory.h"

#include <QPainter>

namespace {
constexpr int labelWidth = 133;
constexpr int glyphSize = 20;
constexpr int gap = 12;
} // namespace

MivraVerticalNavTab::MivraVerticalNavTab(std::function<void()> onPressed, const QString &label, const MivraIcon &icon,
                                         bool selected, const ThemeController &theme, QWidget *parent)
    : QAbstractButton(parent), _theme(theme), _icon(icon), _selected(selected)
{
    // The interface reads isSelected when it is asked, so it needs no copy of the state to keep in
    // step.
    AccessibleFactory<MivraVerticalNavTab>::install([](MivraVerticalNavTab *tab) -> QAccessibleInterface * {
        return new AccessibleButton(tab, QAccessible::PageTab, [tab](QAccessible::State &state) {
            state.selectable = true;
            state.selected = tab->isSelected();
        });
    });
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QFont bold = theme.fonts().regular().bodyMedium();
    bold.setWeight(QFont::Bold);
    setFont(bold);
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
}

void MivraVerticalNavTab::setSelected(bool selected)
{
    // Without this check, an owner that sets all its tabs in a loop would announce tabs that did
    // not change.
    if (selected == _selected)
        return;
    _selected = selected;
    update();
    // The event says which state changed, not its new value, so _selected must already be set when
    // it is sent.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QSize MivraVerticalNavTab::sizeHint() const
{
    // The height of 1000 is just ample room for the label to wrap in.
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, labelWidth, 1000), Qt::TextWordWrap, this->text());
    // The width is 4 + 12 + 20 + 12 + 133 = 181. A label up to 32 pixels high keeps the height at
    // 40; a higher one adds 8 to its own.
    return QSize(4 + gap + glyphSize + gap + labelWidth, qMax(40, text.height() + 8));
}

void MivraVerticalNavTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = _selected ? _theme.colors().defaultText() : _theme.colors().infoIDefaultColor();
    const QColor iconColor = _selected ? _theme.colors().defaultStaticIcon() : _theme.colors().infoIDefaultColor();
    // The marker keeps its height of 40 and is centred: in a tab 60 high it starts at y = 10.
    if (_selected)
        painter.fillRect(QRect(0, (height() - 40) / 2, 4, 40), _theme.colors().stepperActiveDivider());
    QFont iconFont(_icon.fontFamily);
    iconFont.setPixelSize(glyphSize);
    painter.setFont(iconFont);
    painter.setPen(iconColor);
    painter.drawText(QRect(4 + gap, 0, glyphSize, height()), Qt::AlignCenter, _icon.text());
    painter.setFont(font());
    painter.setPen(color);
    painter.drawText(QRect(4 + gap + glyphSize + gap, 0, labelWidth, height()), Qt::AlignVCenter | Qt::TextWordWrap,
                     text());
}
