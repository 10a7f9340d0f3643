/*
 * Paints a themed button and keeps it in step with an optional controller. Qt's own flags and the
 * hover flag are gathered by states(), turned into a style by currentStyle() and drawn in
 * paintEvent, so a change of state needs only a repaint. The controller's signal leads to
 * follow(), which applies enabled and hidden; a click runs the action from the options.
 */
#include "components/mivra_button.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

MivraButton::MivraButton(ButtonThemeBuilder theme, Options options, MivraButtonController *controller, QWidget *parent)
    : QAbstractButton(parent), _theme(std::move(theme)), _options(std::move(options)), _controller(controller)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Painting uses the label in the options; the button's own text is kept equal to it for code
    // that reads text().
    setText(_options.label);
    setProperty("focusRingRadius", currentStyle().cornerRadius);
    if (!_options.accessibleName.isEmpty())
        setAccessibleName(_options.accessibleName);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_options.action)
            _options.action();
    });
    if (_controller)
        connect(_controller, &MivraButtonController::changed, this, &MivraButton::follow);
    // Applies what the controller already says, as it may have been disabled or hidden before this
    // button existed.
    follow();
}

void MivraButton::follow()
{
    // The pointer is null when no controller was given or once it has been destroyed; the button
    // then keeps its present state.
    if (!_controller)
        return;
    setEnabled(_controller->isEnabled());
    setVisible(!_controller->isHidden());
    update();
}

void MivraButton::setLabel(const QString &label)
{
    _options.label = label;
    setText(label);
    // The label decides the width in sizeHint, so the layout has to ask again.
    updateGeometry();
}

QList<InteractionState> MivraButton::states() const
{
    // The order matters, because the theme looks only at the first state: pressed comes before
    // hovered, and hovered before focused. Disabled is not listed here; currentStyle passes it
    // separately.
    QList<InteractionState> states;
    if (isDown())
        states << InteractionState::pressed;
    if (_hovered)
        states << InteractionState::hovered;
    if (hasFocus())
        states << InteractionState::focused;
    return states;
}

ButtonStyle MivraButton::currentStyle() const
{
    return _theme.buildButtonTheme(_options.textStyle, isEnabled(), states(), _options.maxHeight, _options.maxWidth,
                                   _options.minHeight, _options.minWidth);
}

QSize MivraButton::sizeHint() const
{
    const QFontMetrics metrics(_options.textStyle);
    const int content = _options.icon ? _options.iconSize : metrics.horizontalAdvance(_options.label);
    // An icon of 24 with minimum width 36 gives max(36, 24 + 32) = 56. The maximums are applied
    // afterwards, so they win over both the content and the minimum.
    QSize size(qMax(int(_options.minWidth), content + 32), qMax(int(_options.minHeight), metrics.height() + 16));
    if (_options.maxWidth)
        size.setWidth(qMin(size.width(), int(*_options.maxWidth)));
    if (_options.maxHeight)
        size.setHeight(qMin(size.height(), int(*_options.maxHeight)));
    return size;
}

QSize MivraButton::minimumSizeHint() const
{
    return QSize(int(_options.minWidth), int(_options.minHeight));
}

void MivraButton::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MivraButton::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MivraButton::paintEvent(QPaintEvent *)
{
    const ButtonStyle style = currentStyle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the outline, 1 wide and centred on the path, inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(area, style.cornerRadius, style.cornerRadius);
    painter.fillPath(shape, style.background);
    if (style.border) {
        painter.setPen(QPen(*style.border, 1));
        painter.drawPath(shape);
    }
    painter.setPen(style.foreground);
    if (_options.icon) {
        QFont iconFont(_options.icon->fontFamily);
        iconFont.setPixelSize(_options.iconSize);
        painter.setFont(iconFont);
        painter.drawText(rect(), Qt::AlignCenter, _options.icon->text());
    } else {
        painter.setFont(style.textStyle);
        painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextSingleLine, _options.label);
    }
}
