"""Jointed toy figures: a body with head, arms and legs as separate parts.

`build_figure(name, look)` makes the parts of one figure, each an object whose
origin is its joint, and returns them with their pivots so the scene generator
can make one node per part:  <Figure>/Body, Body/Head, Body/ArmL, Body/ArmR,
LegL, LegR.  Sizes are in show units (the figure stands about 0.1 tall).
"""
import math

from artkit import Part, material

SKIN = "#f1c9a5"


def look(**kw):
    base = dict(skin=SKIN, shirt="#3a7bd5", sleeves=None, trousers="#263238", shoes="#1b1b1b", hair="#4e342e",
                hat=None, hat_colour="#212121", hat_band="#b71c1c", tails=None, skirt=None, belly=1.0,
                height=1.0, width=1.0, gloves=None, collar=None, belt=None, nose=None, stripes=None,
                buttons=None, cape=None, beard=None, socks=None, big_shoes=False, leotard=False, cheeks=True)
    base.update(kw)
    return base


def dims(lk):
    h = lk["height"]
    w = lk["width"]
    d = dict(leg=0.038 * h, torso=0.03 * h, head_r=0.0105, neck=0.004, hip_w=0.0062 * w,
             shoulder_w=0.0105 * w, arm=0.031 * h, depth=0.0085 * w * lk["belly"])
    d["hip_z"] = d["leg"] + 0.003
    d["shoulder_z"] = d["hip_z"] + d["torso"]
    return d


def _head(name, lk, d):
    p = Part(name)
    r = d["head_r"]
    skin = material(lk["skin"], 0.7)
    cz = d["neck"] + r * 0.95
    p.cylinder(0.0035, 0.0035, d["neck"] + 0.002, skin, seg=6, caps=False)
    p.sphere(r, skin, at=(0, 0, cz), seg=10, rings=7, scale=(1, 0.95, 1.02))
    eye = material("#1a1a1a", 0.3)
    white = material("#ffffff", 0.4)
    for sx in (-1, 1):
        p.sphere(r * 0.21, white, at=(sx * r * 0.34, -r * 0.84, cz + r * 0.16), seg=6, rings=3, scale=(1, 0.5, 1.25))
        p.sphere(r * 0.14, eye, at=(sx * r * 0.34, -r * 0.95, cz + r * 0.13), seg=6, rings=3, scale=(1, 0.5, 1.2))
        if lk["cheeks"] and lk["nose"]:
            p.sphere(r * 0.18, material("#e8868c", 0.8), at=(sx * r * 0.58, -r * 0.72, cz - r * 0.22), seg=5,
                     rings=2, scale=(1, 0.4, 0.7))
    if lk["nose"]:
        p.sphere(r * 0.32, material(lk["nose"], 0.3), at=(0, -r * 1.02, cz - r * 0.05), seg=8, rings=5)
    else:
        p.sphere(r * 0.14, skin, at=(0, -r * 0.98, cz - r * 0.05), seg=6, rings=3)
    p.box((r * 0.55, r * 0.12, r * 0.1), material("#8d3b3b", 0.6), at=(0, -r * 0.9, cz - r * 0.48))
    hair = material(lk["hair"] or lk["skin"], 0.8)
    if lk["hair"] and lk["hat"] not in ("hood",):
        p.sphere(r * 1.07, hair, at=(0, r * 0.22, cz + r * 0.16), seg=10, rings=6, zmin=0.05, scale=(1, 1, 1))
        p.sphere(r * 0.95, hair, at=(0, r * 0.3, cz - r * 0.05), seg=8, rings=5, scale=(1.02, 0.8, 1.0))
    if lk["beard"]:
        p.sphere(r * 0.62, material(lk["beard"], 0.9), at=(0, -r * 0.55, cz - r * 0.62), seg=8, rings=5,
                 scale=(1.1, 0.7, 0.8))
    hat, hc = lk["hat"], material(lk["hat_colour"], 0.5)
    top = cz + r * 0.78
    if hat == "top":
        p.cylinder(r * 1.55, r * 1.55, r * 0.12, hc, at=(0, 0, top), seg=14)
        p.cylinder(r * 0.85, r * 0.9, r * 1.5, hc, at=(0, 0, top), seg=12)
        p.cylinder(r * 0.87, r * 0.87, r * 0.3, material(lk["hat_band"], 0.5), at=(0, 0, top + r * 0.12), seg=12,
                   caps=False)
    elif hat == "bowler":
        p.cylinder(r * 1.35, r * 1.35, r * 0.1, hc, at=(0, 0, top), seg=14)
        p.sphere(r * 0.9, hc, at=(0, 0, top + r * 0.1), seg=12, rings=6, zmin=0.0)
    elif hat == "cone":
        p.cylinder(r * 0.95, 0.0, r * 2.4, hc, at=(0, 0, top - r * 0.1), seg=12)
        p.sphere(r * 0.3, material(lk["hat_band"], 0.4), at=(0, 0, top + r * 2.3), seg=8, rings=4)
    elif hat == "star":
        p.cylinder(r * 1.0, 0.0, r * 2.8, hc, at=(0, 0, top - r * 0.15), seg=12, rot=(-12, 0, 0))
        p.torus(r * 0.95, r * 0.15, material(lk["hat_band"], 0.3, 0.6), at=(0, 0, top - r * 0.1), seg=14, tube=4)
    elif hat == "hood":
        p.sphere(r * 1.2, hc, at=(0, r * 0.15, cz + r * 0.12), seg=12, rings=8, scale=(1, 1.05, 1.12))
        p.cylinder(r * 0.9, 0.0, r * 1.6, hc, at=(0, r * 0.45, top), seg=10, rot=(-35, 0, 0))
    elif hat == "crown":
        gold = material("#ffca28", 0.25, 0.8)
        p.cylinder(r * 0.8, r * 0.85, r * 0.45, gold, at=(0, 0, top - r * 0.1), seg=10, caps=False)
        for i in range(5):
            a = 2 * math.pi * i / 5
            p.cylinder(r * 0.14, 0, r * 0.4, gold, at=(r * 0.8 * math.cos(a), r * 0.8 * math.sin(a), top + r * 0.3),
                       seg=4)
    elif hat == "band":
        p.torus(r * 1.02, r * 0.16, hc, at=(0, 0, cz + r * 0.45), seg=14, tube=4)
    elif hat == "bun":
        p.sphere(r * 0.5, hair, at=(0, r * 0.3, top + r * 0.15), seg=8, rings=5)
        p.torus(r * 0.45, r * 0.12, hc, at=(0, r * 0.3, top - r * 0.05), seg=10, tube=4)
    return p


def _body(name, lk, d):
    p = Part(name)
    shirt = material(lk["shirt"], 0.6)
    legs = material(lk["trousers"], 0.7)
    t, sw, hw, dp = d["torso"], d["shoulder_w"], d["hip_w"], d["depth"]
    # hips and torso: a tapered, flattened cylinder from the hips to the shoulders
    p.sphere(hw * 1.05, legs if not lk["leotard"] else shirt, at=(0, 0, 0.0), seg=10, rings=5,
             scale=(1.45, dp / hw * 1.0, 0.8))
    p.cylinder(hw * 1.3, sw * 0.95, t, shirt, seg=12, scale=(1, dp / sw * 1.1, 1))
    p.sphere(sw * 0.95, shirt, at=(0, 0, t), seg=12, rings=6, scale=(1, dp / sw * 1.1, 0.45), zmin=0.0)
    if lk["belly"] > 1.05:
        p.sphere(dp * 1.05, shirt, at=(0, -dp * 0.25, t * 0.38), seg=10, rings=6, scale=(1.15, 1, 1))
    if lk["stripes"]:
        sc = material(lk["stripes"], 0.6)
        for k in range(3):
            z = t * (0.2 + 0.27 * k)
            rr = hw * 1.3 + (sw * 0.95 - hw * 1.3) * (z / t)
            p.cylinder(rr * 1.04, rr * 1.04, t * 0.1, sc, at=(0, 0, z), seg=12, caps=False,
                       scale=(1, dp / sw * 1.12, 1))
    if lk["buttons"]:
        bc = material(lk["buttons"], 0.3)
        for k in range(3):
            p.sphere(0.0014, bc, at=(0, -dp * 1.05, t * (0.3 + 0.22 * k)), seg=6, rings=3)
    if lk["belt"]:
        p.cylinder(hw * 1.42, hw * 1.42, t * 0.12, material(lk["belt"], 0.4, 0.3), at=(0, 0, t * 0.04), seg=12,
                   caps=False, scale=(1, dp / hw * 0.85, 1))
    if lk["collar"]:
        cc = material(lk["collar"], 0.7)
        p.torus(sw * 0.62, 0.0026, cc, at=(0, 0, t + 0.001), seg=12, tube=5, rot=(0, 0, 0))
    if lk["tails"]:
        tc = material(lk["tails"], 0.5)
        # a tail coat: open front panels and two tails hanging behind
        p.cylinder(hw * 1.38, sw * 1.0, t * 0.98, tc, seg=12, caps=False, scale=(1, dp / sw * 1.18, 1))
        for sx in (-1, 1):
            p.box((0.0075, 0.0015, 0.026), tc, at=(sx * 0.0042, dp * 0.95, -0.01), rot=(8, 0, 0))
        p.box((0.0055, 0.0012, t * 0.9), shirt, at=(0, -dp * 1.17, t * 0.5))
    if lk["skirt"]:
        sk = material(lk["skirt"], 0.6)
        p.cylinder(hw * 3.0, hw * 1.5, 0.016, sk, at=(0, 0, -0.012), seg=14, caps=True)
        p.torus(hw * 3.0, 0.0012, sk, at=(0, 0, -0.012), seg=14, tube=4)
    if lk["cape"]:
        cp = material(lk["cape"], 0.6)
        verts, faces = [], []
        for j, z in enumerate((t * 1.0, -d["leg"] * 0.85)):
            spread = sw * 1.1 if j == 0 else sw * 2.1
            for i in range(7):
                a = math.pi * (0.05 + 0.9 * i / 6)
                verts.append((spread * math.cos(a) * -1, dp * 1.2 + spread * 0.55 * math.sin(a), z))
        faces = [(i, i + 1, 8 + i, 7 + i) for i in range(6)]
        p.mesh(verts, faces, cp, smooth=True)
        p.mesh(verts, [tuple(reversed(f)) for f in faces], material(lk.get("cape_inner") or lk["cape"], 0.6),
               smooth=True, at=(0, 0.0004, 0))
    return p


def _arm(name, lk, d, side):
    p = Part(name)
    sleeve = material(lk["sleeves"] or (lk["tails"] or lk["shirt"]), 0.6)
    a = d["arm"]
    p.sphere(0.0036, sleeve, seg=8, rings=5)
    p.cylinder(0.0034, 0.0027, -a * 0.82, sleeve, seg=8, caps=False)
    hand = material(lk["gloves"] or lk["skin"], 0.6)
    p.sphere(0.0032, hand, at=(0, 0, -a * 0.88), seg=8, rings=5, scale=(1, 1, 1.15))
    return p


def _leg(name, lk, d):
    p = Part(name)
    trousers = material(lk["trousers"], 0.7)
    L = d["leg"]
    shoe_z = -L + 0.003
    p.cylinder(0.0045, 0.0034, -(L - 0.005), trousers, seg=8, caps=True)
    if lk["socks"]:
        p.cylinder(0.0035, 0.0032, -0.008, material(lk["socks"], 0.7), at=(0, 0, -L + 0.012), seg=8, caps=False)
    shoe = material(lk["shoes"], 0.4)
    if lk["big_shoes"]:
        p.sphere(0.0052, shoe, at=(0, -0.005, shoe_z), seg=10, rings=5, scale=(1, 2.0, 0.7), zmin=-0.35)
    else:
        p.sphere(0.0038, shoe, at=(0, -0.002, shoe_z), seg=8, rings=5, scale=(1, 1.7, 0.8), zmin=-0.35)
    return p


def build_figure(prefix, lk, root=None, lift=0.0):
    """Makes the parts of one figure, `lift` above the floor (on a ball, a
    unicycle). Returns ({part: object}, dimensions)."""
    d = dims(lk)
    d["hip_z"] += lift
    d["shoulder_z"] += lift
    body = _body(f"{prefix}_Body", lk, d).finish(root, (0, 0, d["hip_z"]))
    head = _head(f"{prefix}_Head", lk, d).finish(body, (0, 0, d["torso"]))
    arm_x = d["shoulder_w"] + 0.0025
    arm_l = _arm(f"{prefix}_ArmL", lk, d, -1).finish(body, (-arm_x, 0, d["torso"] - 0.003))
    arm_r = _arm(f"{prefix}_ArmR", lk, d, 1).finish(body, (arm_x, 0, d["torso"] - 0.003))
    leg_l = _leg(f"{prefix}_LegL", lk, d).finish(root, (-d["hip_w"] * 0.8, 0, d["hip_z"] - 0.001))
    leg_r = _leg(f"{prefix}_LegR", lk, d).finish(root, (d["hip_w"] * 0.8, 0, d["hip_z"] - 0.001))
    return {"Body": body, "Head": head, "ArmL": arm_l, "ArmR": arm_r, "LegL": leg_l, "LegR": leg_r}, d


def hand_offset(d):
    """Where a held prop sits relative to the arm's pivot."""
    return (0, 0, -d["arm"] * 0.9)
