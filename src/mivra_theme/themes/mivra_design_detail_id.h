#pragma once

// The measures of a design system (and its base theme).
enum class MivraDesignDetailId {
    mivraCardCorners,
    buttonBoxShape,
    themeData,
    stepperLabelAlignments,
    checkIconSize,
    logoIconWitdth,
    logoIconHeight,
    focusRingWidth,
};

inline constexpr int mivraDesignDetailIdCount = 8;
