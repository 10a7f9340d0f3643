/*
 * Generates the colour enum and its size from one table, so a new row updates both.
 */
#pragma once

#include "themes/mivra_color_table.h"

// The colour identifiers of the design systems.
enum class MivraColorId {
#define MIVRA_COLOR_ID(id, accessor, brivo, ottel, halvik) id,
    MIVRA_COLOR_TABLE(MIVRA_COLOR_ID)
#undef MIVRA_COLOR_ID
};

// Each row adds +1, so three rows would expand to 0 +1 +1 +1 = 3.
inline constexpr int mivraColorIdCount = 0
#define MIVRA_COLOR_COUNT(id, accessor, brivo, ottel, halvik) +1
    MIVRA_COLOR_TABLE(MIVRA_COLOR_COUNT)
#undef MIVRA_COLOR_COUNT
    ;
