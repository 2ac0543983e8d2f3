#!/usr/bin/python3
"""Makes the camera picture a phone would see of a bottle: the printed label
on a dark glass bottle standing on a wooden table in front of a plain wall,
with the label at the pose a runner script gives it (`pose NODE X Y Z RX RY
RZ`) and seen through the AR camera the runner draws with (at the origin,
looking along +z, a vertical field of view of 60 degrees, the picture the
screen's size so it maps pixel for pixel). Feed the result to the runner's
`camera-file` command so the shows are drawn standing on the label.

    label_camera.py LABEL.png WIDTH_M SCREEN_W SCREEN_H X Y Z RX RY RZ OUT.png

Needs numpy and ImageMagick's convert (to read and write the PNGs).
"""
import math
import subprocess
import sys

import numpy as np

FOV_DEGREES = 60.0
TABLE_BELOW_LABEL = 0.035   # from the label's lower edge down to the table, metres
BOTTLE_HALF_WIDTH = 0.046
SHOULDER_ABOVE_LABEL = 0.03
NECK_HALF_WIDTH = 0.016
WALL_BEHIND = 0.35          # from the label to the wall, metres


def read_png(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    w, h = (int(v) for v in size.stdout.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return np.frombuffer(raw, np.uint8).reshape(h, w, 3).astype(np.float32) / 255.0


def write_png(path, rgb):
    h, w, _ = rgb.shape
    data = (np.clip(rgb, 0, 1) * 255 + 0.5).astype(np.uint8).tobytes()
    subprocess.run(["convert", "-size", f"{w}x{h}", "-depth", "8", "rgb:-", path], input=data, check=True)


def euler(rx, ry, rz):
    """The engine's Quat::euler as a matrix: z first, then x, then y."""
    def axis(a, i):
        c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
        m = np.eye(3)
        j, k = (i + 1) % 3, (i + 2) % 3
        m[j, j], m[j, k], m[k, j], m[k, k] = c, -s, s, c
        return m
    return axis(ry, 1) @ axis(rx, 0) @ axis(rz, 2)


def sample(picture, u, v):
    """Bilinear look-up at picture coordinates in [0, 1] (v down)."""
    h, w, _ = picture.shape
    x = np.clip(u * w - 0.5, 0, w - 1.001)
    y = np.clip(v * h - 0.5, 0, h - 1.001)
    x0, y0 = x.astype(int), y.astype(int)
    fx, fy = (x - x0)[..., None], (y - y0)[..., None]
    top = picture[y0, x0] * (1 - fx) + picture[y0, x0 + 1] * fx
    bottom = picture[y0 + 1, x0] * (1 - fx) + picture[y0 + 1, x0 + 1] * fx
    return top * (1 - fy) + bottom * fy


def render(label, width, screen_w, screen_h, position, angles):
    label_h = width * label.shape[0] / label.shape[1]
    f = (screen_h / 2) / math.tan(math.radians(FOV_DEGREES / 2))
    px, py = np.meshgrid(np.arange(screen_w) + 0.5, np.arange(screen_h) + 0.5)
    rays = np.stack([(px - screen_w / 2) / f, (screen_h / 2 - py) / f, np.ones_like(px)], -1)
    # Into the label's own frame: x right, y up, z away from the camera.
    r = euler(*angles)
    d = rays @ r  # R^T applied to each ray
    o = r.T @ -np.asarray(position, float)
    table_y = -label_h / 2 - TABLE_BELOW_LABEL
    out = np.zeros((screen_h, screen_w, 3), np.float32)
    hit = np.full((screen_h, screen_w), np.inf)

    # The wall: a warm off-white, a little darker towards the corners.
    t_wall = (WALL_BEHIND - o[2]) / np.where(np.abs(d[..., 2]) < 1e-9, 1e-9, d[..., 2])
    wall = t_wall > 0
    wy = o[1] + t_wall * d[..., 1]
    wx = o[0] + t_wall * d[..., 0]
    shade = 0.92 - 0.25 * np.clip(np.hypot(wx, wy - 0.05) / 0.6, 0, 1)
    out[wall] = (np.array([0.86, 0.82, 0.76]) * shade[..., None])[wall]
    hit[wall] = t_wall[wall]

    # The table: oak boards running away from the viewer, lit from the front.
    t_table = (table_y - o[1]) / np.where(np.abs(d[..., 1]) < 1e-9, -1e-9, d[..., 1])
    tx = o[0] + t_table * d[..., 0]
    tz = o[2] + t_table * d[..., 2]
    table = (t_table > 0) & (t_table < hit) & (tz < WALL_BEHIND)
    board = np.floor(tx / 0.09)
    grain = 0.5 + 0.5 * np.sin(tz * 90 + 7 * np.sin(tx * 40 + board * 1.7) + board * 2.3)
    seam = np.abs(tx / 0.09 - np.round(tx / 0.09)) < 0.012
    depth_light = np.clip(1.05 - 0.7 * (tz + 0.3), 0.55, 1.05)
    wood = np.array([0.55, 0.36, 0.20])[None, None, :] * (0.85 + 0.15 * grain[..., None])
    wood = wood * (1 - 0.35 * seam[..., None]) * depth_light[..., None]
    out[table] = wood[table]
    hit[table] = t_table[table]

    # The bottle's front as a plane through the label (the tracker sees the
    # label flat too): dark green glass, shaded as a cylinder, a highlight.
    t_label = -o[2] / np.where(np.abs(d[..., 2]) < 1e-9, 1e-9, d[..., 2])
    lx = o[0] + t_label * d[..., 0]
    ly = o[1] + t_label * d[..., 1]
    shoulder = label_h / 2 + SHOULDER_ABOVE_LABEL
    taper = np.clip((ly - shoulder) / 0.05, 0, 1)
    half = BOTTLE_HALF_WIDTH + (NECK_HALF_WIDTH - BOTTLE_HALF_WIDTH) * (3 * taper ** 2 - 2 * taper ** 3)
    bottle = (t_label > 0) & (t_label < hit) & (ly > table_y) & (np.abs(lx) < half)
    across = np.clip(lx / half, -1, 1)
    glass = np.array([0.06, 0.16, 0.09])[None, None, :] * (0.55 + 0.6 * np.sqrt(1 - across ** 2))[..., None]
    glass = glass + (0.35 * np.exp(-((across + 0.55) / 0.08) ** 2))[..., None]
    out[bottle] = glass[bottle]
    printed = bottle & (np.abs(lx) < width / 2) & (np.abs(ly) < label_h / 2)
    u = lx / width + 0.5
    v = 0.5 - ly / label_h
    out[printed] = sample(label, u, v)[printed]
    # A soft shadow of the bottle on the table.
    near = table & (np.abs(tx) < BOTTLE_HALF_WIDTH * 1.6) & (np.abs(tz) < 0.06)
    fall = np.clip(1 - np.hypot(tx / (BOTTLE_HALF_WIDTH * 1.6), tz / 0.06), 0, 1)
    out[near] *= (1 - 0.45 * fall[..., None])[near]
    return out


def main(argv):
    if len(argv) != 12:
        sys.exit(__doc__)
    label = read_png(argv[1])
    width = float(argv[2])
    screen_w, screen_h = int(argv[3]), int(argv[4])
    position = [float(v) for v in argv[5:8]]
    angles = [float(v) for v in argv[8:11]]
    write_png(argv[11], render(label, width, screen_w, screen_h, position, angles))


if __name__ == "__main__":
    main(sys.argv)
