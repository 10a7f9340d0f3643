#pragma once

// Every colour of the three design systems: id, accessor, Brivo, Ottel, Halvik Moren (#AARRGGBB).
#define MIVRA_COLOR_TABLE(X) \
    X(default_text, defaultText, 0xFF262626, 0xFF000000, 0xFF262626) \
    X(app_bg, appBg, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF) \
    X(progress_paused, progressPaused, 0xFFFFAD1F, 0xFFED9300, 0xFFFFAD1F) \
    X(version_text, versionText, 0xFF4D4D4D, 0xFF000000, 0xFF4D4D4D) \
    X(green_tag_bg, greenTagBg, 0xFFE8F2EB, 0xFFE8F3E9, 0xFFE8F2EB) \
    X(green_tag_text, greenTagText, 0xFF1B7B3A, 0xFF000000, 0xFF1B7B3A) \
    X(red_tag_bg, redTagBg, 0xFFF7E7E9, 0xFFF6E6E6, 0xFFF7E7E9) \
    X(red_tag_text, redTagText, 0xFFAF1523, 0xFF000000, 0xFFAF1523) \
    X(info_i_default_color, infoIDefaultColor, 0xFF666666, 0xFF000000, 0xFF666666) \
    X(error_icon_and_text, errorIconAndText, 0xFFD20000, 0xFFA30000, 0xFFD20000) \
    X(header_icons, headerIcons, 0xFF666666, 0xFF000000, 0xFF666666) \
    X(default_static_icon, defaultStaticIcon, 0xFF262626, 0xFF000000, 0xFF262626) \
    X(check_icon_ready_to_use, checkIconReadyToUse, 0xFF1B7B3A, 0xFF226E25, 0xFF1B7B3A) \
    X(updates_available_text, updatesAvailableText, 0xFF1B7B3A, 0xFF000000, 0xFF1B7B3A) \
    X(disabled_button_bg, disabledButtonBg, 0xFFBBBBBB, 0xFFB4B4B4, 0xFFBBBBBB) \
    X(selected_border_color, selectedBorderColor, 0xFF4D4D4D, 0xFF006583, 0xFF4D4D4D) \
    X(selected_card_bg, selectedCardBg, 0xFFF6F6F6, 0xFFFFFFFF, 0xFFF6F6F6) \
    X(in_progress, inProgress, 0xFF262626, 0xFF017EA4, 0xFF262626) \
    X(secondary_text, secondaryText, 0xFF666666, 0xFF666666, 0xFF666666) \
    X(button_text, buttonText, 0xFF666666, 0xFF666666, 0xFF666666) \
    X(stepper_upcoming_text, stepperUpcomingText, 0xFFBBBBBB, 0xFF000000, 0xFFBBBBBB) \
    X(stepper_solved_divider, stepperSolvedDivider, 0xFF8E8E8E, 0xFF006583, 0xFF8E8E8E) \
    X(activation_code_bg, activationCodeBg, 0xFFF6F6F6, 0xFFF5F5F5, 0xFFF6F6F6) \
    X(bg_progress_bar_grey, bgProgressBarGrey, 0xFFE6E6E6, 0xFFE0E0E0, 0xFFE6E6E6) \
    X(divider, divider, 0xFFBBBBBB, 0xFFB4B4B4, 0xFFE6E6E6) \
    X(success_dividers, successDividers, 0xFFE6E6E6, 0xFF000000, 0xFFE6E6E6) \
    X(stepper_active_divider, stepperActiveDivider, 0xFF262626, 0xFF006583, 0xFF262626) \
    X(hover_primary_button, hoverPrimaryButton, 0xFF0653B6, 0xFF017EA4, 0xFFA30000) \
    X(disabled_primary_button, disabledPrimaryButton, 0xFFBBD2F2, 0xFFB4B4B4, 0xFFBBBBBB) \
    X(background_primary_button, backgroundPrimaryButton, 0xFF1C69D4, 0xFF006583, 0xFFD20000) \
    X(hover_secondary_button, hoverSecondaryButton, 0xFF4D4D4D, 0xFF525252, 0xFF4D4D4D) \
    X(disabled_secondary_button, disabledSecondaryButton, 0xFF666666, 0xFFB4B4B4, 0xFF666666) \
    X(background_secondary_button, backgroundSecondaryButton, 0xFF262626, 0xFF000000, 0xFF262626) \
    X(hover_tertiary_button, hoverTertiaryButton, 0xFFFFFFFF, 0xFF525252, 0xFFFFFFFF) \
    X(disabled_tertiary_button, disabledTertiaryButton, 0xFFFFFFFF, 0xFFB4B4B4, 0xFFFFFFFF) \
    X(background_tertiary_button, backgroundTertiaryButton, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF) \
    X(foreground_tertiary_button, foregroundTertiaryButton, 0xFF262626, 0xFF000000, 0xFF262626) \
    X(hovered_foreground_tertiary_button, hoveredForegroundTertiaryButton, 0xFF262626, 0xFFFFFFFF, 0xFF262626) \
    X(border_tertiary_button, borderTertiaryButton, 0xFF262626, 0xFF000000, 0xFF262626) \
    X(pressed_button, pressedText, 0xFF0653B6, 0xFF017EA4, 0xFFD20000) \
    X(user_info_box_shadow, userInfoBoxShadow, 0x28000000, 0x28000000, 0x28000000) \
    X(grey_shadow, greyShadow, 0x3D000000, 0xFFFFFFFF, 0x3D000000) \
    X(toggle_on_bg, toggleOnBg, 0xFF1C69D4, 0xFF000000, 0xFFD20000) \
    X(toggle_off_bg, toggleOffBg, 0xFF8E8E8E, 0xFFFFFFFF, 0xFF8E8E8E) \
    X(toggle_on_border, toggleOnBorder, 0x14000000, 0xFF000000, 0xFFD20000) \
    X(toggle_off_border, toggleOffBorder, 0x14000000, 0xFF000000, 0xFF8E8E8E) \
    X(toggle_on_button, toggleOnButton, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF) \
    X(toggle_off_button, toggleOffButton, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF) \
    X(toggle_check_icon_on, toggleCheckIconOn, 0xFF1C69D4, 0x00000000, 0xFFD20000) \
    X(toggle_check_icon_off, toggleCheckIconOff, 0xFF8E8E8E, 0x00000000, 0xFF8E8E8E) \
    X(check_box, checkBox, 0xFFBBBBBB, 0xFF000000, 0xFFBBBBBB) \
    X(mivra_card_shadow, mivraCardShadow, 0x00000000, 0x14000000, 0x00000000) \
    X(focus_ring, focusRing, 0xFF1C69D4, 0xFF006583, 0xFF262626)
