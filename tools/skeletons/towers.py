"""The archer tower and the statue's laser turret."""

import math

from skeletons.rig import *  # noqa: F401,F403
from skeletons.figures import *  # noqa: F401,F403
from skeletons.buildings import LASER_PARTS, laser_drawings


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


def laser_turret():
    # The statue's laser on its own, for templates that mount it apart from the figure: the eye at
    # the origin, the beam slanting down and forward to the ground.
    s = Skeleton({"laser": "#ff3b30", "laserCore": "#ffe0d8", "laserGlow": "#ff3b3059"})
    s.bone("root")
    s.bone("laser", "root", sx=HIDE, sy=HIDE)
    laser_drawings(s)
    for name in LASER_PARTS:
        s.slot(name, "laser", name)

    def laser(scale, flicker=1.0):
        v = max(1.0, SHOW * scale)
        return {"laser": {"sx": max(1.0, v * flicker), "sy": v}}

    animate(s, "Idle", 2.0, [0.0, 2.0], lambda t: laser(0.0))
    animate(s, "Attack_Begin", 0.5, frange(0.5, 0.05), lambda t: laser(max(0.0, (t - 0.2) / 0.3)), [(0.2, "laser_on")])
    animate(s, "Attack", 0.8, frange(0.8, 0.05), lambda t: laser(1.0, 1.0 + 0.06 * math.sin(2 * math.pi * t / 0.2)))
    animate(s, "Attack_End", 0.4, frange(0.4, 0.05), lambda t: laser(max(0.0, 1 - t / 0.25)), [(0.25, "laser_off")])
    return s
