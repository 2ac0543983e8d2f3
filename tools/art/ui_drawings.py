#!/usr/bin/env python3
"""Draws the flat pictures of the app's panels with ImageMagick: the
wordmark, the three tutorial illustrations and the icons of the AR panel's
buttons, in the palette of docs/look.md.

    python3 tools/art/ui_drawings.py

Writes scenes/main/ui/wordmark.png (and wordmark_light.png, for the
start-up splash), tutorial_distance.png,
tutorial_rotate.png, tutorial_photo.png, icon_photo.png and icon_back.png.
The wordmark is set in Quattrocento (scenes/main/ui/fonts/, from Debian's
fonts-quattrocento).
"""
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "scenes/main/ui"
DISPLAY = ROOT / "scenes/main/ui/fonts/Quattrocento-Regular.otf"

RED = "#8e1b1f"
GOLD = "#c9a13b"
GREEN = "#2e7d4f"
VIOLET = "#7b4fa8"
PAPER = "#f6f1e7"
INK = "#2a1d1a"
GLASS = "#1f3326"
SCREEN = "#dfe9e2"


def magick(*args):
    subprocess.run(["/usr/bin/convert", *map(str, args)], check=True)


def draw(name, size, commands, extra=()):
    w, h = size
    magick("-size", f"{w}x{h}", "xc:none", "-strokewidth", "1", *sum((["-draw", c] for c in commands), []),
           *extra, "-strip", "-define", "png:compression-level=9", OUT / f"{name}.png")
    print("wrote", (OUT / f"{name}.png").relative_to(ROOT))


def bottle(x, y, s, label=PAPER, band=GOLD):
    """A bottle standing with its foot at (x, y), s pixels wide."""
    h = s * 3.4
    neck = s * 0.34
    top = y - h
    return [
        f"fill {GLASS} stroke none roundrectangle {x - s / 2},{y - h * 0.62} {x + s / 2},{y} {s * 0.12},{s * 0.12}",
        f"fill {GLASS} path 'M {x - s / 2},{y - h * 0.6} C {x - s / 2},{y - h * 0.72} {x - neck / 2},{y - h * 0.74} "
        f"{x - neck / 2},{y - h * 0.82} L {x - neck / 2},{top} L {x + neck / 2},{top} L {x + neck / 2},{y - h * 0.82} "
        f"C {x + neck / 2},{y - h * 0.74} {x + s / 2},{y - h * 0.72} {x + s / 2},{y - h * 0.6} Z'",
        f"fill {RED} rectangle {x - neck / 2 - 1},{top} {x + neck / 2 + 1},{top + h * 0.12}",
        f"fill {band} rectangle {x - neck / 2 - 1},{top + h * 0.12} {x + neck / 2 + 1},{top + h * 0.14}",
        f"fill {label} roundrectangle {x - s * 0.38},{y - h * 0.46} {x + s * 0.38},{y - h * 0.16} 4,4",
        f"fill {band} rectangle {x - s * 0.26},{y - h * 0.42} {x + s * 0.26},{y - h * 0.40}",
        f"fill {GREEN} rectangle {x - s * 0.26},{y - h * 0.36} {x + s * 0.26},{y - h * 0.24}",
    ]


def phone(cx, cy, w, h, screen=SCREEN, frame=INK):
    """A phone seen from the front, centred at (cx, cy)."""
    r = min(w, h) * 0.14
    m = min(w, h) * 0.07
    return [
        f"fill {frame} stroke none roundrectangle {cx - w / 2},{cy - h / 2} {cx + w / 2},{cy + h / 2} {r},{r}",
        f"fill {screen} roundrectangle {cx - w / 2 + m},{cy - h / 2 + m} {cx + w / 2 - m},{cy + h / 2 - m} "
        f"{r * 0.5},{r * 0.5}",
    ]


def arrow_head(x, y, dx, dy, size, colour):
    import math
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    px, py = -uy, ux
    a = (x, y)
    b = (x - ux * size + px * size * 0.6, y - uy * size + py * size * 0.6)
    c = (x - ux * size - px * size * 0.6, y - uy * size - py * size * 0.6)
    return f"fill {colour} stroke none polygon {a[0]},{a[1]} {b[0]},{b[1]} {c[0]},{c[1]}"


def wordmark(name="wordmark", letters=RED):
    w, h = 900, 260
    magick("-size", f"{w}x{h}", "xc:none", "-font", DISPLAY, "-fill", letters, "-pointsize", "150", "-kerning", "14",
           "-gravity", "north", "-annotate", "+0+10", "QUELVARO",
           "-fill", GOLD, "-draw", f"rectangle 90,196 {w / 2 - 70},199", "-draw", f"rectangle {w / 2 + 70},196 {w - 90},199",
           "-pointsize", "46", "-kerning", "10", "-annotate", "+0+176", "AR",
           "-trim", "+repage", "-bordercolor", "none", "-border", "8", "-strip",
           "-define", "png:compression-level=9", OUT / f"{name}.png")
    print("wrote", (OUT / f"{name}.png").relative_to(ROOT))


def tutorial_distance():
    # A phone held over a bottle, the distance between them marked.
    w, h = 640, 440
    c = bottle(470, 410, 92)
    c += phone(150, 210, 150, 270)
    c += [f"fill {GREEN} roundrectangle 112,130 188,230 6,6", f"fill {PAPER} roundrectangle 124,146 176,214 4,4",
          f"fill {RED} circle 150,290 150,276"]
    # the distance: a gold measure from the phone to the label
    c += [f"fill none stroke {GOLD} stroke-width 6 line 252,340 402,340",
          arrow_head(242, 340, -1, 0, 22, GOLD), arrow_head(412, 340, 1, 0, 22, GOLD),
          f"fill none stroke {GOLD} stroke-width 3 line 238,318 238,362",
          f"fill none stroke {GOLD} stroke-width 3 line 416,318 416,362"]
    draw("tutorial_distance", (w, h), c)


def tutorial_rotate():
    # The phone upright, a turning arrow, the phone on its side.
    w, h = 640, 440
    c = phone(150, 220, 150, 270) + phone(470, 220, 270, 150)
    c += [f"fill {GREEN} roundrectangle 380,180 560,260 8,8", f"fill {PAPER} roundrectangle 440,168 500,272 4,4",
          f"fill {GOLD} roundrectangle 400,188 430,252 4,4"]
    c += [f"fill none stroke {VIOLET} stroke-width 10 stroke-linecap round path 'M 250,120 Q 320,50 380,110'",
          arrow_head(396, 128, 1, 1.1, 30, VIOLET)]
    draw("tutorial_rotate", (w, h), c)


def tutorial_photo():
    # The AR view in landscape with the photo button under a fingertip.
    w, h = 640, 440
    c = phone(320, 210, 520, 290)
    c += [f"fill #3b2a24 roundrectangle 82,87 558,333 16,16",
          f"fill {PAPER} roundrectangle 258,112 382,262 6,6", f"fill {GREEN} rectangle 272,150 368,230",
          f"fill {RED} path 'M 190,300 L 250,250 L 390,250 L 450,300 Z'",
          f"fill {GOLD} circle 300,236 300,224", f"fill {VIOLET} circle 340,236 340,226",
          # the photo button and its flash
          f"fill {PAPER} roundrectangle 440,270 540,320 24,24",
          f"fill {INK} roundrectangle 458,282 494,308 5,5", f"fill {PAPER} circle 476,295 476,287",
          f"fill {INK} circle 476,295 476,291",
          f"fill none stroke {GOLD} stroke-width 6 stroke-linecap round line 560,250 580,230",
          f"fill none stroke {GOLD} stroke-width 6 stroke-linecap round line 566,280 592,276",
          f"fill none stroke {GOLD} stroke-width 6 stroke-linecap round line 540,236 548,212",
          # the fingertip
          f"fill {'#f1c9a5'} stroke {INK} stroke-width 4 path 'M 500,420 L 500,330 Q 520,300 540,330 L 548,420 Z'"]
    draw("tutorial_photo", (w, h), c)


def icons():
    s = 96
    # A camera: body, lens, the shutter bump.
    camera = [f"fill {PAPER} stroke none roundrectangle 10,30 86,80 12,12", f"fill {PAPER} roundrectangle 32,20 62,36 5,5",
              f"fill {INK} circle 48,55 48,37", f"fill {PAPER} circle 48,55 48,44", f"fill {GOLD} circle 74,42 74,38"]
    draw("icon_photo", (s, s), camera)
    # Back to the wines: two bottles side by side.
    back = []
    for x, label in ((34, GOLD), (62, VIOLET)):
        back += [f"fill {PAPER} stroke none roundrectangle {x - 12},44 {x + 12},90 6,6",
                 f"fill {PAPER} path 'M {x - 12},48 C {x - 12},38 {x - 5},36 {x - 5},28 L {x - 5},8 L {x + 5},8 L {x + 5},28 "
                 f"C {x + 5},36 {x + 12},38 {x + 12},48 Z'",
                 f"fill {label} rectangle {x - 8},56 {x + 8},74"]
    draw("icon_back", (s, s), back)


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    wordmark()
    wordmark("wordmark_light", PAPER)  # for the start-up splash, on red
    tutorial_distance()
    tutorial_rotate()
    tutorial_photo()
    icons()
