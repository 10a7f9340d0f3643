#pragma once

#include <QFont>
#include <QString>

#include <array>

// The text style of each of the twelve roles.
class MivraTypography
{
public:
    enum class Role {
        displayLarge,
        displayMedium,
        displaySmall,
        headlineMedium,
        headlineSmall,
        titleLarge,
        titleMedium,
        titleSmall,
        bodyLarge,
        bodyMedium,
        bodySmall,
        labelMedium,
    };
    static constexpr int roleCount = 12;

    // Every role in the family at the given weight, but title medium at 700.
    MivraTypography(QString family, int weight);

    const QString &family() const { return _family; }
    // Size in logical pixels, weight on the 100..900 scale.
    QFont font(Role role) const;
    int size(Role role) const;
    int weight(Role role) const;

    QFont displayLarge() const { return font(Role::displayLarge); }
    QFont titleMedium() const { return font(Role::titleMedium); }
    QFont titleSmall() const { return font(Role::titleSmall); }
    QFont bodyLarge() const { return font(Role::bodyLarge); }
    QFont bodyMedium() const { return font(Role::bodyMedium); }
    QFont bodySmall() const { return font(Role::bodySmall); }

    bool operator==(const MivraTypography &) const = default;

private:
    QString _family;
    int _weight;
};
