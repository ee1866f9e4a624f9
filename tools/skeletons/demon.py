"""The demon (nightwing) and its fireball."""

import math

from skeletons.rig import *  # noqa: F401,F403
from skeletons.figures import *  # noqa: F401,F403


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
