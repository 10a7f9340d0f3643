#pragma once

#include "themes/theme_controller.h"

#include <QWidget>

class QVBoxLayout;

// A message in the middle of a step: a large icon over centred lines, all in
// the information colour. The vehicle step's empty and error messages use it.
class StepMessage : public QWidget
{
    Q_OBJECT

public:
    StepMessage(const MivraIcon &icon, const QStringList &lines, const ThemeController &theme,
                QWidget *parent = nullptr);
};
