"""The giant and its shock."""

import math

from skeletons.rig import *  # noqa: F401,F403
from skeletons.figures import *  # noqa: F401,F403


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
