#pragma once

#include <array>

// The design systems a build may draw with.
enum class DesignSystem { brivo, ottel, halvikMoren };

inline constexpr std::array<DesignSystem, 3> allDesignSystems{DesignSystem::brivo, DesignSystem::ottel,
                                                              DesignSystem::halvikMoren};
