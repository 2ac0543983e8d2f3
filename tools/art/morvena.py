"""The Morvena ring show: theatre, curtain, audience, poster frame, caption
banners and the cast (Rascoll, the intro figure and twelve performers).

    blender -b --factory-startup --python tools/art/morvena.py [-- --preview DIR]

Writes assets/models/morvena.glb (one named mesh per part) and
assets/models/morvena_rig.json (per figure its parts: node name, parent,
pivot in show units, mesh), which tools/shows/make_shows.py turns into nodes.
With --preview DIR it also renders a line-up of the cast and the stage.
"""
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

import artkit  # noqa: E402
from artkit import Part, empty, image_material, material  # noqa: E402
from figures import build_figure, dims, hand_offset, look  # noqa: E402

artkit.reset()

# ------------------------------------------------------------------ layout (engine axes, show units)
# The label spans x -0.114..0.114 and y -0.143..0.143 at z 0. The printed label
# is the stage's backdrop: the opening leaves it free when seen from the front
# (what stands in front of it looks larger, so the frame may reach a little
# inside its edges), and the curtain halves hang at the sides.
FLOOR = -0.128        # stage and ring floor
BASE = -0.143         # the label's lower edge
PERF_Z = -0.062       # where the performers stand, between curtain and label
APRON_Z = -0.175      # where Rascoll stands, on the ring in front of the curtain
CURTAIN_Z = -0.111
FRONT_Z = -0.122      # proscenium front face
OPEN_W = 0.14         # half width of the stage opening
FRAME_W = 0.168       # half width of the proscenium (1.47 label widths)
OPEN_TOP = 0.163      # top of the opening: the valance hangs from here, above the label
BEAM_TOP = 0.228      # the beam over the opening, the poster set in it
SIGN_Y = 0.196        # centre of the poster sign
CURTAIN_PIVOT = 0.10  # the curtain nodes' height: a raised curtain gathers there
DRAPE_IN = 0.104      # the drapes' inner edge at its narrowest
STAGE_BACK = 0.035    # the boards reach a little behind the label's plane
FIGURE_SCALE = 1.3    # the performers, larger than the audience's toy figures
BANNER_Y = 0.118      # the caption rods
BANNER_X = 0.05
ASIDE = 0.05          # how far the performers who share the stage with Wertul step aside

def B(x, y, z):
    """Engine (x, y, z) as Blender (x, y', z')."""
    return (x, z, y)


def E(v):
    return [round(v[0], 5), round(v[2], 5), round(v[1], 5)]


GOLD = lambda: material("#e2b13c", 0.3, 0.85)  # noqa: E731
RED = lambda: material("#9e1b22", 0.55)  # noqa: E731
exported = []
rig = {}


def keep(*objs):
    exported.extend(objs)
    return objs[0] if len(objs) == 1 else objs


# ------------------------------------------------------------------ the theatre

def stage():
    p = Part("Escenario")
    wood = material("#8d5a34", 0.7)
    wood2 = material("#7a4a2a", 0.7)
    front, back = -0.125, STAGE_BACK
    depth, mid = back - front, (back + front) / 2
    # plinth standing on the label's lower edge
    p.box((2 * FRAME_W, depth + 0.006, FLOOR - BASE), material("#5a2a1d", 0.7), at=B(0, (FLOOR + BASE) / 2, mid))
    # floor boards
    boards = 14
    for i in range(boards):
        x0 = -FRAME_W + i * 2 * FRAME_W / boards
        p.box((2 * FRAME_W / boards - 0.0006, depth, 0.0012), wood if i % 2 else wood2,
              at=B(x0 + FRAME_W / boards, FLOOR + 0.0004, mid))
    # ring in front: a half disc of sawdust with a red and gold curb
    ring_c = -0.122
    seg = 24
    R = 0.118
    v = [(0, 0, 0)] + [(R * math.cos(math.pi + math.pi * i / seg), R * math.sin(math.pi + math.pi * i / seg), 0)
                       for i in range(seg + 1)]
    f = [(0, i + 1, i + 2) for i in range(seg)]
    p.mesh(v, f, material("#d9b27c", 0.9), at=B(0, FLOOR + 0.0002, ring_c))
    # curb: half torus in red with a gold rim
    p.torus(R - 0.004, 0.0045, RED(), at=B(0, FLOOR + 0.002, ring_c), seg=24, tube=6, arc=math.pi,
            rot=(0, 0, 180))
    p.torus(R - 0.004, 0.0015, GOLD(), at=B(0, FLOOR + 0.0062, ring_c), seg=24, tube=4, arc=math.pi,
            rot=(0, 0, 180))
    # outer wall of the ring apron: a half cylinder
    verts = []
    for i in range(seg + 1):
        a = math.pi + math.pi * i / seg
        for y in (BASE, FLOOR):
            verts.append((R * math.cos(a), R * math.sin(a), y))
    faces = [(2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1) for i in range(seg)]
    p.mesh(verts, faces, RED(), at=(0, ring_c, 0))
    # gold scallops along the stage front
    for i in range(11):
        x = -0.15 + i * 0.03
        p.sphere(0.004, GOLD(), at=B(x, FLOOR - 0.006, front - 0.0015), seg=8, rings=4, scale=(1, 0.4, 1))
    p.box((2 * FRAME_W, 0.002, 0.002), GOLD(), at=B(0, FLOOR - 0.001, front - 0.001))
    return keep(p.finish())


def proscenium():
    """The frame round the opening: two pillars, the beam that carries the
    poster, a crest, and a valance of swags with a tail hanging at each side
    (the raised curtain halves gather behind the tails)."""
    p = Part("Proscenio")
    red = material("#8e1c24", 0.5)
    deep = material("#6a0f18", 0.75)
    gold = GOLD()
    t = 0.01
    z = FRONT_Z
    pil_w = FRAME_W - OPEN_W
    for sx in (-1, 1):
        cx = sx * (OPEN_W + pil_w / 2)
        p.box((pil_w, t, BEAM_TOP - FLOOR), red, at=B(cx, (BEAM_TOP + FLOOR) / 2, z))
        # a gold column on the pillar's face, a ball on top, a plinth below
        p.cylinder(0.0045, 0.0045, OPEN_TOP - FLOOR - 0.01, gold, at=B(cx, FLOOR, z - t / 2 - 0.002), seg=8)
        p.sphere(0.0075, gold, at=B(cx, OPEN_TOP - 0.004, z - t / 2 - 0.002), seg=10, rings=6)
        p.box((pil_w + 0.006, t + 0.006, 0.008), gold, at=B(cx, FLOOR + 0.004, z))
        # caption rods: the banners hang from these
        rod_z = CURTAIN_Z - 0.004
        p.cylinder(0.0013, 0.0013, 0.082, gold, at=B(sx * (BANNER_X + 0.041), BANNER_Y, rod_z), rot=(0, 90, 0),
                   seg=6)
        for end in (BANNER_X - 0.041, BANNER_X + 0.041):
            p.sphere(0.0022, gold, at=B(sx * end, BANNER_Y, rod_z), seg=6, rings=4)
    # the beam with gold mouldings
    p.box((2 * FRAME_W, t, BEAM_TOP - OPEN_TOP), red, at=B(0, (BEAM_TOP + OPEN_TOP) / 2, z))
    p.box((2 * FRAME_W + 0.004, t + 0.004, 0.004), gold, at=B(0, BEAM_TOP, z))
    p.box((2 * OPEN_W, 0.003, 0.003), gold, at=B(0, OPEN_TOP + 0.0015, z - t / 2))
    valance(p, z + t / 2 + 0.002, deep, gold)
    # a low crest over the beam with a star, stars on the beam's shoulders
    crest = [B(-0.075, BEAM_TOP, z), B(0.075, BEAM_TOP, z), B(0, BEAM_TOP + 0.024, z)]
    p.mesh(crest, [(0, 1, 2)], red)
    p.mesh(crest, [(0, 2, 1)], red, at=(0, 0.0001, 0))
    star(p, (0, BEAM_TOP + 0.011, z - 0.0015), 0.0065, gold)
    for sx in (-1, 1):
        star(p, (sx * 0.127, SIGN_Y, z - t / 2 - 0.001), 0.0105, gold)
    return keep(p.finish())


def valance(p, z, cloth, gold):
    """Swags across the top of the opening and a tail at each side that hangs
    lower, down past the curtains' gathering height."""
    # swags: four shallow festoons of cloth between the tails
    tail_in = DRAPE_IN - 0.008
    swags = 4
    seg = 48
    verts, faces = [], []
    for i in range(seg + 1):
        u = i / seg
        x = -tail_in + 2 * tail_in * u
        phase = (u * swags) % 1.0
        sag = 0.016 * math.sin(math.pi * phase)
        verts.append(B(x, OPEN_TOP, z))
        verts.append(B(x, OPEN_TOP - 0.004 - sag, z - 0.002 - 0.004 * math.sin(math.pi * phase)))
    faces = [(2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1) for i in range(seg)]
    p.mesh(verts, faces, cloth, smooth=True)
    # a gold cord along the swags' lower edge and a tassel where they meet
    for i in range(seg):
        a, b = Vector(verts[2 * i + 1]), Vector(verts[2 * i + 3])
        mid = (a + b) / 2
        p.box(((b - a).length + 0.0004, 0.0016, 0.0016), gold, at=mid,
              rot=(0, -math.degrees(math.atan2(b.z - a.z, b.x - a.x)), 0))
    for k in range(swags + 1):
        x = -tail_in + 2 * tail_in * k / swags
        p.cylinder(0.0016, 0.0, -0.008, gold, at=B(x, OPEN_TOP - 0.003, z - 0.002), seg=6)
    # tails: folded cloth from the top corner down to below the gathering height
    rows, cols = 6, 8
    for sx in (-1, 1):
        verts, faces = [], []
        for j in range(rows + 1):
            v = j / rows
            for i in range(cols + 1):
                u = i / cols
                x = tail_in + (OPEN_W + 0.002 - tail_in) * u
                bottom = CURTAIN_PIVOT - 0.019 - 0.008 * u
                y = OPEN_TOP + (bottom - OPEN_TOP) * v
                fold = 0.0025 * math.sin(u * math.pi * 4) * (0.4 + 0.6 * v)
                verts.append(B(sx * x, y, z - 0.002 - fold))
        faces = [(j * (cols + 1) + i, j * (cols + 1) + i + 1, (j + 1) * (cols + 1) + i + 1, (j + 1) * (cols + 1) + i)
                 for j in range(rows) for i in range(cols)]
        p.mesh(verts, faces, cloth, smooth=True)
        for i in range(cols + 1):
            x, _, y = verts[rows * (cols + 1) + i]
            p.box(((OPEN_W - tail_in) / cols * 1.3, 0.003, 0.004), gold, at=(x, z - 0.003, y - 0.0015))


def star(p, at, r, mat, points=5, depth=0.002):
    v, f = [], []
    for i in range(points * 2):
        a = math.pi / 2 + math.pi * i / points
        rr = r if i % 2 == 0 else r * 0.45
        v.append((rr * math.cos(a), 0, rr * math.sin(a)))
    n = len(v)
    v2 = [(x, depth, z) for x, _, z in v]
    verts = v + v2 + [(0, -depth * 0.5, 0), (0, depth * 1.5, 0)]
    faces = [(n * 2, (i + 1) % n, i) for i in range(n)] + [(n * 2 + 1, n + i, n + (i + 1) % n) for i in range(n)]
    faces += [(i, (i + 1) % n, n + (i + 1) % n, n + i) for i in range(n)]
    p.mesh(verts, faces, mat, at=B(*at))


def curtain(name, sign):
    """Half of the curtain: a drape at its side of the opening, tied back with
    a gold cord, hanging from above its node (the pivot) to the floor; the
    clips shrink its height to raise it, and it gathers behind the valance's
    tail. `sign` is -1 for the left half."""
    p = Part(name)
    velvet = material("#b0121b", 0.75)
    gold = GOLD()
    node_x = 0.0635
    top, bottom = OPEN_TOP - 0.004 - CURTAIN_PIVOT, FLOOR + 0.001 - CURTAIN_PIVOT  # in the node's space
    tie = 0.42  # height of the tie-back, from the bottom
    outer = OPEN_W + 0.002
    cols, rows = 14, 14
    verts = []
    inner_at = []
    for j in range(rows + 1):
        v = j / rows
        if v >= tie:
            inner = DRAPE_IN + (0.124 - DRAPE_IN) * (1 - ((v - tie) / (1 - tie)) ** 0.7)
        else:
            inner = 0.124 - (0.124 - (DRAPE_IN + 0.004)) * ((tie - v) / tie) ** 1.6
        inner_at.append(inner)
        for i in range(cols + 1):
            u = i / cols
            x = inner + (outer - inner) * u
            fold = 0.0045 * math.sin(u * math.pi * 5) * (0.6 + 0.4 * abs(v - tie) / (1 - tie))
            y = bottom + (top - bottom) * v
            verts.append((sign * (x - node_x), fold, y))
    faces = [(j * (cols + 1) + i, j * (cols + 1) + i + 1, (j + 1) * (cols + 1) + i + 1, (j + 1) * (cols + 1) + i)
             for j in range(rows) for i in range(cols)]
    if sign < 0:
        faces = [tuple(reversed(f)) for f in faces]
    p.mesh(verts, faces, velvet, smooth=True)  # glTF double-sided: both faces of the cloth show
    # fringe along the hem
    for i in range(0, cols + 1, 2):
        x, y, z = verts[i]
        p.box(((outer - inner_at[0]) / cols * 2.2, 0.005, 0.004), gold, at=(x, y - 0.0005, z + 0.002))
    # the tie-back: a gold cord round the gathered cloth and a tassel
    tie_y = bottom + (top - bottom) * tie
    cx = sign * ((inner_at[int(tie * rows)] + outer) / 2 - node_x)
    half = (outer - inner_at[int(tie * rows)]) / 2 + 0.002
    p.torus(half, 0.0016, gold, at=(cx, 0, tie_y), seg=14, tube=4)
    p.sphere(0.0028, gold, at=(sign * (inner_at[int(tie * rows)] - node_x), -0.004, tie_y), seg=8, rings=5)
    p.cylinder(0.0022, 0.0008, -0.009, gold, at=(sign * (inner_at[int(tie * rows)] - node_x), -0.004, tie_y - 0.002),
               seg=6)
    return keep(p.finish())


def poster_parts():
    # The picture comes from the renderer's texture (the scene's poster picture).
    sign = Part("Cartel")
    sign.quad(0.17, 0.05, material("#ffffff", 0.8))
    frame = Part("CartelMarco")
    gold = GOLD()
    w, h = 0.17, 0.05
    for x in (-w / 2 - 0.002, w / 2 + 0.002):
        frame.box((0.004, 0.004, h + 0.008), gold, at=(x, 0.001, 0))
    for z in (-h / 2 - 0.002, h / 2 + 0.002):
        frame.box((w + 0.008, 0.004, 0.004), gold, at=(0, 0.001, z))
    bulb = material("#fff3c4", 0.2, 0.0, 2.0)
    for i in range(13):
        x = -w / 2 + w * i / 12
        for z in (-h / 2 - 0.0045, h / 2 + 0.0045):
            frame.sphere(0.0017, bulb, at=(x, -0.002, z), seg=5, rings=3)
    frame.box((w, 0.002, h), material("#2a0b0e", 0.9), at=(0, 0.0015, 0))
    # Switched off the sign still shows its name, dim: the poster picture
    # darkened and greyed on the backing, in front of the dark board.
    unlit = os.path.join(tempfile.mkdtemp(), "morvena_poster_unlit.png")
    subprocess.run(["convert", os.path.join(artkit.ROOT, "assets/textures/morvena_poster.png"),
                    "-modulate", "30,55", "-resize", "256x75", "-depth", "8", unlit], check=True)
    frame.quad(w, h, image_material("CartelApagado", unlit), at=(0, 0.0004, 0))
    return keep(sign.finish(), frame.finish())


def banner():
    # The caption picture is the renderer's texture, set by the caption cues.
    p = Part("Banderola")
    mat = material("#ffffff", 0.8)
    w, h = 0.076, 0.05
    p.quad(w, h, mat, at=(0, 0, -h / 2))
    return keep(p.finish())


def spot(name, offset):
    """A pool of warm light on the floor under a performer (translucent)."""
    p = Part(name)
    seg = 20
    rx, ry = 0.022 * FIGURE_SCALE, 0.013 * FIGURE_SCALE
    v = [(0, 0, 0)] + [(rx * math.cos(2 * math.pi * i / seg), ry * math.sin(2 * math.pi * i / seg), 0)
                       for i in range(seg)]
    f = [(0, i + 1, (i + 1) % seg + 1) for i in range(seg)]
    p.mesh(v, f, material("#fff1b8", 0.9, 0.0, 0.0, 0.45), at=B(*offset))
    return keep(p.finish())


def audience():
    """Two curved stands beside the ring, rows of seated figures facing it."""
    p = Part("Publico")
    bench = material("#6d3b22", 0.7)
    shirts = ["#c62828", "#1565c0", "#2e7d32", "#f9a825", "#6a1b9a", "#00838f", "#ef6c00", "#ad1457",
              "#37474f", "#558b2f", "#4527a0", "#d84315"]
    hairs = ["#3e2723", "#212121", "#8d6e63", "#fbc02d", "#5d4037", "#bdbdbd"]
    skins = ["#f1c9a5", "#d7a27c", "#a9754f", "#f6d7bd"]
    ring_c = -0.122
    k = 0
    for side in (-1, 1):
        for row in range(3):
            R = 0.127 + row * 0.016
            y0 = BASE + 0.004 + row * 0.011
            a0, a1 = (math.radians(200), math.radians(238)) if side < 0 else (math.radians(302), math.radians(340))
            # tier
            n_seg = 8
            verts = []
            for i in range(n_seg + 1):
                a = a0 + (a1 - a0) * i / n_seg
                for rr in (R - 0.007, R + 0.009):
                    verts.append((rr * math.cos(a), ring_c + rr * math.sin(a), y0))
                    verts.append((rr * math.cos(a), ring_c + rr * math.sin(a), BASE))
            faces = []
            for i in range(n_seg):
                b = 4 * i
                faces += [(b, b + 4, b + 6, b + 2), (b, b + 1, b + 5, b + 4), (b + 2, b + 6, b + 7, b + 3)]
            faces += [(0, 2, 3, 1), (4 * n_seg, 4 * n_seg + 1, 4 * n_seg + 3, 4 * n_seg + 2)]
            p.mesh([(x, y, z) for x, y, z in verts], faces, bench)
            seats = 4 - (1 if row == 0 else 0)
            for s in range(seats):
                a = a0 + (a1 - a0) * (s + 0.5) / seats
                cx, cy = R * math.cos(a), ring_c + R * math.sin(a)
                face = math.degrees(a) + 90  # turned toward the ring's centre
                shirt = material(shirts[k % len(shirts)], 0.7)
                skin = material(skins[k % len(skins)], 0.7)
                hair = material(hairs[(k * 5) % len(hairs)], 0.8)
                k += 1
                lean = 0.0
                p.cylinder(0.0052, 0.0042, 0.013, shirt, at=(cx, cy, y0 + 0.003), seg=7, scale=(1, 0.8, 1))
                p.sphere(0.0052, skin, at=(cx, cy, y0 + 0.0215 + lean), seg=7, rings=4)
                p.sphere(0.0055, hair, at=(cx + 0.0012 * math.cos(a), cy + 0.0012 * math.sin(a), y0 + 0.0228),
                         seg=7, rings=4, zmin=-0.1)
    return keep(p.finish())


# ------------------------------------------------------------------ figures

CAST = {
    "Rascoll": look(shirt="#f5f5f5", tails="#b71c1c", trousers="#f5f5f5", shoes="#111111", hat="top",
                    hat_colour="#151515", hat_band="#b71c1c", gloves="#ffffff", beard=None, hair="#3e2723",
                    collar="#ffffff", socks="#111111", height=1.08),
    "Vospel": look(shirt="#3a7bd5", stripes="#ffd54f", trousers="#1a3d7c", shoes="#ffd54f", hat="cone",
                   hat_colour="#ffd54f", hat_band="#e53935", hair="#6d4c41", collar="#ffd54f"),
    "Quenta": look(shirt="#d53a9d", leotard=True, trousers="#f8bbd0", shoes="#d53a9d", skirt="#f48fb1",
                   hat="bun", hat_colour="#ffd54f", hair="#5d2e0f", width=0.85, height=0.97),
    "Wertul": look(shirt="#7a4a1f", trousers="#5d3715", shoes="#2b1a0a", tails="#7a4a1f", collar="#fafafa",
                   hair="#212121", gloves="#fafafa", socks="#fafafa"),
    "Halvic": look(shirt="#2fa84f", leotard=True, stripes="#ffffff", trousers="#1b5e20", shoes="#3e2723",
                   hair="#1b1b1b", beard="#1b1b1b", belly=1.3, width=1.35, belt="#ffca28", sleeves="#f1c9a5"),
    "Tirrosa": look(shirt="#e0a800", leotard=True, skirt="#fff176", trousers="#fff9c4", shoes="#e0a800",
                    hat="band", hat_colour="#e53935", hair="#bf360c", width=0.85, height=0.95),
    "Durnake": look(shirt="#8c2f39", trousers="#212121", shoes="#4e1a20", hat="band", hat_colour="#ffca28",
                    hair="#1b1b1b", beard="#1b1b1b", belt="#ffca28", sleeves="#d7a27c", skin="#d7a27c"),
    "Pendrel": look(shirt="#2c2c6e", trousers="#1a1a40", shoes="#111111", hat="star", hat_colour="#5a5ad5",
                    hat_band="#ffd54f", cape="#5a5ad5", cape_inner="#c62828", hair="#eeeeee", beard="#eeeeee",
                    height=1.03),
    "Kolmit": look(shirt="#c45f00", buttons="#1e88e5", trousers="#ffd54f", shoes="#d32f2f", big_shoes=True,
                   nose="#e53935", hair="#43a047", hat="cone", hat_colour="#1e88e5", hat_band="#ffffff",
                   collar="#ffffff", belly=1.2, gloves="#ffffff"),
    "Listrago": look(shirt="#00897b", stripes="#ffffff", trousers="#004d40", shoes="#111111", hat="band",
                     hat_colour="#ffffff", hair="#8d6e63", socks="#ffffff"),
    "Nombrix": look(shirt="#6d4c41", buttons="#ffca28", trousers="#3e2723", shoes="#111111", hat="bowler",
                    hat_colour="#3e2723", collar="#ffca28", hair="#bdbdbd", beard="#bdbdbd", belly=1.25,
                    width=1.15),
    "Sivelt": look(shirt="#b0bec5", leotard=True, stripes="#78909c", trousers="#cfd8dc", shoes="#90a4ae",
                   hat="band", hat_colour="#78909c", hair="#f9a825", width=0.9),
    "Ombrada": look(shirt="#263238", trousers="#263238", shoes="#111111", hat="hood", hat_colour="#1c262b",
                    cape="#1c262b", cape_inner="#7e57c2", hair=None, skin="#b0bec5", gloves="#263238",
                    height=1.05),
    "Aparicion": look(shirt="#e2b13c", leotard=True, skirt="#f0c75e", trousers="#f0c75e", shoes="#e2b13c",
                      hat="crown", hair="#6d2e0f", width=0.85),
}
for k in ("Rascoll", "Aparicion"):
    pass


# Performer nodes (place in the show) and where their figures stand.
POOLS = {
    "FocoFigura": ((0, 0.04, 0), (0, FLOOR, PERF_Z)),
    # for the performers who step aside of the centre, where Wertul stays
    "FocoFiguraIzq": ((0, 0.04, 0), (-ASIDE, FLOOR, PERF_Z)),
    "FocoFiguraDer": ((0, 0.04, 0), (ASIDE, FLOOR, PERF_Z)),
    "FocoKolmitThrow": ((0.04, 0.0, 0), (0.04, FLOOR, PERF_Z)),
    "FocoRascollIn": ((0, 0.045, 0.03), (0, FLOOR, APRON_Z)),
    "FocoRascollOut": ((0.12, 0.045, 0.03), (0.03, FLOOR, APRON_Z)),
}
# The intro figure grows and turns about its node (0, 0.08, 0.02): it stands
# on the boards straight below it, larger than the performers.
INTRO_NODE = (0, 0.08, 0.02)
INTRO_SCALE = 1.5

# Figures standing on their prop: Tirrosa on her ball, Listrago on his unicycle.
LIFT = {"Tirrosa": 0.031, "Listrago": 0.021}


def props(name, parts, d, root):
    """The prop (or act) of each figure: objects parented to a part or the root."""
    made = []
    hand = hand_offset(d)
    gold = GOLD()
    if name == "Rascoll":
        p = Part("Rascoll_Latigo")
        p.cylinder(0.0012, 0.001, -0.014, material("#3e2723", 0.5), seg=6)
        p.sphere(0.0016, gold, seg=6, rings=4)
        # the lash: a loose curl ending in a tip
        pts = [(0, 0, -0.014)]
        for i in range(1, 14):
            t = i / 13
            pts.append((0.012 * math.sin(t * 3.2), -0.01 * t, -0.014 - 0.03 * t + 0.02 * t * t))
        for a, b in zip(pts, pts[1:]):
            seg_len = (Vector(b) - Vector(a)).length
            dirv = (Vector(b) - Vector(a)).normalized()
            q = dirv.to_track_quat("Z", "Y").to_euler()
            p.cylinder(0.0005, 0.0004, seg_len, material("#1b1b1b", 0.5), at=a,
                       rot=(math.degrees(q.x), math.degrees(q.y), math.degrees(q.z)), seg=4, caps=False)
        made.append((p.finish(parts["ArmR"], hand), "ArmR"))
    elif name == "Vospel":
        for i, c in enumerate(("#e53935", "#fdd835", "#43a047")):
            p = Part(f"Vospel_Bola{i + 1}")
            p.sphere(0.0036, material(c, 0.35), seg=8, rings=6)
            made.append((p.finish(root, (0, -0.012, 0.07)), None))
    elif name == "Quenta":
        p = Part("Quenta_Aro")
        p.torus(0.016, 0.0012, gold, seg=20, tube=4, rot=(90, 0, 0))
        made.append((p.finish(parts["ArmR"], (0, 0, -0.028)), "ArmR"))
    elif name == "Halvic":
        p = Part("Halvic_Pesas")
        iron = material("#263238", 0.4, 0.5)
        p.cylinder(0.0011, 0.0011, 0.07, material("#9e9e9e", 0.3, 0.9), at=(-0.035, 0, 0), rot=(0, 90, 0), seg=6)
        for sx in (-1, 1):
            p.sphere(0.0085, iron, at=(sx * 0.031, 0, 0), seg=10, rings=6)
        made.append((p.finish(root, (0, -0.012, d["hip_z"] + d["torso"] * 0.55)), None))
    elif name == "Tirrosa":
        p = Part("Tirrosa_Bola")
        cols = ["#e53935", "#ffffff", "#1e88e5", "#ffffff", "#fdd835", "#ffffff"]
        r = 0.016
        for i, c in enumerate(cols):
            a0 = 360 / len(cols) * i
            seg = 4
            verts = [(0, 0, r), (0, 0, -r)]
            for k in range(seg + 1):
                a = math.radians(a0 + 60 * k / seg)
                for z in (0.7, 0.0, -0.7):
                    rr = math.sqrt(1 - z * z)
                    verts.append((r * rr * math.cos(a), r * rr * math.sin(a), r * z))
            faces = []
            for k in range(seg):
                b = 2 + 3 * k
                faces += [(0, b, b + 3), (b, b + 1, b + 4, b + 3), (b + 1, b + 2, b + 5, b + 4), (1, b + 5, b + 2)]
            p.mesh(verts, faces, material(c, 0.4), smooth=True)
        made.append((p.finish(root, (0, 0, r)), None))
        q = Part("Tirrosa_Sombrilla")
        q.cylinder(0.0006, 0.0006, 0.03, material("#5d4037", 0.5), at=(0, 0, -0.003), seg=5)
        q.cylinder(0.017, 0.0, 0.008, material("#ff8a80", 0.6), at=(0, 0, 0.024), seg=8)
        made.append((q.finish(parts["ArmL"], hand), "ArmL"))
    elif name == "Durnake":
        p = Part("Durnake_Antorcha")
        p.cylinder(0.0012, 0.0016, 0.02, material("#4e342e", 0.6), at=(0, 0, -0.004), seg=6)
        made.append((p.finish(parts["ArmR"], hand), "ArmR"))
        fl = Part("Durnake_Llama")
        fl.cylinder(0.0042, 0.0, 0.013, material("#ff9800", 0.3, 0.0, 3.0), seg=8)
        fl.cylinder(0.0025, 0.0, 0.009, material("#ffeb3b", 0.3, 0.0, 4.0), at=(0, -0.0012, 0), seg=8)
        made.append((fl.finish(made[-1][0], (0, 0, 0.016)), "Durnake_Antorcha"))
    elif name == "Pendrel":
        p = Part("Pendrel_Varita")
        p.cylinder(0.0007, 0.0007, 0.018, material("#111111", 0.4), at=(0, 0, -0.003), seg=5)
        star(p, (0, 0.017, 0), 0.0045, material("#ffe082", 0.2, 0.0, 2.0))
        made.append((p.finish(parts["ArmR"], hand), "ArmR"))
    elif name == "Kolmit":
        p = Part("Kolmit_Flor")
        p.cylinder(0.0005, 0.0005, 0.006, material("#2e7d32", 0.6), at=(0, 0, 0), seg=4)
        for i in range(5):
            a = 2 * math.pi * i / 5
            p.sphere(0.0016, material("#ffffff", 0.5), at=(0.0018 * math.cos(a), -0.0008, 0.006 + 0.0018 * math.sin(a)),
                     seg=6, rings=3)
        p.sphere(0.0012, material("#fdd835", 0.5), at=(0, -0.0014, 0.006), seg=6, rings=3)
        made.append((p.finish(parts["Body"], (-0.006, -d["depth"] * 1.05, d["torso"] * 0.78)), "Body"))
    elif name == "Listrago":
        p = Part("Listrago_Rueda")
        p.torus(0.0135, 0.0022, material("#212121", 0.6), seg=18, tube=5, rot=(0, 90, 0))
        p.torus(0.0115, 0.0008, material("#e53935", 0.4), seg=18, tube=4, rot=(0, 90, 0))
        p.cylinder(0.0016, 0.0016, 0.006, material("#9e9e9e", 0.3, 0.8), at=(-0.003, 0, 0), rot=(0, 90, 0), seg=6)
        for i in range(4):
            p.cylinder(0.0004, 0.0004, 0.0115, material("#bdbdbd", 0.3, 0.8), at=(0, 0, 0), seg=4,
                       rot=(i * 45, 0, 0)).cylinder(0.0004, 0.0004, -0.0115, material("#bdbdbd", 0.3, 0.8),
                                                   seg=4, rot=(i * 45, 0, 0))
        wheel = p.finish(root, (0, 0, 0.0157))
        # turned part way to the viewer: edge-on, the wheel would read as a stick
        wheel.data.transform(Matrix.Rotation(math.radians(50), 4, "Z"))
        made.append((wheel, None))
        q = Part("Listrago_Sillin")
        q.cylinder(0.0009, 0.0009, d["hip_z"] - 0.0157 - 0.004, material("#9e9e9e", 0.3, 0.8), seg=6)
        q.box((0.006, 0.011, 0.002), material("#212121", 0.6), at=(0, 0, d["hip_z"] - 0.0157 - 0.004))
        made.append((q.finish(root, (0, 0, 0.0157)), None))
    elif name == "Nombrix":
        p = Part("Nombrix_Tambor")
        p.cylinder(0.014, 0.014, 0.012, material("#c62828", 0.5), at=(-0.006, 0, 0), rot=(0, 90, 0), seg=16)
        p.cylinder(0.0142, 0.0142, 0.002, material("#fafafa", 0.6), at=(-0.0072, 0, 0), rot=(0, 90, 0), seg=16)
        p.cylinder(0.0142, 0.0142, 0.002, material("#fafafa", 0.6), at=(0.0062, 0, 0), rot=(0, 90, 0), seg=16)
        for i in range(6):
            a = 2 * math.pi * i / 6
            p.cylinder(0.0005, 0.0005, 0.012, gold, at=(-0.006, 0.014 * math.cos(a), 0.014 * math.sin(a)),
                       rot=(0, 90, 0), seg=4, caps=False)
        made.append((p.finish(root, (0, -0.019, d["hip_z"] + 0.004)), None))
        for side, arm in ((-1, "ArmL"), (1, "ArmR")):
            q = Part(f"Nombrix_Maza{'L' if side < 0 else 'R'}")
            q.cylinder(0.0006, 0.0006, -0.014, material("#8d6e63", 0.5), at=(0, 0, 0), rot=(-60, 0, 0), seg=4)
            q.sphere(0.0022, material("#fafafa", 0.7), at=(0, -0.012, -0.007), seg=6, rings=4)
            made.append((q.finish(parts[arm], hand), arm))
    elif name == "Sivelt":
        p = Part("Sivelt_Estrella")
        star(p, (0, 0, 0), 0.006, material("#ffffff", 0.2, 0.0, 1.5))
        made.append((p.finish(parts["Body"], (0, -d["depth"] * 1.12, d["torso"] * 0.55)), "Body"))
    elif name == "Ombrada":
        p = Part("Ombrada_Ojos")
        for sx in (-1, 1):
            p.sphere(0.0017, material("#b388ff", 0.2, 0.0, 4.0), at=(sx * 0.0036, -0.0098, 0.0135), seg=6, rings=4)
        made.append((p.finish(parts["Head"], (0, 0, 0)), "Head"))
    elif name == "Aparicion":
        p = Part("Aparicion_Estrella")
        p.cylinder(0.0007, 0.0007, 0.02, gold, at=(0, 0, -0.003), seg=5)
        star(p, (0, 0.019, 0), 0.007, material("#fff59d", 0.2, 0.0, 2.5))
        made.append((p.finish(parts["ArmR"], hand), "ArmR"))
    return made


def wertul_props(d, root):
    hat = Part("Wertul_Sombrero")
    felt = material("#3b2410", 0.6)
    band = material("#d4a017", 0.4, 0.5)
    top = d["shoulder_z"] + d["neck"] + d["head_r"] * 1.7
    hat.cylinder(0.024, 0.022, 0.0018, felt, at=(0, 0, top), seg=18)
    hat.torus(0.0225, 0.0016, felt, at=(0, 0, top + 0.0025), seg=18, tube=4)
    hat.cylinder(0.009, 0.006, 0.016, felt, at=(0, 0, top), seg=12)
    hat.sphere(0.006, felt, at=(0, 0, top + 0.016), seg=10, rings=4, zmin=0.0)
    hat.cylinder(0.0092, 0.0086, 0.004, band, at=(0, 0, top + 0.001), seg=12, caps=False)
    cane = Part("Wertul_Baston")
    cane.cylinder(0.0009, 0.0009, -0.036, material("#1b1b1b", 0.4), seg=6)
    cane.torus(0.003, 0.0009, material("#1b1b1b", 0.4), at=(0.003, 0, 0), seg=10, tube=4, arc=math.pi,
               rot=(90, 0, 0))
    cane.sphere(0.001, GOLD(), at=(0, 0, -0.036), seg=6, rings=3)
    return hat, cane


def figure(name, lk):
    root = empty(f"{name}_Figura")
    parts, d = build_figure(name, lk, root, LIFT.get(name, 0.0))
    extra = props(name, parts, d, root)
    entry = {"height": round(d["shoulder_z"] + d["neck"] + 2 * d["head_r"], 4), "hand": E(hand_offset(d)),
             "parts": []}
    for part in ("Body", "Head", "ArmL", "ArmR", "LegL", "LegR"):
        obj = parts[part]
        parent = obj.parent.name.split("_", 1)[1] if obj.parent is not root else None
        entry["parts"].append({"node": part, "parent": parent, "position": E(obj.location), "mesh": obj.name})
    for obj, parent in extra:
        node = obj.name.split("_", 1)[1]
        if parent and parent.startswith(name + "_"):
            parent = parent.split("_", 1)[1]
        entry["parts"].append({"node": node, "parent": parent, "position": E(obj.location), "mesh": obj.name})
    for o in list(parts.values()) + [o for o, _ in extra]:
        keep(o)
    rig[name] = entry
    return root, parts, d


def alive(obj):
    try:
        return bool(obj.name)
    except ReferenceError:  # joined into another object
        return False


def joined(name, objs, offset):
    """Joins a figure's parts into one mesh, moved by `offset` (engine axes)."""
    bpy.ops.object.select_all(action="DESELECT")
    for o in objs:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objs[0]
    for o in objs:
        mw = o.matrix_world.copy()
        o.parent = None
        o.matrix_world = mw
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    bpy.ops.object.join()
    obj = bpy.context.view_layer.objects.active
    obj.name = obj.data.name = name
    for v in obj.data.vertices:
        v.co += Vector(B(*offset))
    return obj


# ------------------------------------------------------------------ build


def main():
    preview_dir = artkit.arg("preview")
    roots = {}
    for name, lk in CAST.items():
        if name == "Wertul":
            continue
        roots[name] = figure(name, lk)
    # Wertul: one mesh for the body (his direct children are the props that
    # WertulOff takes away), the hat and the cane as their own meshes.
    wroot = empty("Wertul_Figura")
    wroot.scale = (FIGURE_SCALE,) * 3
    wparts, wd = build_figure("Wertul", CAST["Wertul"], wroot)
    wparts["ArmR"].rotation_euler = (math.radians(-25), 0, math.radians(8))
    wparts["ArmL"].rotation_euler = (0, math.radians(-12), 0)
    bpy.context.view_layer.update()
    hand_world = wparts["ArmR"].matrix_world @ Vector(hand_offset(wd))
    hat, cane = wertul_props(wd, None)
    hat_obj = hat.finish()
    cane_obj = cane.finish(None, hand_world)
    for o in (hat_obj, cane_obj):
        for v in o.data.vertices:
            v.co *= FIGURE_SCALE
    hat_obj.data.update()
    # Wertul's node stands at (0, 0.04, 0) and his hat's at (0, 0.08, 0): the
    # meshes carry the way down to the stage.
    body = joined("Wertul_Cuerpo", list(wparts.values()), (0, FLOOR - 0.04, PERF_Z))
    for v in hat_obj.data.vertices:
        v.co += Vector(B(0, FLOOR - 0.08, PERF_Z))
    height = wd["shoulder_z"] + wd["neck"] + 2 * wd["head_r"]
    rig["Wertul"] = {"height": round(height * FIGURE_SCALE, 4),
                     "body": "Wertul_Cuerpo", "hat": "Wertul_Sombrero", "cane": "Wertul_Baston",
                     "cane_grip": E(hand_world)}
    keep(body, hat_obj, cane_obj)

    stage()
    proscenium()
    curtain("TelonL", -1)
    curtain("TelonR", 1)
    poster_parts()
    banner()
    audience()
    # Light pools under the performers: each node's own renderer draws one,
    # from the node's place down to where its figure stands.
    for name, (node_pos, stand) in POOLS.items():
        spot(name, (stand[0] - node_pos[0], FLOOR + 0.0008 - node_pos[1], stand[2] - node_pos[2]))
    intro = roots.pop("Aparicion")
    bpy.context.view_layer.update()
    intro[0].scale = (INTRO_SCALE,) * 3
    bpy.context.view_layer.update()
    intro_obj = joined("MorvenaAparicion", [o for o in intro[0].children_recursive if o.type == "MESH"],
                       (0, FLOOR + 0.0005 - INTRO_NODE[1], 0))
    exported[:] = [o for o in exported if alive(o)]
    rig.pop("Aparicion")
    if intro_obj not in exported:
        keep(intro_obj)
    ball = Part("Kolmit_Pelota")
    ball.sphere(0.0045, material("#e53935", 0.35), seg=10, rings=6)
    ball.torus(0.0045, 0.0009, material("#ffffff", 0.4), seg=12, tube=4, rot=(90, 0, 0))
    keep(ball.finish())

    path = os.path.join(artkit.ROOT, "assets/models/morvena.glb")
    artkit.export_glb(path, exported)
    layout = {"floor": FLOOR, "base": BASE, "performerZ": PERF_Z, "apronZ": APRON_Z, "curtainZ": CURTAIN_Z,
              "frontZ": FRONT_Z, "openingTop": OPEN_TOP, "signY": SIGN_Y, "curtainPivot": CURTAIN_PIVOT,
              "figureScale": FIGURE_SCALE, "bannerX": BANNER_X, "bannerY": BANNER_Y, "aside": ASIDE}
    with open(os.path.join(artkit.ROOT, "assets/models/morvena_rig.json"), "w") as f:
        json.dump({"layout": layout, "figures": rig}, f, indent=1, sort_keys=True)
        f.write("\n")
    print("wrote assets/models/morvena_rig.json")

    if preview_dir:
        os.makedirs(preview_dir, exist_ok=True)
        # line-up of the cast
        names = list(roots) + ["Wertul"]
        for o, off in ((body, B(0, FLOOR - 0.04, PERF_Z)), (hat_obj, B(0, FLOOR - 0.08, PERF_Z))):
            for v in o.data.vertices:
                v.co -= Vector(off)
        for i, n in enumerate(names):
            x = (i - (len(names) - 1) / 2) * 0.045
            if n == "Wertul":
                for o in (body, hat_obj, cane_obj):
                    o.location = Vector(o.location) + Vector((x, -0.4, 0))
            else:
                roots[n][0].location = (x, -0.4, 0)
        for o in bpy.data.objects:
            if o.name in ("Escenario", "Proscenio", "TelonL", "TelonR", "Cartel", "CartelMarco", "Banderola",
                          "Publico") or o.name.startswith("Foco") or o.name in ("MorvenaAparicion", "Kolmit_Pelota"):
                o.hide_render = True
        artkit.preview(os.path.join(preview_dir, "morvena_lineup.png"), (0, -1.45, 0.09), (0, -0.4, 0.05),
                       size=(1600, 360), lens=60)
        for o in bpy.data.objects:
            o.hide_render = False
        for n in names:
            if n == "Wertul":
                for o in (body, hat_obj, cane_obj):
                    o.hide_render = True
            else:
                for o in [roots[n][0]] + list(roots[n][0].children_recursive):
                    o.hide_render = n not in ("Vospel", "Rascoll")
        roots["Vospel"][0].location = B(-0.05, FLOOR, PERF_Z)
        roots["Rascoll"][0].location = B(0.04, FLOOR, APRON_Z)
        bpy.data.objects["TelonL"].location = B(-OPEN_W / 2, OPEN_TOP, CURTAIN_Z)
        bpy.data.objects["TelonL"].scale = (1, 1, 0.05)
        bpy.data.objects["TelonR"].location = B(OPEN_W / 2, OPEN_TOP, CURTAIN_Z)
        bpy.data.objects["Cartel"].location = B(0, SIGN_Y, FRONT_Z - 0.008)
        bpy.data.objects["CartelMarco"].location = B(0, SIGN_Y, FRONT_Z - 0.008)
        bpy.data.objects["Banderola"].location = B(-0.044, 0.087, CURTAIN_Z - 0.006)
        artkit.preview(os.path.join(preview_dir, "morvena_stage.png"), B(0.12, 0.05, -0.75), B(0, 0.01, -0.06),
                       size=(960, 720), lens=40)


main()
