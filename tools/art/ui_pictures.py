"""Pictures of the app's panels rendered from the shows' own assets: the two
bottles of the home panel, one bottle per range for the selection cards and
a portrait of each Morvena performer (the show's own figure, built by
figures.py with the looks and props of morvena.py).

    blender -b --factory-startup --python tools/art/ui_pictures.py [-- --only NAME] [--samples N]

Writes scenes/main/ui/bottles.png, bottle_<range>.png and
portrait_<performer>.png, on transparent backgrounds. Bottles carry the
printed labels of assets/labels/. Needs ImageMagick (the bottles are
trimmed to their outline).
"""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bmesh  # noqa: E402
import bpy  # noqa: E402
from mathutils import Vector  # noqa: E402

import artkit  # noqa: E402

OUT = os.path.join(artkit.ROOT, "scenes/main/ui")
LABELS = os.path.join(artkit.ROOT, "assets/labels")
SAMPLES = int(artkit.arg("samples", 32))
ONLY = artkit.arg("only")

# The shapes of the two ranges' bottles: (radius, height) from the foot up.
BORDEAUX = [(0.0, 0.0), (0.036, 0.0), (0.0375, 0.004), (0.0375, 0.205), (0.034, 0.222), (0.02, 0.238),
            (0.0145, 0.25), (0.0135, 0.29), (0.0148, 0.296), (0.0148, 0.304), (0.0125, 0.306), (0.0, 0.306)]
BURGUNDY = [(0.0, 0.0), (0.039, 0.0), (0.0405, 0.004), (0.0405, 0.17), (0.036, 0.196), (0.026, 0.222),
            (0.0155, 0.248), (0.0138, 0.29), (0.015, 0.296), (0.015, 0.304), (0.0125, 0.306), (0.0, 0.306)]
RANGES = {
    # range: label, profile, glass, capsule colour, capsule band
    "morvena": ("Morvena_Vospel", BURGUNDY, "#0e1509", "#8e1b1f", "#c9a13b"),
    "lunaro": ("Lunaro_Tinto", BORDEAUX, "#0a140e", "#2e7d4f", "#7b4fa8"),
}
CAPSULE_FROM = 0.262
LABEL_W, LABEL_H = 0.08, 0.1  # the printed label, 400 x 500 pixels
LABEL_Z = 0.1


def spin(name, profile, mat, segments=48):
    """A lathe of (radius, z) points about the z axis."""
    bm = bmesh.new()
    rings = []
    for r, z in profile:
        ring = [bm.verts.new((r * math.cos(2 * math.pi * i / segments), r * math.sin(2 * math.pi * i / segments), z))
                for i in range(segments)]
        rings.append(ring)
    for a, b in zip(rings, rings[1:]):
        for i in range(segments):
            j = (i + 1) % segments
            try:
                bm.faces.new((a[i], a[j], b[j], b[i]))
            except ValueError:
                pass
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-6)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    for p in me.polygons:
        p.use_smooth = True
    me.materials.append(mat)
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def radius_at(profile, z):
    for (r0, z0), (r1, z1) in zip(profile, profile[1:]):
        if z0 <= z <= z1 and z1 > z0:
            return r0 + (r1 - r0) * (z - z0) / (z1 - z0)
    return profile[-1][0]


def label_wrap(name, profile, png, columns=24):
    """The printed label wrapped round the front of the bottle (facing -y)."""
    r = radius_at(profile, LABEL_Z) + 0.0004
    arc = LABEL_W / r
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new()
    grid = []
    for row, z in enumerate((LABEL_Z - LABEL_H / 2, LABEL_Z + LABEL_H / 2)):
        line = []
        for c in range(columns + 1):
            a = -math.pi / 2 - arc / 2 + arc * c / columns
            line.append((bm.verts.new((r * math.cos(a), r * math.sin(a), z)), c / columns, row))
        grid.append(line)
    for c in range(columns):
        quad = (grid[0][c], grid[0][c + 1], grid[1][c + 1], grid[1][c])
        f = bm.faces.new([q[0] for q in quad])
        for loop, q in zip(f.loops, quad):
            loop[uv].uv = (q[1], q[2])
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    for p in me.polygons:
        p.use_smooth = True
    m = artkit.image_material(name, png)
    m.node_tree.nodes["Principled BSDF"].inputs["Roughness"].default_value = 0.55
    me.materials.append(m)
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def bottle(rng, x=0.0, turn=0.0):
    label, profile, glass, capsule, band = RANGES[rng]
    body = spin(f"{rng}_Glass", profile, artkit.material(glass, 0.08, 0.0))
    cap = spin(f"{rng}_Capsule", [(0, CAPSULE_FROM)] + [(r + 0.0006, z) for r, z in profile if z >= CAPSULE_FROM]
               + [(0, 0.307)], artkit.material(capsule, 0.35, 0.5))
    ring = spin(f"{rng}_Band", [(0, 0.27), (radius_at(profile, 0.27) + 0.0009, 0.27),
                                (radius_at(profile, 0.276) + 0.0009, 0.276), (0, 0.276)],
                artkit.material(band, 0.3, 0.8))
    wrap = label_wrap(f"{rng}_Label", profile, os.path.join(LABELS, label + ".png"))
    root = artkit.empty(f"{rng}_Bottle", location=(x, 0, 0))
    for o in (body, cap, ring, wrap):
        o.parent = root
    root.rotation_euler = (0, 0, math.radians(turn))
    return root


def studio(camera_at, look_at, lens, size):
    scene = bpy.context.scene
    cam_data = bpy.data.cameras.new("Camera")
    cam_data.lens = lens
    cam_data.clip_start = 0.001
    cam = bpy.data.objects.new("Camera", cam_data)
    scene.collection.objects.link(cam)
    cam.location = camera_at
    cam.rotation_euler = (Vector(look_at) - Vector(camera_at)).to_track_quat("-Z", "Y").to_euler()
    scene.camera = cam
    # a warm key from the upper left, a cool rim from behind right, a soft fill
    for name, energy, colour, at, size_ in (("Key", 6.0, (1.0, 0.93, 0.84), (-0.5, -0.6, 0.6), 0.5),
                                           ("Rim", 4.0, (0.8, 0.88, 1.0), (0.6, 0.5, 0.5), 0.3),
                                           ("Fill", 1.5, (1, 1, 1), (0.4, -0.8, 0.1), 0.8)):
        light = bpy.data.lights.new(name, "AREA")
        light.energy = energy * 10
        light.color = colour
        light.size = size_
        obj = bpy.data.objects.new(name, light)
        scene.collection.objects.link(obj)
        obj.location = Vector(look_at) + Vector(at)
        obj.rotation_euler = (Vector(look_at) - obj.location).to_track_quat("-Z", "Y").to_euler()
    world = bpy.data.worlds.new("World")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.9, 0.88, 0.85, 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.18
    scene.world = world
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = SAMPLES
    scene.cycles.use_denoising = False
    scene.render.threads_mode = "FIXED"
    scene.render.threads = 3
    scene.render.film_transparent = True
    scene.render.image_settings.color_mode = "RGBA"
    scene.render.image_settings.compression = 100
    scene.render.resolution_x, scene.render.resolution_y = size
    scene.render.resolution_percentage = 100


def render(name, trim=False):
    path = os.path.join(OUT, name + ".png")
    bpy.context.scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
    if trim:  # the panels place pictures by their shape: no empty margins
        subprocess.run(["/usr/bin/convert", path, "-trim", "+repage", "-bordercolor", "none", "-border", "6",
                        "-strip", "-define", "png:compression-level=9", path], check=True)
    print("wrote", os.path.relpath(path, artkit.ROOT))


def wanted(name):
    return not ONLY or ONLY == name


def bottles():
    if wanted("bottles"):
        artkit.reset()
        bottle("morvena", -0.048, 12)
        bottle("lunaro", 0.048, -12)
        studio((0, -0.62, 0.2), (0, 0, 0.148), 50, (1000, 1125))
        render("bottles", trim=True)
    for rng in RANGES:
        if wanted("bottle_" + rng):
            artkit.reset()
            bottle(rng)
            studio((0, -0.6, 0.17), (0, 0, 0.15), 55, (480, 900))
            render("bottle_" + rng, trim=True)


def portraits():
    # morvena.py builds the whole show when run: its looks, lifts and props
    # are taken without its last line.
    path = os.path.join(artkit.HERE, "morvena.py")
    source = open(path).read()
    source = source[:source.rindex("main()")]
    show = {"__file__": path, "__name__": "morvena_cast"}
    exec(compile(source, path, "exec"), show)
    for name, lk in show["CAST"].items():
        if name in ("Rascoll", "Aparicion") or not wanted("portrait_" + name.lower()):
            continue
        artkit.reset()
        root, parts, d = show["figure"](name, lk)
        bpy.context.view_layer.update()
        head = parts["Head"].matrix_world.translation
        eye = Vector((head.x, head.y, head.z + d["head_r"] * 0.6))
        studio((eye.x + 0.03, eye.y - 0.17, eye.z + 0.012), (eye.x, eye.y, eye.z - 0.006), 70, (256, 256))
        render("portrait_" + name.lower())


os.makedirs(OUT, exist_ok=True)
bottles()
portraits()
