"""The scalable figure that the larger units, the demon and the zombies are drawn from."""

import math

from skeletons.rig import *  # noqa: F401,F403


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
    limb_slots(s, side, arm)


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
