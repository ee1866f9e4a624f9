"""The wizard and its spell strike."""

import math

from skeletons.rig import *  # noqa: F401,F403
from skeletons.figures import *  # noqa: F401,F403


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
