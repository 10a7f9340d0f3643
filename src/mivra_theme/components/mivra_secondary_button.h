/*
 * Declares the secondary button kind, which passes its options through sized() before the base
 * class sees them.
 */
#pragma once

#include "components/mivra_button.h"

class MivraSecondaryButton : public MivraButton
{
    Q_OBJECT

public:
    MivraSecondaryButton(const ThemeController &themeController, Options options, MivraButtonController *controller,
                         QWidget *parent = nullptr);

private:
    // Always 180 × 44 at least and 220 × 55 at most.
    static Options sized(Options options);
};
