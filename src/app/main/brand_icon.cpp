/*
 * Draws a brand's SVG logo, found through the theme of its design system, into one icon with
 * several sizes.
 */
#include "main/brand_icon.h"

#include "config/brand.h"
#include "themes/theme_controller.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon brandIcon(const QString &brandKey)
{
    const auto theme = ThemeController::forDesignSystem(Brand::forKey(brandKey).designSystem);
    QSvgRenderer logo(MivraImages::resolve(theme->images().brandLogo()));
    QIcon icon;
    // An unreadable logo yields an empty icon, not an error.
    if (!logo.isValid())
        return icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        // The logos are not all square: fitted whole, centred.
        const QSizeF fitted = QSizeF(logo.defaultSize()).scaled(size, size, Qt::KeepAspectRatio);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 200 by 100 logo at size 64 becomes 64 by 32, drawn at (0, 16).
        logo.render(&painter, QRectF(QPointF((size - fitted.width()) / 2, (size - fitted.height()) / 2), fitted));
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}
