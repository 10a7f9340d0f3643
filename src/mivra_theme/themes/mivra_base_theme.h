#pragma once

#include "themes/mivra_typography.h"

#include <QColor>
#include <QString>

class QApplication;

// The toolkit theme of the application: palette, text, tab bars, scroll bars
// and tooltips. Brivo and Ottel build it alike.
struct MivraBaseTheme
{
    QString name;
    QRgb tabIndicator = 0xFF262626;
    QRgb tabSelectedLabel = 0xFF262626;
    QRgb tabUnselectedLabel = 0xFF131313;
    QRgb tooltipText = 0xFF666666;
    QRgb background = 0xFFFFFFFF;
    QRgb text = 0xFF262626;
    MivraTypography textTheme{QStringLiteral("BrivoRegular"), 300};

    static MivraBaseTheme brivo();
    static MivraBaseTheme ottel();

    // The application style sheet: scroll bars 4 thick with a margin of 4,
    // underlined tabs, transparent hover and highlight overlays.
    QString styleSheet() const;
    // Palette, default font, style sheet and the tooltip bubble.
    void applyTo(QApplication &application) const;

    bool operator==(const MivraBaseTheme &) const = default;
};
