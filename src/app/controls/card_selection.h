#pragma once

// The three looks of a selectable card.
enum class CardSelection { selected, unselected, disabled };

inline CardSelection cardSelection(bool isSelected, bool isSelectable)
{
    if (isSelected)
        return CardSelection::selected;
    return isSelectable ? CardSelection::unselected : CardSelection::disabled;
}
