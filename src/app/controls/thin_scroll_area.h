#pragma once

#include "themes/theme_controller.h"

#include <QScrollArea>

// A frameless vertical scroll area whose scroll bar is 4 wide and, unless
// told otherwise, always shown.
class ThinScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    ThinScrollArea(QWidget *content, const ThemeController &theme, QWidget *parent = nullptr,
                   Qt::ScrollBarPolicy vertical = Qt::ScrollBarAlwaysOn);
};
