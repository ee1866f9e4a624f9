"""One-shot effects: the ground rock, the blood splash and the three damage rains."""

import math

from skeletons.rig import *  # noqa: F401,F403
from skeletons.figures import *  # noqa: F401,F403


def ground_rock():
    s = Skeleton({"ink": INK, "rock": "#8a8378", "rockDark": "#6d675e", "dirt": "#6d5a44", "dust": "#b9a98acc"})
    s.bone("root")
    s.bone("mound", "root", sx=HIDE, sy=HIDE)
    s.bone("dust", "root", y=0.2, sx=HIDE, sy=HIDE)
    chunks = [(-0.7, 1.4, 0.12), (-0.25, 1.9, 0.1), (0.3, 1.7, 0.13), (0.7, 1.2, 0.09)]
    for i, _ in enumerate(chunks):
        s.bone("chunk%d" % i, "root", sx=HIDE, sy=HIDE)
    s.polygon("moundInk", [(-0.78, 0.0), (-0.55, 0.22), (-0.2, 0.34), (0.2, 0.32), (0.55, 0.2), (0.8, 0.0)], "ink")
    s.polygon("mound", [(-0.72, 0.0), (-0.5, 0.18), (-0.2, 0.28), (0.2, 0.26), (0.5, 0.16), (0.74, 0.0)], "dirt")
    s.polygon("stone1", [(-0.45, 0.05), (-0.3, 0.3), (-0.1, 0.25), (-0.12, 0.05)], "rock")
    s.polygon("stone2", [(0.15, 0.05), (0.22, 0.34), (0.45, 0.3), (0.5, 0.05)], "rockDark")
    s.polygon("dust", ellipse(0.9, 0.35, 12, wobble=0.1), "dust")
    s.polygon("chunk", ellipse(0.12, 0.1, 6, wobble=0.2), "rock")
    s.slot("dust", "dust", "dust")
    s.slot("moundInk", "mound", "moundInk")
    s.slot("mound", "mound", "mound")
    s.slot("stone1", "mound", "stone1")
    s.slot("stone2", "mound", "stone2")
    for i in range(len(chunks)):
        s.slot("chunk%d" % i, "chunk%d" % i, "chunk")

    def at(t):
        p = {"mound": {"sx": max(1.0, SHOW * min(1.0, t / 0.2)), "sy": max(1.0, SHOW * keyed(t, [(0, 0.1), (0.2, 1.3),
                                                                                                   (0.35, 1.0)]))},
             "dust": hidden(keyed(t, [(0, 0.3), (0.25, 1.2), (0.7, 0.0), (0.9, 0.0)]))}
        for i, (dx, dy, _) in enumerate(chunks):
            u = min(1.0, t / 0.7)
            y = dy * u - 2.2 * u * u + 0.1
            p["chunk%d" % i] = dict(x=dx * u, y=max(0.0, y), rot=300 * t, **hidden(1.0 if t < 0.7 else 0.0))
        return p

    animate(s, "ROCK", 0.9, merge_times(frange(0.9, 0.03), [0.69, 0.7]), at)
    return s


def blood_splash():
    s = Skeleton({"blood": BLOOD, "bloodLight": "#9a1a1a"})
    s.bone("root")
    blobs = [(0.0, 0.0, 0.22, 0.06), (-0.25, 0.02, 0.1, 0.035), (0.24, -0.01, 0.12, 0.04), (0.42, 0.02, 0.05, 0.02),
             (-0.4, -0.02, 0.05, 0.02)]
    for i, (x, y, rx, ry) in enumerate(blobs):
        s.bone("blob%d" % i, "root", x=x, y=y, sx=HIDE, sy=HIDE)
        s.polygon("blob%d" % i, ellipse(rx, ry, 12, wobble=0.15), "blood" if i else "bloodLight")
        s.slot("blob%d" % i, "blob%d" % i, "blob%d" % i)
    s.bone("drops", "root", y=0.1, sx=HIDE, sy=HIDE)
    s.polygon("drops", [(-0.05, 0.0), (0.0, 0.06), (0.05, 0.0), (0.0, -0.02)], "blood")
    s.slot("drops", "drops", "drops")

    def at(t):
        p = {}
        for i in range(len(blobs)):
            grow = keyed(t, [(0, 0.0), (0.12 + 0.03 * i, 1.0), (0.9, 1.0), (1.5, 0.0)])
            p["blob%d" % i] = {"sx": max(1.0, SHOW * grow), "sy": max(1.0, SHOW * grow * (0.5 + 0.5 * min(1, t / 0.2)))}
        u = min(1.0, t / 0.3)
        p["drops"] = dict(y=0.35 * u - 0.5 * u * u, **hidden(1.0 if t < 0.3 else 0.0))
        return p

    animate(s, "animation", 1.5, merge_times(frange(1.5, 0.05), [0.29, 0.3]), at)
    return s


def falling(t, t0, fall_time, height):
    """Height above the ground of something dropped from `height` at t0, landing at t0 + fall_time."""
    u = (t - t0) / fall_time
    if u <= 0:
        return height, False, False
    if u >= 1:
        return 0.0, True, True
    return height * (1 - u * u), True, False


def toxic_rain():
    s = Skeleton({"drop": "#8bd23c", "dropCore": "#d6f59a", "puddle": "#5c9e2acc", "bubble": "#a4d36b"})
    s.bone("root")
    drops = [(-0.5, 0.0), (-0.1, 0.12), (0.3, 0.05), (0.6, 0.2), (0.05, 0.32)]
    for i, _ in enumerate(drops):
        s.bone("drop%d" % i, "root", sx=HIDE, sy=HIDE)
        s.bone("puddle%d" % i, "root", sx=HIDE, sy=HIDE)
    s.polygon("drop", [(0.0, 0.0), (0.06, 0.12), (0.0, 0.5), (-0.06, 0.12)], "drop")
    s.circle("dropCore", 0.0, 0.08, 0.04, "dropCore")
    s.polygon("puddle", ellipse(0.32, 0.07, 12, wobble=0.12), "puddle")
    s.circle("bubble", 0.08, 0.06, 0.04, "bubble", fill=False, width=0.02)
    for i in range(len(drops)):
        s.slot("puddle%d" % i, "puddle%d" % i, "puddle")
        s.slot("bubble%d" % i, "puddle%d" % i, "bubble")
        s.slot("drop%d" % i, "drop%d" % i, "drop")
        s.slot("dropCore%d" % i, "drop%d" % i, "dropCore")

    def at(t):
        p = {}
        for i, (x, t0) in enumerate(drops):
            h, started, landed = falling(t, t0, 0.35, 6.0)
            p["drop%d" % i] = dict(x=x - 0.1 * h / 6, y=h, **hidden(1.0 if started and not landed else 0.0))
            grow = keyed(t, [(0, 0.0), (t0 + 0.35, 0.0), (t0 + 0.5, 1.0), (1.0, 0.6), (1.2, 0.0)])
            p["puddle%d" % i] = dict(x=x, **hidden(grow))
        return p

    animate(s, "ToxicRain", 1.2, merge_times(frange(1.2, 0.025)), at)
    return s


def burning_arrows():
    s = Skeleton({"ink": INK, "wood": WOOD, "tip": STEEL, "flame": "#ff7a1a", "flameCore": "#ffd24a",
                  "ember": "#e0521bcc"})
    s.bone("root")
    arrows = [(-0.6, 0.0), (0.1, 0.1), (0.7, 0.22)]
    for i, _ in enumerate(arrows):
        s.bone("arrow%d" % i, "root", rotation=-60, sx=HIDE, sy=HIDE)
        s.bone("fire%d" % i, "root", sx=HIDE, sy=HIDE)
    # Each arrow points along its +x, the flame trailing behind.
    s.stroke("shaft", [(-1.0, 0), (0.0, 0)], "wood", 0.06)
    s.polygon("head", [(0.0, 0.07), (0.2, 0.0), (0.0, -0.07)], "tip")
    s.polygon("trail", [(-0.1, 0.0), (-0.5, 0.18), (-1.2, 0.06), (-0.65, 0.0), (-1.2, -0.07), (-0.5, -0.15)], "flame")
    s.polygon("fire", [(-0.3, 0.0), (-0.2, 0.36), (-0.06, 0.22), (0.0, 0.58), (0.1, 0.22), (0.2, 0.4),
                       (0.3, 0.0)], "flame")
    s.polygon("fireCore", [(-0.15, 0.0), (-0.06, 0.22), (0.03, 0.32), (0.13, 0.0)], "flameCore")
    for i in range(len(arrows)):
        s.slot("trail%d" % i, "arrow%d" % i, "trail")
        s.slot("shaft%d" % i, "arrow%d" % i, "shaft")
        s.slot("head%d" % i, "arrow%d" % i, "head")
        s.slot("fire%d" % i, "fire%d" % i, "fire")
        s.slot("fireCore%d" % i, "fire%d" % i, "fireCore")

    def at(t):
        p = {}
        for i, (x, t0) in enumerate(arrows):
            u = (t - t0) / 0.35
            on_air = 0.0 <= u < 1.0
            u = min(1.0, max(0.0, u))
            # Falls along its own line, from up and behind, and stays stuck in the ground.
            d = 5.5 * (1 - u)
            ang = math.radians(-60)
            tip_x, tip_y = x - d * math.cos(ang), -d * math.sin(ang)
            stuck = (t - t0) >= 0.35
            show = 1.0 if on_air or (stuck and t < 1.1) else 0.0
            p["arrow%d" % i] = dict(x=tip_x - 0.1 * math.cos(ang), y=tip_y - 0.1 * math.sin(ang), **hidden(show))
            flick = 1.0 + 0.2 * math.sin(2 * math.pi * t / 0.15 + i)
            grow = keyed(t, [(0, 0.0), (t0 + 0.35, 0.0), (t0 + 0.45, 1.2), (1.0, 0.8), (1.2, 0.0)]) * flick
            p["fire%d" % i] = dict(x=x, **hidden(grow))
        return p

    animate(s, "BurningArrows", 1.2, merge_times(frange(1.2, 0.025)), at)
    return s


def frantic_thunder():
    s = Skeleton({"bolt": "#fff6a8", "glow": "#7fd0ff88", "flash": "#ffffffcc", "scorch": "#1d1d2488"})
    s.bone("root")
    s.bone("bolt", "root", sx=HIDE, sy=HIDE)
    s.bone("flash", "root", y=0.2, sx=HIDE, sy=HIDE)
    s.bone("scorch", "root", sx=HIDE, sy=HIDE)
    bolt = [(0.25, 7.0), (-0.2, 4.8), (0.15, 4.6), (-0.35, 2.4), (0.05, 2.3), (-0.1, 0.0), (0.35, 2.6), (0.0, 2.7),
            (0.45, 4.9), (0.1, 5.0), (0.6, 7.0)]
    s.polygon("glow", [(x * 1.8, y) for x, y in bolt], "glow")
    s.polygon("bolt", bolt, "bolt")
    s.polygon("flash", star(0.7, 0.35, 6), "flash")
    s.polygon("scorch", ellipse(0.5, 0.1, 12, wobble=0.15), "scorch")
    s.slot("scorch", "scorch", "scorch")
    s.slot("glow", "bolt", "glow")
    s.slot("bolt", "bolt", "bolt")
    s.slot("flash", "flash", "flash")

    def at(t):
        flicker = [(0, 0.0), (0.05, 1.0), (0.12, 0.2), (0.18, 1.0), (0.3, 1.0), (0.34, 0.0), (0.8, 0.0)]
        return {"bolt": hidden(keyed(t, flicker, ease=lambda u: u)),
                "flash": dict(rot=40 * t, **hidden(keyed(t, [(0, 0.0), (0.06, 1.3), (0.3, 0.6), (0.45, 0.0), (0.8, 0)]))),
                "scorch": hidden(keyed(t, [(0, 0.0), (0.1, 1.0), (0.6, 1.0), (0.8, 0.0)]))}

    animate(s, "FranticThunder", 0.8, merge_times(frange(0.8, 0.02)), at)
    return s
