#!/usr/bin/python3
"""Builds the theme package's fonts into src/mivra_theme/fonts/ (run with
Debian's python3-fontforge: /usr/bin/python3 scripts/make_theme_fonts.py).

- Icon fonts "BrivoIconsRegular", "BrivoIconsLight" and "OttelIconsRegular":
  one glyph per code point of the icon table, from the SVG icons in
  src/mivra_theme/icons/. The light weight draws the same icon with thinner
  lines, and its solid areas as outlines of the same thin line
  (python3-shapely does the offsetting).

Any error stops the script: FontForge's own complaints while it cleans an
outline, a glyph that fails validation, a light glyph that is not clearly
lighter than the regular one.
- Typefaces "BrivoThin/Light/Regular/Bold" (Roboto, Apache 2.0) and
  "OttelThin/Light/Regular/Bold" (Lato, SIL OFL 1.1), renamed copies of the
  Debian packages' files."""

import contextlib
import os
import re
import sys
import tempfile

# Fixed font timestamps: the same sources give the same files.
os.environ.setdefault("SOURCE_DATE_EPOCH", "1700000000")

import fontforge  # noqa: E402 (reads the timestamp above)
from shapely.geometry import Polygon
from shapely.geometry.polygon import orient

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
    "help": "help.svg",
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


# The Adwaita symbolic icons draw 2 px lines on a 16 px grid: 125 units of the
# 1000-unit em. The light weight takes EDGE off every side (lines of 85 units,
# two thirds) and keeps a band of LINE units inside every wider area.
EDGE = 20
LINE = 85
# The light glyphs measured 0.33 (a solid bubble turned outline) to 0.72 (a
# gear) of the regular ink; outside this range the thinning went wrong.
LIGHT_INK = (0.25, 0.75)
CURVE_STEPS = 16
# Validation flags that make a glyph unusable: open contour, self-intersection,
# wrong direction.
BROKEN = 0x2 | 0x4 | 0x8


class FontError(Exception):
    pass


@contextlib.contextmanager
def fontforge_quiet(what):
    """Runs FontForge calls and fails when they complain: its outline
    operations report trouble on the standard error stream, not by raising."""
    sys.stderr.flush()
    saved = os.dup(2)
    with tempfile.TemporaryFile() as log:
        os.dup2(log.fileno(), 2)
        try:
            yield
        finally:
            os.dup2(saved, 2)
            os.close(saved)
        log.seek(0)
        complaints = log.read().decode(errors="replace").strip()
    if complaints:
        raise FontError("%s: %s" % (what, complaints))


def cubic(p0, p1, p2, p3):
    for i in range(1, CURVE_STEPS + 1):
        t = i / CURVE_STEPS
        u = 1 - t
        yield tuple(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d
                    for a, b, c, d in zip(p0, p1, p2, p3))


def ring(contour):
    """The contour as a polygon ring, its curves flattened."""
    if contour.is_quadratic:
        raise FontError("expected cubic outlines")
    points = [((p.x, p.y), p.on_curve) for p in contour]
    first = next(i for i, (_, on) in enumerate(points) if on)
    points = points[first:] + points[:first]
    out = [points[0][0]]
    i = 1
    while i <= len(points):
        point, on = points[i % len(points)]
        if on:
            out.append(point)
            i += 1
        else:
            out.extend(cubic(out[-1], point, points[(i + 1) % len(points)][0], points[(i + 2) % len(points)][0]))
            i += 3
    return out


def shape(layer, what):
    """The filled area of a clean layer (no overlaps: even-odd equals non-zero)."""
    area = None
    for contour in layer:
        polygon = Polygon(ring(contour))
        if not polygon.is_valid:
            raise FontError("%s: a contour crosses itself" % what)
        area = polygon if area is None else area.symmetric_difference(polygon)
    if area is None or area.is_empty:
        raise FontError("%s: no outline" % what)
    return area


def polygons(area):
    if isinstance(area, Polygon):
        return [area]
    return [part for part in getattr(area, "geoms", []) if isinstance(part, Polygon)]


def outline_layer(area):
    """Closed straight-line contours, outer ones clockwise as TrueType wants."""
    layer = fontforge.layer()
    for polygon in polygons(area):
        polygon = orient(polygon, -1.0)
        for boundary in [polygon.exterior] + list(polygon.interiors):
            contour = fontforge.contour()
            for x, y in list(boundary.coords)[:-1]:
                contour += fontforge.point(x, y, True)
            contour.closed = True
            layer += contour
    return layer


def thinned(layer, what):
    regular = shape(layer, what)
    light = regular.buffer(-EDGE).difference(regular.buffer(-(EDGE + LINE))).simplify(0.5)
    share = light.area / regular.area
    if not LIGHT_INK[0] < share < LIGHT_INK[1]:
        raise FontError("%s: light ink is %.2f of the regular" % (what, share))
    return outline_layer(light)


def import_icon(glyph, path):
    with fontforge_quiet(path):
        glyph.importOutlines(path)
        # Lone points the import leaves behind are no outlines.
        layer = fontforge.layer()
        for contour in glyph.foreground:
            if len(contour) > 1:
                layer += contour
        glyph.foreground = layer
        glyph.removeOverlap()
        glyph.correctDirection()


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
        what = "%s %s (U+%04X)" % (family, name, code)
        glyph = font.createChar(code, "icon_%04x" % code)
        import_icon(glyph, os.path.join(ICONS, SOURCES[name]))
        if thin:
            glyph.foreground = thinned(glyph.foreground, what)
        glyph.width = 1000
        with fontforge_quiet(what):
            box = glyph.boundingBox()
            height = box[3] - box[1]
            # Centre the outline on the square cell.
            glyph.transform((1, 0, 0, 1, (1000 - (box[2] - box[0])) / 2 - box[0], (800 - 200 - height) / 2 - box[1]))
            glyph.round()
            glyph.removeOverlap()  # rounding can make slivers cross
            glyph.correctDirection()
        if glyph.validate(True) & BROKEN:
            raise FontError("%s: validation flags 0x%x" % (what, glyph.validate(True)))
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
