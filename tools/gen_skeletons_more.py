#!/usr/bin/env python3
"""Writes the rest of the battle's skeletons: the wizard, bombardier, giant, archer tower, the
demon and its fireball, the boss (one file with the three looks as skins, and one file per look),
the six zombie kinds, the bomb, the laser turret and the one-shot effects (explosion, spell
strike, giant's shock, rock, blood splash and the three damage rains).

It builds on tools/gen_skeletons.py (the shared rig maths, animation sampling and JSON layout), so
every unit shares one look. Run from anywhere:

    python3 tools/gen_skeletons_more.py            # writes the files
    python3 tools/gen_skeletons_more.py --check    # fails when a file differs from what it would write
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_skeletons as base  # noqa: E402
from gen_skeletons import (ALLY, ARMY_SKINS, FOE, INK, STEEL, W, WOOD, Poser, Skeleton, angle_of,  # noqa: E402
                           animate, apply, frange, keyed, lerp, lying, merge_times, smooth, two_bone, unwrap)

OUT = base.OUT
ROOT = base.ROOT

WOOD_DARK = "#5e4429"
ZOMBIE_INK = "#4d6b3c"
ZOMBIE_RAG = "#7d6b4f"
ZOMBIE_RAG_DARK = "#5e503b"
ZOMBIE_EYE = "#e4f57a"
BLOOD = "#7a1010"
HIDE = 0.0001      # setup scale of a bone whose drawing only some animations show
SHOW = 1.0 / HIDE  # the key that brings it to full size


def hidden(on):
    """Scale channels that show (on = 1) or hide (on = 0) a bone set up at HIDE."""
    v = max(1.0, SHOW * on)
    return {"sx": v, "sy": v}


def shown(on):
    """Scale channels that keep (on) or hide a bone set up at full size."""
    v = 1.0 if on else HIDE
    return {"sx": v, "sy": v}


# --- A scalable line-drawn figure ---------------------------------------------------------------

class Rig:
    def __init__(self, k=1.0, ground=0.0, legs=1.0):
        self.k = k
        self.upper, self.fore, self.thigh, self.shin = 0.28 * k, 0.26 * k, 0.45 * k * legs, 0.45 * k * legs
        self.hip, self.shoulder, self.neck = 0.9 * k * legs, 0.5 * k, 0.56 * k
        self.toe = (0.1 * k, -self.shin - 0.01 * k)
        self.ground = ground


def figure(colours, k=1.0, width=W, head=0.18, hip_parent="root", ground=0.0, before_hip=None, ink="ink",
           spine=None, legs=1.0):
    """The warrior's bones and limb drawings at k times the size; the hip may hang from another bone."""
    s = Skeleton(colours)
    s.rig = Rig(k, ground, legs)
    s.bone("root")
    if before_hip:
        before_hip(s)
    s.bone("hip", hip_parent, y=s.rig.hip)
    s.bone("torso", "hip")
    s.bone("head", "torso", y=s.rig.neck)
    for side in ("B", "F"):
        s.bone("arm" + side, "torso", y=s.rig.shoulder)
        s.bone("fore" + side, "arm" + side, y=-s.rig.upper)
        s.bone("hand" + side, "fore" + side, y=-s.rig.fore)
    for side in ("B", "F"):
        s.bone("leg" + side, "hip")
        s.bone("shin" + side, "leg" + side, y=-s.rig.thigh)
    s.stroke("torso", spine or [(0, 0), (0.012 * k, 0.3 * k), (0, s.rig.neck)], ink, width)
    s.circle("head", 0, 0.17 * k, head, ink)
    s.stroke("upperArm", [(0, 0), (0, -s.rig.upper)], ink, width)
    s.stroke("foreArm", [(0, 0), (0, -s.rig.fore)], ink, width)
    s.stroke("thigh", [(0, 0), (0, -s.rig.thigh)], ink, width)
    s.stroke("shin", [(0, 0), (0, -s.rig.shin), s.rig.toe], ink, width)
    return s


def limbs(s, side, arm=True):
    base.limb_slots(s, side, arm)


class FPoser(Poser):
    """J's poser with the figure's own limb lengths and ground line."""

    def hand(self, side, target, weapon_angle=None, bend=-1, raw=False):
        r = self.s.rig
        world = self.s.world(self.pose)
        root = world["root"]
        target = apply(root, target)
        if weapon_angle is not None:
            weapon_angle += angle_of(root)
        torso = world["torso"]
        shoulder = apply(world["arm" + side], (0, 0))
        a1, a2 = two_bone(shoulder, target, r.upper, r.fore, bend)
        self.set("arm" + side, rot=unwrap(a1 + 90 - angle_of(torso) - self.s.setup_rotation("arm" + side), 0))
        self.set("fore" + side, rot=unwrap(a2 - a1 - self.s.setup_rotation("fore" + side), 0))
        if weapon_angle is not None:
            self.set("hand" + side, rot=unwrap(weapon_angle - (a2 + 90) - self.s.setup_rotation("hand" + side), 0))
        return self

    def grounded(self, extra=0.0):
        r = self.s.rig
        self.pose.setdefault("hip", {})["y"] = 0.0
        world = self.s.world(self.pose)
        low = min(apply(world["shin" + side], foot)[1] for side in ("B", "F") for foot in ((0, -r.shin), r.toe))
        self.pose["hip"]["y"] = r.ground - low + extra
        return self


def fall(s, stand, hold, duration=1.2, forward=False, extra=None):
    """Staggers, falls (on the back, or face down when forward) and lies still from about 0.75 s."""
    k = s.rig.k
    sign = -1.0 if forward else 1.0

    def at(t):
        if t <= 0.0:
            return stand(0.0)
        p = FPoser(s)
        if t <= 0.22:
            u = smooth(t / 0.22)
            lean = lerp(0, 18, u) if not forward else lerp(-10, -30, u)
            p.body(lean=lean, head=lerp(0, 15, u) * sign)
            p.legs(lerp(10, 25, u), lerp(-6, -40, u), lerp(-10, 8, u), lerp(-4, -30, u)).grounded()
            hold(p, u * 0.3)
            if extra:
                extra(p, t)
            return p.done()
        angle = keyed(t, [(0.22, 8.0), (0.42, 45.0), (0.58, 92.0), (0.66, 84.0), (0.74, 90.0), (duration, 90.0)],
                      ease=lambda u: u * u if u < 1 else 1)
        u = min(1.0, (t - 0.22) / 0.36)
        if forward:
            p.body(lean=lerp(-30, -4, u), head=lerp(-10, 20, u), root_rot=-angle, root_x=lerp(0, 0.25 * k, u))
            p.legs(lerp(25, -10, u), lerp(-40, -20, u), lerp(8, 12, u), lerp(-30, -50, u))
        else:
            p.body(lean=lerp(18, 2, u), head=lerp(15, 12, u), root_rot=angle, root_x=lerp(0, -0.25 * k, u))
            p.legs(lerp(25, 14, u), lerp(-40, -34, u), lerp(8, -2, u), lerp(-30, -6, u))
        p.set("hip", y=lerp(-0.12, -0.05, u) * k)
        hold(p, 0.3 + 0.7 * u)
        if extra:
            extra(p, t)
        pose = p.done()
        if angle >= 84.0:
            lying(s, pose)
        else:
            pose["root"]["y"] = 0.0
        return pose

    return at


def hop_cycle(t, period=1.0):
    ph = t / period
    return max(0.0, math.sin(2 * math.pi * ph)), max(0.0, -math.sin(2 * math.pi * ph))


# --- Army skins ---------------------------------------------------------------------------------

def army_skins(s, ally_default, foe_default, ally_names, foe_names, extra=None):
    """ally_names and foe_names in the order Bone, Yellow, Gold, Violet."""
    def colours(side, accent, accent2, ink):
        c = {"side": side, "accent": accent, "accent2": accent2}
        if ink != INK:
            c["ink"] = ink
        return c

    skins = {ally_default: {"colours": colours(ALLY, ALLY, STEEL, INK)},
             foe_default: {"colours": colours(FOE, FOE, STEEL, INK)}}
    for (_, _, accent, accent2, ink), ally, foe in zip(ARMY_SKINS, ally_names, foe_names):
        skins[ally] = {"colours": colours(ALLY, accent, accent2, ink)}
        skins[foe] = {"colours": colours(FOE, accent, accent2, ink)}
    if extra:
        skins.update(extra)
    s.skins = skins


def army_colours(**more):
    c = {"ink": INK, "side": ALLY, "accent": ALLY, "accent2": STEEL, "wood": WOOD}
    c.update(more)
    return c


def star(r, inner=0.3, points=4):
    out = []
    for i in range(points * 2):
        a = math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * inner
        out.append((rr * math.cos(a), rr * math.sin(a)))
    return out


def ellipse(rx, ry, n=14, cx=0.0, cy=0.0, wobble=0.0):
    return [(cx + rx * math.cos(2 * math.pi * i / n) * (1 + wobble * math.sin(5 * i)),
             cy + ry * math.sin(2 * math.pi * i / n) * (1 + wobble * math.cos(3 * i))) for i in range(n)]


# --- Wizard -------------------------------------------------------------------------------------

def wizard():
    s = figure(army_colours(orb="#8fe3ff", glow="#8fe3ff66", beard="#e6e1d3"))
    s.bone("glow", "handF", x=0.84, sx=HIDE, sy=HIDE)
    # Pointed hat with its tip bent back, a brim and a band; a beard; a cape down the back.
    s.polygon("hat", [(-0.22, 0.24), (0.24, 0.25), (0.16, 0.36), (0.04, 0.55), (-0.12, 0.72), (-0.3, 0.8),
                      (-0.2, 0.62), (-0.14, 0.4)], "accent")
    s.stroke("brim", [(-0.3, 0.22), (0.32, 0.24)], "accent", 0.065)
    s.polygon("hatBand", [(-0.2, 0.25), (0.22, 0.26), (0.19, 0.33), (-0.18, 0.32)], "side")
    s.polygon("beard", [(0.02, 0.1), (0.2, 0.06), (0.17, -0.12), (0.08, -0.3), (0.02, -0.12), (-0.06, 0.02)],
              "beard")
    s.polygon("cape", [(-0.06, 0.56), (0.05, 0.52), (-0.12, 0.2), (-0.3, -0.35), (-0.42, -0.3), (-0.28, 0.1)],
              "accent")
    s.stroke("capeHem", [(-0.3, -0.35), (-0.42, -0.3)], "side", 0.06)
    s.stroke("staff", [(-0.85, 0), (0.7, 0)], "wood", 0.065)
    s.stroke("staffHook", [(0.66, 0), (0.78, 0.06), (0.84, 0.0), (0.8, -0.08)], "wood", 0.06)
    s.circle("orb", 0.84, 0.0, 0.09, "orb")
    s.circle("orbGlow", 0, 0, 0.3, "glow")
    s.polygon("orbSpark", star(0.42, 0.22), "orb")
    s.slot("cape", "torso", "cape")
    s.slot("capeHem", "torso", "capeHem")
    limbs(s, "B", arm=False)
    limbs(s, "B")
    s.slot("torso", "torso", "torso")
    s.slot("head", "head", "head")
    s.slot("beard", "head", "beard")
    s.slot("hat", "head", "hat")
    s.slot("hatBand", "head", "hatBand")
    s.slot("brim", "head", "brim")
    limbs(s, "F", arm=False)
    s.slot("staff", "handF", "staff")
    s.slot("staffHook", "handF", "staffHook")
    s.slot("orbGlow", "glow", "orbGlow")
    s.slot("orbSpark", "glow", "orbSpark")
    s.slot("orb", "handF", "orb")
    limbs(s, "F")
    names = ["Skin Zevevari %d" % n for n in (1, 2, 3, 4)]
    army_skins(s, "Skin_default", "Skin_Enemy", names, ["Skin_Enemy %d" % n for n in (1, 2, 3, 4)])

    def stand(p, lean=-2, head=0):
        p.body(lean=lean, head=head)
        p.legs(14, -6, -12, -4).grounded()

    def idle(t):
        b = 0.012 * math.sin(2 * math.pi * t / 1.2)
        p = FPoser(s)
        stand(p, -2 + 2 * math.sin(2 * math.pi * t / 1.2))
        p.hand("F", (0.32, 0.98 + b), 92)
        p.hand("B", (-0.05, 0.88 + b), None, bend=1)
        return p.done()

    def run(t):
        ph = t / 0.6
        sw = math.cos(2 * math.pi * ph)
        p = FPoser(s).body(lean=-11, head=8)
        p.stride(ph, swing=28, lift=60).grounded()
        p.hand("F", (0.3 - 0.08 * sw, 1.02 + 0.03 * abs(sw)), 72 + 8 * sw)
        p.hand("B", (0.02 + 0.16 * sw, 0.95), None, bend=1)
        return p.done()

    cast_keys = [(0.0, (0.32, 0.98, 92)), (0.5, (0.16, 1.78, 100)), (0.8, (0.2, 1.82, 92)), (1.1, (0.14, 1.8, 104)),
                 (1.4, (0.02, 1.74, 118)), (1.7, (0.6, 1.3, 18)), (1.8, (0.58, 1.28, 16))]

    def attack(t):
        hx, hy, angle = keyed(t, cast_keys)
        lean = keyed(t, [(0, -2), (0.5, 6), (1.4, 8), (1.7, -16), (1.8, -15)])
        p = FPoser(s)
        p.body(lean=lean, head=keyed(t, [(0, 0), (0.5, -10), (1.4, -12), (1.7, 6), (1.8, 6)]))
        lunge = keyed(t, [(0, 0), (1.4, 0), (1.7, 1), (1.8, 1)])
        p.legs(14 + 14 * lunge, -6 - 10 * lunge, -12 - 12 * lunge, -4).grounded()
        p.hand("F", (hx, hy), angle)
        swirl = 0.05 * math.sin(2 * math.pi * t / 0.3) if 0.5 < t < 1.4 else 0.0
        p.hand("B", keyed(t, [(0, (-0.05, 0.88)), (0.5, (-0.28, 1.62)), (1.4, (-0.3, 1.66)), (1.7, (-0.3, 1.2)),
                              (1.8, (-0.3, 1.18))]), None, bend=1)
        g = keyed(t, [(0, 0.0), (0.4, 0.0), (0.9, 0.8), (1.4, 1.0), (1.7, 1.5), (1.8, 0.0)])
        p.set("glow", rot=200 * t, **hidden(g * (1 + swirl)))
        return p.done()

    def victory(t):
        hop, crouch = hop_cycle(t)
        p = FPoser(s).body(lean=3 - 5 * crouch, head=-12)
        p.legs(14 + 8 * crouch, -6 - 36 * crouch, -12 + 8 * crouch, -4 - 36 * crouch).grounded(0.2 * hop)
        p.hand("F", (0.12, 1.92 + 0.05 * hop), 96)
        p.hand("B", (-0.24, 1.6 + 0.08 * hop), None, bend=1)
        p.set("glow", rot=90 * t, **hidden(0.6 + 0.3 * hop))
        return p.done()

    def hold(p, u):
        p.hand("F", (lerp(0.32, 0.25, u), lerp(0.98, 1.1, u)), lerp(92, -70, u))
        p.hand("B", (lerp(-0.05, -0.2, u), lerp(0.88, 1.6, u)), None, bend=1)

    animate(s, "Idle", 1.2, frange(1.2, 0.15), idle)
    animate(s, "Run", 0.6, frange(0.6, 0.05), run)
    animate(s, "Attack", 1.8, merge_times(frange(1.8, 0.05), [0.5, 1.4, 1.7]), attack, [(1.7, "Attack")])
    animate(s, "die", 1.2, frange(1.2, 0.04), fall(s, idle, hold))
    animate(s, "Victory", 1.0, frange(1.0, 0.0625), victory)
    return s


# --- Bombardier ---------------------------------------------------------------------------------

def bomb_drawing(s, prefix, r, shell_role, fuse_role="wood", spark_role="spark", cx=0.0, cy=0.0):
    s.circle(prefix + "Ink", cx, cy, r + 0.035, "ink")
    s.circle(prefix + "Shell", cx, cy, r, shell_role)
    s.circle(prefix + "Shine", cx - r * 0.35, cy + r * 0.35, r * 0.28, "shine")
    s.stroke(prefix + "Fuse", [(cx + r * 0.5, cy + r * 0.8), (cx + r * 0.8, cy + r * 1.3), (cx + r * 1.2, cy + r * 1.4)],
             fuse_role, 0.04)
    s.polygon(prefix + "Spark", [(cx + r * 1.2 + x, cy + r * 1.4 + y) for x, y in star(r * 0.6, 0.35)], spark_role)


def bomb_slots(s, prefix, bone):
    for part in ("Fuse", "Ink", "Shell", "Shine", "Spark"):
        s.slot(prefix + part, bone, prefix + part)


def bombardier():
    s = figure(army_colours(shell="#3a3a44", shine="#9a9aa8", spark="#ffb347", strap=WOOD_DARK))
    s.bone("bomb", "handF", x=0.12, y=0.02)
    s.bone("pouch", "torso", x=-0.16, y=0.3, rotation=-10)
    s.polygon("cap", [(-0.2, 0.14), (-0.18, 0.3), (-0.06, 0.37), (0.08, 0.37), (0.18, 0.29), (0.21, 0.17),
                      (0.05, 0.2)], "accent")
    s.stroke("capFlap", [(-0.19, 0.16), (-0.22, 0.02)], "accent", 0.07)
    s.circle("goggles", 0.12, 0.26, 0.06, "accent2")
    s.stroke("strap", [(-0.1, 0.08), (0.1, 0.5)], "side", 0.07)
    s.polygon("pouch", [(-0.14, -0.2), (0.12, -0.2), (0.14, 0.12), (-0.14, 0.12)], "strap")
    s.stroke("pouchFlap", [(-0.15, 0.1), (0.15, 0.1)], "side", 0.07)
    bomb_drawing(s, "bomb", 0.15, "shell")
    bomb_drawing(s, "spare", 0.09, "shell", cx=0.0, cy=0.2)
    s.slot("pouch", "pouch", "pouch")
    bomb_slots(s, "spare", "pouch")
    s.slot("pouchFlap", "pouch", "pouchFlap")
    limbs(s, "B", arm=False)
    limbs(s, "B")
    s.slot("torso", "torso", "torso")
    s.slot("strap", "torso", "strap")
    s.slot("head", "head", "head")
    s.slot("cap", "head", "cap")
    s.slot("capFlap", "head", "capFlap")
    s.slot("goggles", "head", "goggles")
    limbs(s, "F", arm=False)
    bomb_slots(s, "bomb", "bomb")
    limbs(s, "F")
    army_skins(s, "Skin_default", "Skin_enemy", ["Skin Bone", "Skin Gold 1", "Skin Gold 2", "Skin Violet"],
               ["Skin_enemy Bone", "Skin_enemy Gold 1", "Skin_enemy Gold 2", "Skin_enemy Violet"])

    def stand(p, lean=-3):
        p.body(lean=lean, head=2)
        p.legs(14, -8, -12, -4).grounded()

    def idle(t):
        b = 0.012 * math.sin(2 * math.pi * t / 1.2)
        p = FPoser(s)
        stand(p, -3 + 2 * math.sin(2 * math.pi * t / 1.2))
        p.hand("F", (0.3, 0.98 + b), 10)
        p.hand("B", (-0.06, 0.9 + b), None, bend=1)
        p.set("bomb", rot=0)
        return p.done()

    def run(t):
        ph = t / 0.6
        sw = math.cos(2 * math.pi * ph)
        p = FPoser(s).body(lean=-12, head=8)
        p.stride(ph, swing=30, lift=62).grounded()
        p.hand("F", (0.26 - 0.1 * sw, 1.02 + 0.04 * abs(sw)), 20)
        p.hand("B", (0.02 + 0.16 * sw, 0.95), None, bend=1)
        return p.done()

    throw_keys = [(0.0, (0.3, 0.98, 10)), (0.5, (-0.34, 1.5, 150)), (0.62, (-0.2, 1.78, 120)),
                  (0.8, (0.34, 1.48, 20)), (0.92, (0.5, 1.12, -30)), (1.1, (0.42, 1.0, -20))]

    def attack(t):
        hx, hy, angle = keyed(t, throw_keys)
        p = FPoser(s).body(lean=keyed(t, [(0, -3), (0.5, 12), (0.8, -16), (0.92, -20), (1.1, -8)]), head=2)
        lunge = keyed(t, [(0, 0), (0.5, -0.2), (0.8, 1), (1.1, 0.8)])
        p.legs(14 + 16 * lunge, -8 - 10 * lunge, -12 - 14 * lunge, -4).grounded()
        p.hand("F", (hx, hy), angle)
        p.hand("B", keyed(t, [(0, (-0.06, 0.9)), (0.5, (0.34, 1.34)), (0.8, (-0.2, 1.0)), (1.1, (-0.1, 0.92))]), None,
               bend=1)
        p.set("bomb", **shown(t < 0.8))
        return p.done()

    def victory(t):
        hop, crouch = hop_cycle(t)
        p = FPoser(s).body(lean=4 - 6 * crouch, head=-12)
        p.legs(14 + 10 * crouch, -8 - 40 * crouch, -12 + 10 * crouch, -4 - 40 * crouch).grounded(0.22 * hop)
        p.hand("F", (0.1, 1.98 + 0.05 * hop), 80)
        p.hand("B", (-0.25, 1.6 + 0.1 * hop), None, bend=1)
        return p.done()

    def hold(p, u):
        # Fallen, the bomb rests on the ground by his hand.
        p.hand("F", (lerp(0.3, 0.2, u), lerp(0.98, 1.15, u)), lerp(10, 180, u))
        p.hand("B", (lerp(-0.06, -0.2, u), lerp(0.9, 1.6, u)), None, bend=1)

    animate(s, "Idle", 1.2, frange(1.2, 0.15), idle)
    animate(s, "Run", 0.6, frange(0.6, 0.05), run)
    animate(s, "Attack", 1.1, merge_times(frange(1.1, 0.05), [0.5, 0.62, 0.8, 0.799, 0.92]), attack, [(0.8, "Attack")])
    animate(s, "die", 1.2, frange(1.2, 0.04), fall(s, idle, hold))
    animate(s, "Victory", 1.0, frange(1.0, 0.0625), victory)
    return s


def bomb():
    s = Skeleton({"ink": INK, "shell": "#33333c", "shine": "#9a9aa8", "wood": WOOD, "spark": "#ffb347",
                  "sparkCore": "#fff3c4"})
    s.bone("root")
    s.bone("spark", "root", x=0.18, y=0.21)
    bomb_drawing(s, "bomb", 0.15, "shell")
    s.polygon("sparkCore", star(0.05, 0.4), "sparkCore")
    bomb_slots(s, "bomb", "root")
    s.slot("sparkCore", "spark", "sparkCore")
    green = {"shell": "#4f7d2a", "shine": "#a4d36b"}
    s.skins = {"bomb_black": {"colours": {}}, "bomb_green": {"colours": green}}

    def idle(t):
        f = 1.0 + 0.35 * math.sin(2 * math.pi * t / 0.25)
        return {"spark": {"sx": f, "sy": f, "rot": 360 * t / 1.0}}

    animate(s, "Idle", 1.0, frange(1.0, 0.0625), idle)
    return s


def explosion():
    s = Skeleton({"ink": INK, "flash": "#fffbe8", "fire": "#ff7a1a", "fireCore": "#ffd24a", "smoke": "#6b6760cc",
                  "debris": "#3a3a44"})
    s.bone("root")
    for name in ("flash", "fire", "core"):
        s.bone(name, "root", y=0.45, sx=HIDE, sy=HIDE)
    puffs = [(-0.45, 0.55), (0.4, 0.65), (0.0, 0.9), (-0.2, 0.35), (0.3, 0.3)]
    for i, (x, y) in enumerate(puffs):
        s.bone("puff%d" % i, "root", x=x, y=y, sx=HIDE, sy=HIDE)
    chips = [(-1.0, 0.9, 30), (-0.4, 1.3, 80), (0.5, 1.25, 100), (1.05, 0.8, 150), (0.2, 1.5, 95)]
    for i, _ in enumerate(chips):
        s.bone("chip%d" % i, "root", y=0.4, sx=HIDE, sy=HIDE)
    s.polygon("flash", star(0.9, 0.45, 8), "flash")
    s.polygon("fire", ellipse(0.75, 0.62, 16, wobble=0.12), "fire")
    s.polygon("core", ellipse(0.42, 0.36, 12, wobble=0.1), "fireCore")
    s.polygon("puff", ellipse(0.3, 0.26, 10, wobble=0.08), "smoke")
    s.stroke("chip", [(0, 0), (0.08, 0.03)], "debris", 0.07)
    for i in range(len(puffs)):
        s.slot("puff%d" % i, "puff%d" % i, "puff")
    s.slot("fire", "fire", "fire")
    s.slot("core", "core", "core")
    s.slot("flash", "flash", "flash")
    for i in range(len(chips)):
        s.slot("chip%d" % i, "chip%d" % i, "chip")

    def at(t):
        p = {"flash": dict(rot=20 * t, **hidden(keyed(t, [(0, 0.3), (0.06, 1.2), (0.14, 0.0), (0.6, 0.0)])))}
        p["fire"] = dict(rot=-30 * t, **hidden(keyed(t, [(0, 0.2), (0.12, 1.0), (0.3, 1.1), (0.5, 0.0), (0.6, 0)])))
        p["core"] = hidden(keyed(t, [(0, 0.4), (0.1, 1.0), (0.25, 0.8), (0.42, 0.0), (0.6, 0)]))
        for i, (x, y) in enumerate(puffs):
            grow = keyed(t, [(0, 0.0), (0.1 + 0.03 * i, 0.6), (0.35, 1.2), (0.6, 0.0)])
            p["puff%d" % i] = dict(x=x * 0.8 * t, y=0.9 * t, **hidden(grow))
        for i, (dx, dy, rot) in enumerate(chips):
            u = min(1.0, t / 0.55)
            on = 1.0 if t < 0.55 else 0.0
            p["chip%d" % i] = dict(x=dx * u, y=max(-0.4, dy * u - 2.2 * u * u), rot=rot + 500 * t, **hidden(on))
        return p

    animate(s, "SKILL BOM", 0.6, merge_times(frange(0.6, 0.02), [0.549, 0.55]), at)
    return s


# --- Giant --------------------------------------------------------------------------------------

GIANT_K = 2.2
GIANT_LEGS = 0.85


def club_drawings(s, length=1.45, colour="wood", studs="accent2"):
    s.stroke("clubHandle", [(-0.18, 0), (length - 0.5, 0)], colour, 0.14)
    head = [(length - 0.75, 0.1), (length - 0.2, 0.2), (length, 0.12), (length + 0.04, -0.02), (length - 0.1, -0.18),
            (length - 0.7, -0.1)]
    s.polygon("clubHeadInk", [(x * 1.0 + (0.03 if x > length - 0.3 else 0), y * 1.25) for x, y in head], "ink")
    s.polygon("clubHead", head, colour)
    for i, (x, y) in enumerate([(length - 0.55, 0.12), (length - 0.3, 0.17), (length - 0.12, -0.12),
                                (length - 0.42, -0.12)]):
        s.circle("stud%d" % i, x, y, 0.045, studs)
    s.stroke("clubGrip", [(-0.15, 0), (0.1, 0)], "ink", 0.16)


def club_slots(s, bone="handF"):
    s.slot("clubHandle", bone, "clubHandle")
    s.slot("clubHeadInk", bone, "clubHeadInk")
    s.slot("clubHead", bone, "clubHead")
    for i in range(4):
        s.slot("stud%d" % i, bone, "stud%d" % i)
    s.slot("clubGrip", bone, "clubGrip")


def broad_chest(k, colour="ink"):
    # Narrow at the waist, broad at the shoulders, with a hunch of muscle behind the neck.
    return [(-0.13 * k, 0.04 * k), (0.12 * k, 0.04 * k), (0.2 * k, 0.26 * k), (0.27 * k, 0.45 * k), (0.2 * k, 0.58 * k),
            (0.04 * k, 0.62 * k), (-0.2 * k, 0.63 * k), (-0.31 * k, 0.5 * k), (-0.24 * k, 0.24 * k)]


def giant_body(colours, ink="ink", torn=False):
    k = GIANT_K
    s = figure(colours, k=k, width=0.2, head=0.32, ink=ink, legs=GIANT_LEGS)
    s.polygon("chest", broad_chest(k), ink)
    s.polygon("belt", [(-0.16 * k, 0.04 * k), (0.15 * k, 0.04 * k), (0.16 * k, 0.14 * k), (-0.17 * k, 0.14 * k)],
              "accent" if not torn else "rag")
    s.polygon("loin", [(-0.08 * k, 0.06 * k), (0.12 * k, 0.06 * k), (0.14 * k, -0.14 * k), (0.06 * k, -0.1 * k),
                       (0.0, -0.18 * k), (-0.06 * k, -0.1 * k)], "side" if not torn else "ragDark")
    s.polygon("pad", [(-0.16 * k, 0.08 * k), (0.17 * k, 0.08 * k), (0.15 * k, -0.12 * k), (-0.13 * k, -0.14 * k)],
              "accent" if not torn else "rag")
    s.polygon("brow", [(0.0, 0.24 * k), (0.17 * k, 0.22 * k), (0.17 * k, 0.16 * k), (0.02, 0.18 * k)],
              "accent" if not torn else "rag")
    s.stroke("foreArmThick", [(0, 0), (0, -s.rig.fore)], ink, 0.26)
    club_drawings(s, colour="wood", studs="accent2")
    return s


def giant_slots(s, eye=False):
    limbs(s, "B", arm=False)
    s.slot("armB", "armB", "upperArm")
    s.slot("foreB", "foreB", "foreArmThick")
    s.slot("torso", "torso", "torso")
    s.slot("chest", "torso", "chest")
    s.slot("belt", "torso", "belt")
    s.slot("loin", "torso", "loin")
    s.slot("head", "head", "head")
    s.slot("brow", "head", "brow")
    if eye:
        s.slot("eye", "head", "eye")
    limbs(s, "F", arm=False)
    club_slots(s)
    s.slot("armF", "armF", "upperArm")
    s.slot("pad", "armF", "pad")
    s.slot("foreF", "foreF", "foreArmThick")


def giant_moves(s, attacks, attack_event, walk_name, walk_period, die_name, forward_death=False, lean=-6,
                breath=True, victory=True):
    """Idle (breath events), walk, the club strikes landing about 1.5 in front on their event, a fall."""
    k = GIANT_K

    def both_hands(p, hand, angle):
        p.hand("F", hand, angle)
        d = (math.cos(math.radians(angle)), math.sin(math.radians(angle)))
        p.hand("B", (hand[0] + 0.3 * d[0], hand[1] + 0.3 * d[1]), None, bend=-1)

    def idle(t):
        b = math.sin(2 * math.pi * t / 1.6)
        p = FPoser(s).body(lean=lean + 2 * b, head=3)
        p.legs(16, -10, -14, -6).grounded()
        p.hand("F", (0.55, 1.6 + 0.03 * b), 62)
        p.hand("B", (-0.1, 1.55 + 0.03 * b), None, bend=1)
        p.set("torso", sx=1.0 + 0.03 * max(0.0, b), sy=1.0)
        return p.done()

    def walk(t):
        ph = t / walk_period
        sw = math.cos(2 * math.pi * ph)
        p = FPoser(s).body(lean=lean - 4, head=6)
        p.stride(ph, swing=24, lift=45).grounded()
        p.hand("F", (0.5 - 0.12 * sw, 1.7 + 0.06 * abs(sw)), 70 + 8 * sw)
        p.hand("B", (0.05 + 0.3 * sw, 1.6), None, bend=1)
        return p.done()

    def strike(hand_keys, lean_keys, lunge_keys, two_handed):
        def at(t):
            hx, hy, angle = keyed(t, hand_keys)
            lunge = keyed(t, lunge_keys)
            p = FPoser(s).body(lean=keyed(t, lean_keys), head=3)
            p.legs(16 + 16 * lunge, -10 - 12 * lunge, -14 - 14 * lunge, -6).grounded()
            if two_handed:
                both_hands(p, (hx, hy), angle)
            else:
                p.hand("F", (hx, hy), angle)
                p.hand("B", (-0.2 - 0.2 * lunge, 1.5 + 0.3 * lunge), None, bend=1)
            return p.done()
        return at

    rest = (0.55, 1.6, 62)
    # Overhead smash: up and behind the head, down onto the ground 1.5 in front.
    smash = strike([(0, rest), (0.45, (-0.1, 3.2, 150)), (0.62, (0.9, 1.0, -48)), (0.8, (0.88, 0.98, -50)),
                    (1.3, rest)],
                   [(0, lean), (0.45, 10), (0.62, -24), (0.8, -22), (1.3, lean)],
                   [(0, 0), (0.45, 0), (0.62, 1), (0.8, 1), (1.3, 0)], True)
    # A low sweep from behind that ends on the ground in front.
    sweep = strike([(0, rest), (0.4, (-0.75, 1.5, 200)), (0.58, (0.9, 0.92, -46)), (0.75, (0.9, 0.9, -47)),
                    (1.2, rest)],
                   [(0, lean), (0.4, 8), (0.58, -20), (0.75, -18), (1.2, lean)],
                   [(0, 0), (0.4, -0.2), (0.58, 1), (0.75, 1), (1.2, 0)], False)
    # A two-handed hammer blow after a slow lift.
    hammer = strike([(0, rest), (0.55, (0.2, 3.0, 120)), (0.7, (0.1, 3.1, 125)), (0.82, (0.95, 1.05, -45)),
                     (1.0, (0.92, 1.0, -46)), (1.4, rest)],
                    [(0, lean), (0.55, 4), (0.7, 6), (0.82, -26), (1.0, -24), (1.4, lean)],
                    [(0, 0), (0.7, 0), (0.82, 1), (1.0, 1), (1.4, 0)], True)
    moves = {"smash": (smash, 1.3, 0.62), "sweep": (sweep, 1.2, 0.58), "hammer": (hammer, 1.4, 0.82)}

    def win(t):
        hop, crouch = hop_cycle(t, 1.2)
        p = FPoser(s).body(lean=4 - 6 * crouch, head=-12)
        p.legs(16 + 8 * crouch, -10 - 30 * crouch, -14 + 8 * crouch, -6 - 30 * crouch).grounded(0.25 * hop)
        both_hands(p, (0.2, 3.3 + 0.08 * hop), 100)
        return p.done()

    def hold(p, u):
        if forward_death:
            # Face down: the arms and club end flat on the ground past the head.
            p.hand("F", (lerp(0.55, -0.1, u), lerp(1.6, 3.0, u)), lerp(62, 95, u))
            p.hand("B", (lerp(-0.1, -0.12, u), lerp(1.55, 2.6, u)), None, bend=1)
            return
        # On the back: root x is height above the ground; the club ends flat beside the head.
        p.hand("F", (lerp(0.55, 0.16, u), lerp(1.6, 2.4, u)), lerp(62, 90, u))
        p.hand("B", (lerp(-0.1, 0.1, u), lerp(1.55, 2.6, u)), None, bend=1)

    animate(s, "Idle", 1.6, frange(1.6, 0.1), idle, [(0.4, "Breath")] if breath else ())
    animate(s, walk_name, walk_period, frange(walk_period, 0.05), walk)
    for name, move in attacks:
        at, duration, hit = moves[move]
        animate(s, name, duration, merge_times(frange(duration, 0.05), [hit]), at, [(hit, attack_event)])
    animate(s, die_name, 1.4, frange(1.4, 0.04), fall(s, idle, hold, 1.4, forward=forward_death))
    if victory:
        animate(s, "Victory", 1.2, frange(1.2, 0.075), win)


def giant():
    s = giant_body(army_colours())
    giant_slots(s)
    army_skins(s, "Skin_default", "Skin_enemy", ["Skin Giant %d" % n for n in (1, 2, 3, 4)],
               ["Skin_enemy %d" % n for n in (1, 2, 3, 4)])
    giant_moves(s, [("Attack", "smash"), ("Attack2", "sweep"), ("Attack3", "hammer")], "Attack", "Run", 0.8, "Die 2")
    return s


def giant_shock():
    s = Skeleton({"dust": "#b9a98acc", "dustDark": "#8a7a5ccc", "crack": INK, "flash": "#fffbe8"})
    s.bone("root")
    s.bone("ring", "root", sx=HIDE, sy=HIDE)
    s.bone("crack", "root", sx=HIDE, sy=HIDE)
    for i in range(4):
        s.bone("clod%d" % i, "root", sx=HIDE, sy=HIDE)
    s.polygon("ring", ellipse(0.8, 0.18, 16), "dust")
    s.polygon("ringCore", ellipse(0.45, 0.1, 12), "dustDark")
    s.stroke("crack", [(-0.6, 0.0), (-0.3, 0.04), (-0.1, -0.03), (0.2, 0.03), (0.45, -0.02), (0.7, 0.02)], "crack", 0.04)
    s.polygon("clod", ellipse(0.1, 0.08, 7, wobble=0.2), "dustDark")
    s.slot("crack", "crack", "crack")
    s.slot("ring", "ring", "ring")
    s.slot("ringCore", "ring", "ringCore")
    for i in range(4):
        s.slot("clod%d" % i, "clod%d" % i, "clod")

    def at(t):
        u = t / 0.4
        p = {"ring": {"sx": max(1.0, SHOW * (0.4 + 1.2 * u) * (1 - u * u)), "sy": max(1.0, SHOW * (0.6 + u) * (1 - u))},
             "crack": hidden(1.0 - max(0.0, (u - 0.7) / 0.3))}
        for i, (dx, dy) in enumerate([(-0.7, 0.9), (-0.25, 1.2), (0.3, 1.1), (0.75, 0.8)]):
            p["clod%d" % i] = dict(x=dx * u, y=dy * u * (1 - u) * 2.5, **hidden(1.0 if u < 1 else 0.0))
        return p

    animate(s, "Strike", 0.4, frange(0.4, 0.02), at)
    return s


# --- Archer tower -------------------------------------------------------------------------------

DECK_Y = 1.75
TOWER_K = 0.85
BOW_HALF, BOW_BACK = 0.42, 0.12


def archer_tower():
    colours = army_colours(woodDark=WOOD_DARK, woodLight="#9a7650")

    def frame_bones(s):
        s.bone("tower", "root")
        s.bone("wheelB", "tower", x=-0.5, y=0.28)
        s.bone("wheelF", "tower", x=0.5, y=0.28)
        s.bone("deck", "tower", y=DECK_Y)

    s = figure(colours, k=TOWER_K, head=0.18 * TOWER_K + 0.02, hip_parent="deck", ground=DECK_Y,
               before_hip=frame_bones)
    s.bone("nock", "handB", y=BOW_BACK)
    s.bone("stringT", "handB", x=BOW_HALF, y=BOW_BACK, sx=1 / BOW_HALF, sy=BOW_HALF)
    s.bone("stringB", "handB", x=-BOW_HALF, y=BOW_BACK, sx=1 / BOW_HALF, sy=BOW_HALF)
    # The structure (tower space): two posts on an axle, braces, a deck, a parapet and a small roof.
    s.stroke("postB", [(-0.5, 0.28), (-0.46, DECK_Y)], "wood", 0.13)
    s.stroke("postF", [(0.5, 0.28), (0.46, DECK_Y)], "wood", 0.13)
    s.stroke("brace1", [(-0.48, 0.45), (0.44, DECK_Y - 0.15)], "woodDark", 0.08)
    s.stroke("brace2", [(0.48, 0.45), (-0.44, DECK_Y - 0.15)], "woodDark", 0.08)
    s.stroke("axle", [(-0.62, 0.28), (0.62, 0.28)], "woodDark", 0.1)
    s.polygon("deckInk", [(-0.72, DECK_Y - 0.08), (0.72, DECK_Y - 0.08), (0.72, DECK_Y + 0.1), (-0.72, DECK_Y + 0.1)],
              "ink")
    s.polygon("deck", [(-0.68, DECK_Y - 0.04), (0.68, DECK_Y - 0.04), (0.68, DECK_Y + 0.06), (-0.68, DECK_Y + 0.06)],
              "woodLight")
    s.stroke("roofPostB", [(-0.62, DECK_Y + 0.05), (-0.6, 3.45)], "woodDark", 0.08)
    s.stroke("roofPostF", [(0.62, DECK_Y + 0.05), (0.6, 3.45)], "woodDark", 0.08)
    s.polygon("roofInk", [(-0.92, 3.36), (0.92, 3.36), (0.0, 3.92)], "ink")
    s.polygon("roof", [(-0.82, 3.41), (0.82, 3.41), (0.0, 3.84)], "wood")
    s.stroke("roofTrim", [(-0.9, 3.38), (0.9, 3.38)], "side", 0.08)
    s.polygon("flag", [(0.0, 3.9), (0.0, 4.25), (0.32, 4.16), (0.0, 4.07)], "side")
    s.stroke("flagPole", [(0.0, 3.85), (0.0, 4.27)], "ink", 0.04)
    parapet = [(-0.7, DECK_Y + 0.06), (0.7, DECK_Y + 0.06), (0.7, DECK_Y + 0.42), (-0.7, DECK_Y + 0.42)]
    s.polygon("parapetInk", [(-0.74, DECK_Y + 0.04), (0.74, DECK_Y + 0.04), (0.74, DECK_Y + 0.46),
                             (-0.74, DECK_Y + 0.46)], "ink")
    s.polygon("parapet", parapet, "wood")
    for i, x in enumerate((-0.35, 0.0, 0.35)):
        s.stroke("plank%d" % i, [(x, DECK_Y + 0.1), (x, DECK_Y + 0.38)], "woodDark", 0.04)
    s.polygon("banner", [(-0.2, DECK_Y + 0.4), (0.2, DECK_Y + 0.4), (0.2, DECK_Y + 0.05), (0.0, DECK_Y - 0.12),
                         (-0.2, DECK_Y + 0.05)], "side")
    s.polygon("bannerMark", [(-0.08, DECK_Y + 0.3), (0.08, DECK_Y + 0.3), (0.0, DECK_Y + 0.14)], "accent2")
    s.circle("wheel", 0, 0, 0.27, "ink", fill=False, width=0.08)
    s.stroke("spokes", [(-0.25, 0), (0.25, 0)], "woodDark", 0.05)
    s.stroke("spokes2", [(0, -0.25), (0, 0.25)], "woodDark", 0.05)
    s.circle("hub", 0, 0, 0.07, "ink")
    # The archer: headband, bow and a nocked arrow.
    s.polygon("headband", [(-0.17, 0.15), (0.17, 0.17), (0.17, 0.22), (-0.16, 0.22)], "side")
    s.polygon("bandTail", [(-0.15, 0.18), (-0.32, 0.06), (-0.29, 0.02), (-0.14, 0.14)], "accent")
    s.stroke("bow", [(-BOW_HALF, BOW_BACK), (-0.35, -0.02), (-0.18, -0.11), (0, -0.13), (0.18, -0.11), (0.35, -0.02),
                     (BOW_HALF, BOW_BACK)], "wood", 0.065)
    s.stroke("string", [(0, 0), (0, -1)], "accent2", 0.03)
    s.stroke("nockedShaft", [(0, 0), (0, -0.66)], "wood", 0.04)
    s.polygon("nockedHead", [(-0.045, -0.62), (0, -0.73), (0.045, -0.62)], "accent2")
    s.polygon("nockedFletch", [(0, 0.02), (-0.05, 0.05), (-0.04, -0.1), (0, -0.08), (0.04, -0.1), (0.05, 0.05)], "accent")

    for w in ("B",):
        s.slot("wheel" + w, "wheel" + w, "wheel")
        s.slot("spokes" + w, "wheel" + w, "spokes")
        s.slot("spokes2" + w, "wheel" + w, "spokes2")
        s.slot("hub" + w, "wheel" + w, "hub")
    for name in ("postB", "brace1", "brace2", "postF", "axle", "roofPostB", "deckInk", "deck"):
        s.slot(name, "tower", name)
    limbs(s, "B", arm=False)
    s.slot("torso", "torso", "torso")
    s.slot("head", "head", "head")
    s.slot("headband", "head", "headband")
    s.slot("bandTail", "head", "bandTail")
    limbs(s, "F", arm=False)
    limbs(s, "B")
    s.slot("bow", "handB", "bow")
    s.slot("stringT", "stringT", "string")
    s.slot("stringB", "stringB", "string")
    s.slot("nockedShaft", "nock", "nockedShaft")
    s.slot("nockedHead", "nock", "nockedHead")
    s.slot("nockedFletch", "nock", "nockedFletch")
    limbs(s, "F")
    for name in ("parapetInk", "parapet", "plank0", "plank1", "plank2", "banner", "bannerMark", "roofPostF",
                 "roofInk", "roof", "roofTrim", "flagPole", "flag"):
        s.slot(name, "tower", name)
    for w in ("F",):
        s.slot("wheel" + w, "wheel" + w, "wheel")
        s.slot("spokes" + w, "wheel" + w, "spokes")
        s.slot("spokes2" + w, "wheel" + w, "spokes2")
        s.slot("hub" + w, "wheel" + w, "hub")
    s.skins = {"Skin_default": {"colours": {"side": ALLY, "accent": ALLY}},
               "Skin_enemy": {"colours": {"side": FOE, "accent": FOE}}}

    def draw_string(p, d, arrow):
        for bone, tip_x in (("stringT", BOW_HALF), ("stringB", -BOW_HALF)):
            vx, vy = -tip_x, d
            length = math.hypot(vx, vy)
            k = length / BOW_HALF
            p.set(bone, rot=unwrap(math.degrees(math.atan2(vy, vx)) + 90, 0), sx=1 / k, sy=k)
        p.set("nock", y=d, sx=arrow, sy=arrow)

    def nock_world(p):
        return apply(s.world(p.pose)["nock"], (0, 0))

    def stand(p, lean=-2):
        p.body(lean=lean, head=0)
        p.legs(16, -6, -14, -4).grounded()

    top = DECK_Y

    def idle(t):
        b = 0.01 * math.sin(2 * math.pi * t / 1.2)
        p = FPoser(s)
        stand(p, -2 + 2 * math.sin(2 * math.pi * t / 1.2))
        p.hand("B", (0.28, top + 0.84 + b), 62, bend=1)
        draw_string(p, 0.0, 0.0)
        p.hand("F", (-0.05, top + 0.78 + b), None, bend=1)
        return p.done()

    def on_tower(p, target):
        # Hand targets given on the upright tower follow it as it rocks or falls.
        return apply(s.world(p.pose)["tower"], target)

    def roll(t):
        ph = t / 0.8
        p = FPoser(s)
        stand(p, -4)
        p.set("tower", y=0.02 * abs(math.sin(2 * math.pi * ph)), rot=1.0 * math.sin(2 * math.pi * ph))
        p.set("wheelB", rot=-360 * ph)
        p.set("wheelF", rot=-360 * ph)
        p.hand("B", on_tower(p, (0.26, top + 0.84)), 62 + 1.0 * math.sin(2 * math.pi * ph), bend=1)
        draw_string(p, 0.0, 0.0)
        p.hand("F", on_tower(p, (-0.05, top + 0.8)), None, bend=1)
        return p.done()

    def shot(t):
        raise_u = smooth(t / 0.28)
        d = keyed(t, [(0, 0.0), (0.3, 0.0), (0.9, 0.34), (1.0, 0.34), (1.02, 0.0), (1.2, 0.0)],
                  ease=lambda u: u if u < 1 else 1)
        arrow = 0.0 if t < 0.12 or t >= 1.0 else 1.0
        p = FPoser(s)
        stand(p, lerp(-2, -4, raise_u) + (2 if t > 1.0 else 0))
        p.hand("B", (lerp(0.28, 0.52, raise_u), lerp(top + 0.84, top + 0.9, raise_u)), lerp(62, 90, raise_u), bend=1)
        draw_string(p, d, arrow)
        if t < 0.12:
            p.hand("F", (-0.05, top + 0.78), None, bend=1)
        elif t < 0.3:
            u = smooth((t - 0.12) / 0.18)
            n = nock_world(p)
            p.hand("F", (lerp(-0.05, n[0], u), lerp(top + 0.78, n[1], u)), None, bend=-1)
        elif t < 1.0:
            p.hand("F", nock_world(p), None, bend=-1)
        else:
            u = smooth((t - 1.0) / 0.2)
            p.hand("F", (lerp(0.1, -0.15, u), lerp(top + 0.92, top + 0.96, u)), None, bend=-1)
        return p.done()

    def collapse(t):
        p = FPoser(s)
        stand(p, -2)
        tip = keyed(t, [(0.0, 0.0), (0.25, 6.0), (0.8, 84.0), (0.92, 78.0), (1.04, 82.0), (1.5, 82.0)],
                    ease=lambda u: u * u if u < 1 else 1)
        p.set("tower", rot=tip, x=-0.25 * tip / 82)
        p.set("wheelF", rot=-90 * min(1.0, t / 0.8))
        fl = smooth(t / 0.6)
        p.hand("B", on_tower(p, (lerp(0.28, 0.1, fl), top + lerp(0.84, 1.3, fl))), lerp(62, 150, fl) + tip, bend=1)
        draw_string(p, 0.0, 0.0)
        p.hand("F", on_tower(p, (lerp(-0.05, -0.35, fl), top + lerp(0.78, 1.25, fl))), None, bend=1)
        pose = p.done()
        if tip > 70:
            lying(s, pose, lift=0.0)
        return pose

    animate(s, "Idle", 1.2, frange(1.2, 0.15), idle)
    animate(s, "Run2", 0.8, frange(0.8, 0.05), roll)
    animate(s, "shot", 1.2, merge_times(frange(1.2, 0.04), [0.12, 0.119, 0.3, 0.9, 0.999, 1.0, 1.02]), shot)
    animate(s, "die", 1.5, frange(1.5, 0.04), collapse)
    return s


# --- Nightwing and its fireball -----------------------------------------------------------------

HOVER = 1.8


def nightwing():
    s = Skeleton({"ink": INK, "body": "#a3202a", "wing": "#86202a", "wingFar": "#5e141b", "eye": "#ffcf40",
                  "fire": "#ff7a1a", "fireCore": "#ffe08a", "shadow": "#1d1d2433"})
    s.bone("root")
    s.bone("shadow", "root")
    s.bone("body", "root", y=HOVER)
    s.bone("wingB", "body", x=-0.02, y=0.16, rotation=6)
    s.bone("tail", "body", x=-0.5, y=0.0)
    s.bone("tail2", "tail", x=-0.35, y=-0.1)
    s.bone("legB", "body", x=0.05, y=-0.16)
    s.bone("legF", "body", x=0.15, y=-0.16)
    s.bone("neck", "body", x=0.38, y=0.1)
    s.bone("head", "neck", x=0.12, y=0.04)
    s.bone("jaw", "head", x=0.04, y=-0.04)
    s.bone("fire", "head", x=0.44, y=-0.02, sx=HIDE, sy=HIDE)
    s.bone("wingF", "body", x=0.04, y=0.16, rotation=-4)
    s.polygon("shadow", ellipse(0.6, 0.08, 12), "shadow")
    body = [(-0.55, 0.02), (-0.3, 0.18), (0.05, 0.24), (0.36, 0.2), (0.5, 0.08), (0.4, -0.12), (0.1, -0.2),
            (-0.3, -0.14)]
    s.polygon("bodyInk", [(x * 1.08, y * 1.25) for x, y in body], "ink")
    s.polygon("body", body, "body")
    s.stroke("belly", [(-0.25, -0.08), (0.05, -0.13), (0.32, -0.06)], "ink", 0.03)
    head = [(-0.06, 0.1), (0.16, 0.14), (0.36, 0.06), (0.44, -0.01), (0.2, -0.06), (-0.04, -0.08)]
    s.polygon("headInk", [(x * 1.08, y * 1.3) for x, y in head], "ink")
    s.polygon("head", head, "body")
    s.polygon("hornB", [(0.0, 0.1), (-0.12, 0.3), (-0.26, 0.34), (-0.1, 0.22), (-0.04, 0.08)], "ink")
    s.polygon("hornF", [(0.06, 0.12), (0.0, 0.34), (-0.12, 0.42), (-0.02, 0.26), (0.0, 0.1)], "ink")
    s.circle("eye", 0.2, 0.05, 0.035, "eye")
    jaw = [(-0.02, 0.0), (0.36, -0.01), (0.3, -0.07), (0.0, -0.08)]
    s.polygon("jaw", jaw, "ink")
    s.polygon("teeth", [(0.1, -0.01), (0.14, -0.05), (0.18, -0.01), (0.22, -0.05), (0.26, -0.01)], "fireCore")
    s.circle("fireGlow", 0, 0, 0.22, "fire")
    s.circle("fireCore", 0, 0, 0.11, "fireCore")
    wing = [(0.0, 0.0), (-0.16, 0.62), (-0.5, 1.18), (-0.62, 0.82), (-0.9, 0.74), (-0.86, 0.42), (-1.05, 0.3),
            (-0.6, 0.1)]
    s.polygon("wing", wing, "wing")
    s.polygon("wingFar", wing, "wingFar")
    s.stroke("wingBone", [(0.0, 0.0), (-0.16, 0.62), (-0.5, 1.18)], "ink", 0.06)
    s.stroke("wingFinger", [(-0.16, 0.62), (-0.9, 0.74)], "ink", 0.035)
    s.stroke("wingFinger2", [(-0.16, 0.62), (-1.05, 0.3)], "ink", 0.035)
    s.stroke("wingEdge", wing + [wing[0]], "ink", 0.03)
    s.stroke("tail", [(0, 0), (-0.2, -0.03), (-0.35, -0.1)], "ink", 0.07)
    s.stroke("tail2", [(0, 0), (-0.2, -0.1), (-0.3, -0.25)], "ink", 0.05)
    s.polygon("tailTip", [(-0.3, -0.25), (-0.44, -0.2), (-0.36, -0.4)], "body")
    s.stroke("leg", [(0, 0), (-0.04, -0.18), (0.04, -0.3)], "ink", 0.05)
    s.stroke("claw", [(0.04, -0.3), (0.12, -0.33)], "ink", 0.035)
    s.slot("shadow", "shadow", "shadow")
    s.slot("wingFar", "wingB", "wingFar")
    s.slot("wingBoneB", "wingB", "wingBone")
    s.slot("wingFingerB", "wingB", "wingFinger")
    s.slot("wingFinger2B", "wingB", "wingFinger2")
    s.slot("tail2", "tail2", "tail2")
    s.slot("tailTip", "tail2", "tailTip")
    s.slot("tail", "tail", "tail")
    s.slot("legB", "legB", "leg")
    s.slot("clawB", "legB", "claw")
    s.slot("bodyInk", "body", "bodyInk")
    s.slot("body", "body", "body")
    s.slot("belly", "body", "belly")
    s.slot("legF", "legF", "leg")
    s.slot("clawF", "legF", "claw")
    s.slot("jaw", "jaw", "jaw")
    s.slot("teeth", "jaw", "teeth")
    s.slot("hornB", "head", "hornB")
    s.slot("headInk", "head", "headInk")
    s.slot("head", "head", "head")
    s.slot("hornF", "head", "hornF")
    s.slot("eye", "head", "eye")
    s.slot("fireGlow", "fire", "fireGlow")
    s.slot("fireCore", "fire", "fireCore")
    s.slot("wing", "wingF", "wing")
    s.slot("wingEdge", "wingF", "wingEdge")
    s.slot("wingBone", "wingF", "wingBone")
    s.slot("wingFinger", "wingF", "wingFinger")
    s.slot("wingFinger2", "wingF", "wingFinger2")
    red = {"body": "#a3202a", "wing": "#86202a", "wingFar": "#5e141b"}
    black = {"body": "#141418", "wing": "#2e2e38", "wingFar": "#202028", "ink": "#050507"}
    s.skins = {"SKIN-RED": {"colours": red}, "SKIN-BLACK": {"colours": black}}

    def flap(t, period):
        ph = (t / period) % 1.0
        # A quick downstroke, a slower recovery.
        down = smooth(ph / 0.4) if ph < 0.4 else 1.0 - smooth((ph - 0.4) / 0.6)
        return down

    def flying(t, period=0.6):
        d = flap(t, period)
        p = {"body": {"y": 0.12 * d - 0.04, "rot": -4 + 3 * d},
             "wingF": {"sy": lerp(1.0, -0.75, d), "rot": lerp(0, -18, d)},
             "wingB": {"sy": lerp(0.92, -0.65, d), "rot": lerp(0, -12, d)},
             "tail": {"rot": 8 * math.sin(2 * math.pi * t / period)},
             "tail2": {"rot": 14 * math.sin(2 * math.pi * t / period - 1.0)},
             "legB": {"rot": 10 + 8 * d}, "legF": {"rot": -4 + 8 * d},
             "shadow": {"sx": 1.0 - 0.1 * d, "sy": 1.0 - 0.1 * d},
             "neck": {"rot": -2 * d}, "jaw": {"rot": 0.0}}
        return p

    def fly(t):
        return flying(t)

    def attack(t):
        p = flying(t, 0.55)
        rear = keyed(t, [(0, 0.0), (0.6, 1.0), (0.8, 1.0), (0.9, -0.6), (1.1, 0.0)])
        p["neck"]["rot"] = 24 * rear
        p["body"]["rot"] += 6 * rear
        p["jaw"]["rot"] = -keyed(t, [(0, 0.0), (0.6, 12.0), (0.85, 30.0), (0.95, 30.0), (1.1, 0.0)])
        glow = keyed(t, [(0, 0.0), (0.3, 0.2), (0.8, 1.0), (0.899, 1.2), (0.9, 0.0), (1.1, 0.0)])
        p["fire"] = dict(rot=400 * t, **hidden(glow))
        return p

    animate(s, "FLY", 0.6, frange(0.6, 0.04), fly)
    animate(s, "ATTACK", 1.1, merge_times(frange(1.1, 0.05), [0.6, 0.8, 0.899, 0.9]), attack, [(0.9, "ATTACK")])
    return s


def fireball():
    # Flies along its +y: the head leads, the flame trails towards -y.
    s = Skeleton({"ink": INK, "fire": "#ff7a1a", "fireCore": "#ffe08a", "flame": "#e0521bcc", "spark": "#fff3c4"})
    s.bone("root")
    s.bone("tail", "root")
    s.bone("burst", "root", sx=HIDE, sy=HIDE)
    s.polygon("tail", [(-0.14, 0.0), (-0.1, -0.3), (-0.04, -0.22), (0.0, -0.55), (0.05, -0.24), (0.1, -0.32),
                       (0.14, 0.0)], "flame")
    s.circle("glow", 0, 0, 0.17, "fire")
    s.circle("core", 0, 0.03, 0.09, "fireCore")
    s.polygon("burst", star(0.4, 0.3, 6), "spark")
    s.slot("tail", "tail", "tail")
    s.slot("glow", "root", "glow")
    s.slot("core", "root", "core")
    s.slot("burst", "burst", "burst")
    s.skins = {"SKIN-RED": {"colours": {}}, "SKIN-BLACK": {"colours": {"fire": "#b04bff", "flame": "#6a2bb0cc",
                                                                        "fireCore": "#f0dcff"}}}

    def idle(t):
        f = math.sin(2 * math.pi * t / 0.3)
        return {"tail": {"sx": 1.0 + 0.12 * f, "sy": 1.0 - 0.15 * f}}

    def launch(t):
        return {"burst": dict(rot=90 * t, **hidden(keyed(t, [(0, 0.4), (0.08, 1.2), (0.3, 0.0)])))}

    animate(s, "Idle", 0.3, frange(0.3, 0.05), idle)
    animate(s, "Launch", 0.3, frange(0.3, 0.03), launch)
    return s


# --- Boss ---------------------------------------------------------------------------------------

BOSS_K = 2.5
BOSS_LOOKS = {
    "Fire": {"look": "#e0521b", "look2": "#ffb347"},
    "Ice": {"look": "#5fb7e5", "look2": "#e8f6ff"},
    "Forest": {"look": "#3f8f3a", "look2": "#a4d36b"},
}


def boss(default_look="Fire"):
    k = BOSS_K
    colours = {"ink": INK, "look": BOSS_LOOKS[default_look]["look"], "look2": BOSS_LOOKS[default_look]["look2"],
               "wood": WOOD, "eye": "#fff3c4"}
    s = figure(colours, k=k, width=0.22, head=0.4)
    s.polygon("chest", broad_chest(k), "ink")
    s.polygon("belt", [(-0.17 * k, 0.03 * k), (0.16 * k, 0.03 * k), (0.17 * k, 0.13 * k), (-0.18 * k, 0.13 * k)], "look")
    s.stroke("foreArmThick", [(0, 0), (0, -s.rig.fore)], "ink", 0.3)
    s.circle("eye", 0.2, 0.47, 0.06, "eye")
    # Each look brings its crown, shoulder and weapon head; the colours follow the look.
    flames = [(-0.36, 0.42), (-0.5, 0.9), (-0.2, 0.7), (-0.12, 1.15), (0.08, 0.74), (0.26, 1.0), (0.3, 0.6),
              (0.36, 0.4)]
    s.polygon("fireCrown", flames, "look")
    s.polygon("fireCrownInner", [(-0.22, 0.44), (-0.18, 0.72), (-0.06, 0.62), (0.06, 0.86), (0.14, 0.58), (0.24, 0.44)],
              "look2")
    s.polygon("iceCrown", [(-0.34, 0.42), (-0.42, 0.82), (-0.2, 0.56), (-0.06, 1.02), (0.06, 0.58), (0.24, 0.88),
                           (0.34, 0.42)], "look")
    s.polygon("iceCrownInner", [(-0.06, 0.5), (-0.06, 0.9), (0.02, 0.5)], "look2")
    s.polygon("forestCrown", [(-0.3, 0.44), (-0.62, 0.82), (-0.46, 0.86), (-0.38, 1.1), (-0.3, 0.82), (-0.14, 0.6),
                              (0.1, 0.62), (0.3, 1.0), (0.36, 0.78), (0.5, 0.84), (0.34, 0.44)], "look")
    s.polygon("forestCrownInner", [(-0.46, 0.86), (-0.56, 1.04), (-0.36, 0.96)], "look2")
    s.polygon("firePad", [(-0.3, 0.1), (0.32, 0.1), (0.28, -0.3), (0.1, -0.18), (0.0, -0.36), (-0.14, -0.2),
                          (-0.28, -0.3)], "look")
    s.polygon("icePad", [(-0.3, 0.1), (0.32, 0.1), (0.36, -0.1), (0.2, -0.44), (0.06, -0.16), (-0.12, -0.4),
                         (-0.3, -0.12)], "look")
    s.polygon("forestPad", [(-0.3, 0.1), (0.32, 0.1), (0.4, -0.16), (0.14, -0.3), (-0.06, -0.2), (-0.3, -0.3)], "look")
    s.stroke("haft", [(-0.3, 0), (1.8, 0)], "wood", 0.16)
    s.stroke("haftGrip", [(-0.25, 0), (0.15, 0)], "ink", 0.2)
    s.polygon("fireHeadInk", [(1.42, -0.5), (2.3, -0.46), (2.32, 0.48), (1.42, 0.52)], "ink")
    s.polygon("fireHead", [(1.48, -0.44), (2.24, -0.4), (2.26, 0.42), (1.48, 0.46)], "look")
    s.polygon("fireHeadGlow", [(1.6, 0.46), (1.75, 0.85), (1.86, 0.55), (2.0, 0.95), (2.1, 0.44)], "look2")
    s.polygon("iceHeadInk", [(1.4, 0.0), (1.85, -0.62), (2.5, 0.0), (1.85, 0.62)], "ink")
    s.polygon("iceHead", [(1.48, 0.0), (1.85, -0.52), (2.4, 0.0), (1.85, 0.52)], "look")
    s.polygon("iceHeadGlow", [(1.7, 0.0), (1.85, -0.3), (2.1, 0.0), (1.85, 0.3)], "look2")
    s.polygon("forestHeadInk", [(1.2, -0.3), (2.3, -0.42), (2.42, 0.0), (2.3, 0.44), (1.2, 0.3)], "ink")
    s.polygon("forestHead", [(1.26, -0.24), (2.26, -0.36), (2.34, 0.0), (2.26, 0.38), (1.26, 0.24)], "wood")
    s.polygon("forestHeadGlow", [(1.6, 0.3), (1.8, 0.66), (2.0, 0.32), (2.2, 0.58), (2.24, 0.3)], "look2")
    s.circle("forestMoss", 2.0, -0.05, 0.14, "look")
    limbs(s, "B", arm=False)
    s.slot("armB", "armB", "upperArm")
    s.slot("foreB", "foreB", "foreArmThick")
    s.slot("torso", "torso", "torso")
    s.slot("chest", "torso", "chest")
    s.slot("belt", "torso", "belt")
    s.slot("crown", "head", "fireCrown")
    s.slot("crownInner", "head", "fireCrownInner")
    s.slot("head", "head", "head")
    s.slot("eye", "head", "eye")
    limbs(s, "F", arm=False)
    s.slot("haft", "handF", "haft")
    s.slot("weaponGlow", "handF", "fireHeadGlow")
    s.slot("weaponInk", "handF", "fireHeadInk")
    s.slot("weaponHead", "handF", "fireHead")
    s.slot("weaponMoss", "handF", None)
    s.slot("haftGrip", "handF", "haftGrip")
    s.slot("armF", "armF", "upperArm")
    s.slot("pad", "armF", "firePad")
    s.slot("foreF", "foreF", "foreArmThick")

    def look(name):
        low = name.lower()
        return {"colours": dict(BOSS_LOOKS[name]),
                "attachments": {"crown": low + "Crown", "crownInner": low + "CrownInner", "pad": low + "Pad",
                                "weaponGlow": low + "HeadGlow", "weaponInk": low + "HeadInk",
                                "weaponHead": low + "Head", "weaponMoss": "forestMoss" if name == "Forest" else None}}

    s.skins = {name: look(name) for name in BOSS_LOOKS}
    # The setup look is the chosen one, so the "default" skin shows it.
    own = look(default_look)
    for slot in s.slots:
        if slot["name"] in own["attachments"]:
            slot["attachment"] = own["attachments"][slot["name"]]

    def both(p, hand, angle):
        p.hand("F", hand, angle)
        d = (math.cos(math.radians(angle)), math.sin(math.radians(angle)))
        p.hand("B", (hand[0] + 0.35 * d[0], hand[1] + 0.35 * d[1]), None, bend=-1)

    rest = (0.75, 2.0, 58)

    def idle(t):
        b = math.sin(2 * math.pi * t / 2.0)
        p = FPoser(s).body(lean=-6 + 2 * b, head=4)
        p.legs(16, -10, -14, -6).grounded()
        p.hand("F", (rest[0], rest[1] + 0.04 * b), rest[2])
        p.hand("B", (-0.15, 1.95 + 0.04 * b), None, bend=1)
        return p.done()

    def walk(t):
        ph = t / 1.0
        sw = math.cos(2 * math.pi * ph)
        p = FPoser(s).body(lean=-10, head=8)
        p.stride(ph, swing=22, lift=42).grounded()
        p.hand("F", (0.7 - 0.12 * sw, 2.1 + 0.06 * abs(sw)), 64 + 6 * sw)
        p.hand("B", (0.05 + 0.35 * sw, 2.0), None, bend=1)
        return p.done()

    def strike(keys, lean_keys, lunge_keys, duration):
        def at(t):
            hx, hy, angle = keyed(t, keys)
            lunge = keyed(t, lunge_keys)
            p = FPoser(s).body(lean=keyed(t, lean_keys), head=4)
            p.legs(16 + 16 * lunge, -10 - 12 * lunge, -14 - 14 * lunge, -6).grounded()
            both(p, (hx, hy), angle)
            return p.done()
        return at

    # A slow, heavy overhead slam (3 s).
    slam = strike([(0, rest), (1.2, (-0.2, 4.1, 145)), (1.45, (-0.25, 4.2, 150)), (1.65, (1.2, 1.3, -42)),
                   (2.2, (1.18, 1.25, -44)), (3.0, rest)],
                  [(0, -6), (1.2, 12), (1.45, 14), (1.65, -26), (2.2, -24), (3.0, -6)],
                  [(0, 0), (1.45, 0), (1.65, 1), (2.2, 1), (3.0, 0)], 3.0)
    # Three swings: from behind, back again, and a last slam (4.4 s).
    combo = strike([(0, rest), (0.7, (-0.9, 2.3, 190)), (1.0, (1.3, 1.7, -20)), (1.5, (1.2, 1.8, -15)),
                    (2.0, (1.0, 2.9, 40)), (2.3, (-0.6, 2.0, 200)), (2.8, (-0.5, 3.9, 140)), (3.4, (1.2, 1.3, -42)),
                    (3.8, (1.18, 1.25, -44)), (4.4, rest)],
                   [(0, -6), (0.7, 10), (1.0, -18), (1.5, -14), (2.0, -4), (2.3, 8), (2.8, 12), (3.4, -26), (3.8, -24),
                    (4.4, -6)],
                   [(0, 0), (0.7, -0.2), (1.0, 1), (1.5, 0.8), (2.3, 0.2), (2.8, 0), (3.4, 1), (3.8, 1), (4.4, 0)], 4.4)

    def hold(p, u):
        # Face down: the weapon ends flat on the ground past the head.
        p.hand("F", (lerp(0.75, -0.12, u), lerp(2.0, 3.6, u)), lerp(58, 92, u))
        p.hand("B", (lerp(-0.15, -0.15, u), lerp(1.95, 3.2, u)), None, bend=1)

    animate(s, "IDLE", 2.0, frange(2.0, 0.1), idle)
    animate(s, "WALK", 1.0, frange(1.0, 0.05), walk)
    animate(s, "ATTACK2", 3.0, merge_times(frange(3.0, 0.05), [1.45, 1.65]), slam,
            [(1.5, "WEAPON_ON"), (2.0, "WEAPON_OFF")])
    animate(s, "ATTACK3", 4.4, merge_times(frange(4.4, 0.05), [0.7, 1.0, 2.3, 3.4]), combo,
            [(0.8, "WEAPON_ON"), (1.1, "WEAPON_OFF"), (2.1, "WEAPON_ON"), (2.4, "WEAPON_OFF"),
             (3.25, "WEAPON_ON"), (3.7, "WEAPON_OFF")])
    animate(s, "DIE", 2.0, frange(2.0, 0.05), fall(s, idle, hold, 2.0, forward=True))
    return s


# --- Zombies ------------------------------------------------------------------------------------

def zombie_colours(**more):
    c = {"ink": ZOMBIE_INK, "rag": ZOMBIE_RAG, "ragDark": ZOMBIE_RAG_DARK, "eye": ZOMBIE_EYE, "dark": "#2c3b23",
         "side": ZOMBIE_RAG, "accent": ZOMBIE_RAG, "accent2": "#b8b09a", "wood": "#cfc6ae"}
    c.update(more)
    return c


def zombie_body(colours, k=1.0, width=W):
    s = figure(colours, k=k, width=width, spine=[(0, 0), (0.03 * k, 0.18 * k), (-0.012 * k, 0.34 * k),
                                                  (0.02 * k, 0.56 * k)])
    # Torn outlines: a ragged shirt, a shredded sleeve and trouser leg, a gash on the skull.
    s.polygon("shirt", [(-0.1 * k, 0.5 * k), (0.1 * k, 0.52 * k), (0.12 * k, 0.2 * k), (0.14 * k, 0.06 * k),
                        (0.08 * k, 0.12 * k), (0.04 * k, 0.02 * k), (-0.02 * k, 0.1 * k), (-0.07 * k, 0.0),
                        (-0.1 * k, 0.12 * k), (-0.13 * k, 0.04 * k)], "rag")
    s.stroke("shirtTear", [(-0.04 * k, 0.4 * k), (0.03 * k, 0.32 * k), (-0.02 * k, 0.26 * k)], "ragDark", 0.03 * k)
    s.polygon("sleeve", [(-0.06 * k, 0.03 * k), (0.06 * k, 0.03 * k), (0.07 * k, -0.14 * k), (0.02 * k, -0.09 * k),
                         (-0.01 * k, -0.17 * k), (-0.06 * k, -0.1 * k)], "rag")
    s.polygon("trouser", [(-0.07 * k, 0.02 * k), (0.07 * k, 0.02 * k), (0.08 * k, -0.3 * k), (0.04 * k, -0.24 * k),
                          (0.0, -0.34 * k), (-0.04 * k, -0.25 * k), (-0.08 * k, -0.32 * k)], "ragDark")
    s.circle("eye", 0.09 * k, 0.2 * k, 0.04 * k, "eye")
    s.stroke("gash", [(-0.1 * k, 0.3 * k), (-0.04 * k, 0.24 * k), (-0.08 * k, 0.2 * k)], "dark", 0.03 * k)
    s.polygon("jaw", [(0.04 * k, 0.06 * k), (0.2 * k, 0.04 * k), (0.17 * k, -0.03 * k), (0.04 * k, -0.02 * k)], "ink")
    return s


def zombie_slots(s, front=None):
    limbs(s, "B", arm=False)
    s.slot("trouserB", "legB", "trouser")
    limbs(s, "B")
    s.slot("torso", "torso", "torso")
    s.slot("shirt", "torso", "shirt")
    s.slot("shirtTear", "torso", "shirtTear")
    s.slot("head", "head", "head")
    s.slot("jaw", "head", "jaw")
    s.slot("eye", "head", "eye")
    s.slot("gash", "head", "gash")
    limbs(s, "F", arm=False)
    if front:
        front(s)
    limbs(s, "F")
    s.slot("sleeveF", "armF", "sleeve")


HUNCH = -24


def zombie_stand(p, lean=HUNCH, head=18):
    p.body(lean=lean, head=head)
    return p


def shamble(s, t, period=0.9, lean=HUNCH):
    ph = t / period
    sw = math.cos(2 * math.pi * ph)
    p = FPoser(s)
    zombie_stand(p, lean + 3 * math.sin(4 * math.pi * ph), 18 + 4 * sw)
    # A dragging limp: the back leg swings short and low.
    f = 22 * math.cos(2 * math.pi * ph)
    b = 12 * math.cos(2 * math.pi * (ph + 0.5))
    fk = -8 - 40 * max(0.0, -math.sin(2 * math.pi * ph))
    bk = -14 - 14 * max(0.0, -math.sin(2 * math.pi * (ph + 0.5)))
    p.legs(f, fk, b, bk).grounded()
    p.hand("F", (0.55 + 0.04 * sw, 1.05 + 0.05 * sw), None, bend=-1)
    p.hand("B", (0.5 - 0.04 * sw, 1.12 - 0.05 * sw), None, bend=-1)
    return p


def zombie_claw(s, duration=1.4, hit=0.7):
    def at(t):
        lean = keyed(t, [(0, HUNCH), (hit - 0.25, -6), (hit, -38), (hit + 0.25, -34), (duration, HUNCH)])
        lunge = keyed(t, [(0, 0), (hit - 0.25, -0.2), (hit, 1), (hit + 0.25, 1), (duration, 0)])
        p = FPoser(s)
        zombie_stand(p, lean, keyed(t, [(0, 18), (hit - 0.25, 6), (hit, 24), (duration, 18)]))
        p.legs(14 + 14 * lunge, -8 - 14 * lunge, -12 - 12 * lunge, -10).grounded()
        p.hand("F", keyed(t, [(0, (0.55, 1.05)), (hit - 0.25, (0.0, 1.85)), (hit, (0.7, 0.85)), (hit + 0.25, (0.62, 0.8)),
                              (duration, (0.55, 1.05))]), None, bend=-1)
        p.hand("B", keyed(t, [(0, (0.5, 1.12)), (hit - 0.25, (-0.15, 1.7)), (hit + 0.12, (0.6, 1.0)),
                              (duration, (0.5, 1.12))]), None, bend=-1)
        return p.done()
    return at


def zombie_hold(p, u):
    # Face down, root x is depth below the body: the arms end stretched out past the head.
    p.hand("F", (lerp(0.55, -0.04, u), lerp(1.05, 1.75, u)), None, bend=-1)
    p.hand("B", (lerp(0.5, -0.02, u), lerp(1.12, 1.6, u)), None, bend=-1)


def walker_zombie(name="WalkerZombie"):
    s = zombie_body(zombie_colours())
    zombie_slots(s)

    def walk(t):
        return shamble(s, t).done()

    animate(s, "WALK", 0.9, frange(0.9, 0.05), walk)
    animate(s, "ATTACK", 1.4, merge_times(frange(1.4, 0.05), [0.45, 0.7]), zombie_claw(s), [(0.7, "ATTACK")])
    animate(s, "DIE-WALK", 1.2, frange(1.2, 0.04), fall(s, walk, zombie_hold, forward=True))
    return s


def ground_zombie():
    s = zombie_body(zombie_colours(mud="#5e4a32"))
    s.polygon("mud", [(-0.12, 0.05), (0.12, 0.1), (0.1, 0.3), (-0.05, 0.22), (-0.12, 0.3)], "mud")
    s.polygon("mudHead", [(-0.18, 0.08), (0.0, 0.0), (0.1, 0.1), (-0.05, 0.14)], "mud")

    def front(sk):
        sk.slot("mud", "torso", "mud")
        sk.slot("mudHead", "head", "mudHead")

    zombie_slots(s, front)

    def walk(t):
        return shamble(s, t, 0.9).done()

    def emerge(t):
        # Grows out of the ground, clawing upwards, then straightens into its hunch.
        u = keyed(t, [(0, 0.0), (0.2, 0.08), (0.8, 0.85), (1.0, 1.0), (1.4, 1.0)])
        p = FPoser(s)
        zombie_stand(p, lerp(10, HUNCH, smooth((t - 0.6) / 0.8)), lerp(-20, 18, smooth((t - 0.5) / 0.9)))
        p.legs(14, -30 * (1 - u) - 8, -12, -30 * (1 - u) - 10).grounded()
        claw = math.sin(2 * math.pi * t / 0.35)
        p.hand("F", keyed(t, [(0, (0.25, 2.0)), (0.9, (0.3, 1.9)), (1.4, (0.55, 1.05))]), None, bend=-1)
        p.hand("B", keyed(t, [(0, (-0.1, 1.95)), (0.9, (-0.05, 1.85)), (1.4, (0.5, 1.12))]), None, bend=-1)
        shake = 0.03 * claw * (1 - u)
        p.set("root", x=shake, sy=max(0.0002, u), sx=lerp(0.7, 1.0, u))
        return p.done()

    animate(s, "WALK", 0.9, frange(0.9, 0.05), walk)
    animate(s, "ATTACK", 1.4, merge_times(frange(1.4, 0.05), [0.45, 0.7]), zombie_claw(s), [(0.7, "ATTACK")])
    animate(s, "DIE-WALK", 1.2, frange(1.2, 0.04), fall(s, walk, zombie_hold, forward=True))
    animate(s, "EMERGE", 1.4, frange(1.4, 0.05), emerge)
    return s


def creeper_zombie():
    s = zombie_body(zombie_colours())
    zombie_slots(s)

    def crawl(t):
        # On hands and knees, two crawling steps per loop, a snap of the jaws at the end of each.
        ph = (t / 0.7) % 1.0
        sw = math.cos(2 * math.pi * ph)
        p = FPoser(s)
        p.body(lean=-80 + 4 * math.sin(2 * math.pi * ph), head=50 + 8 * math.sin(2 * math.pi * ph))
        p.legs(8 + 12 * sw, -92 - 6 * sw, 8 - 12 * sw, -92 + 6 * sw).grounded()
        lift_f = max(0.0, math.sin(2 * math.pi * ph))
        lift_b = max(0.0, -math.sin(2 * math.pi * ph))
        p.hand("F", (0.58 + 0.1 * sw, 0.03 + 0.1 * lift_f), None, bend=1)
        p.hand("B", (0.58 - 0.1 * sw, 0.03 + 0.1 * lift_b), None, bend=1)
        return p.done()

    def hold(p, u):
        p.hand("F", (lerp(0.8, 0.9, u), lerp(0.05, 0.5, u)), None, bend=1)
        p.hand("B", (lerp(0.7, 0.5, u), lerp(0.05, 0.6, u)), None, bend=1)

    def collapse(t):
        u = smooth(t / 0.5)
        p = FPoser(s)
        p.body(lean=lerp(-80, -90, u), head=lerp(50, 25, u))
        p.legs(lerp(8, -84, u), lerp(-92, -4, u), lerp(8, -80, u), lerp(-92, -18, u)).grounded()
        p.hand("F", (lerp(0.58, 1.0, u), 0.03), None, bend=1)
        p.hand("B", (lerp(0.58, 0.45, u), 0.03), None, bend=1)
        pose = p.done()
        # Settles flat on its belly.
        lying(s, pose, lift=0.02)
        return pose

    animate(s, "CREEP", 1.4, frange(1.4, 0.05), crawl)
    animate(s, "DIE-CREEP", 1.0, merge_times(frange(1.0, 0.05)), collapse)
    return s


def jump_zombie():
    s = zombie_body(zombie_colours())
    zombie_slots(s)

    def jump(t):
        # Crouch, spring, fly with the claws up, land (0.8 s, its whole strike).
        crouch = keyed(t, [(0, 0.7), (0.18, 1.0), (0.28, 0.0), (0.58, 0.1), (0.66, 1.0), (0.8, 0.7)])
        air = keyed(t, [(0, 0.0), (0.22, 0.0), (0.42, 1.0), (0.62, 0.0), (0.8, 0.0)],
                    ease=lambda u: math.sin(u * math.pi / 2) if u < 1 else 1)
        p = FPoser(s)
        zombie_stand(p, HUNCH - 14 * crouch + 10 * air, 20)
        p.legs(20 + 40 * crouch, -10 - 80 * crouch, 0 + 40 * crouch, -10 - 80 * crouch).grounded(0.7 * air)
        p.hand("F", (lerp(0.55, 0.5, air), lerp(1.0 - 0.3 * crouch, 2.0, air)), None, bend=-1)
        p.hand("B", (lerp(0.45, 0.2, air), lerp(1.05 - 0.3 * crouch, 1.95, air)), None, bend=-1)
        return p.done()

    animate(s, "JUMP", 0.8, merge_times(frange(0.8, 0.04), [0.18, 0.28, 0.42, 0.62, 0.66]), jump)
    return s


def bombardier_zombie():
    s = zombie_body(zombie_colours(shell="#4f7d2a", shine="#a4d36b", spark="#e4f57a", fuse="#cfc6ae"))
    s.bone("bomb", "handF", x=0.1, y=0.02)
    bomb_drawing(s, "bomb", 0.15, "shell", fuse_role="fuse")

    def front(sk):
        bomb_slots(sk, "bomb", "bomb")

    zombie_slots(s, front)

    def walk(t):
        ph = t / 0.9
        sw = math.cos(2 * math.pi * ph)
        p = shamble(s, t)
        p.hand("F", (0.4 + 0.04 * sw, 0.98), 20, bend=-1)
        return p.done()

    throw = [(0.0, (0.4, 0.98, 20)), (0.5, (-0.34, 1.45, 150)), (0.62, (-0.2, 1.7, 120)), (0.8, (0.34, 1.45, 20)),
             (0.92, (0.55, 1.05, -30)), (1.1, (0.45, 0.98, -20))]

    def attack(t):
        hx, hy, angle = keyed(t, throw)
        p = FPoser(s)
        zombie_stand(p, keyed(t, [(0, HUNCH), (0.5, -2), (0.8, -32), (1.1, HUNCH)]), 18)
        lunge = keyed(t, [(0, 0), (0.5, -0.2), (0.8, 1), (1.1, 0.6)])
        p.legs(14 + 16 * lunge, -8 - 12 * lunge, -12 - 12 * lunge, -10).grounded()
        p.hand("F", (hx, hy), angle)
        p.hand("B", keyed(t, [(0, (0.5, 1.12)), (0.5, (0.4, 1.3)), (0.8, (-0.1, 1.0)), (1.1, (0.5, 1.12))]), None,
               bend=-1)
        p.set("bomb", **shown(t < 0.8))
        return p.done()

    def hold(p, u):
        zombie_hold(p, u)

    animate(s, "WALK", 0.9, frange(0.9, 0.05), walk)
    animate(s, "ATTACK", 1.1, merge_times(frange(1.1, 0.05), [0.5, 0.62, 0.799, 0.8, 0.92]), attack,
            [(0.8, "ATTACK")])
    animate(s, "DIE-WALK", 1.2, frange(1.2, 0.04), fall(s, walk, hold, forward=True))
    return s


def giant_zombie():
    s = giant_body(zombie_colours(wood="#cfc6ae", accent2="#8a8378"), torn=True)
    s.circle("eye", 0.2 * GIANT_K * 0.5, 0.2 * GIANT_K, 0.07, "eye")
    s.polygon("shirt", [(-0.2 * GIANT_K, 0.5 * GIANT_K), (0.2 * GIANT_K, 0.5 * GIANT_K), (0.18 * GIANT_K, 0.2 * GIANT_K),
                        (0.1 * GIANT_K, 0.28 * GIANT_K), (0.06 * GIANT_K, 0.16 * GIANT_K),
                        (-0.04 * GIANT_K, 0.3 * GIANT_K), (-0.1 * GIANT_K, 0.18 * GIANT_K),
                        (-0.2 * GIANT_K, 0.3 * GIANT_K)], "rag")
    giant_slots(s, eye=True)
    s.slots.insert([x["name"] for x in s.slots].index("belt"), {"name": "shirt", "bone": "torso",
                                                                "attachment": "shirt"})
    giant_moves(s, [("Attack", "smash"), ("Attack 2", "sweep")], "ATTACK", "Walk", 1.0, "Die", forward_death=True,
                lean=-16, breath=False, victory=False)
    return s


# --- Ground and sky effects ---------------------------------------------------------------------

def ground_rock():
    s = Skeleton({"ink": INK, "rock": "#8a8378", "rockDark": "#6d675e", "dirt": "#6d5a44", "dust": "#b9a98acc"})
    s.bone("root")
    s.bone("mound", "root", sx=HIDE, sy=HIDE)
    s.bone("dust", "root", y=0.2, sx=HIDE, sy=HIDE)
    chunks = [(-0.7, 1.4, 0.12), (-0.25, 1.9, 0.1), (0.3, 1.7, 0.13), (0.7, 1.2, 0.09)]
    for i, _ in enumerate(chunks):
        s.bone("chunk%d" % i, "root", sx=HIDE, sy=HIDE)
    s.polygon("moundInk", [(-0.78, 0.0), (-0.55, 0.22), (-0.2, 0.34), (0.2, 0.32), (0.55, 0.2), (0.8, 0.0)], "ink")
    s.polygon("mound", [(-0.72, 0.0), (-0.5, 0.18), (-0.2, 0.28), (0.2, 0.26), (0.5, 0.16), (0.74, 0.0)], "dirt")
    s.polygon("stone1", [(-0.45, 0.05), (-0.3, 0.3), (-0.1, 0.25), (-0.12, 0.05)], "rock")
    s.polygon("stone2", [(0.15, 0.05), (0.22, 0.34), (0.45, 0.3), (0.5, 0.05)], "rockDark")
    s.polygon("dust", ellipse(0.9, 0.35, 12, wobble=0.1), "dust")
    s.polygon("chunk", ellipse(0.12, 0.1, 6, wobble=0.2), "rock")
    s.slot("dust", "dust", "dust")
    s.slot("moundInk", "mound", "moundInk")
    s.slot("mound", "mound", "mound")
    s.slot("stone1", "mound", "stone1")
    s.slot("stone2", "mound", "stone2")
    for i in range(len(chunks)):
        s.slot("chunk%d" % i, "chunk%d" % i, "chunk")

    def at(t):
        p = {"mound": {"sx": max(1.0, SHOW * min(1.0, t / 0.2)), "sy": max(1.0, SHOW * keyed(t, [(0, 0.1), (0.2, 1.3),
                                                                                                   (0.35, 1.0)]))},
             "dust": hidden(keyed(t, [(0, 0.3), (0.25, 1.2), (0.7, 0.0), (0.9, 0.0)]))}
        for i, (dx, dy, _) in enumerate(chunks):
            u = min(1.0, t / 0.7)
            y = dy * u - 2.2 * u * u + 0.1
            p["chunk%d" % i] = dict(x=dx * u, y=max(0.0, y), rot=300 * t, **hidden(1.0 if t < 0.7 else 0.0))
        return p

    animate(s, "ROCK", 0.9, merge_times(frange(0.9, 0.03), [0.69, 0.7]), at)
    return s


def blood_splash():
    s = Skeleton({"blood": BLOOD, "bloodLight": "#9a1a1a"})
    s.bone("root")
    blobs = [(0.0, 0.0, 0.22, 0.06), (-0.25, 0.02, 0.1, 0.035), (0.24, -0.01, 0.12, 0.04), (0.42, 0.02, 0.05, 0.02),
             (-0.4, -0.02, 0.05, 0.02)]
    for i, (x, y, rx, ry) in enumerate(blobs):
        s.bone("blob%d" % i, "root", x=x, y=y, sx=HIDE, sy=HIDE)
        s.polygon("blob%d" % i, ellipse(rx, ry, 12, wobble=0.15), "blood" if i else "bloodLight")
        s.slot("blob%d" % i, "blob%d" % i, "blob%d" % i)
    s.bone("drops", "root", y=0.1, sx=HIDE, sy=HIDE)
    s.polygon("drops", [(-0.05, 0.0), (0.0, 0.06), (0.05, 0.0), (0.0, -0.02)], "blood")
    s.slot("drops", "drops", "drops")

    def at(t):
        p = {}
        for i in range(len(blobs)):
            grow = keyed(t, [(0, 0.0), (0.12 + 0.03 * i, 1.0), (0.9, 1.0), (1.5, 0.0)])
            p["blob%d" % i] = {"sx": max(1.0, SHOW * grow), "sy": max(1.0, SHOW * grow * (0.5 + 0.5 * min(1, t / 0.2)))}
        u = min(1.0, t / 0.3)
        p["drops"] = dict(y=0.35 * u - 0.5 * u * u, **hidden(1.0 if t < 0.3 else 0.0))
        return p

    animate(s, "animation", 1.5, merge_times(frange(1.5, 0.05), [0.29, 0.3]), at)
    return s


def falling(t, t0, fall_time, height):
    """Height above the ground of something dropped from `height` at t0, landing at t0 + fall_time."""
    u = (t - t0) / fall_time
    if u <= 0:
        return height, False, False
    if u >= 1:
        return 0.0, True, True
    return height * (1 - u * u), True, False


def toxic_rain():
    s = Skeleton({"drop": "#8bd23c", "dropCore": "#d6f59a", "puddle": "#5c9e2acc", "bubble": "#a4d36b"})
    s.bone("root")
    drops = [(-0.5, 0.0), (-0.1, 0.12), (0.3, 0.05), (0.6, 0.2), (0.05, 0.32)]
    for i, _ in enumerate(drops):
        s.bone("drop%d" % i, "root", sx=HIDE, sy=HIDE)
        s.bone("puddle%d" % i, "root", sx=HIDE, sy=HIDE)
    s.polygon("drop", [(0.0, 0.0), (0.06, 0.12), (0.0, 0.5), (-0.06, 0.12)], "drop")
    s.circle("dropCore", 0.0, 0.08, 0.04, "dropCore")
    s.polygon("puddle", ellipse(0.32, 0.07, 12, wobble=0.12), "puddle")
    s.circle("bubble", 0.08, 0.06, 0.04, "bubble", fill=False, width=0.02)
    for i in range(len(drops)):
        s.slot("puddle%d" % i, "puddle%d" % i, "puddle")
        s.slot("bubble%d" % i, "puddle%d" % i, "bubble")
        s.slot("drop%d" % i, "drop%d" % i, "drop")
        s.slot("dropCore%d" % i, "drop%d" % i, "dropCore")

    def at(t):
        p = {}
        for i, (x, t0) in enumerate(drops):
            h, started, landed = falling(t, t0, 0.35, 6.0)
            p["drop%d" % i] = dict(x=x - 0.1 * h / 6, y=h, **hidden(1.0 if started and not landed else 0.0))
            grow = keyed(t, [(0, 0.0), (t0 + 0.35, 0.0), (t0 + 0.5, 1.0), (1.0, 0.6), (1.2, 0.0)])
            p["puddle%d" % i] = dict(x=x, **hidden(grow))
        return p

    animate(s, "ToxicRain", 1.2, merge_times(frange(1.2, 0.025)), at)
    return s


def burning_arrows():
    s = Skeleton({"ink": INK, "wood": WOOD, "tip": STEEL, "flame": "#ff7a1a", "flameCore": "#ffd24a",
                  "ember": "#e0521bcc"})
    s.bone("root")
    arrows = [(-0.6, 0.0), (0.1, 0.1), (0.7, 0.22)]
    for i, _ in enumerate(arrows):
        s.bone("arrow%d" % i, "root", rotation=-60, sx=HIDE, sy=HIDE)
        s.bone("fire%d" % i, "root", sx=HIDE, sy=HIDE)
    # Each arrow points along its +x, the flame trailing behind.
    s.stroke("shaft", [(-1.0, 0), (0.0, 0)], "wood", 0.06)
    s.polygon("head", [(0.0, 0.07), (0.2, 0.0), (0.0, -0.07)], "tip")
    s.polygon("trail", [(-0.1, 0.0), (-0.5, 0.18), (-1.2, 0.06), (-0.65, 0.0), (-1.2, -0.07), (-0.5, -0.15)], "flame")
    s.polygon("fire", [(-0.3, 0.0), (-0.2, 0.36), (-0.06, 0.22), (0.0, 0.58), (0.1, 0.22), (0.2, 0.4),
                       (0.3, 0.0)], "flame")
    s.polygon("fireCore", [(-0.15, 0.0), (-0.06, 0.22), (0.03, 0.32), (0.13, 0.0)], "flameCore")
    for i in range(len(arrows)):
        s.slot("trail%d" % i, "arrow%d" % i, "trail")
        s.slot("shaft%d" % i, "arrow%d" % i, "shaft")
        s.slot("head%d" % i, "arrow%d" % i, "head")
        s.slot("fire%d" % i, "fire%d" % i, "fire")
        s.slot("fireCore%d" % i, "fire%d" % i, "fireCore")

    def at(t):
        p = {}
        for i, (x, t0) in enumerate(arrows):
            u = (t - t0) / 0.35
            on_air = 0.0 <= u < 1.0
            u = min(1.0, max(0.0, u))
            # Falls along its own line, from up and behind, and stays stuck in the ground.
            d = 5.5 * (1 - u)
            ang = math.radians(-60)
            tip_x, tip_y = x - d * math.cos(ang), -d * math.sin(ang)
            stuck = (t - t0) >= 0.35
            show = 1.0 if on_air or (stuck and t < 1.1) else 0.0
            p["arrow%d" % i] = dict(x=tip_x - 0.1 * math.cos(ang), y=tip_y - 0.1 * math.sin(ang), **hidden(show))
            flick = 1.0 + 0.2 * math.sin(2 * math.pi * t / 0.15 + i)
            grow = keyed(t, [(0, 0.0), (t0 + 0.35, 0.0), (t0 + 0.45, 1.2), (1.0, 0.8), (1.2, 0.0)]) * flick
            p["fire%d" % i] = dict(x=x, **hidden(grow))
        return p

    animate(s, "BurningArrows", 1.2, merge_times(frange(1.2, 0.025)), at)
    return s


def frantic_thunder():
    s = Skeleton({"bolt": "#fff6a8", "glow": "#7fd0ff88", "flash": "#ffffffcc", "scorch": "#1d1d2488"})
    s.bone("root")
    s.bone("bolt", "root", sx=HIDE, sy=HIDE)
    s.bone("flash", "root", y=0.2, sx=HIDE, sy=HIDE)
    s.bone("scorch", "root", sx=HIDE, sy=HIDE)
    bolt = [(0.25, 7.0), (-0.2, 4.8), (0.15, 4.6), (-0.35, 2.4), (0.05, 2.3), (-0.1, 0.0), (0.35, 2.6), (0.0, 2.7),
            (0.45, 4.9), (0.1, 5.0), (0.6, 7.0)]
    s.polygon("glow", [(x * 1.8, y) for x, y in bolt], "glow")
    s.polygon("bolt", bolt, "bolt")
    s.polygon("flash", star(0.7, 0.35, 6), "flash")
    s.polygon("scorch", ellipse(0.5, 0.1, 12, wobble=0.15), "scorch")
    s.slot("scorch", "scorch", "scorch")
    s.slot("glow", "bolt", "glow")
    s.slot("bolt", "bolt", "bolt")
    s.slot("flash", "flash", "flash")

    def at(t):
        flicker = [(0, 0.0), (0.05, 1.0), (0.12, 0.2), (0.18, 1.0), (0.3, 1.0), (0.34, 0.0), (0.8, 0.0)]
        return {"bolt": hidden(keyed(t, flicker, ease=lambda u: u)),
                "flash": dict(rot=40 * t, **hidden(keyed(t, [(0, 0.0), (0.06, 1.3), (0.3, 0.6), (0.45, 0.0), (0.8, 0)]))),
                "scorch": hidden(keyed(t, [(0, 0.0), (0.1, 1.0), (0.6, 1.0), (0.8, 0.0)]))}

    animate(s, "FranticThunder", 0.8, merge_times(frange(0.8, 0.02)), at)
    return s


def spell_strike():
    s = Skeleton({"magic": "#9b6bff", "core": "#efe6ff", "glow": "#c7a8ff66", "rune": "#d9c8ff"})
    s.bone("root")
    s.bone("beam", "root", sx=HIDE, sy=HIDE)
    s.bone("ring", "root", sx=HIDE, sy=HIDE)
    s.bone("ring2", "root", sx=HIDE, sy=HIDE)
    for i in range(4):
        s.bone("spark%d" % i, "root", sx=HIDE, sy=HIDE)
    s.polygon("beamGlow", [(-0.35, 0.0), (0.35, 0.0), (0.2, 6.0), (-0.2, 6.0)], "glow")
    s.polygon("beam", [(-0.14, 0.0), (0.14, 0.0), (0.07, 6.0), (-0.07, 6.0)], "core")
    s.circle("ring", 0, 0, 0.9, "magic", fill=False, width=0.08)
    s.polygon("ringFill", ellipse(0.85, 0.85, 16), "glow")
    s.polygon("spark", star(0.14, 0.3), "rune")
    s.slot("ringFill", "ring", "ringFill")
    s.slot("ring", "ring", "ring")
    s.slot("ring2", "ring2", "ring")
    s.slot("beamGlow", "beam", "beamGlow")
    s.slot("beam", "beam", "beam")
    for i in range(4):
        s.slot("spark%d" % i, "spark%d" % i, "spark")

    def at(t):
        p = {"beam": {"sx": max(1.0, SHOW * keyed(t, [(0, 0.2), (0.08, 1.3), (0.3, 1.0), (0.45, 0.0), (0.8, 0)])),
                      "sy": max(1.0, SHOW * keyed(t, [(0, 0.0), (0.08, 1.0), (0.44, 1.0), (0.45, 0.0)], ease=lambda v: v))},
             # Flattened, so the ring lies on the ground.
             "ring": {"sx": max(1.0, SHOW * keyed(t, [(0, 0.1), (0.4, 1.0), (0.7, 1.2), (0.8, 0.0)])),
                      "sy": max(1.0, SHOW * 0.3 * keyed(t, [(0, 0.1), (0.4, 1.0), (0.7, 1.2), (0.8, 0.0)]))},
             "ring2": {"sx": max(1.0, SHOW * keyed(t, [(0, 0.0), (0.15, 0.0), (0.6, 0.7), (0.8, 0.0)])),
                       "sy": max(1.0, SHOW * 0.3 * keyed(t, [(0, 0.0), (0.15, 0.0), (0.6, 0.7), (0.8, 0.0)]))}}
        for i, (dx, dy) in enumerate([(-0.6, 1.2), (-0.2, 1.6), (0.3, 1.4), (0.65, 1.0)]):
            u = keyed(t, [(0, 0.0), (0.1, 0.0), (0.8, 1.0)], ease=lambda v: v)
            p["spark%d" % i] = dict(x=dx * u, y=dy * u, rot=200 * t, **hidden(keyed(t, [(0, 0), (0.12, 1), (0.6, 1),
                                                                                         (0.8, 0)])))
        return p

    animate(s, "SKILL ZEVEVARI", 0.8, frange(0.8, 0.02), at)
    return s


def laser_turret():
    # The statue's laser on its own, for templates that mount it apart from the figure: the eye at
    # the origin, the beam slanting down and forward to the ground.
    s = Skeleton({"laser": "#ff3b30", "laserCore": "#ffe0d8", "laserGlow": "#ff3b3059"})
    s.bone("root")
    s.bone("laser", "root", sx=HIDE, sy=HIDE)
    base.laser_drawings(s)
    for name in base.LASER_PARTS:
        s.slot(name, "laser", name)

    def laser(scale, flicker=1.0):
        v = max(1.0, SHOW * scale)
        return {"laser": {"sx": max(1.0, v * flicker), "sy": v}}

    animate(s, "Idle", 2.0, [0.0, 2.0], lambda t: laser(0.0))
    animate(s, "Attack_Begin", 0.5, frange(0.5, 0.05), lambda t: laser(max(0.0, (t - 0.2) / 0.3)), [(0.2, "laser_on")])
    animate(s, "Attack", 0.8, frange(0.8, 0.05), lambda t: laser(1.0, 1.0 + 0.06 * math.sin(2 * math.pi * t / 0.2)))
    animate(s, "Attack_End", 0.4, frange(0.4, 0.05), lambda t: laser(max(0.0, 1 - t / 0.25)), [(0.25, "laser_off")])
    return s


MAKERS = {
    "Wizard": wizard,
    "EffectWizardWeapon": spell_strike,
    "Bombardier": bombardier,
    "Bomb": bomb,
    "EffectBombWeapon": explosion,
    "Giant": giant,
    "GiantWeapon": giant_shock,
    "ArcherTower": archer_tower,
    "Nightwing": nightwing,
    "Fireball": fireball,
    "Boss": boss,
    "BossFire": lambda: boss("Fire"),
    "BossIce": lambda: boss("Ice"),
    "BossForest": lambda: boss("Forest"),
    "WalkerZombie": walker_zombie,
    "CreeperZombie": creeper_zombie,
    "GroundZombie": ground_zombie,
    "JumpZombie": jump_zombie,
    "GiantZombie": giant_zombie,
    "BombardierZombie": bombardier_zombie,
    "GroundSpawnAnim": ground_rock,
    "EffectBloodOnGround": blood_splash,
    "ToxicRain": toxic_rain,
    "BurningArrows": burning_arrows,
    "FranticThunder": frantic_thunder,
    "LaserTurret": laser_turret,
}


def write_all(check, only=None):
    return base.write_skeletons(MAKERS, check, only)


if __name__ == "__main__":
    args = sys.argv[1:]
    sys.exit(write_all("--check" in args, [a for a in args if not a.startswith("--")]))
