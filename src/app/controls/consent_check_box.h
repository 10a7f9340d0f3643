#pragma once

#include "themes/theme_controller.h"

#include <QAbstractButton>

class QLabel;

// A 16 × 16 check box with its label beside it; a click on either flips it.
class ConsentCheckBox : public QAbstractButton
{
    Q_OBJECT

public:
    ConsentCheckBox(const QString &label, const ThemeController &theme, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }

private:
    const ThemeController &_theme;
    QLabel *_label = nullptr;
};
