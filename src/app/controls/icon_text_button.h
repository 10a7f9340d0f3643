#pragma once

#include "themes/theme_controller.h"

#include <QPushButton>

class IconLabel;
class QHBoxLayout;
class QLabel;

// A flat text button with an icon before its bold label, as the workflow's
// links are drawn (pause, resume, try again). Its accessible name is the label.
class IconTextButton : public QPushButton
{
    Q_OBJECT

public:
    IconTextButton(const ThemeController &theme, QWidget *parent = nullptr);

    void set(const MivraIcon &icon, const QString &label);
    QString label() const;

private:
    const ThemeController &_theme;
    QHBoxLayout *_row = nullptr;
    IconLabel *_icon = nullptr;
    QLabel *_label = nullptr;
};
