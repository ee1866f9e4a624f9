"""The buildings of a side: the statue (with its laser) and the gold mine."""

import math

from skeletons.rig import *  # noqa: F401,F403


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
