/*
 * Paints the box and its tick by hand, while a word-wrapped child label shows the text. The
 * layout's left margin keeps a strip of boxSize + gap, 24 pixels, free for the box, and the size
 * methods count the same strip, so the two must change together. The checked state and the
 * keyboard handling come from QAbstractButton.
 */
#include "controls/consent_check_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int boxSize = 16;
constexpr int gap = 8;
} // namespace

ConsentCheckBox::ConsentCheckBox(const QString &label, const ThemeController &theme, QWidget *parent)
    : QAbstractButton(parent), _theme(theme)
{
    setCheckable(true);
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(boxSize + gap, 0, 0, 0);
    _label = new QLabel(label, this);
    _label->setFont(theme.fonts().light().bodySmall());
    _label->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors().defaultText().name()));
    _label->setWordWrap(true);
    // Leaves presses on the text to the button, so that they flip the box as well.
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QSize ConsentCheckBox::sizeHint() const
{
    const QSize label = layout()->sizeHint();
    return QSize(label.width(), qMax(boxSize + 2, label.height()));
}

QSize ConsentCheckBox::minimumSizeHint() const
{
    // Room for the box and 40 pixels of text, so that a layout may narrow the control and let the
    // label wrap.
    return QSize(boxSize + gap + 40, boxSize + 2);
}

int ConsentCheckBox::heightForWidth(int width) const
{
    // The label wraps in what the strip leaves: 276 pixels at a width of 300.
    return qMax(boxSize + 2, _label->heightForWidth(width - boxSize - gap));
}

void ConsentCheckBox::paintEvent(QPaintEvent *)
{
    const MivraColors &colors = _theme.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the box on the first line of text, not on the whole label: a font 20 high gives (22
    // - 16) / 2 = 3. A negative result becomes 0.
    const int top = qMax(0, (qMin(height(), QFontMetrics(_label->font()).height() + 2) - boxSize) / 2);
    // Half the 1.5 pen width on each side keeps the outline inside the 16-pixel square.
    const QRectF box = QRectF(0, top, boxSize, boxSize).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath shape;
    shape.addRoundedRect(box, 2, 2);
    if (isChecked())
        painter.fillPath(shape, colors.defaultStaticIcon());
    painter.setPen(QPen(isChecked() ? colors.defaultStaticIcon() : colors.checkBox(), 1.5));
    painter.drawPath(shape);
    if (isChecked()) {
        QPen tick(colors.appBg(), 1.8);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter.setPen(tick);
        const QPointF o = box.topLeft();
        // These offsets are fixed for a 16-pixel box and do not scale with boxSize.
        painter.drawPolyline(QList<QPointF>{o + QPointF(3.5, 7.5), o + QPointF(6.2, 10.2), o + QPointF(11, 4.6)});
    }
}
