/*
 * Builds a one-row hint once, in the constructor: an information icon, then a wrapping message
 * with the brand names filled in. Colours, font and wording are read from the theme and the
 * translations at that moment, and the Qt parent owns the parts.
 */
#include "controls/footer_vehicle_text.h"

#include "components/icon_label.h"
#include "utils/brand_text.h"
#include "utils/translations.h"

#include <QHBoxLayout>
#include <QLabel>

FooterVehicleText::FooterVehicleText(const ThemeController &theme, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("footerVehicleText"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 16, 0);
    row->setSpacing(8);
    row->addWidget(new IconLabel(theme.icons().help_regular(), 16, theme.colors().infoIDefaultColor(), this));
    auto *text = new QLabel(translate(QStringLiteral("footerMessageNotSeeingYourVehicle"),
                                      {{QStringLiteral("brandService"), getBrandService()},
                                       {QStringLiteral("brand"), getBrand()}}),
                            this);
    text->setObjectName(QStringLiteral("footerVehicleMessage"));
    text->setWordWrap(true);
    text->setFont(theme.fonts().regular().bodySmall());
    text->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors().secondaryText().name()));
    // The stretch of 1 gives the message all the width the icon leaves, which is the width it
    // wraps to.
    row->addWidget(text, 1);
}
