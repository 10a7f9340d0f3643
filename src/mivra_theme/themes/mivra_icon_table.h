#pragma once

// Every icon: name, code point in the Brivo fonts (both weights), code point in the Ottel font.
#define MIVRA_ICON_TABLE(X) \
    X(arrow_chevron_left, 0xF19E, 0xE817) \
    X(arrow_chevron_right, 0xF19F, 0xE81B) \
    X(arrow_chevron_up, 0xF1A0, 0xE821) \
    X(arrow_chevron_down, 0xF19D, 0xE816) \
    X(close, 0xF1B7, 0xE841) \
    X(open, 0xF1E5, 0xE816) \
    X(pause, 0xF221, 0xE8D2) \
    X(download, 0xF1BA, 0xE856) \
    X(help, 0xF1CF, 0xE880) \
    X(update, 0xF1FE, 0xE8E7) \
    X(play, 0xF222, 0xE8D8) \
    X(share, 0xF1F3, 0xE852) \
    X(openFolder, 0xF1E5, 0xE85A) \
    X(logout, 0xF1DA, 0xE8E8) \
    X(checkmark, 0xF1B3, 0xE83D) \
    X(information, 0xF1D4, 0xE886) \
    X(car_front, 0xF108, 0xE84A) \
    X(globe, 0xF340, 0xE87E) \
    X(map, 0xF1DB, 0xE87E) \
    X(duplicate, 0xF1BC, 0xE890) \
    X(edit_sheet, 0xF2D6, 0xE85A) \
    X(person, 0xF1E7, 0xE8C3) \
    X(settings, 0xF1F2, 0xE8F6) \
    X(usb_logo, 0xF3AD, 0xE93C) \
    X(warning_sign, 0xF200, 0xE867) \
    X(usb_stick, 0xF3AE, 0xE93C) \
    X(speech_bubble_faq, 0xF150, 0xE8A9)
