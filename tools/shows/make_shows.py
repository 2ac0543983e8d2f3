#!/usr/bin/env python3
"""Writes the show content of the main scene from one running order per show.

Outputs (committed; run again after changing a running order):
  scenes/main/morvena_show.json   the Morvena stage, cast, curtain, captions and show clip
  scenes/main/lunaro_show.json    the Lunaro characters, crowd, lights and car
  tests/scenarios/morvena_show.script  a found label plays the whole show, then restarts it
  tests/scenarios/lunaro_show.script   a found label plays the Lunaro show to its end

Usage: tools/shows/make_shows.py [PROJECT_DIR]
"""
import json
import sys
from pathlib import Path

ROOT = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
SCHEMA = "../../docs/scene.schema.json"

# ---------------------------------------------------------------- helpers


def box(size, color, texture=None):
    material = {"color": color}
    if texture:
        material["mainTexture"] = texture
    return {"type": "MeshRenderer", "fields": {"shape": "box", "size": size, "sharedMaterial": material}}


def quad(size, color, texture=None):
    r = box(size, color, texture)
    r["fields"]["shape"] = "quad"
    return r


def node(name, position=None, components=None, children=None, active=True, scale=None, rotation=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if position is not None:
        n["position"] = position
    if rotation is not None:
        n["rotation"] = rotation
    if scale is not None:
        n["scale"] = scale
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def curve(prop, keys, path=""):
    c = {"property": prop, "keys": keys}
    if path:
        c["path"] = path
    return c


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    text = json.dumps(data, indent=1, ensure_ascii=False)
    path.write_text(text + "\n", encoding="utf-8")
    print("wrote", path.relative_to(ROOT))


# ---------------------------------------------------------------- show art
# The models come from tools/art/ (Blender): one mesh per part, and a rig file
# per show that gives each figure's parts with their pivots.

MODELS = "../../assets/models"


def load_rig(show):
    return json.loads((ROOT / f"assets/models/{show}_rig.json").read_text(encoding="utf-8"))


def mesh(name, color="#ffffff", texture=None, enabled=True):
    material = {"color": color}
    if texture:
        material["mainTexture"] = texture
    r = {"type": "MeshRenderer", "fields": {"mesh": name, "sharedMaterial": material}}
    if not enabled:
        r["enabled"] = False
    return r


def used_meshes(nodes, found=None):
    found = [] if found is None else found
    for n in nodes:
        for c in n.get("components", []):
            m = c.get("fields", {}).get("mesh") if c["type"] == "MeshRenderer" else None
            if m and m not in found:
                found.append(m)
        used_meshes(n.get("children", []), found)
    return found


def mesh_assets(nodes, glb):
    return [{"name": m, "file": f"{MODELS}/{glb}", "mesh": m} for m in used_meshes(nodes)]


def figure_node(entry, position, act=None, name="Figura", scale=None):
    """A figure's parts as nodes under one node placed where the figure stands."""
    made = {}
    top = []
    for part in entry["parts"]:
        n = node(part["node"], part["position"], [mesh(part["mesh"])])
        made[part["node"]] = n
        if part["parent"]:
            made[part["parent"]].setdefault("children", []).append(n)
        else:
            top.append(n)
    comps = [{"type": "Animation", "fields": {"clip": act}}] if act else None
    # Acts move "Pose" (hops, turns) and the parts below it, so the figure's
    # own place on the stage stays as it is.
    return node(name, [round(v, 5) for v in position], comps, [node("Pose", [0, 0, 0], None, top)],
                scale=[scale] * 3 if scale else None)


def posed(curves, prefix=""):
    """An act's curves re-rooted under the figure's Pose node."""
    out = []
    for c in curves:
        c = dict(c)
        path = c.get("path", "")
        if path.startswith(prefix):
            rest = path[len(prefix):]
            c["path"] = prefix + ("Pose/" + rest if rest else "Pose")
        out.append(c)
    return out


# ---------------------------------------------------------------- audio

# The sounds of the shows: clip name -> (file in assets/audio/, seconds). The
# files are made by tools/audio/make_audio.sh; the scene loader checks that
# each lasts exactly its clip's length.
AUDIO = {
    "morvena_music": ("morvena_music.ogg", 71.0),
    "morvena_applause": ("morvena_applause.ogg", 6.0),
    "kolmit_knock": ("kolmit_knock.ogg", 0.25),
    "lunaro_throw": ("lunaro_throw.ogg", 0.6),
    "lunaro_impact": ("lunaro_impact.ogg", 0.4),
    "lunaro_music": ("lunaro_stadium.ogg", 31.0),
}


def audio_clips(*names):
    return [{"name": n, "length": AUDIO[n][1], "file": f"../../assets/audio/{AUDIO[n][0]}"} for n in names]


# ---------------------------------------------------------------- Morvena

# Figure, caption poster side, stage x, colour.
CAST = [
    ("Vospel", "R", -0.10, "#3a7bd5"),
    ("Quenta", "L", -0.06, "#d53a9d"),
    ("Wertul", "L", 0.00, "#7a4a1f"),
    ("Halvic", "R", 0.06, "#2fa84f"),
    ("Tirrosa", "L", -0.08, "#e0a800"),
    ("Durnake", "R", 0.08, "#8c2f39"),
    ("Pendrel", "L", -0.04, "#5a5ad5"),
    ("Kolmit", "R", 0.04, "#c45f00"),
    ("Listrago", "L", -0.02, "#00897b"),
    ("Nombrix", "R", 0.02, "#6d4c41"),
    ("Sivelt", "R", 0.10, "#9e9e9e"),
    ("Ombrada", "L", 0.00, "#263238"),
]
CAPTION_COLOURS = {name: colour for name, _, _, colour in CAST}
CAPTION_COLOURS["Rascoll"] = "#b71c1c"

# The running order: (time in seconds, cue). A performer's slot is
# On, caption On, caption Off, Off.
MORVENA = [
    (0.2, "musicOn"),
    (0.5, "MorvenaAparicionIn"),
    (5.0, "MorvenaAparicionOut"),
    (5.0, "Cartel_InOn"),
    (5.5, "Rascoll_InOn"),
    (5.7, "Vino_RascollOn"),
    (6.0, "Telon_L_Up"),
    (6.0, "Telon_R_Up"),
    (9.3, "Vino_RascollOff"),
    (9.5, "Rascoll_InOff"),
    # Vospel
    (10.0, "VospelOn"), (10.2, "Vino_VospelOn"), (14.0, "Vino_VospelOff"), (14.5, "VospelOff"),
    # Quenta, then Wertul beside her: Wertul's caption cuts Quenta's fade short
    (15.0, "quentaOn"), (15.2, "Vino_QuentaOn"),
    (17.3, "Vino_QuentaOff"), (17.5, "WertulOn"), (17.5, "Vino_WertulOn"),
    (19.8, "quentaOff"),
    # Halvic clears the stage: Wertul's props and Quenta go
    (20.0, "HalvicOn"), (20.0, "Vino_WertulOff"), (20.2, "Vino_HalvicOn"),
    (24.0, "Vino_HalvicOff"), (24.5, "HalvicOff"), (24.5, "WertulOff"),
    # Tirrosa
    (25.0, "TirrosaOn"), (25.2, "Vino_TirrosaOn"), (29.0, "Vino_TirrosaOff"), (29.5, "TirrosaOff"),
    # Durnake
    (30.0, "DurnakeOn"), (30.2, "Vino_DurnakeOn"), (34.0, "Vino_DurnakeOff"), (34.5, "DurnakeOff"),
    # Pendrel
    (35.0, "PendrelOn"), (35.2, "Vino_PendrelOn"), (39.0, "Vino_PendrelOff"), (39.5, "PendrelOff"),
    # Kolmit knocks, then throws
    (40.0, "KolmitOn"), (40.2, "Vino_KolmitOn"), (42.5, "KolmitOff"), (42.5, "KolmitThrowOn"),
    (44.0, "Vino_KolmitOff"), (44.5, "KolmitThrowOff"),
    # Listrago
    (45.0, "ListragoOn"), (45.2, "Vino_ListragoOn"), (49.0, "Vino_ListragoOff"), (49.5, "ListragoOff"),
    # Nombrix
    (50.0, "NombrixOn"), (50.2, "Vino_NombrixOn"), (54.0, "Vino_NombrixOff"), (54.5, "NombrixOff"),
    # Sivelt
    (55.0, "SiveltOn"), (55.2, "Vino_SiveltOn"), (59.0, "Vino_SiveltOff"), (59.5, "SiveltOff"),
    # Ombrada appears and vanishes in a cloud
    (60.0, "OmbradaOn"), (60.2, "Vino_OmbradaOn"), (64.0, "Vino_OmbradaOff"), (64.5, "OmbradaOff"),
    # Finale
    (65.0, "Rascoll_OutOn"),
    (65.0, "AplausoOn"),
    (66.0, "Telon_L_Down"),
    (66.0, "Telon_R_Down"),
    (69.0, "Cartel_InOff"),
    (70.0, "Rascoll_OutOff"),
    (72.0, "acabarMorvena"),
]
MORVENA_LENGTH = 72.5
RIG = load_rig("morvena")

FIGURAS_CUES = [
    "VospelOn", "VospelOff", "quentaOn", "quentaOff", "DurnakeOn", "DurnakeOff", "HalvicOn", "HalvicOff",
    "TirrosaOn", "TirrosaOff", "PendrelOn", "PendrelOff", "KolmitOn", "KolmitOff", "KolmitThrowOn",
    "KolmitThrowOff", "WertulOn", "WertulOff", "ListragoOn", "ListragoOff", "NombrixOn", "NombrixOff",
    "SiveltOn", "SiveltOff", "OmbradaOn", "OmbradaOff", "Rascoll_InOn", "Rascoll_InOff", "Cartel_InOn",
    "Cartel_InOff", "Rascoll_OutOn", "Rascoll_OutOff", "Telon_L_Up", "Telon_L_Down", "Telon_R_Up",
    "Telon_R_Down", "musicOn", "AplausoOn", "MorvenaAparicionIn", "MorvenaAparicionOut", "acabarMorvena",
]
LETRAS_FIGURES = ["Rascoll", "Halvic", "Quenta", "Vospel", "Wertul", "Tirrosa", "Durnake", "Kolmit",
                  "Listrago", "Nombrix", "Pendrel", "Sivelt", "Ombrada"]
LETRAS_CUES = [f"Vino_{f}{s}" for f in LETRAS_FIGURES for s in ("On", "Off")]


# ---------------------------------------------------------------- Morvena acts
# Each performer's figure plays a short looping act while it is on stage
# (the Animation on its Figura node starts when the performer enters). The
# curves move only the figure's parts, never the cast nodes themselves.

# Kolmit's ball starts in his right hand, raised in front of him (KolmitThrow's
# own space: the node stands at x 0.04, 0.128 above the floor).
_L0 = RIG["layout"]
BALL_START = [round(0.013 * _L0["figureScale"], 4), round(_L0["floor"] + 0.054 * _L0["figureScale"], 4),
              round(_L0["performerZ"] - 0.024 * _L0["figureScale"], 4)]
BALL_LANDS = [-0.02, _L0["floor"] + 0.0045, -0.19]  # on the ring, in front of the stage


def loop_curve(path, prop, values, length, offset=0.0):
    """Evenly spaced keys over one loop, ending where they began."""
    n = len(values)
    keys = [[round(length * i / n, 4), v] for i, v in enumerate(values)] + [[length, values[0]]]
    return curve(prop, keys, path)


def act(name, length, curves):
    return {"name": f"Act_{name}", "length": length, "wrapMode": "Loop", "curves": posed(curves)}


def morvena_acts():
    body, arm_l, arm_r = "Body", "Body/ArmL", "Body/ArmR"
    ex, ey, ez = "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"
    py = "localPosition.y"
    walk = lambda t: [loop_curve("LegL", ex, [18, -18], t), loop_curve("LegR", ex, [-18, 18], t)]  # noqa: E731
    hop = lambda t, h: loop_curve("", py, [0, h, 0, 0], t)  # noqa: E731
    hand_y = 0.07
    acts = [
        # Rascoll presents the show: the whip hand sweeps up, a bow.
        act("Rascoll_In", 2.4, [loop_curve(arm_r, ez, [10, 75, 110, 75], 2.4),
                                loop_curve(arm_l, ex, [0, 0, 20, 0], 2.4),
                                loop_curve(body, ex, [0, 0, -4, -18], 2.4),
                                loop_curve("Body/Head", ex, [0, 0, -8, -12], 2.4)]),
        act("Rascoll_Out", 2.0, [loop_curve(arm_r, ez, [20, 150, 20, 150], 2.0),
                                 loop_curve(arm_l, ez, [-20, -60, -20, -60], 2.0),
                                 loop_curve(body, ex, [0, -20, 0, 0], 2.0)]),
        # Vospel juggles three balls in a cascade.
        act("Vospel", 1.2, [loop_curve(arm_l, ex, [55, 40], 0.6), loop_curve(arm_r, ex, [40, 55], 0.6)] + [
            c for i in range(3) for c in (
                curve("localPosition.x", [[0, -0.012], [0.2, 0.0], [0.4, 0.012], [0.8, -0.012]], f"Bola{i + 1}"),
                curve(py, [[0, hand_y - 0.02], [0.2, hand_y + 0.025], [0.4, hand_y - 0.02], [0.8, hand_y - 0.02]],
                      f"Bola{i + 1}"))]),
        # Quenta spins her hoop and leaps.
        act("Quenta", 2.0, [loop_curve(arm_r, ez, [150, 160], 1.0), loop_curve(arm_l, ez, [-70, -110], 1.0),
                            loop_curve("Body/ArmR/Aro", ey, [0, 120, 240], 0.6),
                            curve(py, [[0, 0], [0.8, 0], [1.1, 0.02], [1.4, 0], [2.0, 0]]),
                            curve(ey, [[0, 0], [0.8, 0], [1.4, 360], [2.0, 360]])]),
        # Halvic lifts the barbell over his head.
        act("Halvic", 2.4, [curve(py, [[0, 0.058], [0.8, 0.058], [1.2, 0.104], [1.8, 0.104], [2.4, 0.058]], "Pesas"),
                            curve(ez, [[0, 30], [0.8, 30], [1.2, 165], [1.8, 165], [2.4, 30]], arm_r),
                            curve(ez, [[0, -30], [0.8, -30], [1.2, -165], [1.8, -165], [2.4, -30]], arm_l),
                            curve(ex, [[0, 60], [0.8, 60], [1.2, 0], [1.8, 0], [2.4, 60]], arm_r),
                            curve(ex, [[0, 60], [0.8, 60], [1.2, 0], [1.8, 0], [2.4, 60]], arm_l),
                            loop_curve(body, ex, [0, 6, 0, 0], 2.4)]),
        # Tirrosa balances on her rolling ball with her parasol.
        act("Tirrosa", 2.0, [loop_curve("Bola", ex, [0, 180, 360, 180], 2.0),
                             loop_curve("", "localPosition.z", [0, -0.008, 0, 0.008], 2.0),
                             loop_curve(body, ez, [0, 6, 0, -6], 2.0),
                             loop_curve(arm_r, ez, [80, 95, 80, 65], 2.0), loop_curve(arm_l, ez, [-100, -80], 1.0)]),
        # Durnake brings his torch to his mouth and breathes fire.
        act("Durnake", 2.0, [curve(ex, [[0, 30], [0.6, 120], [1.4, 120], [2.0, 30]], arm_r),
                             curve("localScale.y", [[0, 1], [0.7, 1], [0.9, 2.6], [1.3, 2.2], [1.5, 1], [2.0, 1]],
                                   "Body/ArmR/Antorcha/Llama"),
                             curve(ex, [[0, 0], [0.7, 0], [0.9, -15], [1.4, -15], [1.6, 0], [2.0, 0]], "Body/Head"),
                             loop_curve(arm_l, ez, [-20, -35], 1.0)]),
        # Pendrel waves his wand; the star spins.
        act("Pendrel", 1.6, [loop_curve(arm_r, ez, [40, 130, 90, 130], 1.6),
                             loop_curve(arm_r, ex, [40, 20, 60, 20], 1.6),
                             loop_curve(arm_l, ez, [-30, -70], 0.8),
                             loop_curve("Body/Head", ez, [0, 8, 0, -8], 1.6)]),
        # Listrago rocks to and fro on his unicycle.
        act("Listrago", 2.0, [loop_curve("", "localPosition.x", [0, 0.012, 0, -0.012], 2.0),
                              loop_curve("Rueda", ex, [0, 90, 0, -90], 2.0),
                              loop_curve(arm_l, ez, [-80, -100], 1.0), loop_curve(arm_r, ez, [100, 80], 1.0),
                              loop_curve(body, ez, [0, -5, 0, 5], 2.0)]),
        # Nombrix beats his drum.
        act("Nombrix", 0.8, [loop_curve(arm_l, ex, [30, 70], 0.8), loop_curve(arm_r, ex, [70, 30], 0.8),
                             hop(0.8, 0.002)]),
        # Sivelt tumbles: a leap and a back flip.
        act("Sivelt", 2.4, [curve(py, [[0, 0], [1.0, 0], [1.3, 0.04], [1.6, 0], [2.4, 0]]),
                            curve(ex, [[0, 0], [1.0, 0], [1.6, 360], [2.4, 360]]),
                            curve(ez, [[0, 20], [0.9, 20], [1.0, 170], [1.7, 170], [1.9, 20], [2.4, 20]], arm_r),
                            curve(ez, [[0, -20], [0.9, -20], [1.0, -170], [1.7, -170], [1.9, -20], [2.4, -20]],
                                  arm_l)]),
        # Ombrada floats, arms raised, turning slowly.
        act("Ombrada", 3.0, [loop_curve("", py, [0.004, 0.014, 0.004, -0.0], 3.0),
                             loop_curve("", ey, [0, 20, 0, -20], 3.0),
                             loop_curve(arm_l, ez, [-110, -140], 1.5), loop_curve(arm_r, ez, [110, 140], 1.5)]),
        # Wertul twirls his cane.
        {"name": "Act_Wertul", "length": 1.2, "wrapMode": "Loop",
         "curves": [loop_curve("", "localEulerAngles.z", [0, 120, 240], 1.2)]},
    ]
    return acts


def check_running_order():
    called = {cue for _, cue in MORVENA}
    missing = [c for c in FIGURAS_CUES + LETRAS_CUES if c not in called]
    unknown = [c for c in called if c not in FIGURAS_CUES + LETRAS_CUES]
    if missing or unknown:
        sys.exit(f"running order: missing {missing}, unknown {unknown}")
    if MORVENA[-1][1] != "acabarMorvena":
        sys.exit("the last cue must be acabarMorvena")
    times = [t for t, _ in MORVENA]
    if times != sorted(times):
        sys.exit("the running order is not in time order")


TEXTURES = "../../assets/textures"


def morvena_pictures():
    """The poster and one caption picture per figure (tools/art/pictures.py draws them)."""
    names = ["morvena_poster", "caption_blank"] + [f"caption_{figure.lower()}" for figure in CAPTION_COLOURS]
    names.append("caption_rascoll_vino")
    return [{"name": n, "file": f"{TEXTURES}/{n}.png"} for n in names]


def morvena_assets():
    textures = morvena_pictures()
    clips = [
        {"name": "MorvenaShow", "length": MORVENA_LENGTH,
         "events": [{"time": t, "function": cue} for t, cue in MORVENA]},
        # The curtain rises by shrinking its height to its top edge, and falls back.
        {"name": "Telon_L_up", "length": 2.0,
         "curves": [curve("localScale.y", [[0, 1], [2, 0.05]])]},
        {"name": "Telon_L_down", "length": 2.0,
         "curves": [curve("localScale.y", [[0, 0.05], [2, 1]])]},
        {"name": "Fade_in", "length": 0.5, "curves": [curve("localScale.y", [[0, 0], [0.5, 1]])]},
        {"name": "Fade_out", "length": 0.8, "curves": [curve("localScale.y", [[0, 1], [0.8, 0]])]},
        {"name": "MorvenaIntro", "length": 4.0,
         "curves": [curve("localScale.x", [[0, 0.1], [1, 1]]), curve("localScale.y", [[0, 0.1], [1, 1]]),
                    curve("localScale.z", [[0, 0.1], [1, 1]]), curve("localEulerAngles.y", [[0, 0], [4, 360]])]},
        # Kolmit leans in and knocks three times, with the sound's three knocks.
        {"name": "KolmitKnock", "length": 2.0, "events": [{"time": 0.5, "function": "KnockKnock"}],
         "curves": [curve("localEulerAngles.z", [[0, 0], [0.5, 10], [1, 0]]),
                    curve("localEulerAngles.x", [[0, 0], [0.35, 85], [0.5, 100], [0.65, 80], [0.8, 100],
                                                 [0.95, 80], [1.1, 100], [1.3, 85], [1.8, 0]], "Figura/Pose/Body/ArmR"),
                    curve("localEulerAngles.z", [[0, -15], [2, -15]], "Figura/Pose/Body/ArmL")]},
        # Kolmit winds up and throws his ball over the ring.
        {"name": "KolmitThrowArc", "length": 1.5,
         "curves": [curve("localPosition.y", [[0, BALL_START[1]], [0.45, BALL_START[1] + 0.012], [0.8, 0.01],
                                              [1.1, -0.03], [1.5, BALL_LANDS[1]]], "Ball"),
                    curve("localPosition.z", [[0, BALL_START[2]], [0.45, BALL_START[2] + 0.005], [1.5, BALL_LANDS[2]]],
                          "Ball"),
                    curve("localPosition.x", [[0, BALL_START[0]], [0.45, BALL_START[0]], [1.5, BALL_LANDS[0]]],
                          "Ball"),
                    curve("localEulerAngles.x", [[0, 60], [0.3, -40], [0.5, 150], [0.9, 100], [1.5, 30]],
                          "Figura/Pose/Body/ArmR"),
                    curve("localEulerAngles.x", [[0, 0], [0.3, 8], [0.5, -12], [1.5, 0]], "Figura/Pose/Body")]},
    ]
    audio = audio_clips("morvena_music", "morvena_applause", "kolmit_knock")
    return {"clips": clips, "audio": audio, "textures": textures}


PERFORMER_Y = 0.04
STEP_ASIDE = {"Pendrel": -1, "Listrago": -1, "Nombrix": 1, "Ombrada": -1}
FIGURE_SCALE = RIG["layout"]["figureScale"]


def stand_offset(node_position, x=None, z=None):
    """From a cast node's place to where its figure stands on the stage floor."""
    L = RIG["layout"]
    sx = node_position[0] if x is None else x
    sz = L["performerZ"] if z is None else z
    return [sx - node_position[0], L["floor"] - node_position[1], sz - node_position[2]]


def performer(name, x, colour):
    position = [x, PERFORMER_Y, 0]
    comps = [mesh("FocoFigura")]
    if name == "Wertul":
        # Wertul's direct children are his props (WertulOff takes them away),
        # so his body is the node's own mesh; the cane twirls on its own.
        w = RIG["figures"]["Wertul"]
        L = RIG["layout"]
        grip = [round(g + o, 5) for g, o in zip(w["cane_grip"], stand_offset(position))]
        kids = [node("Sombrero", [0, 0.04, 0], [mesh(w["hat"])]),
                node("Baston", grip, [mesh(w["cane"]), {"type": "Animation", "fields": {"clip": "Act_Wertul"}}])]
        return node(name, position, [mesh(w["body"])], kids, active=False)
    act = None if name == "Kolmit" else f"Act_{name}"
    stand_x = x
    if name in STEP_ASIDE:
        # Wertul stays in the middle of the stage once he has come on, so
        # those who would stand inside him take their place beside him.
        side = STEP_ASIDE[name]
        stand_x = x + side * RIG["layout"]["aside"]
        comps = [mesh("FocoFiguraIzq" if side < 0 else "FocoFiguraDer")]
    kids = [figure_node(RIG["figures"][name], stand_offset(position, x=stand_x), act, scale=FIGURE_SCALE)]
    if name == "Kolmit":
        comps = [comps[0],
                 {"type": "Animation", "fields": {"clip": "KolmitKnock"}},
                 {"type": "AudioSource", "fields": {"clip": "kolmit_knock", "playOnAwake": False}},
                 {"type": "ReferenciaKolmit"}]
    return node(name, position, comps, kids, active=False)


def morvena_nodes():
    show = "/Experiences/Morvena/MorvenaScene/Show"
    L = RIG["layout"]
    rascoll = RIG["figures"]["Rascoll"]
    cast = [node("Rascoll_In", [0, 0.045, 0.03], [mesh("FocoRascollIn")],
                 [figure_node(rascoll, stand_offset([0, 0.045, 0.03], z=L["apronZ"]), "Act_Rascoll_In",
                              scale=FIGURE_SCALE)],
                 active=False),
            node("Rascoll_Out", [0.12, 0.045, 0.03], [mesh("FocoRascollOut")],
                 [figure_node(rascoll, stand_offset([0.12, 0.045, 0.03], x=0.03, z=L["apronZ"]), "Act_Rascoll_Out",
                              scale=FIGURE_SCALE)],
                 active=False)]
    for name, _, x, colour in CAST:
        cast.append(performer(name, x, colour))
    throw_at = [0.04, 0.0, 0]
    cast.append(node("KolmitThrow", throw_at, [
        mesh("FocoKolmitThrow"),
        {"type": "Animation", "fields": {"clip": "KolmitThrowArc"}}],
        [figure_node(RIG["figures"]["Kolmit"], stand_offset(throw_at), scale=FIGURE_SCALE),
         node("Ball", BALL_START, [mesh("Kolmit_Pelota")])], active=False))
    figuras = {"personajesParent": f"{show}/Cast", "publico": f"{show}/Publico"}
    for name, _, _, _ in CAST:
        figuras[name] = f"{show}/Cast/{name}"
    figuras.update({
        "KolmitThrow": f"{show}/Cast/KolmitThrow",
        "Aparicion": f"{show}/Aparicion#ParticleSystem",
        "Rascoll_In": f"{show}/Cast/Rascoll_In",
        "Rascoll_Out": f"{show}/Cast/Rascoll_Out",
        "cartel_In": f"{show}/cartel_In",
        "Telon_L": f"{show}/Telon_L",
        "Telon_R": f"{show}/Telon_R",
        "MorvenaAparicion": f"{show}/MorvenaAparicion",
        "Music": f"{show}/Music",
        "Aplausos": f"{show}/Aplausos",
    })
    letras = {"rascoll": "caption_rascoll", "rascoll_Vino": "caption_rascoll_vino",
              "Cartel_L": f"{show}/Cartel_L", "Cartel_R": f"{show}/Cartel_R"}
    for figure in LETRAS_FIGURES[1:]:
        letras[f"{figure.lower()}_Vino"] = f"caption_{figure.lower()}"
    curtain_clips = {"clips": ["Telon_L_up", "Telon_L_down"], "playAutomatically": False}
    fades = {"clips": ["Fade_in", "Fade_out"], "playAutomatically": False}
    half = L["curtainPivot"]
    curtain_x = 0.0635
    banner_at = (L["bannerX"], L["bannerY"], L["curtainZ"] - 0.006)
    children = [
        node("Escenario", [0, 0, 0], [mesh("Escenario")], [node("Proscenio", [0, 0, 0], [mesh("Proscenio")])]),
        node("Publico", [0, 0, 0], [mesh("Publico")]),
        node("Cast", [0, 0, 0], None, cast),
        # The curtain halves hang from their top edge: shrinking their height raises them.
        node("Telon_L", [-curtain_x, half, L["curtainZ"]], [mesh("TelonL"),
                                                            {"type": "Animation", "fields": curtain_clips}]),
        node("Telon_R", [curtain_x, half, L["curtainZ"]], [mesh("TelonR"),
                                                           {"type": "Animation", "fields": curtain_clips}]),
        # The poster's picture lights up on Cartel_InOn; its frame stays.
        node("cartel_In", [0, L["signY"], L["frontZ"] - 0.008], [mesh("Cartel", "#ffffff", "morvena_poster", False)],
             [node("Marco", [0, 0, 0], [mesh("CartelMarco")])]),
        node("MorvenaAparicion", [0, 0.08, 0.02], [
            mesh("MorvenaAparicion"),
            {"type": "Animation", "fields": {"clip": "MorvenaIntro", "playAutomatically": False}}], active=True),
        # Ombrada's sparkles: scaled so the sparks spread over the stage, not the room.
        node("Aparicion", [STEP_ASIDE["Ombrada"] * L["aside"], L["floor"] + 0.035, L["performerZ"]],
             [{"type": "ParticleSystem", "fields": {"duration": 1.5, "playOnAwake": False}}],
             [node("Chispas", [0, 0.06, 0], [{"type": "ParticleSystem", "fields": {"duration": 1.0, "playOnAwake": False}}],
                   scale=[0.7] * 3)], scale=[0.45] * 3),
        node("Music", [0, 0, 0], [{"type": "AudioSource", "fields": {"clip": "morvena_music", "playOnAwake": False}}]),
        node("Aplausos", [0, 0, L["apronZ"]], [{"type": "AudioSource", "fields": {"clip": "morvena_applause", "playOnAwake": False}}]),
        # The caption banners hang from their rods and unroll downwards.
        node("Cartel_L", [-banner_at[0], banner_at[1], banner_at[2]], [mesh("Banderola", "#ffffff", "caption_blank"),
                                                                        {"type": "Animation", "fields": fades}],
             scale=[1, 0, 1]),
        node("Cartel_R", list(banner_at), [mesh("Banderola", "#ffffff", "caption_blank"),
                                           {"type": "Animation", "fields": fades}], scale=[1, 0, 1]),
    ]
    # The intro is hidden until its cue.
    children[6]["active"] = False
    return [node("Show", [0, 0, 0], [
        {"type": "Animation", "fields": {"clip": "MorvenaShow", "playAutomatically": True}},
        {"type": "Figuras_Motions", "fields": figuras},
        {"type": "Letras_Motions", "fields": letras},
    ], children)]


# ---------------------------------------------------------------- Lunaro

LUNARO = [
    (0.5, "HideCelebrationCharacter"),
    (4.0, "ThrowEvent"),
    (5.0, "ImpactEvent"),
    (5.0, "LaunchEvent"),
    (8.0, "ShowCelebrationCharacter"),
    (8.1, "HideDuplicatedCharacter"),
    (14.0, "HideCelebrationCharacter"),
    (18.0, "ThrowEvent"),
    (19.0, "ImpactEvent"),
    (19.0, "LaunchEvent"),
    (22.0, "ShowCelebrationCharacter"),
    (29.0, "HideCelebrationCharacter"),
    (30.0, "AcabarLunaro"),
]
LUNARO_LENGTH = 30.5


def lunaro_assets():
    clips = [
        {"name": "LunaroPlay", "length": LUNARO_LENGTH,
         "events": [{"time": t, "function": cue} for t, cue in LUNARO],
         "curves": [curve("localPosition.x", [[0, -0.08], [4, 0.0], [8, 0.08], [14, 0.0], [22, -0.08], [30, 0.0]],
                          "Jugador"),
                    curve("localPosition.y", [[4, 0.05], [4.5, 0.12], [5, 0.05], [18, 0.05], [18.5, 0.12], [19, 0.05]],
                          "Jugador/Pelota")]},
        {"name": "FanCheer", "length": 1.2, "wrapMode": "Loop",
         "curves": [curve("localPosition.y", [[0, 0.02], [0.6, 0.04], [1.2, 0.02]])]},
    ]
    audio = audio_clips("lunaro_throw", "lunaro_impact", "lunaro_music")
    textures = [{"name": "lunaro_label", "color": "#1a237e"}]
    return {"clips": clips, "audio": audio, "textures": textures}


ROUTE = [[-0.14, 0, -0.1], [0, 0, -0.13], [0.14, 0, -0.1], [0.14, 0, 0.1], [0, 0, 0.13], [-0.14, 0, 0.1]]


LRIG = load_rig("lunaro")
PLAYER_SCALE = 1.0  # the footballer, tall enough to tell on a phone


def lunaro_figure(name, node_y, act):
    L = LRIG["layout"]
    f = figure_node(LRIG["figures"][name], [0, L["pitch"] - node_y, 0], act)
    f["scale"] = [PLAYER_SCALE] * 3
    return f


def lunaro_acts():
    ex, ez = "localEulerAngles.x", "localEulerAngles.z"
    run = 0.5
    return [
        {"name": "Act_Jugador", "length": run, "wrapMode": "Loop", "curves": posed([
            loop_curve("LegL", ex, [30, -30], run), loop_curve("LegR", ex, [-30, 30], run),
            loop_curve("Body/ArmL", ex, [-30, 30], run), loop_curve("Body/ArmR", ex, [30, -30], run),
            loop_curve("Body", ex, [-8, -10], run)])},
        {"name": "Act_Celebracion", "length": 1.0, "wrapMode": "Loop", "curves": posed([
            loop_curve("", "localPosition.y", [0, 0.012, 0, 0], 1.0),
            loop_curve("Body/ArmR", ez, [160, 175], 0.5), loop_curve("Body/ArmL", ez, [-150, -170], 0.5),
            loop_curve("LegL", ex, [0, 20, 0, 0], 1.0), loop_curve("LegR", ex, [0, -20, 0, 0], 1.0)])},
        {"name": "ConfetiCae", "length": 2.0, "wrapMode": "Loop", "curves": [
            curve("localPosition.y", [[0, 0.02], [2.0, -0.04]]),
            curve("localEulerAngles.y", [[0, 0], [2.0, 180]])]},
    ]


# The player faces the way he runs (a half turn, so his face stays in view).
FACING = [[0, -50], [7.8, -50], [8.2, 50], [21.8, 50], [22.2, -50], [30.5, -50]]


def lunaro_nodes():
    scene = "/Experiences/Lunaro/LunaroScene"
    L = LRIG["layout"]
    fans = [node(f"Fan{i + 1}", [-0.09 + 0.06 * i, 0.02, 0.15], [
        mesh(f"Lunaro_Hinchas{i + 1}"),
        {"type": "Animation", "fields": {"clip": "FanCheer"}}]) for i in range(4)]
    lamp_kids = lambda c: [node("Haz", [0, 0, 0], [mesh("Lunaro_Haz", c + "30")]),  # noqa: E731
                           node("Mancha", [0, 0, 0], [mesh("Lunaro_Mancha", c + "80")])]
    # Each lamp faces down: its spot light lays a pool of its colour on the
    # pitch wherever the lamp wanders.
    lights = [node(f"Foco{i + 1}", p, [
        {"type": "Light", "fields": {"type": 0, "intensity": 2.6, "color": c, "range": 0.3, "spotAngle": 40}},
        mesh("Lunaro_Lampara")], lamp_kids(c), rotation=[90, 0, 0]) for i, (p, c) in enumerate([([-0.1, 0.15, -0.05], "#fff59d"),
                                                                          ([0.1, 0.15, 0.05], "#80deea"),
                                                                          ([0.05, 0.15, -0.08], "#f48fb1")])]
    return [
        node("Campo", [0, 0, 0], [mesh("Lunaro_Campo")], [node("Torres", [0, 0, 0], [mesh("Lunaro_Torres")]),
                                                   node("Tribuna", [0, 0, 0], [mesh("Lunaro_Tribuna")])]),
        node("LunaroShow", [0, 0, 0], [
            {"type": "Animator", "fields": {"clips": ["LunaroPlay"], "defaultState": "LunaroPlay"}},
            {"type": "AudioSource", "fields": {"clip": "lunaro_music", "playOnAwake": True}},
            {"type": "AnimationsEvents", "fields": {"celebrationCharacter": f"{scene}/LunaroShow/Celebracion",
                                                    "playingCharacter": f"{scene}/LunaroShow/Jugador"}},
            {"type": "AnimationEventSound", "fields": {"throwAudioClip": "lunaro_throw",
                                                       "impactAudioClip": "lunaro_impact"}},
            {"type": "AnimationEvents", "fields": {"eventToLaunch": 0}},
        ], [
            node("Jugador", [-0.08, 0.03, 0], [mesh("Lunaro_Sombra")],
                 [node("Pelota", [0.02, 0.05, 0], [mesh("Lunaro_PelotaSuelo")]),
                  lunaro_figure("Jugador", 0.03, "Act_Jugador")]),
            node("Celebracion", [0, 0.03, 0], [mesh("Lunaro_Sombra")],
                 [node("Confeti", [0, 0.06, 0], [mesh("Lunaro_Confeti")],
                       [node("Lluvia", [0, 0, 0], [mesh("Lunaro_ConfetiLluvia"),
                                                    {"type": "Animation", "fields": {"clip": "ConfetiCae"}}])]),
                  lunaro_figure("Celebracion", 0.03, "Act_Celebracion")]),
        ]),
        node("Grada", [0, 0, 0], [{"type": "RndAnimationInit"}], fans),
        node("LuzMin", [-0.12, 0.15, -0.1]),
        node("LuzMax", [0.12, 0.15, 0.1]),
        node("Focos", [0, 0, 0], [{"type": "LightMove", "fields": {
            "minValuesTransform": f"{scene}/LuzMin", "maxValuesTransform": f"{scene}/LuzMax"}}], lights),
        node("Ruta", [0, 0.01, 0], None, [node(f"P{i}", p) for i, p in enumerate(ROUTE)]),
        node("Coche", ROUTE[0], [mesh("Lunaro_Coche"),
                                 {"type": "AutoCarController", "fields": {
                                     "pathParent": f"{scene}/Ruta", "beginIndex": 1, "pathDuration": 12,
                                     "loopPath": True, "lookTime": 1}}]),
    ]


# ---------------------------------------------------------------- scenarios


def morvena_script():
    lines = [
        "# scene: scenes/main.json",
        "# The Morvena show through the runner: a Morvena label found in landscape",
        "# plays the whole show in its running order to acabarMorvena, the controller",
        "# marks it finished, and a new found report restarts it from the beginning.",
        "# Generated by tools/shows/make_shows.py from the running order.",
        "# frame-rate: 30",
        "frames 1",
        "invoke /Controller#ManagerEtiquetas.EnableMorvena Vospel",
        "orientation landscape-left",
        "status /Labels/Morvena_Vospel detected",
        "frames 1",
        "state /Morvena/MorvenaScene",
    ]
    cast = "/Morvena/MorvenaScene/Show/Cast/"
    watched = {"Rascoll_InOn": "Rascoll_In", "Rascoll_InOff": "Rascoll_In", "Rascoll_OutOn": "Rascoll_Out",
               "Rascoll_OutOff": "Rascoll_Out", "KolmitThrowOn": "KolmitThrow", "KolmitThrowOff": "KolmitThrow",
               "quentaOn": "Quenta", "quentaOff": "Quenta"}
    for name, _, _, _ in CAST:
        watched[f"{name}On"] = name
        watched[f"{name}Off"] = name
    now = 0.0
    for t, cue in MORVENA:
        target = watched.get(cue)
        if cue == "WertulOff":
            target = "Wertul/Sombrero"
        if cue in ("MorvenaAparicionIn", "MorvenaAparicionOut"):
            lines.append(f"wait {round(t + 0.1 - now, 3)}")
            now = t + 0.1
            lines.append(f"# {cue}")
            lines.append("state /Morvena/MorvenaScene/Show/MorvenaAparicion")
            continue
        if not target:
            continue
        lines.append(f"wait {round(t + 0.1 - now, 3)}")
        now = t + 0.1
        lines.append(f"# {cue}")
        lines.append(f"state {cast}{target}")
    lines += [
        f"wait {round(MORVENA_LENGTH + 0.2 - now, 3)}",
        "get /Controller#Controller.morvenaFinish",
        "# A new found report (tracked after detected) restarts the show from its start.",
        "status /Labels/Morvena_Vospel tracked",
        "frames 3",
        "get /Controller#Controller.morvenaFinish",
        "state /Morvena/MorvenaScene",
        "state /Morvena/MorvenaScene/Show/Cast/Wertul/Sombrero",
        "wait 1",
        "state /Morvena/MorvenaScene/Show/MorvenaAparicion",
        "wait 5",
        "state /Morvena/MorvenaScene/Show/Cast/Rascoll_In",
    ]
    return "\n".join(lines) + "\n"


def lunaro_script():
    lines = [
        "# scene: scenes/main.json",
        "# The Lunaro show through the runner: a Lunaro label found in landscape plays",
        "# the character switch, sounds, crowd, lights and car to AcabarLunaro.",
        "# Generated by tools/shows/make_shows.py from the running order.",
        "# frame-rate: 30",
        "frames 1",
        "invoke /Controller#ManagerEtiquetas.EnableLunaro",
        "orientation landscape-right",
        "status /Labels/Lunaro_Tinto detected",
        "frames 1",
        "state /Lunaro/LunaroScene",
        "get /Lunaro/LunaroScene/Focos#LightMove.midPointZ",
        "# The playing character runs with the ball; the fans cheer one after another.",
        "wait 4.6",
        "state /Lunaro/LunaroScene/LunaroShow/Jugador",
        "state /Lunaro/LunaroScene/LunaroShow/Jugador/Pelota",
        "state /Lunaro/LunaroScene/Grada/Fan1",
        "# Every light is on its way; the car drives its route.",
        "wait 3.6",
        "get /Lunaro/LunaroScene/Focos#LightMove.busyTransforms",
        "state /Lunaro/LunaroScene/Coche",
        "wait 6",
        "state /Lunaro/LunaroScene/LunaroShow/Jugador",
        "state /Lunaro/LunaroScene/Coche",
        "# AcabarLunaro at 30 s: the controller marks the show finished.",
        "wait 16.5",
        "get /Controller#Controller.lunaroFinish",
        "# A new found report restarts the show from its beginning.",
        "status /Labels/Lunaro_Tinto tracked",
        "frames 3",
        "get /Controller#Controller.lunaroFinish",
        "state /Lunaro/LunaroScene/LunaroShow/Jugador",
        "state /Lunaro/LunaroScene/Coche",
    ]
    return "\n".join(lines) + "\n"


def main():
    check_running_order()
    nodes = morvena_nodes()
    assets = morvena_assets()
    assets["clips"] += morvena_acts()
    assets["meshes"] = mesh_assets(nodes, "morvena.glb")
    write(ROOT / "scenes/main/morvena_show.json", {"$schema": SCHEMA, "assets": assets, "nodes": nodes})
    nodes = lunaro_nodes()
    assets = lunaro_assets()
    assets["clips"] += lunaro_acts()
    assets["clips"][0]["curves"].append(curve("localEulerAngles.y", FACING, "Jugador/Figura"))
    assets["meshes"] = mesh_assets(nodes, "lunaro.glb")
    write(ROOT / "scenes/main/lunaro_show.json", {"$schema": SCHEMA, "assets": assets, "nodes": nodes})
    (ROOT / "tests/scenarios/morvena_show.script").write_text(morvena_script(), encoding="utf-8")
    (ROOT / "tests/scenarios/lunaro_show.script").write_text(lunaro_script(), encoding="utf-8")
    print("wrote tests/scenarios/morvena_show.script, tests/scenarios/lunaro_show.script")


if __name__ == "__main__":
    main()
