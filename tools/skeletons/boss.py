"""The boss: one file with its three looks as skins, and one file per look."""

import math

from skeletons.rig import *  # noqa: F401,F403
from skeletons.figures import *  # noqa: F401,F403
from skeletons.giant import *  # noqa: F401,F403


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
