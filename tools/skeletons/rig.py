"""The shared rig: palette, 2D matrices, the skeleton being built, poses turned into keys, the
line-drawn warrior every soldier starts from, and the JSON layout of the written files."""

import json
import math
import os


ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "Assets", "Skeletons")

INK = "#1d1d24"
ALLY = "#2e6bd6"
FOE = "#c8372d"
STEEL = "#c9ccd4"
WOOD = "#7a5a3a"
BURLAP = "#b08a5a"
GOLD_NUGGET = "#f2c14e"

# Army skins: name suffix number, accent, highlight, ink.
ARMY_SKINS = [
    ("Bone", 1, "#d8d2c0", "#d8d2c0", "#5b5750"),
    ("Yellow", 2, "#e3b52b", STEEL, INK),
    ("Gold", 3, "#d4a017", "#ffe08a", INK),
    ("Violet", 4, "#7b4bc4", STEEL, INK),
]

STONE = "#9a958c"
STONE_SHADE = "#7f7a72"
STONE_LIGHT = "#b3aea4"
STATUE_TRIMS = [("", "#a0703c"), (" Blue", "#3d6fc2"), (" Gold", "#d4a017"), (" Red", "#b8342b"), (" Violet", "#7b4bc4")]
STATUE_TYPES = ["Swordman/Swordman", "Archer/Archer", "Spear/Spear", "Bombardier/Bombardier", "Magkill/Zevevari"]

W = 0.08  # ink stroke width


def r4(v):
    v = round(v, 4)
    return 0.0 if v == 0 else v


def pts(points):
    return [[r4(x), r4(y)] for x, y in points]


# --- 2D matrices (a, b, c, d, tx, ty): p -> (a x + c y + tx, b x + d y + ty) -------------------

def compose(x, y, rot, sx, sy):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    return (c * sx, s * sx, -s * sy, c * sy, x, y)


def mul(m, n):
    a, b, c, d, tx, ty = m
    a2, b2, c2, d2, tx2, ty2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2, a * tx2 + c * ty2 + tx,
            b * tx2 + d * ty2 + ty)


def apply(m, p):
    a, b, c, d, tx, ty = m
    return (a * p[0] + c * p[1] + tx, b * p[0] + d * p[1] + ty)


def angle_of(m):
    return math.degrees(math.atan2(m[1], m[0]))


def direction(deg):
    return (math.cos(math.radians(deg)), math.sin(math.radians(deg)))


class Skeleton:
    def __init__(self, colours):
        self.colours = dict(colours)
        self.bones = []
        self.index = {}
        self.attachments = {}
        self.slots = []
        self.skins = {}
        self.animations = {}

    def bone(self, name, parent=None, x=0.0, y=0.0, rotation=0.0, sx=1.0, sy=1.0):
        self.index[name] = len(self.bones)
        self.bones.append(dict(name=name, parent=parent, x=x, y=y, rotation=rotation, sx=sx, sy=sy))

    def stroke(self, name, points, colour="ink", width=W):
        self.attachments[name] = {"type": "stroke", "points": pts(points), "width": r4(width), "colour": colour}

    def polygon(self, name, points, colour):
        self.attachments[name] = {"type": "polygon", "points": pts(points), "colour": colour}

    def circle(self, name, x, y, radius, colour="ink", fill=True, width=W):
        a = {"type": "circle", "x": r4(x), "y": r4(y), "radius": r4(radius), "colour": colour}
        if not fill:
            a["fill"] = False
            a["width"] = r4(width)
        self.attachments[name] = a

    def slot(self, name, bone, attachment):
        self.slots.append({"name": name, "bone": bone, "attachment": attachment})

    # Forward kinematics of a pose: {bone: {"rot", "x", "y", "sx", "sy"}} added to (scale: times) the setup.
    def world(self, pose):
        out = {}
        for b in self.bones:
            p = pose.get(b["name"], {})
            own = compose(b["x"] + p.get("x", 0.0), b["y"] + p.get("y", 0.0), b["rotation"] + p.get("rot", 0.0),
                          b["sx"] * p.get("sx", 1.0), b["sy"] * p.get("sy", 1.0))
            out[b["name"]] = own if b["parent"] is None else mul(out[b["parent"]], own)
        return out

    def setup_rotation(self, bone):
        return self.bones[self.index[bone]]["rotation"]

    def animation(self, name, duration, times, pose_at, events=()):
        keys = {}
        for t in times:
            pose = pose_at(t)
            for bone, channels in pose.items():
                keys.setdefault(bone, {})
                for ch in channels:
                    keys[bone].setdefault(ch, None)
            keys["__times"] = keys.get("__times", []) + [(t, pose)]
        samples = keys.pop("__times")
        bones = {}
        for bone in [b["name"] for b in self.bones]:
            if bone not in keys:
                continue
            chans = keys[bone]
            timeline = {}
            if "rot" in chans:
                timeline["rotate"] = [[r4(t), r4(p.get(bone, {}).get("rot", 0.0))] for t, p in samples]
            if "x" in chans or "y" in chans:
                timeline["translate"] = [[r4(t), r4(p.get(bone, {}).get("x", 0.0)), r4(p.get(bone, {}).get("y", 0.0))]
                                         for t, p in samples]
            if "sx" in chans or "sy" in chans:
                timeline["scale"] = [[r4(t), r4(p.get(bone, {}).get("sx", 1.0)), r4(p.get(bone, {}).get("sy", 1.0))]
                                     for t, p in samples]
            bones[bone] = simplify(timeline)
        anim = {"duration": r4(duration), "bones": bones}
        if events:
            anim["events"] = [{"time": r4(t), "name": n} for t, n in events]
        self.animations[name] = anim

    def json(self):
        bones = []
        for b in self.bones:
            o = {"name": b["name"]}
            if b["parent"] is not None:
                o["parent"] = b["parent"]
            for key, field, default in (("x", "x", 0.0), ("y", "y", 0.0), ("rotation", "rotation", 0.0),
                                        ("scaleX", "sx", 1.0), ("scaleY", "sy", 1.0)):
                if abs(b[field] - default) > 1e-9:
                    o[key] = r4(b[field])
            bones.append(o)
        out = {"colours": self.colours, "bones": bones, "attachments": self.attachments, "slots": self.slots}
        if self.skins:
            out["skins"] = self.skins
        out["animations"] = self.animations
        return out


def simplify(timeline):
    """Drops keys in the middle of runs of equal values, and whole channels that never move."""
    out = {}
    for channel, keys in timeline.items():
        kept = []
        for i, k in enumerate(keys):
            if 0 < i < len(keys) - 1 and k[1:] == keys[i - 1][1:] and k[1:] == keys[i + 1][1:]:
                continue
            kept.append(k)
        neutral = [0.0] if channel == "rotate" else ([0.0, 0.0] if channel == "translate" else [1.0, 1.0])
        if all(k[1:] == neutral for k in kept):
            continue
        if all(k[1:] == kept[0][1:] for k in kept):
            kept = [kept[0]]
        out[channel] = kept
    return out


def frange(duration, step):
    n = max(1, int(round(duration / step)))
    return [duration * i / n for i in range(n + 1)]


def merge_times(*lists):
    return sorted({r4(t) for l in lists for t in l})


def smooth(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def lerp(a, b, t):
    return a + (b - a) * t


def keyed(t, keys, ease=smooth):
    """Piecewise interpolation of numbers or tuples between (time, value) keys."""
    if t <= keys[0][0]:
        return keys[0][1]
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if t <= t1:
            u = ease((t - t0) / (t1 - t0)) if t1 > t0 else 1.0
            if isinstance(v0, tuple):
                return tuple(lerp(a, b, u) for a, b in zip(v0, v1))
            return lerp(v0, v1, u)
    return keys[-1][1]


# --- The line-drawn warrior -------------------------------------------------------------------

UPPER_ARM, FORE_ARM, THIGH, SHIN = 0.28, 0.26, 0.45, 0.45
TOE = (0.1, -SHIN - 0.01)
HIP_Y, SHOULDER_Y = 0.9, 0.5


def warrior(colours):
    s = Skeleton(colours)
    s.bone("root")
    s.bone("hip", "root", y=HIP_Y)
    s.bone("torso", "hip")
    s.bone("head", "torso", y=0.56)
    for side in ("B", "F"):
        s.bone("arm" + side, "torso", y=SHOULDER_Y)
        s.bone("fore" + side, "arm" + side, y=-UPPER_ARM)
        s.bone("hand" + side, "fore" + side, y=-FORE_ARM)
    for side in ("B", "F"):
        s.bone("leg" + side, "hip")
        s.bone("shin" + side, "leg" + side, y=-THIGH)
    s.stroke("torso", [(0, 0), (0.012, 0.3), (0, 0.56)])
    s.circle("head", 0, 0.17, 0.18)
    s.stroke("upperArm", [(0, 0), (0, -UPPER_ARM)])
    s.stroke("foreArm", [(0, 0), (0, -FORE_ARM)])
    s.stroke("thigh", [(0, 0), (0, -THIGH)])
    s.stroke("shin", [(0, 0), (0, -SHIN), TOE])
    s.polygon("sash", [(-0.085, 0.1), (0.085, 0.33), (0.085, 0.43), (-0.085, 0.2)], "side")
    return s


def limb_slots(s, side, arm=True):
    if arm:
        s.slot("arm" + side, "arm" + side, "upperArm")
        s.slot("fore" + side, "fore" + side, "foreArm")
    else:
        s.slot("leg" + side, "leg" + side, "thigh")
        s.slot("shin" + side, "shin" + side, "shin")


def two_bone(shoulder, target, l1, l2, bend):
    dx, dy = target[0] - shoulder[0], target[1] - shoulder[1]
    d = max(abs(l1 - l2) + 1e-4, min(math.hypot(dx, dy), l1 + l2 - 1e-4))
    base = math.degrees(math.atan2(dy, dx))
    a = math.degrees(math.acos(max(-1.0, min(1.0, (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)))))
    a1 = base + bend * a
    elbow = (shoulder[0] + l1 * math.cos(math.radians(a1)), shoulder[1] + l1 * math.sin(math.radians(a1)))
    a2 = math.degrees(math.atan2(target[1] - elbow[1], target[0] - elbow[0]))
    return a1, a2


def unwrap(value, near):
    while value - near > 180:
        value -= 360
    while value - near < -180:
        value += 360
    return value


class Poser:
    """Builds one pose of a warrior from targets."""

    def __init__(self, skel):
        self.s = skel
        self.pose = {}

    def set(self, bone, **channels):
        self.pose.setdefault(bone, {}).update(channels)
        return self

    def body(self, lean=0.0, head=0.0, root_rot=0.0, root_x=0.0, root_y=0.0, hip_x=0.0):
        self.set("torso", rot=lean)
        self.set("head", rot=head)
        if root_rot or root_x or root_y:
            self.set("root", rot=root_rot, x=root_x, y=root_y)
        if hip_x:
            self.set("hip", x=hip_x)
        return self

    def legs(self, front, front_knee, back, back_knee):
        self.set("legF", rot=front).set("shinF", rot=front_knee)
        self.set("legB", rot=back).set("shinB", rot=back_knee)
        return self

    def stride(self, phase, swing=26.0, lift=55.0):
        """A walking leg pair at `phase` (0..1 of a step cycle)."""
        def leg(p):
            thigh = swing * math.cos(2 * math.pi * p)
            knee = -6 - lift * max(0.0, -math.sin(2 * math.pi * p))
            return thigh, knee
        f, fk = leg(phase)
        b, bk = leg(phase + 0.5)
        return self.legs(f, fk, b, bk)

    def hand(self, side, target, weapon_angle=None, bend=-1, raw=False):
        """Puts hand `side` at a target (relative to the root's frame, before the root's own pose)
        and, when given, turns the hand so its +x axis (the weapon) points at weapon_angle degrees."""
        if raw:
            world = self.s.world(self.pose)
            root = world["root"]
            target = apply(root, target)
            weapon_angle = None if weapon_angle is None else weapon_angle + angle_of(root)
        world = self.s.world(self.pose)
        torso = world["torso"]
        shoulder = apply(world["arm" + side], (0, 0))
        if not raw:
            root = world["root"]
            target = apply(root, target)
            if weapon_angle is not None:
                weapon_angle += angle_of(root)
        a1, a2 = two_bone(shoulder, target, UPPER_ARM, FORE_ARM, bend)
        arm_rot = unwrap(a1 + 90 - angle_of(torso) - self.s.setup_rotation("arm" + side), 0)
        fore_rot = unwrap(a2 - a1 - self.s.setup_rotation("fore" + side), 0)
        self.set("arm" + side, rot=arm_rot).set("fore" + side, rot=fore_rot)
        if weapon_angle is not None:
            hand_rot = unwrap(weapon_angle - (a2 + 90) - self.s.setup_rotation("hand" + side), 0)
            self.set("hand" + side, rot=hand_rot)
        return self

    def grounded(self, extra=0.0):
        """Lowers or raises the hip so the lowest foot stands `extra` above the ground."""
        self.pose.setdefault("hip", {})["y"] = 0.0
        world = self.s.world(self.pose)
        low = min(apply(world["shin" + side], foot)[1] for side in ("B", "F") for foot in ((0, -SHIN), TOE))
        self.pose["hip"]["y"] = -low + extra
        return self

    def done(self):
        return self.pose


def unwrap_series(values):
    out = []
    for v in values:
        out.append(v if not out else unwrap(v, out[-1]))
    return out


def animate(skel, name, duration, times, pose_at, events=()):
    """Like Skeleton.animation, with rotations unwrapped along time so keys never spin the long way."""
    poses = [(t, pose_at(t)) for t in times]
    bones = {b for _, p in poses for b in p}
    for bone in bones:
        rots = [p.get(bone, {}).get("rot") for _, p in poses]
        if all(r is None for r in rots):
            continue
        series = unwrap_series([0.0 if r is None else r for r in rots])
        for (t, p), r in zip(poses, series):
            p.setdefault(bone, {})["rot"] = r
    table = dict(poses)
    skel.animation(name, duration, [t for t, _ in poses], lambda t: table[t], events)


def lying(skel, pose, lift=0.03):
    """Raises a fallen pose so that its lowest point rests on the ground."""
    world = skel.world(pose)
    low = 1e9
    for slot in skel.slots:
        att = skel.attachments.get(slot["attachment"]) if slot["attachment"] else None
        if not att:
            continue
        m = world[slot["bone"]]
        if att["type"] == "circle":
            c = apply(m, (att["x"], att["y"]))
            low = min(low, c[1] - att["radius"] * math.sqrt(abs(m[0] * m[3] - m[1] * m[2])))
        else:
            for p in att["points"]:
                low = min(low, apply(m, p)[1])
    pose.setdefault("root", {})
    pose["root"]["y"] = pose["root"].get("y", 0.0) - low + lift
    return pose


def death(skel, idle_pose, hold_items, duration=1.2):
    """Staggers back, falls on the back and lies still. hold_items(poser, fallen) poses the arms."""
    def at(t):
        p = Poser(skel)
        if t <= 0.0:
            return idle_pose(0.0)
        if t <= 0.22:
            u = smooth(t / 0.22)
            p.body(lean=lerp(0, 18, u), head=lerp(0, 15, u))
            p.legs(lerp(10, 25, u), lerp(-6, -40, u), lerp(-10, 8, u), lerp(-4, -30, u)).grounded()
            hold_items(p, u * 0.3)
            return p.done()
        # Falling about the feet, then lying with a small bounce.
        fall = keyed(t, [(0.22, 8.0), (0.42, 45.0), (0.58, 92.0), (0.66, 84.0), (0.74, 90.0), (duration, 90.0)],
                     ease=lambda u: u * u if u < 1 else 1)
        u = min(1.0, (t - 0.22) / 0.36)
        # Lying, the legs run on from the body, one knee up.
        p.body(lean=lerp(18, 2, u), head=lerp(15, 12, u), root_rot=fall, root_x=lerp(0, -0.25, u))
        p.legs(lerp(25, 14, u), lerp(-40, -34, u), lerp(8, -2, u), lerp(-30, -6, u))
        p.set("hip", y=lerp(-0.12, -0.05, u))
        hold_items(p, 0.3 + 0.7 * u)
        pose = p.done()
        if fall >= 84.0:
            lying(skel, pose)
        else:
            pose["root"]["y"] = 0.0
        return pose

    return at


# Army skins: the setup colours are "Skin_default" (Ally); enemy names per kind.
def army_skins(skel, kind_label, extra=None):
    skins = {}

    def colours(side, accent, accent2, ink):
        c = {"side": side, "accent": accent, "accent2": accent2}
        if ink != INK:
            c["ink"] = ink
        return c

    skins["Skin_default"] = {"colours": colours(ALLY, ALLY, STEEL, INK)}
    skins["Skin_enemy"] = {"colours": colours(FOE, FOE, STEEL, INK)}
    for _, n, accent, accent2, ink in ARMY_SKINS:
        skins["Skin %s %d" % (kind_label, n)] = {"colours": colours(ALLY, accent, accent2, ink)}
        skins["Skin_enemy %d" % n] = {"colours": colours(FOE, accent, accent2, ink)}
    if extra:
        skins.update(extra)
    skel.skins = skins


def base_colours(**more):
    c = {"ink": INK, "side": ALLY, "accent": ALLY, "accent2": STEEL, "wood": WOOD}
    c.update(more)
    return c


# --- Swordsman --------------------------------------------------------------------------------


def dumps(value, indent=0):
    """JSON with one line per key, bone, attachment or slot; short lists stay on one line."""
    pad = " " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        if all(not isinstance(v, (dict, list)) for v in value.values()) and len(value) <= 8:
            return json.dumps(value)
        inner = ",\n".join("%s  %s: %s" % (pad, json.dumps(k), dumps(v, indent + 2)) for k, v in value.items())
        return "{\n%s\n%s}" % (inner, pad)
    if isinstance(value, list):
        flat = json.dumps(value)
        if all(not isinstance(v, dict) for v in value) and len(flat) <= 100:
            return flat
        if all(isinstance(v, list) for v in value):
            rows = [json.dumps(v) for v in value]
            lines, line = [], ""
            for r in rows:
                if line and len(line) + len(r) > 96:
                    lines.append(line)
                    line = ""
                line = r if not line else line + ", " + r
            lines.append(line)
            return "[\n%s\n%s]" % (",\n".join(pad + "  " + l for l in lines), pad)
        inner = ",\n".join(pad + "  " + dumps(v, indent + 2) for v in value)
        return "[\n%s\n%s]" % (inner, pad)
    return json.dumps(value)


def write_skeletons(makers, check, only=None):
    """Writes each maker's skeleton to OUT/<name>.json; with check, writes nothing and returns 1 when any differs."""
    stale = []
    for name, make in makers.items():
        if only and name not in only:
            continue
        text = dumps(make().json()) + "\n"
        path = os.path.join(OUT, name + ".json")
        if check:
            old = open(path).read() if os.path.exists(path) else None
            if old != text:
                stale.append(path)
        else:
            with open(path, "w") as f:
                f.write(text)
            print("wrote", os.path.relpath(path, ROOT))
    if stale:
        print("out of date:", ", ".join(stale))
        return 1
    return 0
