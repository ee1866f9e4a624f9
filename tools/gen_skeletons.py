#!/usr/bin/env python3
"""Writes the battle's skeletons: Assets/Skeletons/{Miner,Swordsman,Hoplite,Archer,Statue,GoldMine}.json.

Poses are authored as targets (where a hand goes, which way its weapon points, how far the body
leans); a little forward kinematics and a two-bone reach turn them into bone keys, and the hip is
lowered so the lowest foot stands on the ground. Run from anywhere:

    python3 tools/gen_skeletons.py            # writes the files
    python3 tools/gen_skeletons.py --check    # fails when a file differs from what it would write
"""

import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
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

def swordsman():
    s = warrior(base_colours())
    # Helmet with a crest, short sword in the near hand.
    s.polygon("helmet", [(-0.19, 0.14), (-0.17, 0.27), (-0.08, 0.35), (0.06, 0.36), (0.16, 0.29), (0.2, 0.15)],
              "accent")
    s.polygon("crest", [(-0.2, 0.3), (-0.04, 0.44), (0.1, 0.42), (-0.05, 0.34)], "side")
    s.stroke("blade", [(0.06, 0), (0.66, 0)], "accent2", 0.075)
    s.polygon("bladeTip", [(0.64, 0.0375), (0.76, 0), (0.64, -0.0375)], "accent2")
    s.stroke("guard", [(0.06, -0.09), (0.06, 0.09)], "ink", 0.06)
    s.stroke("grip", [(-0.08, 0), (0.06, 0)], "ink", 0.07)
    limb_slots(s, "B", arm=False)
    limb_slots(s, "B")
    s.slot("torso", "torso", "torso")
    s.slot("sash", "torso", "sash")
    s.slot("head", "head", "head")
    s.slot("helmet", "head", "helmet")
    s.slot("crest", "head", "crest")
    limb_slots(s, "F", arm=False)
    s.slot("blade", "handF", "blade")
    s.slot("bladeTip", "handF", "bladeTip")
    s.slot("guard", "handF", "guard")
    s.slot("grip", "handF", "grip")
    limb_slots(s, "F")
    army_skins(s, "Swordman")

    def guard_pose(p, breathe=0.0):
        p.hand("F", (0.3, 0.98 + breathe), 62)
        p.hand("B", (-0.1, 0.92 + breathe), None, bend=1)

    def idle(t):
        b = 0.012 * math.sin(2 * math.pi * t / 1.2)
        p = Poser(s).body(lean=-3 + 2 * math.sin(2 * math.pi * t / 1.2), head=2)
        p.legs(14, -8, -12, -4).grounded()
        guard_pose(p, b)
        return p.done()

    def run(t):
        ph = t / 0.6
        p = Poser(s).body(lean=-12, head=8)
        p.stride(ph, swing=30, lift=65).grounded()
        sw = math.cos(2 * math.pi * ph)
        p.hand("F", (0.28 - 0.12 * sw, 1.02 + 0.04 * abs(sw)), 50 + 10 * sw)
        p.hand("B", (0.02 + 0.16 * sw, 0.95), None, bend=1)
        return p.done()

    def strike(keys, lunge_keys, lean_keys):
        def at(t):
            hx, hy, angle = keyed(t, keys)
            hand = (hx, hy)
            lunge = keyed(t, lunge_keys)
            p = Poser(s).body(lean=keyed(t, lean_keys), head=2)
            p.legs(14 + 16 * lunge, -8 - 10 * lunge, -12 - 14 * lunge, -4).grounded()
            p.hand("F", hand, angle)
            p.hand("B", (-0.1 - 0.12 * lunge, 0.92 + 0.1 * lunge), None, bend=1)
            return p.done()
        return at

    attack1 = strike(([(0, (0.3, 0.98, 62)), (0.3, (-0.18, 1.86, 150)), (0.45, (0.56, 1.02, -25)),
                          (0.62, (0.52, 0.98, -30)), (1.0, (0.3, 0.98, 62))]),
                     [(0, 0), (0.3, 0), (0.45, 1), (0.62, 1), (1.0, 0)],
                     [(0, -3), (0.3, 8), (0.45, -16), (0.62, -14), (1.0, -3)])
    attack2 = strike(([(0, (0.3, 0.98, 62)), (0.22, (-0.12, 1.12, 5)), (0.36, (0.68, 1.2, 0)),
                          (0.5, (0.64, 1.18, 0)), (0.8, (0.3, 0.98, 62))]),
                     [(0, 0), (0.22, 0), (0.36, 1), (0.5, 1), (0.8, 0)],
                     [(0, -3), (0.22, 5), (0.36, -14), (0.5, -12), (0.8, -3)])
    attack3 = strike(([(0, (0.3, 0.98, 62)), (0.22, (-0.05, 0.72, -50)), (0.38, (0.46, 1.78, 110)),
                          (0.52, (0.4, 1.8, 115)), (0.8, (0.3, 0.98, 62))]),
                     [(0, 0), (0.22, 0.3), (0.38, 0.8), (0.52, 0.8), (0.8, 0)],
                     [(0, -3), (0.22, -8), (0.38, 6), (0.52, 5), (0.8, -3)])

    def victory(t):
        ph = t / 1.0
        hop = max(0.0, math.sin(2 * math.pi * ph))
        crouch = max(0.0, -math.sin(2 * math.pi * ph))
        p = Poser(s).body(lean=4 - 6 * crouch, head=-12)
        p.legs(14 + 10 * crouch, -8 - 40 * crouch, -12 + 10 * crouch, -4 - 40 * crouch).grounded(0.22 * hop)
        p.hand("F", (0.12, 1.95 + 0.05 * hop), 95 + 10 * hop)
        p.hand("B", (-0.25, 1.6 + 0.1 * hop), None, bend=1)
        return p.done()

    def hold(p, u):
        # Fallen, the sword lies along the body towards the feet.
        p.hand("F", (lerp(0.3, 0.2, u), lerp(0.98, 1.1, u)), lerp(62, -80, u))
        p.hand("B", (lerp(-0.1, -0.2, u), lerp(0.92, 1.6, u)), None, bend=1)

    animate(s, "Idle", 1.2, frange(1.2, 0.15), idle)
    animate(s, "Run", 0.6, frange(0.6, 0.05), run)
    animate(s, "Attack", 1.0, merge_times(frange(1.0, 0.05), [0.3, 0.45, 0.62]), attack1, [(0.45, "Attack")])
    animate(s, "Attack2", 0.8, merge_times(frange(0.8, 0.05), [0.22, 0.36, 0.5]), attack2, [(0.36, "Attack")])
    animate(s, "Attack3", 0.8, merge_times(frange(0.8, 0.05), [0.22, 0.38, 0.52]), attack3, [(0.38, "Attack")])
    animate(s, "die", 1.2, merge_times(frange(1.2, 0.04)), death(s, idle, hold))
    animate(s, "Victory", 1.0, frange(1.0, 0.0625), victory)
    return s


# --- Hoplite ----------------------------------------------------------------------------------

def hoplite():
    s = warrior(base_colours())
    s.polygon("helmet", [(-0.2, 0.06), (-0.19, 0.26), (-0.09, 0.35), (0.07, 0.36), (0.17, 0.28), (0.2, 0.16),
                         (0.12, 0.13), (0.1, 0.03)], "accent")
    s.polygon("crest", [(-0.26, 0.22), (-0.2, 0.4), (-0.05, 0.5), (0.12, 0.47), (0.16, 0.38), (0.0, 0.4),
                        (-0.12, 0.34)], "side")
    s.stroke("shaft", [(-0.75, 0), (1.3, 0)], "wood", 0.06)
    s.polygon("spearTip", [(1.26, 0.055), (1.52, 0), (1.26, -0.055)], "accent2")
    s.stroke("spearButt", [(-0.82, 0), (-0.72, 0)], "accent2", 0.07)
    s.circle("shieldRim", 0, 0, 0.35, "ink")
    s.circle("shieldFace", 0, 0, 0.3, "accent")
    s.circle("shieldBoss", 0, 0, 0.085, "accent2")
    s.circle("shieldBand", 0, 0, 0.21, "side", fill=False, width=0.05)
    limb_slots(s, "B", arm=False)
    limb_slots(s, "B")
    s.slot("torso", "torso", "torso")
    s.slot("sash", "torso", "sash")
    s.slot("head", "head", "head")
    s.slot("crest", "head", "crest")
    s.slot("helmet", "head", "helmet")
    limb_slots(s, "F", arm=False)
    s.slot("shieldRim", "handB", "shieldRim")
    s.slot("shieldFace", "handB", "shieldFace")
    s.slot("shieldBand", "handB", "shieldBand")
    s.slot("shieldBoss", "handB", "shieldBoss")
    s.slot("shaft", "handF", "shaft")
    s.slot("spearTip", "handF", "spearTip")
    s.slot("spearButt", "handF", "spearButt")
    limb_slots(s, "F")
    army_skins(s, "Spear")

    shield_at = (0.3, 1.08)

    def idle(t):
        b = 0.012 * math.sin(2 * math.pi * t / 1.2)
        p = Poser(s).body(lean=-4 + 2 * math.sin(2 * math.pi * t / 1.2), head=3)
        p.legs(16, -8, -14, -4).grounded()
        p.hand("B", (shield_at[0], shield_at[1] + b), 0, bend=-1)
        p.hand("F", (0.1, 1.42 + b), -4, bend=-1)
        return p.done()

    def run(t):
        ph = t / 0.6
        sw = math.cos(2 * math.pi * ph)
        p = Poser(s).body(lean=-10, head=8)
        p.stride(ph, swing=26, lift=55).grounded()
        p.hand("B", (0.3, 1.05 + 0.03 * sw), 0, bend=-1)
        p.hand("F", (0.12 + 0.04 * sw, 1.42 + 0.03 * abs(sw)), -6 + 3 * sw, bend=-1)
        return p.done()

    def attack(t):
        hand = keyed(t, [(0, (0.1, 1.42)), (0.45, (-0.3, 1.5)), (0.7, (0.7, 1.34)), (0.92, (0.66, 1.34)),
                         (1.4, (0.1, 1.42))])
        angle = keyed(t, [(0, -4), (0.45, 2), (0.7, -8), (0.92, -8), (1.4, -4)])
        lunge = keyed(t, [(0, 0), (0.45, -0.2), (0.7, 1), (0.92, 1), (1.4, 0)])
        p = Poser(s).body(lean=keyed(t, [(0, -4), (0.45, 6), (0.7, -16), (0.92, -14), (1.4, -4)]), head=3)
        p.legs(16 + 14 * lunge, -8 - 8 * lunge, -14 - 12 * lunge, -4).grounded()
        p.hand("B", (shield_at[0] + 0.1 * lunge, shield_at[1]), 0, bend=-1)
        p.hand("F", hand, angle, bend=-1)
        return p.done()

    def victory(t):
        ph = t / 1.0
        hop = max(0.0, math.sin(2 * math.pi * ph))
        crouch = max(0.0, -math.sin(2 * math.pi * ph))
        p = Poser(s).body(lean=2 - 5 * crouch, head=-10)
        p.legs(16 + 8 * crouch, -8 - 36 * crouch, -14 + 8 * crouch, -4 - 36 * crouch).grounded(0.2 * hop)
        p.hand("B", (0.3, 1.3 + 0.08 * hop), 10, bend=-1)
        p.hand("F", (0.05, 1.92 + 0.04 * hop), 80, bend=-1)
        return p.done()

    def hold(p, u):
        p.hand("B", (lerp(0.26, 0.2, u), lerp(1.08, 1.15, u)), lerp(0, -20, u), bend=-1)
        p.hand("F", (lerp(0.1, 0.22, u), lerp(1.42, 1.25, u)), lerp(-4, -88, u), bend=-1)

    animate(s, "Idle", 1.2, frange(1.2, 0.15), idle)
    animate(s, "Run", 0.6, frange(0.6, 0.05), run)
    animate(s, "Attack", 1.4, merge_times(frange(1.4, 0.05), [0.45, 0.7, 0.92]), attack, [(0.7, "Attack")])
    animate(s, "die", 1.2, frange(1.2, 0.04), death(s, idle, hold))
    animate(s, "Victory", 1.0, frange(1.0, 0.0625), victory)
    return s


# --- Archer -----------------------------------------------------------------------------------

BOW_HALF, BOW_BACK = 0.48, 0.14


def archer():
    s = warrior(base_colours())
    # The bow hand's +x runs along the bow; its -y (the forearm's line) points at the target.
    s.bone("arrowPos", "handB")
    s.bone("nock", "handB", y=BOW_BACK)
    s.bone("stringT", "handB", x=BOW_HALF, y=BOW_BACK, sx=1 / BOW_HALF, sy=BOW_HALF)
    s.bone("stringB", "handB", x=-BOW_HALF, y=BOW_BACK, sx=1 / BOW_HALF, sy=BOW_HALF)
    s.bone("quiver", "torso", x=-0.13, y=0.3, rotation=-28)
    s.stroke("bow", [(-BOW_HALF, BOW_BACK), (-0.4, -0.02), (-0.2, -0.12), (0, -0.15), (0.2, -0.12), (0.4, -0.02),
                     (BOW_HALF, BOW_BACK)], "wood", 0.07)
    s.stroke("bowGrip", [(-0.07, -0.15), (0.07, -0.15)], "ink", 0.09)
    s.stroke("string", [(0, 0), (0, -1)], "accent2", 0.03)
    # A nocked arrow along the forearm's line, from the string forwards.
    s.stroke("nockedShaft", [(0, 0), (0, -0.78)], "wood", 0.04)
    s.polygon("nockedHead", [(-0.05, -0.74), (0, -0.86), (0.05, -0.74)], "accent2")
    s.polygon("nockedFletch", [(0, 0.02), (-0.06, 0.06), (-0.05, -0.12), (0, -0.1), (0.05, -0.12), (0.06, 0.06)],
              "accent")
    s.polygon("quiver", [(-0.09, -0.26), (0.09, -0.26), (0.11, 0.24), (-0.11, 0.24)], "accent")
    s.stroke("quiverBand", [(-0.1, 0.12), (0.1, 0.12)], "ink", 0.04)
    s.stroke("quiverArrows", [(-0.05, 0.22), (-0.07, 0.4), (-0.04, 0.22), (0.0, 0.42), (0.03, 0.22), (0.07, 0.38)],
             "wood", 0.035)
    s.polygon("headband", [(-0.19, 0.17), (0.19, 0.19), (0.19, 0.25), (-0.18, 0.25)], "side")
    s.polygon("bandTail", [(-0.17, 0.2), (-0.36, 0.06), (-0.33, 0.02), (-0.16, 0.16)], "accent")
    s.slot("quiverArrows", "quiver", "quiverArrows")
    s.slot("quiver", "quiver", "quiver")
    s.slot("quiverBand", "quiver", "quiverBand")
    limb_slots(s, "B", arm=False)
    s.slot("torso", "torso", "torso")
    s.slot("sash", "torso", "sash")
    s.slot("head", "head", "head")
    s.slot("headband", "head", "headband")
    s.slot("bandTail", "head", "bandTail")
    limb_slots(s, "F", arm=False)
    limb_slots(s, "B")
    s.slot("bow", "handB", "bow")
    s.slot("bowGrip", "handB", "bowGrip")
    s.slot("stringT", "stringT", "string")
    s.slot("stringB", "stringB", "string")
    s.slot("nockedShaft", "nock", "nockedShaft")
    s.slot("nockedHead", "nock", "nockedHead")
    s.slot("nockedFletch", "nock", "nockedFletch")
    limb_slots(s, "F")
    army_skins(s, "Archer")

    def draw_string(p, d, arrow):
        """Pulls the string back by d (towards the archer, +y in the bow hand) and nocks or hides the arrow."""
        for bone, tip_x in (("stringT", BOW_HALF), ("stringB", -BOW_HALF)):
            vx, vy = -tip_x, d  # from the tip to the nock, in the bow hand's frame
            length = math.hypot(vx, vy)
            rot = math.degrees(math.atan2(vy, vx)) + 90  # the string stroke runs along -y
            k = length / BOW_HALF
            p.set(bone, rot=unwrap(rot, 0), sx=1 / k, sy=k)
        p.set("nock", y=d, sx=arrow, sy=arrow)

    def nock_world(p):
        w = s.world(p.pose)
        return apply(w["nock"], (0, 0))

    def root_local(p, world_point):
        # The pose's root is not moved in the archer's standing poses, so world is root space.
        return world_point

    def stand(p, lean=-2):
        p.body(lean=lean, head=0)
        p.legs(18, -6, -16, -4).grounded()

    def idle(t):
        b = 0.012 * math.sin(2 * math.pi * t / 1.2)
        p = Poser(s)
        stand(p, -2 + 2 * math.sin(2 * math.pi * t / 1.2))
        p.hand("B", (0.3, 0.98 + b), 60, bend=1)
        draw_string(p, 0.0, 0.0)
        p.hand("F", (-0.06, 0.9 + b), None, bend=1)
        return p.done()

    def run(t):
        ph = t / 0.6
        sw = math.cos(2 * math.pi * ph)
        p = Poser(s).body(lean=-11, head=8)
        p.stride(ph, swing=30, lift=62).grounded()
        p.hand("B", (0.16 + 0.14 * sw, 0.98 + 0.04 * abs(sw)), 60 + 8 * sw, bend=1)
        draw_string(p, 0.0, 0.0)
        p.hand("F", (0.05 - 0.16 * sw, 0.98), None, bend=1)
        return p.done()

    def shot(t):
        raise_u = smooth(t / 0.28)
        d = keyed(t, [(0, 0.0), (0.3, 0.0), (0.88, 0.4), (1.0, 0.4), (1.02, 0.0), (1.2, 0.0)],
                  ease=lambda u: u if u < 1 else 1)
        arrow = 0.0 if t < 0.12 or t >= 1.0 else 1.0
        p = Poser(s)
        stand(p, lerp(-2, -4, raise_u) + (2 if t > 1.0 else 0))
        aim = (lerp(0.3, 0.6, raise_u), lerp(0.98, 1.44, raise_u))
        p.hand("B", aim, lerp(60, 90, raise_u), bend=1)
        draw_string(p, d, arrow)
        if t < 0.12:
            p.hand("F", (-0.06, 0.9), None, bend=1)
        elif t < 0.3:
            u = smooth((t - 0.12) / 0.18)
            n = nock_world(p)
            p.hand("F", (lerp(-0.06, n[0], u), lerp(0.9, n[1], u)), None, bend=-1)
        elif t < 1.0:
            p.hand("F", nock_world(p), None, bend=-1)
        else:
            u = smooth((t - 1.0) / 0.2)
            p.hand("F", (lerp(0.08, -0.2, u), lerp(1.46, 1.5, u)), None, bend=-1)
        return p.done()

    def victory(t):
        ph = t / 1.0
        hop = max(0.0, math.sin(2 * math.pi * ph))
        crouch = max(0.0, -math.sin(2 * math.pi * ph))
        p = Poser(s).body(lean=3 - 5 * crouch, head=-12)
        p.legs(18 + 8 * crouch, -6 - 36 * crouch, -16 + 8 * crouch, -4 - 36 * crouch).grounded(0.2 * hop)
        p.hand("B", (0.2, 1.95 + 0.05 * hop), 150, bend=1)
        draw_string(p, 0.0, 0.0)
        p.hand("F", (-0.22, 1.62 + 0.08 * hop), None, bend=1)
        return p.done()

    def hold(p, u):
        p.hand("B", (lerp(0.3, 0.25, u), lerp(0.98, 1.2, u)), lerp(60, 0, u), bend=1)
        draw_string(p, 0.0, 0.0)
        p.hand("F", (lerp(-0.06, -0.1, u), lerp(0.9, 1.6, u)), None, bend=1)

    animate(s, "Idle", 1.2, frange(1.2, 0.15), idle)
    animate(s, "Runn", 0.6, frange(0.6, 0.05), run)
    animate(s, "shot", 1.2, merge_times(frange(1.2, 0.04), [0.12, 0.119, 0.3, 0.88, 0.999, 1.0, 1.02]), shot)
    animate(s, "die", 1.2, frange(1.2, 0.04), death(s, idle, hold))
    animate(s, "Victory", 1.0, frange(1.0, 0.0625), victory)
    return s


# --- Miner ------------------------------------------------------------------------------------

PICK = 0.72


def miner():
    s = warrior(base_colours(sack=BURLAP, glow="#ffe08a8c"))
    s.bone("sack", "torso", x=-0.16, y=0.36, rotation=-12)
    s.polygon("helmet", [(-0.2, 0.16), (-0.16, 0.3), (-0.05, 0.37), (0.08, 0.36), (0.17, 0.28), (0.2, 0.16)], "accent")
    s.stroke("brim", [(-0.22, 0.16), (0.3, 0.15)], "accent", 0.06)
    s.circle("lamp", 0.17, 0.24, 0.045, "accent2")
    s.stroke("handle", [(-0.08, 0), (PICK, 0)], "wood", 0.065)
    s.stroke("pickHead", [(PICK - 0.12, 0.27), (PICK - 0.02, 0.09), (PICK, 0), (PICK - 0.03, -0.1),
                          (PICK - 0.14, -0.3)], "accent2", 0.075)
    s.circle("boostGlow", PICK - 0.04, 0, 0.3, "glow")
    s.stroke("boostSparks", [(PICK + 0.12, 0.2), (PICK + 0.3, 0.34)], "glow", 0.05)
    s.polygon("sack", [(-0.16, -0.3), (0.12, -0.3), (0.2, -0.1), (0.16, 0.12), (0.04, 0.24), (-0.08, 0.24),
                       (-0.2, 0.1), (-0.22, -0.12)], "sack")
    s.stroke("sackTie", [(-0.06, 0.24), (0.0, 0.32), (0.05, 0.24)], "ink", 0.05)
    s.stroke("sackOutline", [(-0.16, -0.3), (0.12, -0.3), (0.2, -0.1), (0.16, 0.12), (0.04, 0.24), (-0.08, 0.24),
                             (-0.2, 0.1), (-0.22, -0.12), (-0.16, -0.3)], "ink", 0.05)
    s.slot("sack", "sack", "sack")
    s.slot("sackOutline", "sack", "sackOutline")
    s.slot("sackTie", "sack", "sackTie")
    limb_slots(s, "B", arm=False)
    limb_slots(s, "B")
    s.slot("torso", "torso", "torso")
    s.slot("sash", "torso", "sash")
    s.slot("head", "head", "head")
    s.slot("helmet", "head", "helmet")
    s.slot("brim", "head", "brim")
    s.slot("lamp", "head", "lamp")
    limb_slots(s, "F", arm=False)
    s.slot("boost", "handF", None)
    s.slot("boostSparks", "handF", None)
    s.slot("handle", "handF", "handle")
    s.slot("pickHead", "handF", "pickHead")
    limb_slots(s, "F")
    boosters = {}
    for label, n in (("DEFAULT", 0), ("SKIN1", 1), ("SKIN2", 2), ("SKIN3", 3), ("SKIN4", 4)):
        colours = {}
        if n:
            _, _, accent, accent2, ink = ARMY_SKINS[n - 1]
            colours = {"accent": accent, "accent2": accent2}
            if ink != INK:
                colours["ink"] = ink
        skin = {"attachments": {"boost": "boostGlow", "boostSparks": "boostSparks"}}
        if colours:
            skin = {"colours": colours, "attachments": skin["attachments"]}
        boosters["BOOSTER/BOOSTER-" + label] = skin
    army_skins(s, "Miner", boosters)

    def shoulder_carry(p, bob=0.0, sack=1.0):
        # The pick rests on the near shoulder, its head behind; the far hand swings free.
        p.hand("F", (0.2, 1.3 + bob), 128, bend=-1)
        p.set("sack", sx=sack, sy=sack)

    def idle(t):
        b = 0.012 * math.sin(2 * math.pi * t / 1.2)
        p = Poser(s).body(lean=-3 + 2 * math.sin(2 * math.pi * t / 1.2), head=2)
        p.legs(12, -6, -10, -4).grounded()
        shoulder_carry(p, b, 0.6)
        p.hand("B", (-0.04, 0.9 + b), None, bend=1)
        return p.done()

    def walk(sack, lean, bob_amp):
        def at(t):
            ph = t / 0.6
            sw = math.cos(2 * math.pi * ph)
            p = Poser(s).body(lean=lean, head=6)
            p.stride(ph, swing=24, lift=50).grounded()
            shoulder_carry(p, bob_amp * abs(sw), sack)
            p.hand("B", (0.0 + 0.15 * sw, 0.92), None, bend=1)
            return p.done()
        return at

    def swing(hand_keys, angle_keys, lean_keys, duration):
        def at(t):
            hand = keyed(t, hand_keys)
            angle = keyed(t, angle_keys)
            p = Poser(s).body(lean=keyed(t, lean_keys), head=-4)
            p.legs(22, -18, -14, -8).grounded()
            p.set("sack", sx=0.75, sy=0.75)
            p.hand("F", hand, angle, bend=-1)
            d = direction(angle)
            w = s.world(p.pose)
            near = apply(w["handF"], (0, 0))
            p.hand("B", (near[0] + 0.24 * d[0], near[1] + 0.24 * d[1]), None, bend=1, raw=True)
            return p.done()
        return at

    up, down = (-0.02, 1.72), (0.42, 0.92)
    dig = swing([(0, up), (0.38, (0.06, 1.8)), (0.55, down), (0.66, (0.38, 0.98)), (0.9, up)],
                [(0, 140), (0.38, 150), (0.55, -38), (0.66, -30), (0.9, 140)],
                [(0, 4), (0.38, 6), (0.55, -30), (0.66, -26), (0.9, 4)], 0.9)
    attack = swing([(0, up), (0.3, (0.06, 1.8)), (0.45, down), (0.56, (0.38, 0.98)), (0.8, up)],
                   [(0, 140), (0.3, 150), (0.45, -30), (0.56, -24), (0.8, 140)],
                   [(0, 4), (0.3, 6), (0.45, -26), (0.56, -22), (0.8, 4)], 0.8)

    def victory(t):
        ph = t / 1.0
        hop = max(0.0, math.sin(2 * math.pi * ph))
        crouch = max(0.0, -math.sin(2 * math.pi * ph))
        p = Poser(s).body(lean=3 - 5 * crouch, head=-12)
        p.legs(12 + 8 * crouch, -6 - 36 * crouch, -10 + 8 * crouch, -4 - 36 * crouch).grounded(0.2 * hop)
        p.set("sack", sx=0.6, sy=0.6)
        p.hand("F", (0.14, 1.96 + 0.05 * hop), 20, bend=-1)
        p.hand("B", (-0.22, 1.64 + 0.08 * hop), None, bend=1)
        return p.done()

    def hold(p, u):
        p.set("sack", sx=0.6, sy=0.6)
        p.hand("F", (lerp(0.2, 0.22, u), lerp(1.3, 1.1, u)), lerp(128, -85, u), bend=-1)
        p.hand("B", (lerp(-0.04, -0.1, u), lerp(0.9, 1.6, u)), None, bend=1)

    animate(s, "Idle", 1.2, frange(1.2, 0.15), idle)
    animate(s, "Di_len2", 0.6, frange(0.6, 0.05), walk(0.55, -8, 0.03))
    animate(s, "Di_xuong2", 0.6, frange(0.6, 0.05), walk(1.15, -16, 0.02))
    animate(s, "Dao_vang", 0.9, merge_times(frange(0.9, 0.05), [0.38, 0.55, 0.66]), dig, [(0.55, "Keng Keng")])
    animate(s, "Attack", 0.8, merge_times(frange(0.8, 0.05), [0.3, 0.45, 0.56]), attack, [(0.45, "Attack")])
    animate(s, "die", 1.2, frange(1.2, 0.04), death(s, idle, hold))
    animate(s, "Victory", 1.0, frange(1.0, 0.0625), victory)
    return s


# --- Statue -----------------------------------------------------------------------------------

LASER_PARTS = ("laserGlow", "laserBeam", "laserCoreBeam", "laserEye", "laserSpot", "laserSpotCore")


def laser_drawings(s):
    """The turret's laser, eye at the bone's origin, beam slanting down and forward to the ground."""
    beam = [(0.0, 0.0), (6.0, -5.4)]
    s.stroke("laserGlow", beam, "laserGlow", 0.5)
    s.stroke("laserBeam", beam, "laser", 0.2)
    s.stroke("laserCoreBeam", beam, "laserCore", 0.07)
    s.circle("laserEye", 0.0, 0.0, 0.16, "laserCore")
    s.circle("laserSpot", 6.0, -5.4, 0.42, "laserGlow")
    s.circle("laserSpotCore", 6.0, -5.4, 0.18, "laserCore")


def statue():
    """A stone figure on a plinth, about 6 units tall. The skin picks the figure's kind and the trim
    colour; slots named crack25, crack50 and crack75 show once that share of health is lost."""
    s = Skeleton({"ink": INK, "stone": STONE, "shade": STONE_SHADE, "light": STONE_LIGHT, "trim": "#a0703c",
                  "laser": "#ff3b30", "laserCore": "#ffe0d8", "laserGlow": "#ff3b3059"})
    k = 2.4  # the figure is a warrior of this many times a unit's size
    s.bone("root")
    s.bone("plinth", "root")
    s.bone("figure", "plinth", y=1.25)
    s.bone("hip", "figure", y=HIP_Y * k)
    s.bone("torso", "hip", rotation=-3)
    s.bone("head", "torso", y=0.56 * k)
    s.bone("armB", "torso", y=SHOULDER_Y * k, rotation=30)
    s.bone("foreB", "armB", y=-UPPER_ARM * k, rotation=40)
    s.bone("handB", "foreB", y=-FORE_ARM * k, rotation=-70)
    s.bone("armF", "torso", y=SHOULDER_Y * k, rotation=150)
    s.bone("foreF", "armF", y=-UPPER_ARM * k, rotation=25)
    s.bone("handF", "foreF", y=-FORE_ARM * k, rotation=-85)
    s.bone("legB", "hip", rotation=-10)
    s.bone("shinB", "legB", y=-THIGH * k, rotation=4)
    s.bone("legF", "hip", rotation=14)
    s.bone("shinF", "legF", y=-THIGH * k, rotation=-8)
    s.bone("laser", "head", x=0.18 * k, y=0.2 * k, sx=0.0001, sy=0.0001)
    s.bone("debris", "root", sx=0.0001, sy=0.0001)  # shown by the collapse only

    def limb(name, length, width):
        s.stroke(name + "Ink", [(0, 0), (0, -length)], "ink", width + 0.09)
        s.stroke(name, [(0, 0), (0, -length)], "stone", width)

    limb("upperArm", UPPER_ARM * k, 0.34)
    limb("foreArm", FORE_ARM * k, 0.3)
    limb("thigh", THIGH * k, 0.42)
    limb("shin", SHIN * k, 0.36)
    s.polygon("foot", [(-0.12, -SHIN * k - 0.14), (0.34, -SHIN * k - 0.14), (0.3, -SHIN * k + 0.04),
                       (-0.1, -SHIN * k + 0.06)], "shade")
    torso = [(-0.36, -0.05), (0.32, -0.05), (0.44, 0.9), (0.52, 1.3), (-0.52, 1.3), (-0.42, 0.9)]
    s.polygon("torsoInk", [(x * 1.12, y * 1.04 - 0.04) for x, y in torso], "ink")
    s.polygon("torso", torso, "stone")
    s.polygon("torsoShade", [(-0.42, 0.9), (-0.52, 1.3), (-0.26, 1.3), (-0.22, 0.2), (-0.36, -0.05)], "shade")
    s.polygon("belt", [(-0.39, 0.0), (0.36, 0.0), (0.37, 0.2), (-0.4, 0.2)], "trim")
    s.circle("headInk", 0, 0.42, 0.48, "ink")
    s.circle("head", 0, 0.42, 0.42, "stone")
    s.circle("eye", 0.26, 0.48, 0.05, "ink")
    # Plinth: a block with a trim band and a step.
    s.polygon("plinthInk", [(-1.55, -0.06), (1.55, -0.06), (1.45, 1.3), (-1.45, 1.3)], "ink")
    s.polygon("plinth", [(-1.48, 0.0), (1.48, 0.0), (1.38, 1.22), (-1.38, 1.22)], "stone")
    s.polygon("plinthShade", [(-1.48, 0.0), (1.48, 0.0), (1.46, 0.22), (-1.46, 0.22)], "shade")
    s.polygon("plinthTrim", [(-1.42, 0.72), (1.42, 0.72), (1.4, 0.92), (-1.4, 0.92)], "trim")
    s.polygon("plinthCap", [(-1.6, 1.18), (1.6, 1.18), (1.6, 1.36), (-1.6, 1.36)], "light")
    s.stroke("plinthCapInk", [(-1.6, 1.18), (1.6, 1.18), (1.6, 1.36), (-1.6, 1.36), (-1.6, 1.18)], "ink", 0.06)
    # Headgear and weapons by kind (swapped in by the skins).
    s.polygon("helmet", [(-0.46, 0.36), (-0.42, 0.66), (-0.2, 0.86), (0.14, 0.88), (0.4, 0.7), (0.47, 0.4)], "trim")
    s.polygon("crest", [(-0.55, 0.72), (-0.1, 1.12), (0.26, 1.06), (-0.12, 0.84)], "trim")
    s.polygon("hood", [(-0.5, 0.2), (-0.46, 0.7), (-0.16, 0.92), (0.2, 0.9), (0.44, 0.7), (0.3, 0.62),
                       (-0.2, 0.55), (-0.3, 0.2)], "trim")
    s.polygon("plume", [(-0.6, 0.55), (-0.45, 1.0), (-0.05, 1.25), (0.35, 1.16), (0.42, 0.96), (0.0, 1.0),
                        (-0.3, 0.82)], "trim")
    s.polygon("hat", [(-0.62, 0.62), (0.62, 0.62), (0.3, 0.8), (-0.1, 1.65), (-0.25, 1.6), (-0.3, 0.8)], "trim")
    s.polygon("cap", [(-0.46, 0.4), (-0.4, 0.72), (-0.1, 0.9), (0.22, 0.88), (0.46, 0.6), (0.6, 0.52), (0.44, 0.38)],
              "trim")

    def weapon_stroke(name, points, width, colour="stone"):
        s.stroke(name + "Ink", points, "ink", width + 0.09)
        s.stroke(name, points, colour, width)

    weapon_stroke("sword", [(0.1, 0), (1.9, 0)], 0.2)
    s.polygon("swordTip", [(1.86, 0.14), (2.2, 0), (1.86, -0.14)], "stone")
    s.stroke("swordGuard", [(0.12, -0.3), (0.12, 0.3)], "trim", 0.16)
    weapon_stroke("spear", [(-1.2, 0), (2.6, 0)], 0.13)
    s.polygon("spearTip", [(2.5, 0.2), (3.05, 0), (2.5, -0.2)], "trim")
    weapon_stroke("staff", [(-1.3, 0), (2.2, 0)], 0.15)
    s.circle("staffOrb", 2.32, 0, 0.26, "trim")
    weapon_stroke("bow", [(-1.1, 0.35), (-0.9, -0.05), (-0.45, -0.3), (0, -0.36), (0.45, -0.3), (0.9, -0.05),
                          (1.1, 0.35)], 0.13)
    s.stroke("bowString", [(-1.1, 0.35), (1.1, 0.35)], "trim", 0.05)
    s.circle("bombInk", 0.0, 0.42, 0.52, "ink")
    s.circle("bomb", 0.0, 0.42, 0.45, "stone")
    s.stroke("bombFuse", [(0.25, 0.82), (0.45, 1.05), (0.62, 1.02)], "trim", 0.09)
    s.circle("shieldInk", 0, 0, 0.86, "ink")
    s.circle("shield", 0, 0, 0.78, "stone")
    s.circle("shieldTrim", 0, 0, 0.56, "trim", fill=False, width=0.12)
    # Cracks that appear as the statue loses health.
    s.stroke("crackA", [(-0.9, 1.2), (-0.7, 0.95), (-0.8, 0.7), (-0.55, 0.45), (-0.62, 0.2)], "ink", 0.05)
    s.stroke("crackB", [(0.8, 0.0), (0.62, 0.3), (0.78, 0.55), (0.5, 0.9), (0.6, 1.2)], "ink", 0.05)
    s.stroke("crackC", [(-0.22, 1.25), (-0.05, 0.95), (-0.2, 0.72), (0.08, 0.48), (-0.02, 0.2)], "ink", 0.05)
    s.stroke("crackTorso", [(0.2, 1.25), (0.05, 0.98), (0.16, 0.72), (-0.05, 0.5)], "ink", 0.05)
    s.stroke("crackHead", [(-0.05, 0.82), (0.05, 0.6), (-0.06, 0.42)], "ink", 0.05)
    s.polygon("chip", [(1.1, 1.36), (1.45, 1.36), (1.32, 1.16)], "ink")
    # The turret's laser: stowed at a ten-thousandth of its size until an attack animation unfolds it.
    laser_drawings(s)
    s.polygon("rubble1", [(-0.5, 0.0), (-0.1, 0.0), (-0.2, 0.3), (-0.45, 0.25)], "shade")
    s.polygon("rubble2", [(0.3, 0.0), (0.9, 0.0), (0.8, 0.35), (0.45, 0.4)], "stone")

    s.slot("shinB", "shinB", "shinInk")
    s.slot("shinBStone", "shinB", "shin")
    s.slot("footB", "shinB", "foot")
    s.slot("legB", "legB", "thighInk")
    s.slot("legBStone", "legB", "thigh")
    s.slot("armB", "armB", "upperArmInk")
    s.slot("armBStone", "armB", "upperArm")
    s.slot("foreB", "foreB", "foreArmInk")
    s.slot("foreBStone", "foreB", "foreArm")
    s.slot("torsoInk", "torso", "torsoInk")
    s.slot("torso", "torso", "torso")
    s.slot("torsoShade", "torso", "torsoShade")
    s.slot("belt", "torso", "belt")
    s.slot("crack50", "torso", "crackTorso")
    s.slot("headInk", "head", "headInk")
    s.slot("head", "head", "head")
    s.slot("eye", "head", "eye")
    s.slot("headgear", "head", "helmet")
    s.slot("headgear2", "head", "crest")
    s.slot("crack75", "head", "crackHead")
    s.slot("legF", "legF", "thighInk")
    s.slot("legFStone", "legF", "thigh")
    s.slot("shinF", "shinF", "shinInk")
    s.slot("shinFStone", "shinF", "shin")
    s.slot("footF", "shinF", "foot")
    s.slot("offhandInk", "handB", None)
    s.slot("offhand", "handB", None)
    s.slot("offhandTrim", "handB", None)
    s.slot("weaponInk", "handF", "swordInk")
    s.slot("weapon", "handF", "sword")
    s.slot("weaponTip", "handF", "swordTip")
    s.slot("weaponTrim", "handF", "swordGuard")
    s.slot("armF", "armF", "upperArmInk")
    s.slot("armFStone", "armF", "upperArm")
    s.slot("foreF", "foreF", "foreArmInk")
    s.slot("foreFStone", "foreF", "foreArm")
    s.slot("plinthInk", "plinth", "plinthInk")
    s.slot("plinth", "plinth", "plinth")
    s.slot("plinthShade", "plinth", "plinthShade")
    s.slot("plinthTrim", "plinth", "plinthTrim")
    s.slot("plinthCap", "plinth", "plinthCap")
    s.slot("plinthCapInk", "plinth", "plinthCapInk")
    s.slot("crack25", "plinth", "crackA")
    s.slot("crack25b", "plinth", "crackB")
    s.slot("crack50b", "plinth", "crackC")
    s.slot("crack75b", "plinth", "chip")
    s.slot("rubble1", "debris", "rubble1")
    s.slot("rubble2", "debris", "rubble2")
    for name in LASER_PARTS:
        s.slot(name, "laser", name)

    kinds = {
        "Swordman/Swordman": {"headgear": "helmet", "headgear2": "crest", "weaponInk": "swordInk", "weapon": "sword",
                              "weaponTip": "swordTip", "weaponTrim": "swordGuard",
                              "offhandInk": None, "offhand": None, "offhandTrim": None},
        "Archer/Archer": {"headgear": "hood", "headgear2": None, "weaponInk": "bowInk", "weapon": "bow",
                          "weaponTip": None, "weaponTrim": "bowString",
                          "offhandInk": None, "offhand": None, "offhandTrim": None},
        "Spear/Spear": {"headgear": "helmet", "headgear2": "plume", "weaponInk": "spearInk", "weapon": "spear",
                        "weaponTip": "spearTip", "weaponTrim": None,
                        "offhandInk": "shieldInk", "offhand": "shield", "offhandTrim": "shieldTrim"},
        "Bombardier/Bombardier": {"headgear": "cap", "headgear2": None, "weaponInk": "bombInk", "weapon": "bomb",
                                  "weaponTip": None, "weaponTrim": "bombFuse",
                                  "offhandInk": None, "offhand": None, "offhandTrim": None},
        "Magkill/Zevevari": {"headgear": "hat", "headgear2": None, "weaponInk": "staffInk", "weapon": "staff",
                             "weaponTip": None, "weaponTrim": "staffOrb",
                             "offhandInk": None, "offhand": None, "offhandTrim": None},
    }
    skins = {}
    for kind in STATUE_TYPES:
        for suffix, trim in STATUE_TRIMS:
            skins[kind + suffix] = {"colours": {"trim": trim}, "attachments": dict(kinds[kind])}
    # The setup look is the swordsman's, so "default" and "Swordman/Swordman" match.
    s.skins = skins

    # Animations: the pose stands still; the turret's laser unfolds, flickers and folds; the
    # collapse tips the figure off its plinth and sinks both.
    def laser(scale, flicker=1.0):
        return {"laser": {"sx": 10000.0 * scale * flicker, "sy": 10000.0 * scale}}

    def hidden_rubble():
        return {}

    def idle(t):
        p = {"torso": {"rot": 0.6 * math.sin(2 * math.pi * t / 2.0)}}
        p.update(hidden_rubble())
        return p

    def begin(t):
        u = smooth(t / 0.5)
        p = {"head": {"rot": -4 * u}, "armF": {"rot": -6 * u}}
        p.update(laser(max(0.0, (t - 0.2) / 0.3)))
        p.update(hidden_rubble())
        return p

    def attack(t):
        f = 1.0 + 0.06 * math.sin(2 * math.pi * t / 0.2)
        p = {"head": {"rot": -4 + 1.0 * math.sin(2 * math.pi * t / 0.8)}, "armF": {"rot": -6}}
        p.update(laser(1.0, f))
        p.update(hidden_rubble())
        return p

    def end(t):
        u = smooth(t / 0.4)
        p = {"head": {"rot": -4 * (1 - u)}, "armF": {"rot": -6 * (1 - u)}}
        p.update(laser(max(0.0, 1 - t / 0.25)))
        p.update(hidden_rubble())
        return p

    def collapse(t):
        u = keyed(t, [(0.0, 0.0), (0.3, 0.08), (1.0, 1.0), (1.15, 0.94), (1.3, 1.0), (3.0, 1.0)],
                  ease=lambda v: v * v if v < 1 else 1)
        shake = 0.05 * math.sin(t * 60) * (1 - min(1, t / 0.4))
        sink = keyed(t, [(0.0, 0.0), (0.6, 0.0), (1.6, 1.0), (3.0, 1.0)])
        return {
            "figure": {"rot": 82 * u, "x": -1.2 * u + shake, "y": -1.05 * u - 0.4 * sink},
            "torso": {"rot": 8 * u},
            "head": {"rot": 18 * u},
            "armF": {"rot": -50 * u},
            "armB": {"rot": 30 * u},
            "legF": {"rot": 20 * u},
            "plinth": {"rot": -4 * sink, "y": -0.55 * sink, "sy": 1.0 - 0.35 * sink},
            "debris": {"sx": 10000.0 * min(1.0, t), "sy": 10000.0 * min(1.0, t), "x": 1.2 * sink},
        }

    animate(s, "Idle", 2.0, frange(2.0, 0.25), idle)
    animate(s, "Attack_Begin", 0.5, frange(0.5, 0.05), begin, [(0.2, "laser_on")])
    animate(s, "Attack", 0.8, frange(0.8, 0.05), attack)
    animate(s, "Attack_End", 0.4, frange(0.4, 0.05), end, [(0.25, "laser_off")])
    animate(s, "die", 3.0, merge_times(frange(3.0, 0.05), [1.0, 1.15, 1.3]), collapse)
    return s


# --- Gold mine --------------------------------------------------------------------------------

def gold_mine():
    s = Skeleton({"ink": INK, "rock": "#8a8378", "rockDark": "#6d675e", "rockLight": "#a8a196",
                  "gold": GOLD_NUGGET, "shine": "#ffe08a", "sparkle": "#fffbe8"})
    s.bone("root")
    s.bone("mound", "root")
    s.bone("sparkle", "mound", x=0.35, y=0.78, sx=0.0001, sy=0.0001)
    s.bone("sparkle2", "mound", x=-0.55, y=0.42, sx=0.0001, sy=0.0001)
    back = [(-1.25, 0.0), (-1.1, 0.45), (-0.7, 0.82), (-0.2, 1.02), (0.35, 0.98), (0.85, 0.7), (1.2, 0.32),
            (1.3, 0.0)]
    front = [(-0.95, 0.0), (-0.8, 0.3), (-0.35, 0.52), (0.25, 0.55), (0.75, 0.36), (1.0, 0.0)]
    s.polygon("backInk", [(x * 1.04, y * 1.05 - 0.03) for x, y in back], "ink")
    s.polygon("back", back, "rock")
    s.polygon("backShade", [(0.35, 0.98), (0.85, 0.7), (1.2, 0.32), (1.3, 0.0), (0.6, 0.0), (0.55, 0.5)],
              "rockDark")
    s.polygon("backLight", [(-0.7, 0.82), (-0.2, 1.02), (0.1, 0.98), (-0.3, 0.78), (-0.75, 0.6)], "rockLight")
    s.stroke("frontInk", front, "ink", 0.06)
    s.polygon("front", front, "rockLight")
    s.stroke("crack", [(-0.2, 0.98), (-0.05, 0.78), (-0.18, 0.62)], "ink", 0.04)
    s.stroke("crack2", [(0.78, 0.62), (0.62, 0.46)], "ink", 0.04)
    nuggets = [(-0.55, 0.58, 0.12), (-0.22, 0.78, 0.1), (0.12, 0.68, 0.14), (0.5, 0.62, 0.11), (0.78, 0.32, 0.1),
               (-0.78, 0.22, 0.09), (0.25, 0.3, 0.1), (-0.3, 0.25, 0.12)]
    for i, (x, y, r) in enumerate(nuggets):
        s.circle("nuggetInk%d" % i, x, y, r + 0.035, "ink")
        s.circle("nugget%d" % i, x, y, r, "gold")
        s.circle("shine%d" % i, x - r * 0.35, y + r * 0.35, r * 0.35, "shine")
    star = [(0, 0.3), (0.06, 0.06), (0.3, 0), (0.06, -0.06), (0, -0.3), (-0.06, -0.06), (-0.3, 0), (-0.06, 0.06)]
    s.polygon("star", star, "sparkle")
    for name in ("backInk", "back", "backShade", "backLight", "crack", "crack2"):
        s.slot(name, "mound", name)
    for i in range(len(nuggets)):
        if nuggets[i][1] > 0.4:
            for part in ("nuggetInk", "nugget", "shine"):
                s.slot("%s%d" % (part, i), "mound", "%s%d" % (part, i))
    s.slot("frontInk", "mound", "frontInk")
    s.slot("front", "mound", "front")
    for i in range(len(nuggets)):
        if nuggets[i][1] <= 0.4:
            for part in ("nuggetInk", "nugget", "shine"):
                s.slot("%s%d" % (part, i), "mound", "%s%d" % (part, i))
    s.slot("sparkle", "sparkle", "star")
    s.slot("sparkle2", "sparkle2", "star")

    def idle(t):
        def twinkle(t0):
            u = (t - t0) / 0.4
            return 10000.0 * max(0.0, math.sin(math.pi * u)) if 0 <= u <= 1 else 0.0
        a, b = twinkle(0.2), twinkle(1.1)
        return {"sparkle": {"sx": a, "sy": a, "rot": 90 * t}, "sparkle2": {"sx": b, "sy": b, "rot": -90 * t}}

    animate(s, "Idle", 2.0, frange(2.0, 0.05), idle)
    return s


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


MAKERS = {"Swordsman": swordsman, "Hoplite": hoplite, "Archer": archer, "Miner": miner, "Statue": statue,
          "GoldMine": gold_mine}


def write_all(check):
    return write_skeletons(MAKERS, check)


if __name__ == "__main__":
    sys.exit(write_all("--check" in sys.argv[1:]))
