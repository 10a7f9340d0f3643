#pragma once

#include "themes/theme_controller.h"

#include <QAbstractButton>

#include <functional>

// An on/off switch: a 30 × 16 track with a 14 × 14 knob. A click (or Space
// while it has the focus) calls the callback; the owner flips the value.
// Screen readers see a check box, checked while it is on.
class MivraToggle : public QAbstractButton
{
    Q_OBJECT

public:
    MivraToggle(std::function<void()> onTap, bool value, const ThemeController &themeController,
                QWidget *parent = nullptr);

    bool value() const { return isChecked(); }
    void setValue(bool value);
    QSize sizeHint() const override { return QSize(30, 16); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    std::function<void()> _onTap;
    const ThemeController &_theme;
};
