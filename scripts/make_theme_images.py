#!/usr/bin/env python3
"""Draws the program's own artwork: the three brand logos (SVG, theme
package), the busy spinners (animated GIF, theme package), the vehicle
pictures (PNG, application assets) and the pictures of the local account's
vehicles (PNG, served by the local build's loopback server). Needs
rsvg-convert and ImageMagick."""

import math
import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
THEME = os.path.join(ROOT, "src/mivra_theme/images")
ASSETS = os.path.join(ROOT, "assets/images")
VEHICLES = os.path.join(ASSETS, "vehicles")

BRANDS = {
    # key: (logo file, spinner file, picture suffix, colour)
    "orvo": ("OrvoLogo.svg", "OrvoLoading.gif", "", "#1C69D4"),
    "yemo": ("yemo-logo.svg", "YemoLoading.gif", "_yemo", "#006583"),
    "halvik": ("halvik-logo.svg", "ZirevaVozuzLoading.gif", "_halvik", "#D20000"),
}

LOGOS = {
    # A ring crossed by a swept line.
    "orvo": """<svg xmlns="http://www.w3.org/2000/svg" width="28" height="28" viewBox="0 0 28 28">
  <circle cx="14" cy="14" r="12" fill="none" stroke="{c}" stroke-width="3"/>
  <path d="M6 19 Q14 9 22 9" fill="none" stroke="{c}" stroke-width="2.5" stroke-linecap="round"/>
</svg>""",
    # A wordmark on a rounded plate.
    "yemo": """<svg xmlns="http://www.w3.org/2000/svg" width="69" height="52" viewBox="0 0 69 52">
  <rect x="1" y="8" width="67" height="36" rx="18" fill="{c}"/>
  <path d="M14 17 L20 26 L26 17 M20 26 V35" fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>
  <path d="M32 35 V17 L38 27 L44 17 V35" fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>
  <circle cx="55" cy="26" r="6" fill="none" stroke="#fff" stroke-width="3"/>
</svg>""",
    # A shield with two bars.
    "halvik": """<svg xmlns="http://www.w3.org/2000/svg" width="45.36" height="37.32" viewBox="0 0 46 38">
  <path d="M23 2 L40 7 V18 C40 28 32 34 23 36 C14 34 6 28 6 18 V7 Z" fill="{c}"/>
  <path d="M16 11 V27 M30 11 V27 M16 19 H30" fill="none" stroke="#fff" stroke-width="3.2" stroke-linecap="round"/>
</svg>""",
}

CAR = """<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 452 212">
  <rect width="452" height="212" fill="{bg}"/>
  <ellipse cx="226" cy="182" rx="190" ry="10" fill="#000" opacity="0.12"/>
  <path d="M40 150 C40 128 52 118 80 114 L140 106 C170 80 200 64 246 62 C292 60 330 74 360 102
           L398 110 C418 114 424 128 424 150 L424 160 C424 166 420 170 414 170 L52 170 C44 170 40 166 40 160 Z"
        fill="{body}"/>
  <path d="M156 106 C180 84 206 74 244 73 C280 72 306 82 330 104 Z" fill="#dfe9f3"/>
  <path d="M242 74 L244 106" stroke="{body}" stroke-width="6"/>
  <rect x="40" y="136" width="384" height="6" fill="#fff" opacity="0.35"/>
  <circle cx="120" cy="168" r="28" fill="#222"/><circle cx="120" cy="168" r="13" fill="#bbb"/>
  <circle cx="340" cy="168" r="28" fill="#222"/><circle cx="340" cy="168" r="13" fill="#bbb"/>
</svg>"""


# The local account's vehicles (assets/data/mivra_session.json): file, body colour, shape.
LOCAL_VEHICLES = [
    ("orvo_3_touring.png", "#1C69D4", "estate"),
    ("orvo_x5_hybrid.png", "#2E4A3B", "suv"),
    ("yemo_cabrio_7.png", "#006583", "cabrio"),
    ("halvik_moren_grand_tourer.png", "#D20000", "coupe"),
    ("orvo_5_saloon.png", "#4D4D4D", "saloon"),
    ("yemo_roadster.png", "#E3A21A", "roadster"),
]

# Upper body (above the sill line) and glass per shape, in the 452 x 212 frame; the front at the left.
SHAPES = {
    "saloon": ("M40 150 C40 128 52 118 80 114 L140 106 C170 80 200 64 246 62 C292 60 330 74 360 102 "
               "L398 110 C418 114 424 128 424 150 Z",
               "M156 106 C180 84 206 74 244 73 C280 72 306 82 330 104 Z"),
    "estate": ("M40 150 C40 128 52 118 80 114 L140 106 C168 78 196 64 240 62 L370 62 C388 64 396 80 404 104 "
               "C420 112 424 128 424 150 Z",
               "M156 106 C178 84 204 74 240 73 L364 73 C378 75 384 88 390 104 Z"),
    "suv": ("M40 150 C40 120 50 108 78 104 L132 98 C158 68 186 50 232 48 L364 48 C384 50 394 70 402 98 "
            "C420 106 424 122 424 150 Z",
            "M148 98 C170 74 194 60 232 59 L360 59 C374 61 382 76 388 98 Z"),
    "coupe": ("M40 150 C40 130 52 122 80 118 L150 110 C184 84 214 72 256 72 C300 72 338 88 372 108 "
              "L402 114 C420 118 424 132 424 150 Z",
              "M168 110 C194 90 220 82 254 82 C288 82 316 94 344 108 Z"),
    "cabrio": ("M40 150 C40 130 52 122 80 118 L170 112 L196 84 L204 86 L186 112 L380 112 L402 116 "
               "C420 120 424 132 424 150 Z",
               "M192 88 L200 90 L186 110 L178 110 Z"),
    "roadster": ("M40 150 C40 132 56 124 86 120 L190 114 L212 90 L220 92 L204 114 L360 114 L400 120 "
                 "C418 124 424 136 424 150 Z",
                 "M208 94 L216 96 L202 112 L196 112 Z"),
}

VEHICLE = """<svg xmlns="http://www.w3.org/2000/svg" width="452" height="212" viewBox="0 0 452 212">
  <ellipse cx="226" cy="182" rx="190" ry="10" fill="#000" opacity="0.15"/>
  <path d="{upper}" fill="{body}"/>
  <path d="M40 148 L424 148 L424 160 C424 166 420 170 414 170 L52 170 C44 170 40 166 40 160 Z" fill="{body}"/>
  <path d="{glass}" fill="#dfe9f3"/>
  <rect x="40" y="136" width="384" height="5" fill="#fff" opacity="0.35"/>
  <rect x="42" y="128" width="18" height="8" rx="3" fill="#ffe9a8"/>
  <rect x="410" y="130" width="12" height="8" rx="3" fill="#c0392b" opacity="0.8"/>
  <circle cx="120" cy="168" r="28" fill="#222"/><circle cx="120" cy="168" r="13" fill="#bbb"/>
  <circle cx="340" cy="168" r="28" fill="#222"/><circle cx="340" cy="168" r="13" fill="#bbb"/>
</svg>"""


def run(*args):
    subprocess.run(args, check=True)


def render(svg, png, width, height):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as source:
        source.write(svg)
    run("rsvg-convert", "-w", str(width), "-h", str(height), "-o", png, source.name)
    os.unlink(source.name)


def spinner(colour, path):
    frames = []
    with tempfile.TemporaryDirectory() as work:
        for i in range(8):
            angle = i * 45
            dots = []
            for k in range(8):
                a = math.radians(angle + k * 45)
                opacity = 0.2 + 0.8 * k / 7
                dots.append(f'<circle cx="{26 + 18 * math.cos(a):.2f}" cy="{26 + 18 * math.sin(a):.2f}" r="5" '
                            f'fill="{colour}" opacity="{opacity:.2f}"/>')
            svg = f'<svg xmlns="http://www.w3.org/2000/svg" width="52" height="52">{"".join(dots)}</svg>'
            frame = os.path.join(work, f"f{i}.png")
            render(svg, frame, 13, 13)
            frames.append(frame)
        run("convert", "-delay", "10", "-loop", "0", "-dispose", "background", *frames, path)


def main():
    os.makedirs(THEME, exist_ok=True)
    os.makedirs(ASSETS, exist_ok=True)
    for key, (logo, loading, suffix, colour) in BRANDS.items():
        with open(os.path.join(THEME, logo), "w") as out:
            out.write(LOGOS[key].format(c=colour) + "\n")
        spinner(colour, os.path.join(THEME, loading))
        render(CAR.format(w=452, h=212, bg="#ffffff", body=colour), os.path.join(ASSETS, f"welcome_page_car{suffix}.png"), 452, 212)
        render(CAR.format(w=226, h=106, bg="#f6f6f6", body="#bbbbbb"),
               os.path.join(ASSETS, f"vehicle_placeholder{suffix}.png"), 226, 106)
    os.makedirs(VEHICLES, exist_ok=True)
    for name, colour, shape in LOCAL_VEHICLES:
        upper, glass = SHAPES[shape]
        render(VEHICLE.format(upper=upper, glass=glass, body=colour), os.path.join(VEHICLES, name), 452, 212)


if __name__ == "__main__":
    main()
