/*
 * Replaces the toolkit's tooltips with one shared bubble. install() puts an event filter on the
 * application; the filter catches each tooltip request, creates the bubble on first need and
 * passes it the text and the target's top centre. showText() sizes and places the bubble, and
 * paintEvent() draws it behind the label.
 */
#include "components/mivra_tooltip.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kShadow = 2; // room for the shadows around the bubble

class TooltipFilter : public QObject
{
public:
    TooltipFilter(QFont font, QColor color, QObject *parent) : QObject(parent), _font(std::move(font)), _color(color) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        if (event->type() == QEvent::ToolTip) {
            if (widget->toolTip().isEmpty())
                return false;
            // The QPointer turns null if the bubble is destroyed, so the next request builds a new
            // one.
            if (!_tip)
                _tip = new MivraTooltip(_font, _color);
            _tip->showText(widget->mapToGlobal(QPoint(widget->width() / 2, 0)), widget->toolTip());
            // Consuming the event keeps the widget from showing the standard tooltip as well.
            return true;
        }
        if (_tip && (event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress))
            _tip->hide();
        return false;
    }

private:
    QFont _font;
    QColor _color;
    QPointer<MivraTooltip> _tip;
};

} // namespace

MivraTooltip::MivraTooltip(QFont font, QColor textColor)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), _label(new QLabel(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _label->setFont(font);
    QPalette palette = _label->palette();
    palette.setColor(QPalette::WindowText, textColor);
    _label->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    const QMarginsF insets = _border.insets();
    // The bottom margin also takes in the border's inset, which keeps the text clear of the arrow.
    layout->setContentsMargins(8 + kShadow, 12 + kShadow, 8 + kShadow, 12 + kShadow + int(insets.bottom()));
    layout->addWidget(_label);
}

void MivraTooltip::install(QApplication &application, const QFont &font, const QColor &textColor)
{
    application.installEventFilter(new TooltipFilter(font, textColor, &application));
}

void MivraTooltip::showText(const QPoint &targetTopCentre, const QString &text)
{
    _label->setText(text);
    // The move needs the final size. For a target at (200, 300) and a 100 × 50 widget it gives x =
    // 150 and y = 300 - 50 - 4 + 2 = 248; the widget ends at 298 and the bubble, 2 further in, at
    // 296.
    adjustSize();
    // Above the target, 4 away, the arrow pointing at its centre.
    move(targetTopCentre.x() - width() / 2, targetTopCentre.y() - height() - 4 + kShadow);
    show();
}

void MivraTooltip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = _border.outline(QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow));
    // Both shadows come first; the white fill then covers their inner parts.
    painter.fillPath(shape.translated(0, 2), QColor::fromRgba(0x08000000));
    painter.strokePath(shape, QPen(QColor::fromRgba(0x28000000), 1));
    painter.fillPath(shape, Qt::white);
}
