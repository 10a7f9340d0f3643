#include "controls/icon_text_button.h"

#include "components/icon_label.h"

#include <QHBoxLayout>
#include <QLabel>

IconTextButton::IconTextButton(const ThemeController &theme, QWidget *parent) : QPushButton(parent), _theme(theme)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"
                                 "QPushButton:focus { background: %1; }")
                      .arg(theme.colors().bgProgressBarGrey().name()));
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(4, 4, 4, 4);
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
    if (!_icon) {
        _icon = new IconLabel(icon, 16, _theme.colors().defaultText(), this);
        _row->insertWidget(0, _icon);
    } else if (_icon->text() != icon.text() || _icon->font().family() != icon.fontFamily) {
        QFont font = _icon->font();
        font.setFamily(icon.fontFamily);
        _icon->setFont(font);
        _icon->setText(icon.text());
    }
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
