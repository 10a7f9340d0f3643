#pragma once

#include "themes/theme_controller.h"

#include <QWidget>

// The vehicle step's footer hint: where to look when a vehicle is missing.
class FooterVehicleText : public QWidget
{
    Q_OBJECT

public:
    explicit FooterVehicleText(const ThemeController &theme, QWidget *parent = nullptr);
};
