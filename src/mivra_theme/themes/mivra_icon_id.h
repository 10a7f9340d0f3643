#pragma once

#include "themes/mivra_icon_table.h"

// The icon identifiers: every icon in a regular and a light weight.
enum class MivraIconId {
#define MIVRA_ICON_ID(name, brivo, ottel) name##_regular, name##_light,
    MIVRA_ICON_TABLE(MIVRA_ICON_ID)
#undef MIVRA_ICON_ID
};

inline constexpr int mivraIconIdCount = 0
#define MIVRA_ICON_COUNT(name, brivo, ottel) +2
    MIVRA_ICON_TABLE(MIVRA_ICON_COUNT)
#undef MIVRA_ICON_COUNT
    ;
