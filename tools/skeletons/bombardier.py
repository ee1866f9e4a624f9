"""The bombardier, its bomb and the explosion."""

import math

from skeletons.rig import *  # noqa: F401,F403
from skeletons.figures import *  # noqa: F401,F403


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
