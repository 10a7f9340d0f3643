#pragma once

#include "themes/mivra_icon.h"

#include <QColor>
#include <QLabel>

// An icon glyph drawn from its icon font. Screen readers pass over it unless
// it is given an accessible name: a glyph on its own means nothing to them.
class IconLabel : public QLabel
{
    Q_OBJECT

public:
    IconLabel(const MivraIcon &icon, int size, const QColor &color, QWidget *parent = nullptr);
};
