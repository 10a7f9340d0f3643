#pragma once

#include "controllers/faq_formatting_utils.h"
#include "themes/theme_controller.h"

// The fonts and colour of the FAQ answers in a design system.
FAQFormattingUtils::Style faqStyle(const ThemeController &theme);
