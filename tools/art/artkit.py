"""Shared modelling helpers for the Blender generator scripts of tools/art/.

Run inside Blender (blender -b --factory-startup --python tools/art/<show>.py).
Every part is one object whose origin is its pivot (a shoulder, a hip, the top
of a curtain), so a clip that turns the part's node turns it about that pivot.
Blender axes are laid out as the engine's: Blender (x, y, z) is engine
(x, z, y): x right, y away from the viewer, z up; the viewer stands at -y.
"""
import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()


# ------------------------------------------------------------------ materials

_materials = {}


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def material(hex_colour, rough=0.6, metal=0.0, emit=0.0, alpha=1.0):
    """One material per colour (and finish); glTF base colour from an sRGB hex."""
    key = (hex_colour, rough, metal, emit, alpha)
    if key in _materials:
        return _materials[key]
    h = hex_colour.lstrip("#")
    rgb = [srgb_to_linear(int(h[i:i + 2], 16) / 255) for i in (0, 2, 4)]
    name = f"{h}_{int(rough * 10)}{int(metal * 10)}{int(emit * 10)}{int(alpha * 10)}"
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*rgb, 1)
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = metal
    if emit:
        bsdf.inputs["Emission"].default_value = (*rgb, 1)
        bsdf.inputs["Emission Strength"].default_value = emit
    if alpha < 1:
        bsdf.inputs["Alpha"].default_value = alpha
        m.blend_method = "BLEND"
    _materials[key] = m
    return m


def image_material(name, png_path):
    """A material whose base colour is a picture (posters, captions)."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nodes = m.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = bpy.data.images.load(png_path)
    m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.8
    return m


# ------------------------------------------------------------------ building parts


class Part:
    """A mesh under construction: primitives added in the part's own space
    (origin = pivot), each with a material; finish() makes the object."""

    def __init__(self, name):
        self.name = name
        self.bm = bmesh.new()
        self.mats = []
        self.uv = self.bm.loops.layers.uv.new("UVMap")

    def _mat_index(self, mat):
        if mat not in self.mats:
            self.mats.append(mat)
        return self.mats.index(mat)

    def _add(self, verts, faces, mat, smooth, uvs=None):
        idx = self._mat_index(mat)
        bv = [self.bm.verts.new(v) for v in verts]
        for fi, f in enumerate(faces):
            try:
                face = self.bm.faces.new([bv[i] for i in f])
            except ValueError:
                continue
            face.material_index = idx
            face.smooth = smooth
            if uvs:
                for loop, vi in zip(face.loops, f):
                    loop[self.uv].uv = uvs[vi]
        return self

    def mesh(self, verts, faces, mat, smooth=False, uvs=None, at=(0, 0, 0), rot=None, scale=(1, 1, 1)):
        m = _transform(at, rot, scale)
        return self._add([m @ Vector(v) for v in verts], faces, mat, smooth, uvs)

    def box(self, size, mat, at=(0, 0, 0), rot=None, bevel=0.0):
        sx, sy, sz = (s / 2 for s in size)
        v = [(x * sx, y * sy, z * sz) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
        f = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        return self.mesh(v, f, mat, False, None, at, rot)

    def cylinder(self, r1, r2, h, mat, at=(0, 0, 0), rot=None, seg=10, caps=True, smooth=True, scale=(1, 1, 1)):
        """Tapered cylinder along +z from its base at `at` (r1 at the base, r2 at the top)."""
        v = []
        for z, r in ((0, r1), (h, r2)):
            for i in range(seg):
                a = 2 * math.pi * i / seg
                v.append((r * math.cos(a), r * math.sin(a), z))
        f = [(i, (i + 1) % seg, seg + (i + 1) % seg, seg + i) for i in range(seg)]
        self.mesh(v, f, mat, smooth, None, at, rot, scale)
        if caps:
            cap = []
            if r1 > 0:
                cap.append(([(x, y, z) for x, y, z in v[:seg]], [tuple(reversed(range(seg)))]))
            if r2 > 0:
                cap.append(([(x, y, z) for x, y, z in v[seg:]], [tuple(range(seg))]))
            for cv, cf in cap:
                self.mesh(cv, cf, mat, False, None, at, rot, scale)
        return self

    def sphere(self, r, mat, at=(0, 0, 0), seg=10, rings=6, scale=(1, 1, 1), rot=None, zmin=-1.0):
        """UV sphere; `zmin` (-1..1) cuts the bottom off for domes."""
        v, f = [], []
        ring_z = [-math.cos(math.pi * k / rings) for k in range(rings + 1)]
        ring_z = [max(z, zmin) for z in ring_z]
        rows = []
        for z in ring_z:
            rr = math.sqrt(max(0.0, 1 - z * z))
            if rr < 1e-9:  # a pole: one vertex, so the faces round it are triangles
                rows.append([len(v)] * seg)
                v.append((0.0, 0.0, r * z))
                continue
            row = []
            for i in range(seg):
                a = 2 * math.pi * i / seg
                row.append(len(v))
                v.append((r * rr * math.cos(a), r * rr * math.sin(a), r * z))
            rows.append(row)
        for k in range(rings):
            for i in range(seg):
                j = (i + 1) % seg
                quad = (rows[k][i], rows[k][j], rows[k + 1][j], rows[k + 1][i])
                face = tuple(q for n, q in enumerate(quad) if q != quad[n - 1])
                if len(face) >= 3:
                    f.append(face)
        if zmin > -1.0:
            f.append(tuple(reversed(rows[0])))
        self.mesh(v, f, mat, True, None, at, rot, scale)
        return self

    def torus(self, R, r, mat, at=(0, 0, 0), rot=None, seg=16, tube=6, arc=2 * math.pi, smooth=True):
        v, f = [], []
        closed = abs(arc - 2 * math.pi) < 1e-6
        n = seg if closed else seg + 1
        for i in range(n):
            a = arc * i / seg
            for j in range(tube):
                b = 2 * math.pi * j / tube
                v.append(((R + r * math.cos(b)) * math.cos(a), (R + r * math.cos(b)) * math.sin(a), r * math.sin(b)))
        for i in range(seg):
            i2 = (i + 1) % n
            for j in range(tube):
                j2 = (j + 1) % tube
                f.append((i * tube + j, i2 * tube + j, i2 * tube + j2, i * tube + j2))
        return self.mesh(v, f, mat, smooth, None, at, rot)

    def quad(self, w, h, mat, at=(0, 0, 0), rot=None, uv=True):
        """Upright rectangle facing the viewer (-y), its texture the right way up."""
        v = [(-w / 2, 0, -h / 2), (w / 2, 0, -h / 2), (w / 2, 0, h / 2), (-w / 2, 0, h / 2)]
        uvs = [(0, 0), (1, 0), (1, 1), (0, 1)] if uv else None
        return self.mesh(v, [(0, 1, 2, 3)], mat, False, uvs, at, rot)

    def finish(self, parent=None, location=(0, 0, 0)):
        me = bpy.data.meshes.new(self.name)
        bmesh.ops.recalc_face_normals(self.bm, faces=self.bm.faces)
        self.bm.to_mesh(me)
        self.bm.free()
        for m in self.mats:
            me.materials.append(m)
        obj = bpy.data.objects.new(self.name, me)
        bpy.context.scene.collection.objects.link(obj)
        obj.parent = parent
        obj.location = location
        return obj


def empty(name, parent=None, location=(0, 0, 0)):
    obj = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(obj)
    obj.parent = parent
    obj.location = location
    return obj


def _transform(at, rot, scale):
    m = Matrix.Translation(Vector(at))
    if rot is not None:
        m = m @ Matrix.Rotation(math.radians(rot[2]), 4, "Z") @ Matrix.Rotation(math.radians(rot[1]), 4, "Y") \
            @ Matrix.Rotation(math.radians(rot[0]), 4, "X")
    return m @ Matrix.Diagonal((*scale, 1))


# ------------------------------------------------------------------ output


def triangles(objs):
    n = 0
    for o in objs:
        if o.type == "MESH":
            n += sum(len(p.vertices) - 2 for p in o.data.polygons)
    return n


def export_glb(path, objs):
    """Writes the meshes of `objs` (names kept) into one .glb, normals included."""
    bpy.ops.object.select_all(action="DESELECT")
    for o in objs:
        o.select_set(True)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_selection=True, export_apply=True,
                              export_yup=True, export_normals=True, export_texcoords=True,
                              export_materials="EXPORT", export_colors=False, export_cameras=False,
                              export_lights=False, export_animations=False, export_extras=False)
    print(f"wrote {os.path.relpath(path, ROOT)}: {len(objs)} objects, {triangles(objs)} triangles")
    heavy = sorted(((triangles([o]), o.name) for o in objs), reverse=True)[:8]
    print("  heaviest:", ", ".join(f"{n} {t}" for t, n in heavy))


def preview(path, camera_at, look_at, size=(960, 540), lens=50, samples=24):
    """A quick Cycles still of the scene as built (for looking, not shipped)."""
    scene = bpy.context.scene
    cam_data = bpy.data.cameras.new("PreviewCamera")
    cam_data.lens = lens
    cam_data.clip_start = 0.001
    cam = bpy.data.objects.new("PreviewCamera", cam_data)
    scene.collection.objects.link(cam)
    cam.location = camera_at
    direction = Vector(look_at) - Vector(camera_at)
    cam.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    scene.camera = cam
    sun = bpy.data.lights.new("PreviewSun", "SUN")
    sun.energy = 3
    sun_obj = bpy.data.objects.new("PreviewSun", sun)
    sun_obj.rotation_euler = (math.radians(50), math.radians(10), math.radians(-30))
    scene.collection.objects.link(sun_obj)
    world = bpy.data.worlds.new("PreviewWorld")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.25, 0.27, 0.3, 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.8
    scene.world = world
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = samples
    scene.cycles.use_denoising = False
    scene.render.threads_mode = "FIXED"
    scene.render.threads = 3
    scene.render.resolution_x, scene.render.resolution_y = size
    scene.render.resolution_percentage = 100
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
    for o in (cam, sun_obj):
        bpy.data.objects.remove(o)


def arg(name, default=None):
    """Value after `--name` among the arguments given after Blender's `--`."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if f"--{name}" in argv:
        i = argv.index(f"--{name}")
        return argv[i + 1] if i + 1 < len(argv) else True
    return default
