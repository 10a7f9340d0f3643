/*
 * Declares the primary button kind, which has no outline and inherits its behaviour from
 * MivraButton.
 */
#pragma once

#include "components/mivra_button.h"

class MivraPrimaryButton : public MivraButton
{
    Q_OBJECT

public:
    MivraPrimaryButton(const ThemeController &themeController, Options options, MivraButtonController *controller,
                       QWidget *parent = nullptr);
};
