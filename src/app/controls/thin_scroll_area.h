#pragma once

#include "themes/theme_controller.h"

#include <QScrollArea>

// A frameless vertical scroll area whose scroll bar is always shown and 4 wide.
class ThinScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    ThinScrollArea(QWidget *content, const ThemeController &theme, QWidget *parent = nullptr);
};
