"""The Lunaro football scene: the pitch with its lines, goals and floodlight
masts, the player and his celebration, the ball, confetti, the stand with its
fans, the wandering lamps with their beams, and the car.

    blender -b --factory-startup --python tools/art/lunaro.py [-- --preview DIR]

Writes assets/models/lunaro.glb and assets/models/lunaro_rig.json (the
player's parts and the scene layout) for tools/shows/make_shows.py.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

import artkit  # noqa: E402
from artkit import Part, empty, material  # noqa: E402
from figures import build_figure, look  # noqa: E402

artkit.reset()

BASE = -0.143      # the label's lower edge
PITCH = -0.137     # grass level
FIELD_X, FIELD_Z = 0.125, 0.088
EDGE_X, EDGE_Z = 0.178, 0.152
FAN_Y = 0.02      # the fans' nodes (they hop from there)
NODE_Y = 0.03     # the player's and the celebration's nodes
BALL_Y = 0.08     # the ball's node, above the player's
CAR_Y = 0.005     # the car's node runs between 0 and 0.01
LAMP_DROP = 0.15 - PITCH  # from a wandering lamp (y 0.15) down to the grass


def B(x, y, z):
    return (x, z, y)


def E(v):
    return [round(v[0], 5), round(v[2], 5), round(v[1], 5)]


exported = []
rig = {"layout": {"pitch": PITCH, "base": BASE, "lampDrop": round(LAMP_DROP, 5)}, "figures": {}}


def keep(*objs):
    exported.extend(objs)
    return objs[0]


def line(p, x0, z0, x1, z1, mat, w=0.0016):
    dx, dz = x1 - x0, z1 - z0
    length = math.hypot(dx, dz)
    ang = math.degrees(math.atan2(dz, dx))
    p.box((length + w, w, 0.0004), mat, at=B((x0 + x1) / 2, PITCH + 0.0002, (z0 + z1) / 2), rot=(0, 0, ang))


def pitch():
    p = Part("Lunaro_Campo")
    p.box((2 * EDGE_X, 2 * EDGE_Z, PITCH - BASE - 0.001), material("#5d4037", 0.8),
          at=B(0, (PITCH + BASE) / 2 - 0.0005, 0))
    p.box((2 * EDGE_X - 0.004, 2 * EDGE_Z - 0.004, 0.001), material("#b5523b", 0.8), at=B(0, PITCH - 0.0005, 0))
    stripes = 10
    for i in range(stripes):
        w = 2 * (FIELD_X + 0.012) / stripes
        x = -(FIELD_X + 0.012) + w * (i + 0.5)
        p.box((w, 2 * (FIELD_Z + 0.01), 0.0012), material("#2e8b3a" if i % 2 else "#3fa34a", 0.85),
              at=B(x, PITCH - 0.0004, 0))
    white = material("#f5f5f5", 0.5)
    fx, fz = FIELD_X, FIELD_Z
    for a, b in (((-fx, -fz), (fx, -fz)), ((-fx, fz), (fx, fz)), ((-fx, -fz), (-fx, fz)), ((fx, -fz), (fx, fz)),
                 ((0, -fz), (0, fz))):
        line(p, a[0], a[1], b[0], b[1], white)
    seg = 28
    R = 0.024
    for i in range(seg):
        a0, a1 = 2 * math.pi * i / seg, 2 * math.pi * (i + 1) / seg
        line(p, R * math.cos(a0), R * math.sin(a0), R * math.cos(a1), R * math.sin(a1), white, 0.0014)
    p.cylinder(0.002, 0.002, 0.0005, white, at=B(0, PITCH, 0), seg=8)
    for sx in (-1, 1):
        for depth, half in ((0.03, 0.045), (0.012, 0.022)):
            x_in = sx * (fx - depth)
            line(p, sx * fx, -half, x_in, -half, white)
            line(p, sx * fx, half, x_in, half, white)
            line(p, x_in, -half, x_in, half, white)
        p.cylinder(0.0015, 0.0015, 0.0005, white, at=B(sx * (fx - 0.02), PITCH, 0), seg=6)
    # corner flags
    for sx in (-1, 1):
        for sz in (-1, 1):
            p.cylinder(0.0005, 0.0005, 0.012, material("#fafafa", 0.4), at=B(sx * fx, PITCH, sz * fz), seg=4)
            p.mesh([(0, 0, 0), (0.005 * -sx, 0, -0.002), (0, 0, -0.004)], [(0, 1, 2)], material("#fdd835", 0.5),
                   at=B(sx * fx, PITCH + 0.012, sz * fz))
    # goals: posts, crossbar and a translucent net
    net = material("#ffffff", 0.9, 0.0, 0.0, 0.35)
    for sx in (-1, 1):
        gx = sx * fx
        for sz in (-1, 1):
            p.cylinder(0.0011, 0.0011, 0.018, white, at=B(gx, PITCH, sz * 0.02), seg=6)
        p.cylinder(0.0011, 0.0011, 0.04, white, at=B(gx, PITCH + 0.018, -0.02), rot=(-90, 0, 0), seg=6)
        back = gx + sx * 0.012
        p.mesh([B(gx, PITCH + 0.018, -0.02), B(gx, PITCH + 0.018, 0.02), B(back, PITCH, 0.02), B(back, PITCH, -0.02)],
               [(0, 1, 2, 3), (3, 2, 1, 0)], net)
        for sz in (-1, 1):
            p.mesh([B(gx, PITCH, sz * 0.02), B(gx, PITCH + 0.018, sz * 0.02), B(back, PITCH, sz * 0.02)],
                   [(0, 1, 2), (2, 1, 0)], net)
    return keep(p.finish())


def masts():
    p = Part("Lunaro_Torres")
    steel = material("#9ea7ad", 0.4, 0.7)
    lamp = material("#fffde7", 0.2, 0.0, 3.0)
    for sx in (-1, 1):
        for sz in (-1, 1):
            x, z = sx * (EDGE_X - 0.006), sz * (EDGE_Z - 0.006)
            p.cylinder(0.0025, 0.0018, 0.13, steel, at=B(x, BASE, z), seg=8)
            face = math.degrees(math.atan2(-z, -x))
            p.box((0.004, 0.03, 0.018), material("#37474f", 0.5), at=B(x, BASE + 0.135, z), rot=(0, 0, face + 90))
            for i in range(3):
                for j in range(2):
                    off = Vector((math.cos(math.radians(face)), math.sin(math.radians(face)), 0)) * 0.0025
                    side = Vector((-math.sin(math.radians(face)), math.cos(math.radians(face)), 0)) * (
                        (i - 1) * 0.009)
                    c = Vector(B(x, BASE + 0.129 + j * 0.009, z)) + off + side
                    p.box((0.006, 0.002, 0.006), lamp, at=tuple(c), rot=(0, 0, face + 90))
    return keep(p.finish())


def stand():
    p = Part("Lunaro_Tribuna")
    concrete = material("#90a4ae", 0.8)
    seats = [material("#1a237e", 0.6), material("#fafafa", 0.6)]
    for k in range(3):
        z0 = 0.143 + 0.02 * k
        top = PITCH + 0.004 + 0.012 * k
        p.box((0.3, 0.02, top - BASE), concrete, at=B(0, (top + BASE) / 2, z0 + 0.01))
        for i in range(15):
            p.box((0.016, 0.006, 0.003), seats[(i + k) % 2], at=B(-0.14 + i * 0.02, top + 0.0015, z0 + 0.014))
    # a low board behind the top tier, so the stand hides little of the label
    p.box((0.3, 0.004, 0.016), material("#1a237e", 0.6), at=B(0, PITCH + 0.036, 0.205))
    return keep(p.finish())


def fans(i):
    """A column of three fans on the three tiers, scarves up; one cluster per Fan node."""
    p = Part(f"Lunaro_Hinchas{i + 1}")
    rng = random.Random(7 + i)
    shirts = ["#1a237e", "#fafafa", "#c62828", "#1565c0", "#fdd835", "#1a237e"]
    skins = ["#f1c9a5", "#d7a27c", "#a9754f", "#f6d7bd"]
    for k in range(3):
        x = rng.uniform(-0.012, 0.012)
        z = 0.003 + 0.02 * k
        foot = PITCH - FAN_Y + 0.004 + 0.012 * k   # the node stands at FAN_Y, the fan on its tier
        shirt = material(rng.choice(shirts), 0.7)
        p.cylinder(0.0045, 0.0038, 0.016, shirt, at=B(x, foot, z), seg=7)
        p.sphere(0.0048, material(rng.choice(skins), 0.7), at=B(x, foot + 0.021, z), seg=7, rings=4)
        p.sphere(0.005, material(rng.choice(["#3e2723", "#212121", "#fbc02d", "#8d6e63"]), 0.8),
                 at=B(x, foot + 0.0225, z + 0.0008), seg=7, rings=4, zmin=0.0)
        # both arms up holding a scarf
        for sx in (-1, 1):
            p.cylinder(0.0012, 0.0012, 0.011, shirt, at=B(x + sx * 0.005, foot + 0.015, z), rot=(0, sx * 20, 0), seg=5)
        p.box((0.016, 0.0008, 0.003), material("#1a237e" if k % 2 else "#ffffff", 0.6),
              at=B(x, foot + 0.028, z - 0.001))
    return keep(p.finish())


def lamp():
    """A wandering floodlight: the lamp on its cable, a short translucent beam
    and the glow of its lens. The lamp's node is turned to face down (its
    spot light shines along the node's forward axis and lays a moving pool
    of light on the pitch), so the meshes are turned back to hang upright."""
    upright = Matrix.Rotation(math.radians(90), 4, "X")
    p = Part("Lunaro_Lampara")
    body = material("#263238", 0.4, 0.6)
    p.cylinder(0.009, 0.006, 0.011, body, at=(0, 0, -0.007), seg=12)
    p.cylinder(0.0088, 0.0088, 0.0008, material("#fffde7", 0.2, 0.0, 4.0), at=(0, 0, -0.0076), seg=12)
    p.torus(0.0092, 0.0012, material("#b0bec5", 0.3, 0.8), at=(0, 0, -0.0072), seg=12, tube=4)
    p.cylinder(0.0007, 0.0007, 0.06, material("#424242", 0.5), at=(0, 0, 0.004), seg=4)
    lamp_obj = keep(p.finish())
    beam = Part("Lunaro_Haz")
    beam.cylinder(0.0085, 0.02, -0.045, material("#ffffff", 0.9, 0.0, 0.0, 0.35), at=(0, 0, -0.008),
                  seg=16, caps=False)
    beam_obj = keep(beam.finish())
    glow = Part("Lunaro_Mancha")
    seg = 20
    v = [(0, 0, 0)] + [(0.014 * math.cos(2 * math.pi * i / seg), 0.014 * math.sin(2 * math.pi * i / seg), 0)
                       for i in range(seg)]
    glow.mesh(v, [(0, i + 1, (i + 1) % seg + 1) for i in range(seg)], material("#ffffff", 0.9, 0.0, 1.5, 0.6),
              at=(0, 0, -0.0082))
    glow_obj = keep(glow.finish())
    for o in (lamp_obj, beam_obj, glow_obj):
        o.data.transform(upright)
        o.data.update()


def car():
    p = Part("Lunaro_Coche")
    red = material("#d32f2f", 0.35, 0.2)
    glass = material("#90caf9", 0.1, 0.3)
    tyre = material("#212121", 0.7)
    y0 = 0.0035 + PITCH - CAR_Y
    p.box((0.017, 0.032, 0.006), red, at=(0, 0, y0 + 0.004))
    p.box((0.015, 0.016, 0.0055), red, at=(0, -0.002, y0 + 0.0095))
    p.box((0.0155, 0.0005, 0.0042), glass, at=(0, 0.006, y0 + 0.0095), rot=(-25, 0, 0))
    p.box((0.0155, 0.0005, 0.004), glass, at=(0, -0.0102, y0 + 0.0095))
    for sx in (-1, 1):
        p.box((0.0004, 0.013, 0.0038), glass, at=(sx * 0.0076, -0.002, y0 + 0.0098))
        for sy in (-1, 1):
            p.cylinder(0.0035, 0.0035, 0.003, tyre, at=(sx * 0.0085 - (0.003 if sx > 0 else 0), sy * 0.0105, y0),
                       rot=(0, 90, 0), seg=10)
    for sx in (-1, 1):
        p.sphere(0.0012, material("#fff59d", 0.2, 0.0, 2.0), at=(sx * 0.006, 0.016, y0 + 0.005), seg=6, rings=3)
    return keep(p.finish())


def ball():
    p = Part("Lunaro_PelotaSuelo")
    r = 0.0075
    o = Vector(B(0, PITCH + r - BALL_Y, -0.014))
    white, black = material("#fafafa", 0.4), material("#1b1b1b", 0.4)
    p.sphere(r, white, at=tuple(o), seg=12, rings=8)
    for i in range(6):
        a = 2 * math.pi * i / 6
        for z in (-0.45, 0.45):
            d = Vector((math.cos(a + (0.5 if z > 0 else 0)), math.sin(a + (0.5 if z > 0 else 0)), z)).normalized()
            p.sphere(r * 0.32, black, at=tuple(o + d * r * 0.86), seg=5, rings=2, scale=(1, 1, 1))
    p.sphere(r * 0.32, black, at=tuple(o + Vector((0, 0, r * 0.88))), seg=5, rings=2)
    p.sphere(r * 0.32, black, at=tuple(o + Vector((0, 0, -r * 0.88))), seg=5, rings=2)
    return keep(p.finish())


def shadow():
    p = Part("Lunaro_Sombra")
    seg = 16
    v = [(0, 0, 0)] + [(0.012 * math.cos(2 * math.pi * i / seg), 0.008 * math.sin(2 * math.pi * i / seg), 0)
                       for i in range(seg)]
    p.mesh(v, [(0, i + 1, (i + 1) % seg + 1) for i in range(seg)], material("#000000", 0.9, 0.0, 0.0, 0.35),
           at=B(0, PITCH + 0.0006 - NODE_Y, 0))
    return keep(p.finish())


def confetti(name, count, seed):
    p = Part(name)
    rng = random.Random(seed)
    cols = ["#ff4081", "#ffd600", "#00e5ff", "#76ff03", "#ff6d00", "#d500f9", "#ffffff"]
    for _ in range(count):
        # a cloud over the celebrating player and round him, pieces large
        # enough to see at arm's length
        at = B(rng.uniform(-0.07, 0.07), -0.105 + rng.uniform(-0.045, 0.035), rng.uniform(-0.05, 0.05))
        rot = (rng.uniform(0, 180), rng.uniform(0, 180), rng.uniform(0, 180))
        m = material(rng.choice(cols), 0.5, 0.0, 0.3)
        v = [(-0.003, 0, -0.0019), (0.003, 0, -0.0019), (0.003, 0, 0.0019), (-0.003, 0, 0.0019)]
        p.mesh(v, [(0, 1, 2, 3), (3, 2, 1, 0)], m, at=at, rot=rot)
    return keep(p.finish())


PLAYER = dict(shirt="#1a237e", stripes="#ffffff", trousers="#fafafa", shoes="#111111", socks="#c62828",
              hair="#4e342e", collar="#ffffff")


def player(prefix, trophy=False):
    lk = look(**PLAYER)
    root = empty(f"{prefix}_Figura")
    parts, d = build_figure(prefix, lk, root)
    entry = {"parts": []}
    extra = []
    if trophy:
        cup = Part(f"{prefix}_Copa")
        gold = material("#e2b13c", 0.25, 0.9)
        cup.cylinder(0.0035, 0.0035, 0.002, gold, at=(0, 0, -0.002), seg=8)
        cup.cylinder(0.001, 0.001, 0.006, gold, at=(0, 0, 0), seg=6)
        cup.cylinder(0.0018, 0.0055, 0.009, gold, at=(0, 0, 0.006), seg=10)
        for sx in (-1, 1):
            cup.torus(0.0025, 0.0007, gold, at=(sx * 0.0058, 0, 0.011), seg=8, tube=4, rot=(90, 0, 0))
        extra.append((cup.finish(parts["ArmR"], (0, 0, -d["arm"] * 0.95)), "ArmR"))
    for part in ("Body", "Head", "ArmL", "ArmR", "LegL", "LegR"):
        obj = parts[part]
        parent = obj.parent.name.split("_", 1)[1] if obj.parent is not root else None
        entry["parts"].append({"node": part, "parent": parent, "position": E(obj.location), "mesh": obj.name})
        keep(obj)
    for obj, parent in extra:
        entry["parts"].append({"node": obj.name.split("_", 1)[1], "parent": parent, "position": E(obj.location),
                               "mesh": obj.name})
        keep(obj)
    rig["figures"][prefix] = entry
    return root


def main():
    pitch()
    masts()
    stand()
    for i in range(4):
        fans(i)
    lamp()
    car()
    ball()
    shadow()
    confetti("Lunaro_Confeti", 60, 3)
    confetti("Lunaro_ConfetiLluvia", 60, 5)
    j = player("Jugador")
    c = player("Celebracion", trophy=True)
    artkit.export_glb(os.path.join(artkit.ROOT, "assets/models/lunaro.glb"), exported)
    with open(os.path.join(artkit.ROOT, "assets/models/lunaro_rig.json"), "w") as f:
        json.dump(rig, f, indent=1, sort_keys=True)
        f.write("\n")
    print("wrote assets/models/lunaro_rig.json")
    preview_dir = artkit.arg("preview")
    if preview_dir:
        j.location = B(-0.04, PITCH, 0)
        c.location = B(0.04, PITCH, 0)
        for n, x in (("Lunaro_Coche", -0.14), ("Lunaro_Pelota", -0.02)):
            bpy.data.objects[n].location = B(x, PITCH + (0.0055 if n == "Lunaro_Pelota" else 0), -0.1)
        for k in range(4):
            bpy.data.objects[f"Lunaro_Hinchas{k + 1}"].location = B(-0.09 + 0.06 * k, PITCH, 0.15)
        for n in ("Lunaro_Lampara", "Lunaro_Haz", "Lunaro_Mancha"):
            bpy.data.objects[n].location = B(0.05, 0.15, -0.03)
        for n in ("Lunaro_Sombra", "Lunaro_Confeti", "Lunaro_ConfetiLluvia"):
            bpy.data.objects[n].hide_render = True
        artkit.preview(os.path.join(preview_dir, "lunaro.png"), B(0.0, 0.12, -0.55), B(0, -0.12, 0.0),
                       size=(960, 540), lens=40)


main()
