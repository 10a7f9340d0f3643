#pragma once

#include "themes/theme_controller.h"

#include <QWidget>

// The foot of the welcome and engineering pages: a divider, then the four
// stages of an update ("loginMessage3" and "loginVehicle" › "loginMap" ›
// "loginUsb" › "loginDownload").
class UpdateStagesFooter : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateStagesFooter(const ThemeController &theme, QWidget *parent = nullptr);
};
