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
};

inline constexpr int mivraDesignDetailIdCount = 7;
