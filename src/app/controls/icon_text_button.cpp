/*
 * Lays an icon and a bold label inside a push button whose own text stays empty. The constructor
 * makes the label only; set() creates the icon on its first call and afterwards changes icon and
 * label in place, so it can be called again whenever the state shown changes.
 */
#include "controls/icon_text_button.h"

#include "components/accessible_button.h"
#include "components/accessible_factory.h"
#include "components/icon_label.h"

#include <QHBoxLayout>
#include <QLabel>

IconTextButton::IconTextButton(const ThemeController &theme, QWidget *parent, IconSide side)
    : QPushButton(parent), _theme(theme), _side(side)
{
    AccessibleFactory<IconTextButton>::install([](IconTextButton *button) -> QAccessibleInterface * {
        return new AccessibleButton(button, QAccessible::Button);
    });
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"
                                 "QPushButton:focus { background: %1; }")
                      .arg(theme.colors().bgProgressBarGrey().name()));
    _row = new QHBoxLayout(this);
    // A label that comes first lines up with the text above it.
    _row->setContentsMargins(side == IconSide::before ? 4 : 0, 4, 4, 4);
    _row->setSpacing(6);
    _label = new QLabel(this);
    QFont bold = theme.fonts().regular().bodyMedium();
    bold.setWeight(QFont::Bold);
    _label->setFont(bold);
    _label->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors().defaultText().name()));
    _row->addWidget(_label);
}

void IconTextButton::set(const MivraIcon &icon, const QString &label)
{
    // Later calls reuse the icon widget and touch it only when the glyph or its font family
    // differs. The family must change with the glyph, since a character code means nothing in
    // another icon font.
    if (!_icon) {
        _icon = new IconLabel(icon, 16, _theme.colors().defaultText(), this);
        _row->insertWidget(_side == IconSide::before ? 0 : 1, _icon);
    } else if (_icon->text() != icon.text() || _icon->font().family() != icon.fontFamily) {
        QFont font = _icon->font();
        font.setFamily(icon.fontFamily);
        _icon->setFont(font);
        _icon->setText(icon.text());
    }
    // The icon is already up to date here; an unchanged label needs no new accessible name or
    // size.
    if (_label->text() == label)
        return;
    _label->setText(label);
    setAccessibleName(label);
    // The label decides the size: a longer translation grows the button.
    setMinimumSize(_row->sizeHint());
}

QString IconTextButton::label() const
{
    return _label->text();
}
