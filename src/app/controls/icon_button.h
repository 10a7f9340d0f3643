#pragma once

#include "themes/mivra_icon.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>

// An icon on its own that can be pressed (a dialog's close icon, a retry
// link's icon): no box around it; the window's focus ring shows its focus.
// Its tooltip shows its accessible name, which screen readers hear once.
class IconButton : public QAbstractButton
{
    Q_OBJECT

public:
    IconButton(const MivraIcon &icon, int size, const QColor &color, const QString &accessibleName,
               std::function<void()> onPressed, QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(_size + 8, _size + 8); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MivraIcon _icon;
    int _size;
    QColor _color;
};
