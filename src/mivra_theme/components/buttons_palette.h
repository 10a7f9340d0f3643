#pragma once

#include "themes/mivra_color_id.h"

#include <QHash>
#include <QString>

// Interaction states of a control, as the button colours name them.
enum class InteractionState { hovered, focused, pressed, dragged, selected, disabled };

// The colour ids of one button kind.
struct ButtonPaletteEntry
{
    QHash<InteractionState, MivraColorId> states;
    MivraColorId background;
    MivraColorId foreground;
    MivraColorId foregroundHovered;
    MivraColorId border;
};

// Keyed by kind: "primary", "secondary", "outlined".
const QHash<QString, ButtonPaletteEntry> &buttonsPalette();
