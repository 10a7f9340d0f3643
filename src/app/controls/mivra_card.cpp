/*
 * Shows a choice whose state is set from outside. A press only calls the tap callback; the owner
 * answers with setState(), which stores the two flags, syncs the button's checked state and
 * repaints. The empty nextCheckState() keeps a click from checking the card by itself, and a guard
 * flag tells the card's own setChecked() calls from toggles made elsewhere. Painting reads the
 * look from the same two flags.
 */
#include "controls/mivra_card.h"

#include "components/accessible_button.h"
#include "components/accessible_factory.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QMargins>
#include <QPainter>
#include <QVariant>
#include <QPainterPath>
#include <QScopedValueRollback>

namespace {
constexpr int shadowRoom = 8;
// The selected badge sits on the top right corner, half outside the box.
constexpr int badgeRoom = 8;
} // namespace

MivraCard::MivraCard(const ThemeController &theme, QWidget *label, QWidget *body, std::function<void()> onTap,
                     QWidget *parent)
    : QAbstractButton(parent), _theme(theme), _onTap(std::move(onTap))
{
    // The widget itself stays enabled when it cannot be chosen, so the unavailable state has to be
    // added for screen readers here.
    AccessibleFactory<MivraCard>::install([](MivraCard *card) -> QAccessibleInterface * {
        return new AccessibleButton(card, QAccessible::RadioButton, [card](QAccessible::State &state) {
            if (!card->isSelectable())
                state.disabled = true;
        });
    });
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    // As wide as its content asks where there is room, narrower where there is not
    // (its texts then wrap or shorten) rather than wider than the list.
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    setSizePolicy(policy);
    auto *row = new QHBoxLayout(this);
    // The content keeps clear of the badge and shadow as well as the border: 22 at the top, 26 at
    // the right and 18 at the bottom.
    row->setContentsMargins(18, 14 + badgeRoom, 18 + badgeRoom, 14 + shadowRoom / 2);
    // The focus ring goes round the box drawn, not the room for badge and shadow.
    setProperty("focusRingMargins", QVariant::fromValue(QMargins(2, 2 + badgeRoom, 2 + badgeRoom, 2 + shadowRoom / 2)));
    row->setSpacing(16);
    if (label) {
        // Lets a press on the label or body reach the card, which would otherwise not see the
        // click.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label);
    }
    if (body) {
        body->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(body, 1);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_selectable && _onTap)
            _onTap();
    });
    // A toggle that is not a click (the accessibility "Toggle" action) chooses
    // as a click does; whether the card is checked stays the workflow's to say.
    connect(this, &QAbstractButton::toggled, this, [this] {
        if (_applyingState)
            return;
        {
            // Puts the checked state back to what the owner last set. If an unselected card is
            // toggled on, setChecked(false) emits toggled again, the guard makes that inner call
            // return at once, and only then does the callback run, once.
            const QScopedValueRollback applying(_applyingState, true);
            setChecked(_selected);
        }
        if (_selectable && _onTap)
            _onTap();
    });
    // Gives a new card its cursor and focus policy. Availability does not change from its default,
    // so no accessibility event is sent.
    setState(true, false);
}

void MivraCard::setState(bool isSelectable, bool isSelected)
{
    // Compared before the flag is overwritten, or the change would go unnoticed below.
    const bool availabilityChanges = isSelectable != _selectable;
    _selectable = isSelectable;
    _selected = isSelected;
    // Keeps the toggled handler from taking this setChecked() for a user's choice and calling the
    // callback.
    const QScopedValueRollback applying(_applyingState, true);
    setChecked(isSelected);
    setCursor(isSelectable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(isSelectable ? Qt::StrongFocus : Qt::NoFocus);
    update();
    // The event says which state changed, not its new value. A screen reader then asks for the
    // state, so _selectable must already hold the new value.
    if (availabilityChanges) {
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QSize MivraCard::sizeHint() const
{
    return layout()->sizeHint();
}

QSize MivraCard::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void MivraCard::paintEvent(QPaintEvent *)
{
    const CardSelection look = selection();
    const MivraColors &colors = _theme.colors();
    const qreal corner = _theme.design().mivraCardCorner();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A card of 200 by 100 gets a box from (2, 10) to (190, 94). The 2 pixel inset leaves room for
    // the outer half of the border.
    const QRectF box = QRectF(rect()).adjusted(2, 2 + badgeRoom, -2 - badgeRoom, -2 - shadowRoom / 2);

    if (look != CardSelection::disabled) {
        // Drop shadow: offset 0,4, blurred over 8 pixels.
        QColor shadow = colors.mivraCardShadow();
        // Four rounded layers, grown by 2, 1.5, 1 and 0.5 pixels a side, each carry a quarter of
        // the shadow's alpha. They add up where they overlap, so the shadow fades towards its
        // edge.
        for (int i = shadowRoom / 2; i > 0; --i) {
            QColor layer = shadow;
            layer.setAlphaF(shadow.alphaF() / (shadowRoom / 2));
            QPainterPath path;
            path.addRoundedRect(box.translated(0, 4).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), corner + i,
                                corner + i);
            painter.fillPath(path, layer);
        }
    }
    QPainterPath shape;
    shape.addRoundedRect(box, corner, corner);
    painter.fillPath(shape, look == CardSelection::selected ? colors.selectedCardBg() : colors.appBg());
    QPen border(look == CardSelection::selected ? colors.selectedBorderColor() : colors.bgProgressBarGrey(), 2);
    painter.setPen(border);
    painter.drawPath(shape);

    if (look == CardSelection::selected) {
        // With the 200 by 100 card the centre is (186, 14), so the circle of radius 12 reaches x
        // 198 and y 2 and stays inside the widget.
        const QPointF centre(box.right() - 4, box.top() + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.selectedBorderColor());
        painter.drawEllipse(centre, 12, 12);
        const MivraIcon check = _theme.icons().checkmark_regular();
        QFont iconFont(check.fontFamily);
        iconFont.setPixelSize(16);
        painter.setFont(iconFont);
        painter.setPen(colors.appBg());
        painter.drawText(QRectF(centre.x() - 12, centre.y() - 12, 24, 24), Qt::AlignCenter, check.text());
    }
}
