#!/usr/bin/env python3
"""Draws the Morvena poster and the caption pictures with ImageMagick and the
DejaVu fonts (Debian's fonts-dejavu-core and fonts-dejavu-extra).

    python3 tools/art/pictures.py

Writes assets/textures/morvena_poster.png, caption_<figure>.png for Rascoll
and the twelve performers, caption_rascoll_vino.png and caption_blank.png.
"""
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "assets/textures"
FONTS = Path("/usr/share/fonts/truetype/dejavu")
SERIF_BOLD = FONTS / "DejaVuSerif-Bold.ttf"
SERIF_CONDENSED = FONTS / "DejaVuSerifCondensed-Bold.ttf"
SANS_BOLD = FONTS / "DejaVuSans-Bold.ttf"

# Figure, costume colour: the caption's border and name take the figure's colour.
CAPTIONS = [
    ("Rascoll", "#b71c1c", None), ("Vospel", "#2f69c0", None), ("Quenta", "#c2318c", None),
    ("Wertul", "#7a4a1f", None), ("Halvic", "#23893f", None), ("Tirrosa", "#b58700", None),
    ("Durnake", "#8c2f39", None), ("Pendrel", "#4a4ac0", None), ("Kolmit", "#c45f00", None),
    ("Listrago", "#00796b", None), ("Nombrix", "#6d4c41", None), ("Sivelt", "#607d8b", None),
    ("Ombrada", "#263238", "frizzante"),
]
W, H = 256, 168


def magick(*args):
    subprocess.run(["convert", *map(str, args)], check=True)


def caption(path, name, colour, subtitle=None, top="MORVENA"):
    args = ["-size", f"{W}x{H}", "xc:#f7efd8",
            # figure-coloured frame with a thin gold line inside it
            "-fill", "none", "-stroke", colour, "-strokewidth", "10", "-draw", f"rectangle 5,5 {W - 6},{H - 6}",
            "-stroke", "#c9a13b", "-strokewidth", "2", "-draw", f"rectangle 14,14 {W - 15},{H - 15}",
            "-stroke", "none"]
    if top:
        args += ["-font", SANS_BOLD, "-pointsize", "17", "-kerning", "4", "-fill", "#8e1c24",
                 "-gravity", "north", "-annotate", "+0+22", top]
    if name:
        args += ["-font", SERIF_CONDENSED, "-kerning", "0", "-fill", colour, "-stroke", "#00000033",
                 "-strokewidth", "1", "-gravity", "center", "-pointsize", "50" if len(name) <= 6 else "44" if len(name) == 7 else "40",
                 "-annotate", f"+0+{8 if not subtitle else 0}", name, "-stroke", "none"]
    if subtitle:
        args += ["-font", SANS_BOLD, "-pointsize", "16", "-kerning", "2", "-fill", "#5e4a2a", "-gravity", "south",
                 "-annotate", "+0+24", subtitle]
    # little stars either side of the name band
    for x in ((24, W - 24) if name else ()):
        args += ["-fill", "#c9a13b", "-gravity", "northwest", "-draw", star_path(x, H / 2 + (8 if not subtitle else 0))]
    magick(*args, path)


def star_path(cx, cy, r=7):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + math.pi * i / 5
        rr = r if i % 2 == 0 else r * 0.42
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return "polygon " + " ".join(pts)


def poster(path):
    w, h = 512, 150
    args = ["-size", f"{w}x{h}", "radial-gradient:#b3202c-#5a0a12", "-fill", "none", "-stroke", "#e2b13c",
            "-strokewidth", "5", "-draw", f"roundrectangle 6,6 {w - 7},{h - 7} 12,12", "-stroke", "#e2b13c",
            "-strokewidth", "1.5", "-draw", f"roundrectangle 15,15 {w - 16},{h - 16} 8,8", "-stroke", "none"]
    args += ["-font", SERIF_BOLD, "-pointsize", "62", "-kerning", "5", "-gravity", "center",
             "-fill", "#3a0508", "-annotate", "+3+5", "MORVENA",
             "-fill", "#f5c842", "-stroke", "#fff2b0", "-strokewidth", "1", "-annotate", "+0+0", "MORVENA",
             "-stroke", "none"]
    for x in (40, w - 40):
        args += ["-fill", "#f5c842", "-gravity", "northwest", "-draw", star_path(x, h / 2, 13)]
    magick(*args, path)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for font in (SERIF_BOLD, SERIF_CONDENSED, SANS_BOLD):
        if not font.exists():
            sys.exit(f"missing font {font} (install fonts-dejavu-core and fonts-dejavu-extra)")
    poster(OUT / "morvena_poster.png")
    for name, colour, subtitle in CAPTIONS:
        caption(OUT / f"caption_{name.lower()}.png", name, colour, subtitle)
    caption(OUT / "caption_rascoll_vino.png", "Rascoll", "#7f0000")
    caption(OUT / "caption_blank.png", None, "#c9a13b", None, top=None)
    print("wrote", OUT.relative_to(ROOT), "poster and", len(CAPTIONS) + 2, "captions")


if __name__ == "__main__":
    main()
