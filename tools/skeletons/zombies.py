"""The zombie kinds."""

import math

from skeletons.rig import *  # noqa: F401,F403
from skeletons.figures import *  # noqa: F401,F403
from skeletons.bombardier import *  # noqa: F401,F403
from skeletons.giant import *  # noqa: F401,F403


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
