#pragma once

#include "themes/theme_controller.h"

#include <QPushButton>

class IconLabel;
class QHBoxLayout;
class QLabel;

// A flat text button with an icon beside its bold label, as the workflow's
// links are drawn (pause, resume, try again: the icon before; a link to
// another page: a chevron after). Its accessible name is the label.
class IconTextButton : public QPushButton
{
    Q_OBJECT

public:
    enum class IconSide { before, after };

    IconTextButton(const ThemeController &theme, QWidget *parent = nullptr, IconSide side = IconSide::before);

    void set(const MivraIcon &icon, const QString &label);
    QString label() const;

private:
    const ThemeController &_theme;
    IconSide _side;
    QHBoxLayout *_row = nullptr;
    IconLabel *_icon = nullptr;
    QLabel *_label = nullptr;
};
