/*
 * Paints an on/off switch and reports clicks without changing its own state. Because
 * nextCheckState() is empty, a click leaves the checked state alone and only runs the callback;
 * the owner then calls setValue(), which updates the state and repaints.
 */
#include "components/mivra_toggle.h"

#include "components/accessible_button.h"
#include "components/accessible_factory.h"

#include <QPainter>
#include <QPainterPath>

MivraToggle::MivraToggle(std::function<void()> onTap, bool value, const ThemeController &themeController,
                         QWidget *parent)
    : QAbstractButton(parent), _onTap(std::move(onTap)), _theme(themeController)
{
    AccessibleFactory<MivraToggle>::install([](MivraToggle *toggle) -> QAccessibleInterface * {
        return new AccessibleButton(toggle, QAccessible::CheckBox);
    });
    setCheckable(true);
    setChecked(value);
    setFixedSize(30, 16);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // setChecked() does not emit clicked, so the owner can call setValue() from inside the
    // callback without calling it again.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onTap)
            _onTap();
    });
}

void MivraToggle::setValue(bool value)
{
    setChecked(value);
}

void MivraToggle::paintEvent(QPaintEvent *)
{
    const MivraColors &colors = _theme.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-wide border, centred on the path, inside the widget.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, 8, 8);
    painter.fillPath(trackPath, isChecked() ? colors.toggleOnBg() : colors.toggleOffBg());
    painter.setPen(QPen(isChecked() ? colors.toggleOnBorder() : colors.toggleOffBorder(), 1));
    painter.drawPath(trackPath);

    // On, the knob starts at 30 - 15 = 15 and ends at 29; off, it spans 1 to 15. Both leave a gap
    // of 1 at the end.
    const QRectF knob(isChecked() ? width() - 15.0 : 1.0, 1.0, 14.0, 14.0);
    if (!isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.greyShadow());
        // Painted before the knob so that just the lower edge shows.
        painter.drawEllipse(knob.translated(0, 1));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? colors.toggleOnButton() : colors.toggleOffButton());
    painter.drawEllipse(knob);
    if (isChecked()) {
        const MivraIcon check = _theme.icons().checkmark_regular();
        QFont font(check.fontFamily);
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(colors.toggleCheckIconOn());
        painter.drawText(knob, Qt::AlignCenter, check.text());
    }
}
