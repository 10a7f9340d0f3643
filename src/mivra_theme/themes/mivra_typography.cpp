/*
 * Builds a role's font from a fixed size table, the family and the weight.
 */
#include "themes/mivra_typography.h"

namespace {
// Indexed by Role, so the order must match the enum: displayLarge is 32, bodyMedium (index 9) is
// 14.
constexpr std::array<int, MivraTypography::roleCount> kSizes{32, 24, 20, 16, 20, 16, 20, 16, 16, 14, 12, 12};
} // namespace

MivraTypography::MivraTypography(QString family, int weight) : _family(std::move(family)), _weight(weight) {}

int MivraTypography::size(Role role) const
{
    return kSizes.at(size_t(role));
}

int MivraTypography::weight(Role role) const
{
    // Title medium stays at 700 even in a typography built with weight 100.
    return role == Role::titleMedium ? 700 : _weight;
}

QFont MivraTypography::font(Role role) const
{
    QFont font(_family);
    font.setPixelSize(size(role));
    font.setWeight(QFont::Weight(weight(role)));
    return font;
}
