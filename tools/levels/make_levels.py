#!/usr/bin/env python3
"""Lays out the game's fifty levels and writes src/play/levels/levelN.json.

Each level is drawn here by hand: rings, props, the stand and how many tries
it gives beyond the fewest. Coins are not placed by hand: they go along
flight paths that level-check flies, mostly the two ends of a level's
window of winning drags (on a level of several flings, of each ring's),
kept apart so that no one flight takes them all and which line to take is
the player's choice of risk. How hard each level is meant
to be, and why, is in notes/level-curve.md; level-check checks it.
minimumRetry is the fewest flings the level is laid out for; level-check must
win it in that many with every performer.

    tools/levels/make_levels.py --checker build-release/tools/level-check [--level N]... [--measure]

--measure only plays the layouts and prints how far each level's three-star
share is from the designed curve, with the ring scale that would bring it there.
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "src", "play", "levels")

STAGE_W, STAGE_H, HUD_H = 480, 320, 37
# Checker runs and levels at once: the machine is shared.
JOBS = 5
# The pause button's corner, top right, with a finger's width round it.
PAUSE_REACH = (70, 75)

# What each ring's picture covers, in its own frame before rotation: the
# round ones an ellipse (centre x, centre y, half width, half height), the
# framed ones a box (left, top, right, bottom).
RING_ELLIPSE = {
    "fire": (0, -16, 84, 38),
    "electrical": (0, 0, 86, 36),
}
RING_BOX = {
    "quad": (-40, -68, 40, 68),
    "square": (-40, -86, 40, 86),
}


def ring(kind, x, y, rot=0, move=None, dist=0, v=None, xs=1, ys=1):
    r = {"name": "ring", "type": kind, "x": x, "y": y, "rotation": rot,
         "xScale": xs, "yScale": ys, "flyDirection": "none", "xDistance": 0, "yDistance": 0}
    if move:
        r["flyDirection"] = move
        if move in ("left", "right"):
            r["xDistance"] = dist
        else:
            r["yDistance"] = dist
        if v is not None:
            r["velocity"] = v
    return r


def spring(x, y, xf=None, yf=None):
    s = {"name": "spring", "x": x, "y": y}
    if xf is not None:
        s["xForce"] = xf
    if yf is not None:
        s["yForce"] = yf
    return s


def cannon(x, y):
    return {"name": "cannon", "x": x, "y": y}


def barrel(x, y, xd=0, yd=0):
    b = {"name": "obstacle1", "x": x, "y": y}
    if xd:
        b["xDistance"] = xd
    if yd:
        b["yDistance"] = yd
    return b


def stand(x, y, force=10):
    return {"name": "stand", "x": x, "y": y, "force": force}


def line(count, fling=1, hint=None, start=75, spacing=22):
    """`count` coins along the path of fling number `fling` of the winning
    sequence, or of the flings `hint` ("dx,dy[,wait];...") when given: "high"
    "mid" and "low" are the highest, middle and lowest of the lines that win at
    once, "q:F" the line a fraction F of the way up from the lowest."""
    return {"count": count, "fling": fling, "hint": hint, "start": start, "spacing": spacing}


L = {}


def level(n, objects, st, extra=2, coins=(), retry=None, min_retry=None, flings=1, size=1.0):
    """A level's layout: won in `flings` flings, rings drawn `size` times
    (the knob that sets its share on the curve). The first levels keep their
    coin counts exactly; later ones take as many coins as their lines have
    room for."""
    L[n] = {"objects": scaled(objects, size), "stand": st, "extra": extra, "coins": list(coins),
            "retry": retry, "min_retry": min_retry, "flings": flings, "size": size,
            "exact": n <= 3}


# ---- the designed curve ----
# The three-star share each level is laid out for: the mean over the four
# performers of the share of the aiming box's drags that win with three
# stars, as level-check measures it. Each page of ten falls from its first
# level to its last, the hardest; the next page starts again a little lower
# than the page before started, never easier than that page's easiest level.
# Levels 1 to 3 keep the layout the game opened with and stand outside it.
PAGE_CURVE = [  # (first level, last level) of each page, in per cent
    (5.5, 2.4),
    (4.2, 1.6),
    (3.2, 1.1),
    (2.4, 0.6),
    (1.8, 0.15),
]
GIVEN = 3


def designed_share(n):
    """The designed three-star share of level n, a fraction; None for the given ones."""
    if n <= GIVEN:
        return None
    page, i = (n - 1) // 10, (n - 1) % 10
    first, last = PAGE_CURVE[page]
    start = GIVEN if page == 0 else 0  # page 1's curve starts at level 4
    f = (i - start) / (9 - start)
    return first * (last / first) ** f / 100


# ---- rings along one flight ----
G = 9.8 / 0.18 ** 2  # the world's gravity, content units per second squared


def along(st, dx, dy, xs, kinds, scale=1.0, centre=19):
    """Rings whose middles lie on the flight of the drag (dx, dy) from the
    stand st, at the x positions xs, each turned across the flight: the
    level's idea is that one line through all of them."""
    f = st.get("force", 10)
    x0, y0 = st["x"] + 50 + dx, st["y"] + dy + centre
    vx, vy = -dx * f, -dy * f
    out = []
    for x, kind in zip(xs, kinds):
        t = (x - x0) / vx
        y = y0 + vy * t + 0.5 * G * t * t
        v = vy + G * t
        if kind in ("quad", "square"):
            rot = math.degrees(math.atan2(v, vx))
            rot = rot - 180 if rot > 90 else rot + 180 if rot <= -90 else rot
        else:
            rot = math.degrees(math.atan2(-vx, v))
            rot = rot + 180 if rot <= 0 else rot
        out.append(ring(kind, x, round(y, 1), round(rot, 1), xs=scale, ys=scale))
    return out


def turned(rings, degrees):
    """The rings turned further: a ring that faces a falling line rather
    than the flat one makes the player choose the depth of the pull too."""
    return [dict(r, rotation=round(r["rotation"] + degrees, 1)) for r in rings]


def moving(rings, direction, dist, v):
    """The rings of `along`, set moving on their track."""
    out = []
    for r in rings:
        r = dict(r, flyDirection=direction, velocity=v)
        r["xDistance" if direction in ("left", "right") else "yDistance"] = dist
        out.append(r)
    return out


def scaled(objects, s):
    """The same objects with every ring drawn (and its body sized) s times."""
    out = []
    for o in objects:
        o = dict(o)
        if o["name"] == "ring":
            o["xScale"] = round(o.get("xScale", 1) * s, 3)
            o["yScale"] = round(o.get("yScale", 1) * s, 3)
        out.append(o)
    return out


# ---- the first three, as the game has always opened ----
level(1, [ring("electrical", 316, 123, 90)], stand(32, 214), retry=3, min_retry=1,
      coins=[line(14, hint="high"), line(8, hint="mid"), line(8, hint="low")])
level(2, [ring("fire", 331, 121, 90)], stand(33, 214), retry=3, min_retry=1,
      coins=[line(10, hint="high"), line(7, hint="mid"), line(7, hint="low")])
level(3, [ring("electrical", 193, 115, 127.7)], stand(317, 215), retry=4, min_retry=1,
      coins=[line(6, hint="high", spacing=20), line(6, hint="q:0.75", spacing=20),
             line(5, hint="mid", spacing=20), line(5, hint="q:0.25", spacing=20),
             line(5, hint="low", spacing=20)])

# ---- page 1: one thing at a time ----
# Each idea alone in a level that shows it plainly (notes/level-curve.md).
# Coins lie on two lines, the two ends of the window: a steep lob with a few
# and a flat, fast line with more, and no flight takes both, so which to
# take is the player's choice of risk.
# a stand too weak to reach the ring: the spring throws it up
level(4, [ring("electrical", 140, 100, 0), spring(215, 305, -5, -20)], stand(317, 215, 5),
      coins=[line(5, hint="high"), line(9, hint="low")])
# the framed ring
level(5, turned(along(stand(32, 214), -18, 27, [250], ["quad"]), 15), stand(32, 214), size=1.32,
      coins=[line(5, hint="high"), line(9, hint="low")])
# the square ring, flung leftwards, turned across one line
level(6, along(stand(317, 215), 18, 28, [160], ["square"]), stand(317, 215), size=0.95,
      coins=[line(5, hint="high"), line(9, hint="low")])
# the first moving ring, wide and slow: a rest after the square ring
level(7, moving(turned(along(stand(32, 214), -20, 27, [300], ["electrical"]), 30), "up", 25, 40),
      stand(32, 214), size=1.15,
      coins=[line(5, hint="high"), line(8, hint="low")])
# one fling through two rings
level(8, along(stand(32, 214), -22, 28, [190, 340], ["fire", "electrical"]), stand(32, 214),
      size=0.8, coins=[line(5, hint="high"), line(9, hint="low")])
# a framed ring that moves
level(9, moving(turned(along(stand(32, 214), -22, 29, [320], ["quad"]), 30), "left", 30, 50),
      stand(32, 214), size=1.23,
      coins=[line(5, hint="high"), line(9, hint="low")])
# the page together: two rings in a fling, the second one moving
level(10, along(stand(32, 214), -20, 29, [200], ["fire"])
      + [ring("electrical", 360, 175, 90, "up", 25, v=40)], stand(32, 214), size=0.85,
      coins=[line(5, hint="high"), line(9, hint="low")])

# ---- page 2: rings that move, framed rings, two flings ----
# Coins as on page 1: the two ends of the window (notes/level-curve.md).
TWO = [line(5, hint="high"), line(9, hint="low")]
# Two flings: each ring taken high or low, whichever fling takes it.
RINGS2 = [line(4, hint="ring:0:high"), line(6, hint="ring:0:low"),
          line(4, hint="ring:1:high"), line(6, hint="ring:1:low")]
# two flings, each off a spring: the first chooses which ring is left
level(11, [ring("fire", 130, 100, 0), spring(160, 305, -4, -20), spring(340, 305),
           ring("electrical", 390, 110, 0)], stand(200, 214, 5), flings=2,
      coins=RINGS2)
# a framed ring that crosses the stage fast
level(12, [ring("square", 330, 170, 30, "left", 70, v=110)], stand(32, 214), coins=TWO)
# a small ring moving to and fro, flung leftwards
level(13, [ring("electrical", 140, 165, 45, "right", 50)], stand(317, 215), size=0.76, coins=TWO)
level(14, [ring("fire", 330, 150, 135, "left", 60)], stand(32, 214), size=0.8, coins=TWO)
# the breather: two still rings on one wide line
level(15, turned(along(stand(32, 214), -26, 30, [200, 390], ["fire", "electrical"]), 30),
      stand(32, 214), size=1.17, coins=TWO)
level(16, [ring("square", 365, 170, 45)], stand(32, 214), coins=TWO)
# a framed ring turned against the flight
level(17, [ring("quad", 120, 170, -55)], stand(317, 215), size=1.08, coins=TWO)
# a framed ring and a round one on one line, leftwards
level(18, along(stand(330, 214), 26, 27, [235, 85], ["quad", "fire"]),
      stand(330, 214), size=0.74, coins=[line(5, hint="21,28"), line(9, hint="33,28")])
level(19, [ring("quad", 350, 150, 45)], stand(32, 214), size=0.88, coins=TWO)
# the page's test: a small ring falling and rising across the line
level(20, [ring("fire", 150, 190, 0, "down", 50)], stand(317, 215), size=0.68, coins=[line(5, hint="7,46"), line(9, hint="17,24")])

# ---- page 3: props in the way and props that help ----
# the spring meets motion: its throw is the same whatever lands on it, so
# the player lands on it when the ring will be there
level(21, [ring("fire", 300, 105, 0, "left", 40, v=45), spring(250, 305)], stand(32, 214, 5),
      coins=TWO)
# a lob through two rings: the first on the way up, the second on the way down
level(22, along(stand(32, 214), -17, 28, [195, 350], ["fire", "electrical"]), stand(32, 214),
      size=1.0, coins=TWO)
level(23, turned(along(stand(20, 214), -30, 29, [165, 280, 390], ["fire", "electrical", "fire"],
                       scale=0.9), 45), stand(20, 214), size=1.15, coins=TWO)
level(24, [ring("fire", 130, 215, 170)], stand(317, 215), size=1.15, coins=TWO)
# a barrel that moves up and down in front of the ring
level(25, [ring("fire", 400, 180, 90), barrel(280, 190, yd=70)], stand(32, 214),
      size=0.83, coins=TWO)
# the breather: the cannon alone, its monkeys pushing the performer on
level(26, [ring("fire", 410, 150, 90), cannon(270, 278)], stand(32, 214, 6), size=1.0,
      coins=TWO)
level(27, along(stand(340, 214), 30, 29, [265, 165, 60], ["quad", "electrical", "fire"],
                scale=0.85), stand(340, 214), size=0.78, coins=TWO)
# a wall of two barrels under the line
level(28, [ring("electrical", 405, 205, 90), barrel(250, 272), barrel(250, 212)],
      stand(32, 214), size=0.84, coins=TWO)
level(29, [ring("quad", 360, 160, 45, "up", 40)], stand(32, 214), size=0.89, coins=TWO)
# the page's test: a barrel on the flat line to the framed ring, flung leftwards:
# the ring is won on a lob over it
level(30, [ring("quad", 75, 165, -45), barrel(230, 150)], stand(317, 215), size=0.92, coins=TWO)

# ---- page 4: the ideas together ----
# two flings, a ring on each side of the stand
level(31, [ring("fire", 60, 175, 45), ring("electrical", 415, 175, 135)], stand(190, 214),
      flings=2, size=0.95, coins=RINGS2)
# two flings, the second ring moving
level(32, [ring("quad", 87, 160, -40), ring("fire", 390, 180, 130, "down", 40)], stand(180, 214),
      flings=2, size=1.15, coins=RINGS2)
# two moving rings on one line
level(33, [ring("fire", 215, 160, 120, "left", 40), ring("electrical", 360, 130, 120, "left", 40)],
      stand(32, 214), size=0.85, coins=TWO)
# two rings, a barrel above the line between them: no lob over it
level(34, along(stand(32, 214), -28, 30, [210, 390], ["fire", "fire"], scale=0.9)
      + [barrel(300, 75)], stand(32, 214), size=0.65, coins=TWO)
# the cannon's push into a moving ring
level(35, [ring("electrical", 330, 150, 90, "right", 60), cannon(200, 278)],
      stand(32, 214, 7), size=0.65, coins=TWO)
# the breather: a wide still ring behind one barrel moving to and fro
level(36, [ring("electrical", 400, 190, 90), barrel(270, 200, xd=40)], stand(32, 214),
      size=1.0, coins=TWO)
level(37, [ring("electrical", 70, 140, 90), cannon(190, 278)], stand(317, 215, 6),
      size=0.77, coins=TWO)
# the cannon's push over a wall of two barrels: the stand alone cannot clear it
level(38, [ring("electrical", 420, 190, 90), cannon(190, 278), barrel(310, 272), barrel(310, 212)],
      stand(32, 214, 5.38), size=1.25, coins=TWO)
level(39, [ring("quad", 290, 140), ring("square", 180, 150), ring("electrical", 60, 215, 90)],
      stand(360, 214), size=0.9, coins=TWO)
# the page's test: three rings on one line
level(40, [ring("fire", 175, 170, 105), ring("electrical", 300, 128, 105),
           ring("fire", 415, 155, 85)], stand(32, 214), size=0.62, coins=TWO)

# ---- page 5: the finale: flings through moving rings, every prop ----
# the cannon's push through two rings
level(41, [ring("fire", 230, 170, 90), ring("electrical", 400, 140, 90), cannon(320, 278)],
      stand(32, 214, 8), size=0.65, coins=TWO)
# two flings off one spring
level(42, [ring("fire", 200, 150, 0), ring("electrical", 300, 110, 0),
           spring(250, 305)], stand(32, 214, 6), flings=2, coins=RINGS2)
# two flings, one ring each side, the second rising and falling
level(43, [ring("quad", 90, 170), ring("fire", 420, 160, 90, "up", 40, v=70)], stand(200, 214),
      flings=2, size=0.69, coins=RINGS2)
level(44, [ring("quad", 400, 190, 30), ring("square", 70, 190, 0, "up", 35, v=80)],
      stand(180, 214), flings=2, size=0.72, coins=RINGS2)
# the breather: two flings, two wide rings on either side, both moving slowly
level(45, [ring("fire", 75, 165, 45, "up", 35, v=45), ring("electrical", 390, 150, 135, "left", 20, v=40)],
      stand(190, 214), flings=2, size=1.0, coins=RINGS2)
# a rising ring behind a moving barrel, the cannon's push to reach it
level(46, [ring("electrical", 400, 185, 90, "up", 40, v=80), barrel(290, 190, yd=60),
           cannon(200, 278)], stand(20, 214), size=0.65, coins=TWO)
# the spring meets a moving barrel: it throws the same way every time, so
# the player lands on it when the barrel is out of the throw
level(47, [ring("electrical", 140, 100, 0), spring(215, 305, -5, -20), barrel(168, 172, xd=44)],
      stand(317, 215, 5), size=0.85,
      coins=[line(5, hint="22,49,130"), line(9, hint="34,38,145")])
# two flings: a framed ring on the left, and on the right a ring rising
# and falling over the cannon, whose push is in the way
level(48, [ring("quad", 70, 165, -40), ring("fire", 425, 150, 90, "up", 35, v=60), cannon(345, 278)],
      stand(180, 214, 7), flings=2, size=0.72, coins=RINGS2)
# a barrel sliding to and fro in front of a small ring
level(49, [ring("electrical", 410, 200, 90), barrel(270, 180, xd=50)], stand(32, 214),
      size=0.72, coins=TWO)
# the last: three flings, every kind of ring, motion and a barrel
level(50, [ring("quad", 70, 170), ring("fire", 190, 100, 0), ring("electrical", 340, 150, 90),
           ring("square", 425, 190, 0, "up", 40, v=80), barrel(120, 272)],
      stand(180, 214), extra=3, flings=3, size=0.65, coins=RINGS2 + [line(3, hint="ring:2:high"), line(5, hint="ring:2:low")])

# ---- what the pictures cover ----
def ring_boxes(r):
    """The art's bounding box at each end of the ring's track."""
    xs, ys = r.get("xScale", 1), r.get("yScale", 1)
    a = math.radians(r.get("rotation", 0))
    ca, sa = math.cos(a), math.sin(a)
    if r["type"] in RING_ELLIPSE:
        ex, ey, ea, eb = RING_ELLIPSE[r["type"]]
        ea, eb, ex, ey = ea * xs, eb * ys, ex * xs, ey * ys
        cx, cy = ex * ca - ey * sa, ex * sa + ey * ca
        hw = math.sqrt((ea * ca) ** 2 + (eb * sa) ** 2)
        hh = math.sqrt((ea * sa) ** 2 + (eb * ca) ** 2)
        box = (cx - hw, cy - hh, cx + hw, cy + hh)
    else:
        l, t, rr, b = RING_BOX[r["type"]]
        pts = [(px * xs * ca - py * ys * sa, px * xs * sa + py * ys * ca)
               for px, py in ((l, t), (rr, t), (rr, b), (l, b))]
        box = (min(p[0] for p in pts), min(p[1] for p in pts),
               max(p[0] for p in pts), max(p[1] for p in pts))
    centres = [(r["x"], r["y"])]
    xd, yd, d = r.get("xDistance", 0), r.get("yDistance", 0), r.get("flyDirection", "none")
    if r["type"] == "square" and (xd > 0 or yd > 0):
        d = "left" if xd > yd else "down"
    if d in ("left", "right") and xd > 0:
        centres = [(r["x"] - xd, r["y"]), (r["x"] + xd, r["y"])]
    elif d in ("up", "down") and yd > 0:
        centres = [(r["x"], r["y"] - yd), (r["x"], r["y"] + yd)]
    return [(cx + box[0], cy + box[1], cx + box[2], cy + box[3]) for cx, cy in centres]


def ring_clear(r, x, y, margin=10):
    """Whether a coin at (x, y) keeps `margin` units off the ring's picture
    wherever the ring is on its track."""
    xs, ys = abs(r.get("xScale", 1)), abs(r.get("yScale", 1))
    a = math.radians(r.get("rotation", 0))
    ca, sa = math.cos(a), math.sin(a)
    xd, yd, d = r.get("xDistance", 0), r.get("yDistance", 0), r.get("flyDirection", "none")
    if r["type"] == "square" and (xd > 0 or yd > 0):
        d = "left" if xd > yd else "down"
    track = [(0, 0)]
    if d in ("left", "right") and xd > 0:
        track = [(xd * (k / 4 - 1), 0) for k in range(9)]
    elif d in ("up", "down") and yd > 0:
        track = [(0, yd * (k / 4 - 1)) for k in range(9)]
    for ox, oy in track:
        wx, wy = x - r["x"] - ox, y - r["y"] - oy
        lx, ly = wx * ca + wy * sa, -wx * sa + wy * ca
        if r["type"] in RING_ELLIPSE:
            ex, ey, ea, eb = RING_ELLIPSE[r["type"]]
            u = (lx - ex * xs) / (ea * xs + margin)
            v = (ly - ey * ys) / (eb * ys + margin)
            if u * u + v * v < 1:
                return False
        else:
            l, t, rr, b = RING_BOX[r["type"]]
            if l * xs - margin < lx < rr * xs + margin and t * ys - margin < ly < b * ys + margin:
                return False
    return True


def prop_boxes(o):
    n, x, y = o["name"], o["x"], o["y"]
    if n == "spring":
        return [(x - 24, y - 68, x + 24, y)]
    if n == "cannon":
        return [(x - 34, y - 40, x + 34, y + 40)]
    if n == "obstacle1":
        xd, yd = o.get("xDistance", 0), o.get("yDistance", 0)
        if xd:
            return [(x - xd - 27, y - 30, x + xd + 27, y + 30)]
        return [(x - 27, y - yd - 30, x + 27, y + yd + 30)]
    if n == "coin":
        return [(x - 9.5, y - 9.5, x + 9.5, y + 9.5)]
    return []


def check_bounds(n, doc):
    problems = []
    for o in doc["objects"]:
        boxes = ring_boxes(o) if o["name"] == "ring" else prop_boxes(o)
        for (l, t, r, b) in boxes:
            # Props stand on the floor and may reach below the stage's edge.
            bottom_ok = b <= STAGE_H + 1 or o["name"] in ("cannon", "spring")
            if l < -1 or r > STAGE_W + 1 or t < HUD_H - 1 or not bottom_ok:
                problems.append("level %d: %s at (%g, %g) reaches (%d, %d)-(%d, %d)"
                                % (n, o["name"], o["x"], o["y"], l, t, r, b))
    return problems


def overlap(a, b, gap=0):
    return a[0] < b[2] + gap and b[0] < a[2] + gap and a[1] < b[3] + gap and b[1] < a[3] + gap


def check_overlaps(n, doc):
    """Props that cover each other, or a ring, or the stand's posts."""
    problems = []
    items = []
    for o in doc["objects"]:
        if o["name"] == "ring":
            items += [(o, b) for b in ring_boxes(o)[:1]]
        elif o["name"] in ("spring", "cannon", "obstacle1"):
            items += [(o, b) for b in prop_boxes(o)]
        elif o["name"] == "stand":
            for px in (o["x"], o["x"] + 100):
                items.append(({"name": "stand post", "x": px, "y": o["y"]},
                              (px - 7, o["y"] - 24, px + 7, STAGE_H)))
    for i in range(len(items)):
        for j in range(i + 1, len(items)):
            (a, ba), (b, bb) = items[i], items[j]
            # Rings are round: their boxes may touch at the corners.
            if a["name"] == "ring" and b["name"] == "ring":
                continue
            if overlap(ba, bb):
                problems.append("level %d: %s at (%g, %g) covers %s at (%g, %g)"
                                % (n, a["name"], a["x"], a["y"], b["name"], b["x"], b["y"]))
    return problems


# ---- coins along flight paths ----
def place_coins(doc, path, plan, taken, keep_off=()):
    obstacles = []
    box = None
    for o in doc["objects"]:
        if o["name"] == "stand":
            # The aiming box around the performer at rest, in the middle of the band.
            cx, cy = o["x"] + 50, o["y"] + 19
            box = (cx - 35, cy, cx + 35, cy + 50)
        if o["name"] == "ring":
            obstacles.append(("ring", o))
        elif o["name"] in ("spring", "cannon", "obstacle1"):
            obstacles.append(("prop", prop_boxes(o)[0]))
    out = []
    travelled, last = 0.0, None
    want = plan["count"]
    for i in range(1, len(path)):
        x0, y0 = path[i - 1]
        x1, y1 = path[i]
        travelled += math.hypot(x1 - x0, y1 - y0)
        if travelled < plan["start"]:
            continue
        if last is not None and math.hypot(x1 - last[0], y1 - last[1]) < plan["spacing"]:
            continue
        if not (14 <= x1 <= STAGE_W - 14 and HUD_H + 12 <= y1 <= STAGE_H - 14):
            continue
        # Not under the pause button, where a finger going for one takes the other.
        if x1 >= STAGE_W - PAUSE_REACH[0] and y1 <= PAUSE_REACH[1]:
            continue
        if not all(ok(x1, y1) for ok in keep_off):
            continue
        clear = True
        for kind, o in obstacles:
            if kind == "ring":
                # Off the ring's picture, its middle too (the performer is
                # drawn inside it): a line through several rings keeps its
                # coins in the gaps between them.
                if not ring_clear(o, x1, y1):
                    clear = False
            else:
                l, t, r, b = o
                if l - 12 <= x1 <= r + 12 and t - 12 <= y1 <= b + 12:
                    clear = False
        if any(math.hypot(x1 - cx, y1 - cy) < 20 for cx, cy in taken + out):
            clear = False
        # Not on the performer at rest nor where it is pulled back to: every
        # drag would take it, and it would hide the performer.
        if box and (box[0] - 12 <= x1 <= box[2] + 12 and box[1] - 12 <= y1 <= box[3] + 12
                    or math.hypot(x1 - (box[0] + box[2]) / 2, y1 - box[1]) < 30):
            clear = False
        if not clear:
            continue
        out.append((round(x1), round(y1)))
        last = (x1, y1)
        if len(out) == want:
            break
    return out


def windows(checker, folder, n):
    """Every drag of a two-unit grid that wins level n in one fling: its
    ends are the coins' lines, the far ones the riskier."""
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    p = subprocess.run([checker, "--dir", folder, "--level", str(n), "--windows"],
                       capture_output=True, text=True, env=env)
    return sorted((dx, dy) for dx, dy, _ in json.loads(p.stdout or "[]"))


def pick_line(wins, which):
    """The highest, middle or lowest of the winning lines, from the middle of its row."""
    if not wins:
        return None
    rows = sorted({d for _, d in wins})
    at = {"high": 1.0, "low": 0.0, "mid": 0.5}.get(which)
    if at is None:
        at = float(which[2:])
    dy = rows[min(len(rows) - 1, int(at * len(rows)))]
    row = sorted(dx for dx, d in wins if d == dy)
    return "%d,%d" % (row[len(row) // 2], dy)


def write_docs(folder, docs):
    for n, doc in docs.items():
        with open(os.path.join(folder, "level%d.json" % n), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


def run_checker(checker, folder, levels, tries=None, performers=("clown",)):
    """The checker's results by level: the clown's (or the only performer's)
    line, with every performer's under "all"."""
    cmd = [checker, "--dir", folder, "--no-write", "--json", "--no-aim", "--jobs", str(JOBS)]
    for n in levels:
        cmd += ["--level", str(n)]
    for p in performers or ():
        cmd += ["--performer", p]
    if tries:
        cmd += ["--try", tries]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    p = subprocess.run(cmd, capture_output=True, text=True, env=env)
    found = {}
    for ln in p.stderr.splitlines():
        if ln.startswith("JSON "):
            j = json.loads(ln[5:])
            if j["level"] not in found or j["performer"] == "clown":
                j["all"] = found.get(j["level"], {}).get("all", {})
                found[j["level"]] = j
            found[j["level"]]["all"][j["performer"]] = j
    return found, p.stdout


def mean_share(res):
    shares = [r["starShare"] for r in res["all"].values()]
    return sum(shares) / len(shares) if shares else 0


def build_doc(n, d, coins, retry, min_retry):
    objects = [o for o in d["objects"] if o["name"] == "ring"]
    objects += [{"name": "coin", "x": x, "y": y} for x, y in coins]
    objects += [o for o in d["objects"] if o["name"] != "ring"]
    objects.append(d["stand"])
    return {"objects": objects, "levels": {"retry": retry, "minimumRetry": min_retry}}


# Coins of one line keep this far off the other lines through the same
# rings, so that a flight between two lines does not sweep up both; where
# the lines lie closer than that all the way, as near as they leave room
# (after a spring every line is one: there, no gap at all).
LINE_GAPS = (56, 44, 34, 0)


def alone_with_ring(doc, i):
    """The level with only its i-th ring (from 0), props kept: the lines
    through that ring, whichever fling of the sequence takes it."""
    rings = [o for o in doc["objects"] if o["name"] == "ring"]
    objects = [o for o in doc["objects"] if o["name"] != "ring" or o is rings[i]]
    return dict(doc, objects=objects, levels={"retry": 3, "minimumRetry": 1})


def line_path(checker, bare, n, doc, plan, res, problems):
    """The flight a plan's coins go along, and the group of lines it is one
    choice of (None: its coins are on the way of every win)."""
    hint, folder, group = plan["hint"], bare, None
    own = None
    if hint and hint.startswith("ring:"):
        # "ring:I:WHICH": a line through ring I alone, one of several ways to take it.
        _, i, which = hint.split(":", 2)
        own = tempfile.TemporaryDirectory()
        folder = own.name
        write_docs(folder, {n: alone_with_ring(doc, int(i))})
        hint, group = which, "ring " + i
    try:
        if hint and (hint in ("high", "mid", "low") or hint.startswith("q:")):
            group = group or "window"
            hint = pick_line(windows(checker, folder, n), hint)
            if not hint:
                problems.append("level %d: no %s line" % (n, plan["hint"]))
                return None, None
        elif hint:
            group = group or "window"
        line_res = res
        if hint:
            got, _ = run_checker(checker, folder, [n], hint)
            line_res = got.get(n)
        paths = line_res["paths"] if line_res else []
        # A line only where the flight went through its rings.
        if hint and line_res and not (line_res["won"] or line_res["ringsPassed"][-1] > 0):
            problems.append("level %d: the line %s passes no ring" % (n, plan["hint"]))
            return None, None
        fling = 1 if own else plan["fling"]
        if len(paths) < fling:
            problems.append("level %d: no path %d for its coins" % (n, fling))
            return None, None
        return paths[fling - 1], group
    finally:
        if own:
            own.cleanup()


def far_from(path, gap):
    """A test that a point keeps `gap` units off every point of the path."""
    pts = [tuple(p) for p in path]
    return lambda x, y: all(math.hypot(x - px, y - py) >= gap for px, py in pts)


def coins_for(checker, bare, n, d, doc, res, problems):
    """Coins along the lines the level's plans ask for."""
    lines = [line_path(checker, bare, n, doc, plan, res, problems) for plan in d["coins"]]
    coins = []
    carry = 0  # coins a full line could not take go on the next
    for k, plan in enumerate(d["coins"]):
        last_line = k == len(d["coins"]) - 1
        plan = dict(plan, count=plan["count"] + carry)
        carry = 0
        path, group = lines[k]
        if path is None:
            continue
        others = [p for j, (p, g) in enumerate(lines)
                  if j != k and g is not None and g == group and p is not None]
        # Off the other choices of the same rings (the given levels keep their coins).
        for gap in (0,) if d["exact"] else LINE_GAPS:
            keep_off = [far_from(p, gap) for p in others if gap]
            # Closer together when the line is short, never touching.
            for spacing in range(plan["spacing"], 19, -1):
                placed = place_coins(doc, path, dict(plan, spacing=spacing), coins, keep_off)
                if len(placed) == plan["count"]:
                    break
            if placed:
                break
        if d["exact"] and not last_line:
            carry = plan["count"] - len(placed)
        elif len(placed) < plan["count"] and (d["exact"] or not placed):
            problems.append("level %d: room for %d of %d coins on a line"
                            % (n, len(placed), plan["count"]))
        coins += placed
    return coins


def attempts(d):
    min_retry = d["min_retry"] or d["flings"]
    return d["retry"] or min_retry + d["extra"], min_retry


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--checker", required=True)
    ap.add_argument("--level", type=int, action="append")
    ap.add_argument("--measure", action="store_true",
                    help="only measure the layouts against the designed curve")
    ap.add_argument("--bare", metavar="DIR",
                    help="only write the layouts without coins to DIR, for level-check --dir")
    args = ap.parse_args()
    todo = sorted(args.level or L.keys())
    if args.bare:
        os.makedirs(args.bare, exist_ok=True)
        write_docs(args.bare, {n: build_doc(n, L[n], [], *attempts(L[n])) for n in todo})
        for n in todo:
            for p in check_bounds(n, build_doc(n, L[n], [], 1, 1)) + \
                    check_overlaps(n, build_doc(n, L[n], [], 1, 1)):
                print("PROBLEM", p)
        return
    problems = []
    for n in todo:
        problems += check_bounds(n, build_doc(n, L[n], [], 1, 1))
        problems += check_overlaps(n, build_doc(n, L[n], [], 1, 1))
    with tempfile.TemporaryDirectory() as bare:
        # 1. The layouts without coins (coins change no flight), played by
        # every performer: how hard is each, and where do the wins go?
        docs = {n: build_doc(n, L[n], [], *attempts(L[n])) for n in todo}
        write_docs(bare, docs)
        # Every performer when measuring; the clown's flights place the coins.
        found, table = run_checker(args.checker, bare, todo,
                                   performers=None if args.measure else ("clown",))
        sys.stdout.write(table)
        for n in todo:
            res, want = found.get(n), designed_share(n)
            if not res:
                problems.append("level %d: not played" % n)
                continue
            for name, r in res["all"].items():
                if r["stars"] != 3:
                    problems.append("level %d: no three-star win for the %s" % (n, name))
            if res["fewest"] != attempts(L[n])[1]:
                problems.append("level %d: the clown wins in %d, laid out for %d"
                                % (n, res["fewest"], attempts(L[n])[1]))
            got = mean_share(res)
            if not args.measure:
                continue
            if want and got > 0:
                # The share grows about as the square of the rings' size.
                print("level %2d: %5.2f%% designed %5.2f%% (x%.2f)  size %.2f, for the curve %.2f"
                      % (n, 100 * got, 100 * want, got / want, L[n]["size"],
                         L[n]["size"] * (want / got) ** 0.5))
        if args.measure:
            for p in problems:
                print("PROBLEM", p)
            return
        # 2. Coins along the winning lines, several levels at once.
        with ThreadPoolExecutor(max_workers=JOBS) as pool:
            futures = {n: pool.submit(coins_for, args.checker, bare, n, L[n], docs[n],
                                      found.get(n), problems) for n in todo}
            final = {n: f.result() for n, f in futures.items()}
        # The first levels' documents are the game's own: played and
        # measured here, never written over.
        out = {n: build_doc(n, L[n], final[n], *attempts(L[n])) for n in todo
               if not L[n]["exact"]}
        write_docs(OUT, out)
    with open(os.path.join(ROOT, "tools", "levels", "curve.json"), "w") as f:
        json.dump({"starShare": [round(designed_share(n) or 0, 5) for n in range(1, 51)]}, f)
        f.write("\n")
    for p in problems:
        print("PROBLEM", p)


if __name__ == "__main__":
    main()
