/*
 * Declares the button kind whose style carries an outline, with behaviour inherited from
 * MivraButton.
 */
#pragma once

#include "components/mivra_button.h"

class MivraOutlinedButton : public MivraButton
{
    Q_OBJECT

public:
    MivraOutlinedButton(const ThemeController &themeController, Options options, MivraButtonController *controller,
                        QWidget *parent = nullptr);
};
