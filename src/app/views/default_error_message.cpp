/*
 * Fills the step message with the warning sign and one translated text, in which getBrandService()
 * replaces the brandService placeholder at construction.
 */
#include "views/default_error_message.h"

#include "utils/brand_text.h"
#include "utils/translations.h"

DefaultErrorMessage::DefaultErrorMessage(const ThemeController &theme, QWidget *parent)
    : StepMessage(theme.icons().warning_sign_regular(),
                  {translate(QStringLiteral("vehicleMessageServiceUnavailable"),
                             {{QStringLiteral("brandService"), getBrandService()}})},
                  theme, parent)
{
    setObjectName(QStringLiteral("DefaultErrorMessage"));
}
