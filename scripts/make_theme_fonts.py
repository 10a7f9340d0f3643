#!/usr/bin/python3
"""Builds the theme package's fonts into src/mivra_theme/fonts/ (run with
Debian's python3-fontforge: /usr/bin/python3 scripts/make_theme_fonts.py).

- Icon fonts "BrivoIconsRegular", "BrivoIconsLight" and "OttelIconsRegular":
  one glyph per code point of the icon table, from the SVG icons in
  src/mivra_theme/icons/ (the light weight is the regular outline thinned).
- Typefaces "BrivoThin/Light/Regular/Bold" (Roboto, Apache 2.0) and
  "OttelThin/Light/Regular/Bold" (Lato, SIL OFL 1.1), renamed copies of the
  Debian packages' files."""

import os
import re

import fontforge

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICONS = os.path.join(ROOT, "src/mivra_theme/icons")
TABLE = os.path.join(ROOT, "src/mivra_theme/themes/mivra_icon_table.h")
OUT = os.path.join(ROOT, "src/mivra_theme/fonts")

SOURCES = {
    "arrow_chevron_left": "adwaita/go-previous-symbolic.svg",
    "arrow_chevron_right": "adwaita/go-next-symbolic.svg",
    "arrow_chevron_up": "adwaita/go-up-symbolic.svg",
    "arrow_chevron_down": "adwaita/go-down-symbolic.svg",
    "close": "adwaita/window-close-symbolic.svg",
    "open": "adwaita/folder-open-symbolic.svg",
    "pause": "adwaita/media-playback-pause-symbolic.svg",
    "download": "adwaita/folder-download-symbolic.svg",
    "help": "adwaita/dialog-question-symbolic.svg",
    "update": "adwaita/view-refresh-symbolic.svg",
    "play": "adwaita/media-playback-start-symbolic.svg",
    "share": "adwaita/send-to-symbolic.svg",
    "openFolder": "adwaita/folder-open-symbolic.svg",
    "logout": "adwaita/system-log-out-symbolic.svg",
    "checkmark": "adwaita/object-select-symbolic.svg",
    "information": "adwaita/help-about-symbolic.svg",
    "car_front": "car-front.svg",
    "globe": "globe.svg",
    "map": "adwaita/mark-location-symbolic.svg",
    "duplicate": "adwaita/edit-copy-symbolic.svg",
    "edit_sheet": "adwaita/document-edit-symbolic.svg",
    "person": "adwaita/avatar-default-symbolic.svg",
    "settings": "adwaita/emblem-system-symbolic.svg",
    "usb_logo": "adwaita/media-removable-symbolic.svg",
    "warning_sign": "adwaita/dialog-warning-symbolic.svg",
    "usb_stick": "adwaita/drive-removable-media-symbolic.svg",
    "speech_bubble_faq": "adwaita/user-available-symbolic.svg",
}

TYPEFACES = {
    "BrivoThin": "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Thin.ttf",
    "BrivoLight": "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Light.ttf",
    "BrivoRegular": "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
    "BrivoBold": "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
    "OttelThin": "/usr/share/fonts/truetype/lato/Lato-Thin.ttf",
    "OttelLight": "/usr/share/fonts/truetype/lato/Lato-Light.ttf",
    "OttelRegular": "/usr/share/fonts/truetype/lato/Lato-Regular.ttf",
    "OttelBold": "/usr/share/fonts/truetype/lato/Lato-Bold.ttf",
}


def icon_table():
    rows = re.findall(r"X\((\w+), (0x[0-9A-Fa-f]+), (0x[0-9A-Fa-f]+)\)", open(TABLE).read())
    return [(name, int(brivo, 16), int(ottel, 16)) for name, brivo, ottel in rows]


def icon_font(family, column, thin):
    font = fontforge.font()
    font.encoding = "UnicodeFull"
    font.familyname = font.fontname = font.fullname = family
    font.em = 1000
    font.ascent, font.descent = 800, 200
    done = set()
    for row in icon_table():
        name, code = row[0], row[column]
        if code in done:
            continue  # several icons share a glyph; the first one draws it
        done.add(code)
        glyph = font.createChar(code, "icon_%04x" % code)
        glyph.importOutlines(os.path.join(ICONS, SOURCES[name]))
        glyph.transform((1, 0, 0, 1, 0, 0))
        if thin:
            try:
                glyph.changeWeight(-40, "auto")
            except Exception:
                pass
        glyph.width = 1000
        box = glyph.boundingBox()
        height = box[3] - box[1]
        # Centre the outline on the square cell.
        glyph.transform((1, 0, 0, 1, (1000 - (box[2] - box[0])) / 2 - box[0], (800 - 200 - height) / 2 - box[1] + 0))
        glyph.removeOverlap()
        glyph.correctDirection()
    font.generate(os.path.join(OUT, family + ".ttf"))


def typeface(family, source):
    font = fontforge.open(source)
    font.familyname = family
    font.fontname = family
    font.fullname = family
    for language, key, _ in list(font.sfnt_names):
        if key in ("Family", "Fullname", "SubFamily", "Preferred Family", "Preferred Styles", "UniqueID",
                   "PostScriptName", "Compatible Full"):
            font.appendSFNTName(language, key, family if key != "SubFamily" else "Regular")
    font.generate(os.path.join(OUT, family + ".ttf"))


def main():
    os.makedirs(OUT, exist_ok=True)
    icon_font("BrivoIconsRegular", 1, False)
    icon_font("BrivoIconsLight", 1, True)
    icon_font("OttelIconsRegular", 2, False)
    for family, source in TYPEFACES.items():
        typeface(family, source)


if __name__ == "__main__":
    main()
