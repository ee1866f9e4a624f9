"""The soldiers: swordsman, hoplite, archer and miner."""

import math

from skeletons.rig import *  # noqa: F401,F403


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
