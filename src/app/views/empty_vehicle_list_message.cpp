/*
 * Fills the base StepMessage with a regular car icon and two translated texts. Just the second
 * text takes arguments, the brand service and the brand, so both names are inserted when the
 * widget is built.
 */
#include "views/empty_vehicle_list_message.h"

#include "utils/brand_text.h"
#include "utils/translations.h"

EmptyVehicleListMessage::EmptyVehicleListMessage(const ThemeController &theme, QWidget *parent)
    : StepMessage(theme.icons().car_front_regular(),
                  {translate(QStringLiteral("vehicleMessageNoVehiclesMessage1")),
                   translate(QStringLiteral("vehicleMessageNoVehiclesMessage2"),
                             {{QStringLiteral("brandService"), getBrandService()},
                              {QStringLiteral("brand"), getBrand()}})},
                  theme, parent)
{
    setObjectName(QStringLiteral("EmptyVehicleListMessage"));
}
