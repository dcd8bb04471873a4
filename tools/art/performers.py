#!/usr/bin/env python3
"""Writes the four performers' pictures into assets/images/<character>/: the resting
figure on the band, the flight sheet (flying and burning frames) and the shock flash,
plus the fire burst assets/images/fireSprite.svg.

Each figure is drawn around its belly centre by one function that takes a pose, so the
resting picture, the flight frames and the shock flash are the same drawing moving.
A pose may ask for the "burnt" look (sooty colours, singed hair, smoke) or the "shock"
look (a cyan flash with the skeleton showing through).
Run it after changing it; the build renders the SVGs it writes."""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artkit as k  # noqa: E402
from artkit import (NAVY, RED, RED_DARK, RED_LIGHT, GOLD, GOLD_LIGHT, CREAM,  # noqa: E402
                    CREAM_DARK, BLUE, BLUE_LIGHT, CYAN, ORANGE, ORANGE_LIGHT, WHITE, f)

PURPLE = "#6B3FA0"
PURPLE_DARK = "#4A2A75"
PURPLE_LIGHT = "#9366C9"
BLACK = "#30354F"        # the magician's "black": a blue-black that still shows its outline
BLACK_LIGHT = "#58638F"
GREEN = "#3FA34D"
GREEN_DARK = "#2A7736"
GREEN_LIGHT = "#6FD07A"
SKIN = "#F6C9A0"
SKIN_DARK = "#DDA277"
SOOT = "#3B3233"
XRAY = "#9FF3F5"         # the flash that fills a shocked body
XRAY_EDGE = "#E9FEFF"

OUT = 1.5                # outline width at drawn size


# ---- colour --------------------------------------------------------------

def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    ra, rb = _rgb(a), _rgb(b)
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(ra, rb))


class Look:
    """How colours are painted: plain, burnt (everything smudged towards soot) or
    shock (every fill is the flash; the skeleton is drawn on top)."""

    def __init__(self, mode="plain"):
        self.mode = mode

    @property
    def burnt(self):
        return self.mode == "burnt"

    @property
    def shock(self):
        return self.mode == "shock"

    def __call__(self, c):
        if self.mode == "burnt":
            return mix(c, SOOT, 0.42)
        if self.mode == "shock":
            return XRAY
        return c


# ---- drawing helpers -------------------------------------------------------

def seg(pts, w, col, out=OUT):
    """A thick outlined stroke through pts (an arm, a leg, a cape edge)."""
    d = "M " + " L ".join(f"{f(x)} {f(y)}" for x, y in pts)
    return (f'<path d="{d}" fill="none" stroke="{NAVY}" stroke-width="{f(w + 2 * out)}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>\n'
            f'<path d="{d}" fill="none" stroke="{col}" stroke-width="{f(w)}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def line(pts, w, col, cap="round"):
    d = "M " + " L ".join(f"{f(x)} {f(y)}" for x, y in pts)
    return (f'<path d="{d}" fill="none" stroke="{col}" stroke-width="{f(w)}" '
            f'stroke-linecap="{cap}" stroke-linejoin="round"/>')


def circ(x, y, r, fill, sw=OUT, stroke=NAVY, extra=""):
    return k.circle(x, y, r, fill, stroke if sw else None, sw, extra)


def ell(x, y, rx, ry, fill, sw=OUT, stroke=NAVY, extra=""):
    return k.ellipse(x, y, rx, ry, fill, stroke if sw else None, sw, extra)


def pth(d, fill, sw=OUT, stroke=NAVY, extra=""):
    return k.path(d, fill, stroke if sw else None, sw, extra)


def g(body, t=None):
    return k.group(body, t)


def along(p, q, t):
    return p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t


def bone(p, q, w=1.3):
    """A skeleton bone with knobbly ends, for the shock flash."""
    return "\n".join([line([p, q], w, NAVY),
                      circ(p[0], p[1], w * 0.9, NAVY, 0),
                      circ(q[0], q[1], w * 0.9, NAVY, 0)])


def limb_bones(pts, w=1.3):
    out = []
    for a, b in zip(pts, pts[1:]):
        a2, b2 = along(a, b, 0.12), along(a, b, 0.88)
        out.append(bone(a2, b2, w))
    return "\n".join(out)


def glove(x, y, r, look, col=WHITE):
    if look.shock:
        return "\n".join([circ(x, y, r, XRAY), bone((x - r * 0.4, y), (x + r * 0.4, y), 0.9)])
    return "\n".join([circ(x, y, r, look(col)),
                      circ(x - r * 0.35, y - r * 0.35, r * 0.32, CREAM if not look.burnt else "#B9AFA8", 0)])


def smoke(x, y, s=1.0, op=0.8):
    """A curl of grey smoke rising from (x, y)."""
    parts = []
    for i, (dx, dy, r) in enumerate(((0, 0, 2.2), (1.8, -3.2, 2.7), (0.2, -6.8, 3.1))):
        parts.append(circ(x + dx * s, y + dy * s, r * s, mix("#8A8FA8", "#C9CCD8", i / 2), 1.1 * s,
                          extra=f' opacity="{f(op)}"'))
    return "\n".join(parts)


def little_flame(x, y, h, w, lean=0.0):
    return k.flames([k.flame_paths(x, y, h, w, lean)], 1.4)


def ruff(cx, cy, rx, ry, n, fill, shade, sw=1.1):
    """A pleated collar: an oval with a scalloped rim and a fold line at every valley."""
    pts = [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n))
           for i in range(n)]
    d = [f"M {f(pts[0][0])} {f(pts[0][1])}"]
    for i in range(n):
        a = 2 * math.pi * (i + 0.5) / n
        qx, qy = cx + rx * 1.28 * math.cos(a), cy + ry * 1.55 * math.sin(a)
        x, y = pts[(i + 1) % n]
        d.append(f"Q {f(qx)} {f(qy)} {f(x)} {f(y)}")
    d = " ".join(d) + " Z"
    folds = [line([(cx + (x - cx) * 0.45, cy + (y - cy) * 0.45), (x, y)], 0.8, shade)
             for x, y in pts if y > cy - 0.1]
    return "\n".join([pth(d, fill, 0)] + folds + [pth(d, "none", sw)])


def hair_spikes(hx, hy, r0, r1, n, spread=150):
    """Hair standing on end: n spikes from a head of radius r0, reaching out to r1, all
    bent upwards."""
    spikes = []
    for i in range(n):
        a = math.radians(-90 - spread / 2 + spread * i / (n - 1))
        bx, by = hx + r0 * math.cos(a), hy + r0 * math.sin(a)
        dx, dy = math.cos(a), math.sin(a) - 0.9
        ln = math.hypot(dx, dy)
        dx, dy = dx / ln, dy / ln
        reach = (r1 - r0) * (0.8 + 0.2 * ((i * 7) % 3) / 2)
        tx, ty = bx + dx * reach, by + dy * reach
        nx, ny = -dy * 2.3, dx * 2.3
        spikes.append(f"M {f(bx + nx)} {f(by + ny)} L {f(tx)} {f(ty)} L {f(bx - nx)} {f(by - ny)} Z")
    return " ".join(spikes)


def soot_spots(spots):
    return "\n".join(ell(x, y, rx, ry, SOOT, 0, extra=' opacity="0.55"') for x, y, rx, ry in spots)


def sparks_around(cx, cy, rx, ry, n, seed, length=7, sw=1.4):
    """Short zig-zag sparks jumping off an oval around (cx, cy)."""
    out = []
    for i in range(n):
        a = 2 * math.pi * (i + 0.37 * seed) / n + 0.3 * math.sin(i * 2.1 + seed)
        x0, y0 = cx + rx * math.cos(a), cy + ry * math.sin(a)
        ln = length * (0.75 + 0.25 * ((i * 3 + seed) % 3))
        x1, y1 = x0 + ln * math.cos(a), y0 + ln * math.sin(a)
        out.append(k.spark_bolt(x0, y0, x1, y1, 3, 1.8, i + seed, sw))
    return "\n".join(out)


def sheet(fw, fh, cols, rows, frames):
    """Lays frame drawings (each drawn in its own 0..fw, 0..fh box) out as a sheet."""
    body = []
    for i, fr in enumerate(frames):
        x, y = (i % cols) * fw, (i // cols) * fh
        cid = k.uid("frame")
        body.append(f'<clipPath id="{cid}"><rect x="0" y="0" width="{fw}" height="{fh}"/></clipPath>')
        body.append(f'<g transform="translate({x} {y})"><g clip-path="url(#{cid})">\n{fr}\n</g></g>')
    return k.svg(fw * cols, fh * rows, "\n".join(body))


def place(body, x, y, s=1.0, a=0.0):
    t = f"translate({f(x)} {f(y)})"
    if a:
        t += f" rotate({f(a)})"
    if s != 1.0:
        t += f" scale({f(s)})"
    return g(body, t)


# ---- the clown -------------------------------------------------------------
# Belly centre at the origin. Head centre (0, -26), shoulders (+-7, -12), hips (+-3.8, 6).

CLOWN_HEAD = (0, -26)


def clown(hands, feet, look=Look(), face="smile", head_tilt=0.0, elbows=(None, None)):
    """hands, feet: ((lx, ly), (rx, ry)) relative to the belly centre."""
    L = look
    p = []
    sh = ((-7, -12), (7, -12))
    hips = ((-3.8, 6), (3.8, 6))
    # legs: left red, right gold, big red shoes
    for i, col in ((0, RED), (1, GOLD)):
        pts = [hips[i], feet[i]]
        p.append(seg(pts, 5.2, L(col)))
        if L.shock:
            p.append(limb_bones(pts))
        side = -1 if i == 0 else 1
        fx, fy = feet[i]
        if L.shock:
            p.append(ell(fx + side * 2.2, fy + 1.6, 4.6, 2.6, XRAY))
        else:
            p.append(ell(fx + side * 2.2, fy + 1.6, 5.2, 2.8, L(RED)))
            p.append(ell(fx + side * 2.2 - 1.6, fy + 0.6, 2.0, 0.9, L(RED_LIGHT), 0))
    # arms behind the body start at the shoulders; sleeves are gold (left) and red (right)
    arms = []
    for i, col in ((0, GOLD), (1, RED)):
        pts = [sh[i]] + ([elbows[i]] if elbows[i] else []) + [hands[i]]
        arms.append(seg(pts, 4.6, L(col)))
        if L.shock:
            arms.append(limb_bones(pts))
        arms.append(glove(hands[i][0], hands[i][1], 3.1, L))
    # body: left half red, right half gold, split down the middle
    body = "M -7.5 -15 Q -11.5 -3 -8.8 7 Q 0 11.5 8.8 7 Q 11.5 -3 7.5 -15 Q 0 -17 -7.5 -15 Z"
    cid = k.uid("clownBody")
    p.append(f'<clipPath id="{cid}"><path d="{body}"/></clipPath>')
    p.append(pth(body, L(RED), 0))
    if not L.shock:
        p.append(f'<g clip-path="url(#{cid})">'
                 f'<rect x="0" y="-20" width="14" height="32" fill="{L(GOLD)}"/>'
                 f'<rect x="-14" y="2.5" width="28" height="10" fill="{NAVY}" opacity="0.2"/>'
                 f'<ellipse cx="-5" cy="-9" rx="1.8" ry="3.6" fill="{WHITE}" opacity="0.35"/></g>')
    p.append(pth(body, "none"))
    if L.shock:
        # spine and ribs
        p.append(line([(0, -14), (0, 6)], 1.6, NAVY))
        for ry in (-11, -7.5, -4):
            p.append(pth(f"M -6 {f(ry + 1.6)} Q 0 {f(ry - 1.4)} 6 {f(ry + 1.6)}", "none", 1.2))
        p.append(pth("M -5 6 Q 0 2.5 5 6 Q 0 8.5 -5 6 Z", NAVY, 0))
    else:
        for by in (-7.5, -1.5):
            p.append(circ(0, by, 1.7, L(CREAM), 1.1))
    p.append("\n".join(arms))
    # ruffled collar
    p.append(ruff(0, -15.4, 10.6, 3.6, 12, L(CREAM) if not L.shock else XRAY_EDGE,
                  L(CREAM_DARK) if not L.shock else XRAY))
    p.append(g(clown_head(L, face), f"rotate({f(head_tilt)} 0 -17)" if head_tilt else None))
    return "\n".join(p)


def clown_head(L, face):
    hx, hy = CLOWN_HEAD
    h = []
    hair = ORANGE
    if L.shock:
        p = hair_spikes(hx, hy, 7.0, 22, 9)
        h.append(pth(p, ORANGE, 1.3))
    else:
        puffs = ((-8.6, -3.5, 3.6), (8.6, -3.5, 3.6), (-8.9, 2, 3.0), (8.9, 2, 3.0))
        col = L(hair)
        for dx, dy, r in puffs:
            h.append(circ(hx + dx, hy + dy, r, col, 1.3))
        for dx, dy, r in puffs[:2]:
            h.append(circ(hx + dx - 0.8, hy + dy - 1.0, r * 0.35, L(ORANGE_LIGHT), 0))
    # face
    h.append(ell(hx, hy, 8.3, 8.7, L(WHITE) if not L.shock else XRAY_EDGE, 1.6))
    if not L.shock:
        h.append(ell(hx + 2.6, hy + 4.2, 5.3, 3.2, CREAM_DARK if not L.burnt else mix(CREAM_DARK, SOOT, 0.42), 0,
                     extra=' opacity="0.55"'))
    if L.shock:
        # a skull grinning through the flash
        for ex in (-3.3, 3.3):
            h.append(ell(hx + ex, hy - 1.8, 2.4, 2.8, NAVY, 0))
            h.append(circ(hx + ex + 0.5, hy - 2.4, 0.7, CYAN, 0))
        h.append(pth(f"M {hx - 5} {hy + 3.8} Q {hx} {hy + 8.6} {hx + 5} {hy + 3.8} Z", NAVY, 1.0))
        for tx in (-2.5, 0, 2.5):
            h.append(line([(hx + tx, hy + 4.1), (hx + tx, hy + 6.4)], 0.8, XRAY_EDGE))
        h.append(circ(hx, hy + 1.4, 2.5, RED, 1.2))
        return "\n".join(h)
    # eyes
    if face in ("ouch",):
        for ex in (-3.3, 3.3):
            s = 1 if ex < 0 else -1
            h.append(pth(f"M {f(hx + ex - 1.8 * s)} {f(hy - 4)} L {f(hx + ex + 1.2 * s)} {f(hy - 2.4)} "
                         f"L {f(hx + ex - 1.8 * s)} {f(hy - 0.8)}", "none", 1.3))
    else:
        for ex in (-3.3, 3.3):
            h.append(pth(f"M {f(hx + ex - 1.8)} {f(hy - 5.4)} Q {f(hx + ex)} {f(hy - 7.4)} "
                         f"{f(hx + ex + 1.8)} {f(hy - 5.4)}", "none", 1.0, BLUE))
            h.append(ell(hx + ex, hy - 2.4, 1.25, 1.75, NAVY, 0))
            h.append(circ(hx + ex + 0.45, hy - 3.0, 0.5, WHITE, 0))
    # mouth
    if face == "smile":
        h.append(pth(f"M {hx - 4.6} {hy + 3.6} Q {hx} {hy + 8.6} {hx + 4.6} {hy + 3.6} "
                     f"Q {hx} {hy + 5.6} {hx - 4.6} {hy + 3.6} Z", L(RED), 1.1))
    elif face == "wow":
        h.append(ell(hx, hy + 5.0, 2.4, 2.8, L(RED_DARK), 1.1))
    else:
        h.append(pth(f"M {hx - 4} {hy + 5.6} Q {hx - 2} {hy + 3.6} {hx} {hy + 5.6} "
                     f"Q {hx + 2} {hy + 3.6} {hx + 4} {hy + 5.6}", "none", 1.2))
    # nose
    h.append(circ(hx, hy + 1.2, 2.5, L(RED), 1.2))
    h.append(circ(hx - 0.8, hy + 0.4, 0.75, WHITE if not L.burnt else "#C9BFBA", 0))
    # a little cone hat, cocked
    hat = g("\n".join([
        k.poly([(-4.8, 0), (4.8, 0), (0.6, -8.2)], L(BLUE), NAVY, 1.3),
        k.poly([(-4.8, 0), (0.6, -8.2), (-1.4, 0)], L(BLUE_LIGHT), None, 0, extra=' opacity="0.6"'),
        line([(-3.2, -2.6), (3.4, -2.6)], 1.5, L(GOLD)),
        circ(0.6, -8.8, 1.9, L(GOLD), 1.1)]), f"translate({f(hx + 2.2)} {f(hy - 7.6)}) rotate(22)")
    h.append(hat)
    if L.burnt:
        h.append(soot_spots([(hx - 3.5, hy + 2.5, 2.6, 1.6), (hx + 4, hy - 4.5, 2.0, 1.3)]))
    return "\n".join(h)


# The resting pose: hands up on the band, 15 below the top of the 48 x 68 picture.
def clown_resting():
    cx, cy = 24, 43
    band_y = 15
    hands = ((7.5 - cx, band_y - cy), (40.5 - cx, band_y - cy))
    feet = ((-5, 17), (5, 17))
    return k.svg(48, 68, place(clown(hands, feet, face="smile"), cx, cy))


def clown_flight_frames():
    s, cx, cy = 0.8, 21, 38
    fly1 = clown(((-19, -36), (19, -37)), ((-12, 17), (12, 16)), face="wow")
    fly2 = clown(((-21, -22), (14, -38)), ((-13, 13), (9, 19)), face="wow", head_tilt=-8)
    burnt = Look("burnt")
    burn = "\n".join([
        clown(((-20, -30), (20, -29)), ((-11, 17), (11, 17)), burnt, face="ouch"),
        little_flame(-6, -34, 7, 2.6, -1), little_flame(2.5, -36.5, 9, 3.0, 1),
        little_flame(9.5, -33, 6, 2.2, 1.5),
        smoke(-12, -36, 0.9), smoke(13, -38, 0.8),
        soot_spots([(-5, -5, 3, 2), (5, 2, 2.4, 1.6)]),
    ])
    return [place(fly1, cx, cy, s), place(fly2, cx, cy, s, 12), place(burn, cx, cy, s)]


def clown_shock():
    # Centred where the flight frame's centre is (23, 39 here; 21, 30 in the frame).
    s, cx, cy = 0.8, 23, 47
    fig = clown(((-20, -34), (20, -34)), ((-13, 17), (13, 17)), Look("shock"))
    body = [glow_under(fig, cx, cy, s), place(fig, cx, cy, s),
            sparks_around(cx, cy - 8, 17, 26, 8, 1, 6)]
    return k.svg(46, 78, "\n".join(body))


def glow_under(fig, cx, cy, s):
    """A soft cyan halo under the shocked figure: the figure again, fattened."""
    return (f'<g opacity="0.35" transform="translate({f(cx)} {f(cy)}) scale({f(s)})">'
            f'<g stroke="{CYAN}" stroke-width="4" fill="{CYAN}">{_flatten(fig)}</g></g>')


def _flatten(fig):
    """The figure's shapes with their own paint stripped, so a group's paint applies."""
    out = re.sub(r"<clipPath.*?</clipPath>", "", fig, flags=re.S)
    out = re.sub(r'<g clip-path="[^"]*">.*?</g>', "", out, flags=re.S)
    return re.sub(r' (fill|stroke|stroke-width|clip-path|opacity)="[^"]*"', "", out)


def write_clown():
    k.write("images/clown/clown.svg", clown_resting())
    k.write("images/clown/clown3.svg", sheet(42, 60, 3, 1, clown_flight_frames()))
    k.write("images/clown/eleClown.svg", clown_shock())


# ---- the magician ----------------------------------------------------------
# Belly centre at the origin, head centre (0, -25), top hat on top, purple cape behind.

def cape(lt, rt, sway, L):
    """The cape hangs from the shoulders; lt and rt are its lower corners, sway bends
    the hem (positive: the middle of the hem billows down)."""
    top_l, top_r = (-6.5, -16.5), (6.5, -16.5)
    mx, my = (lt[0] + rt[0]) / 2, max(lt[1], rt[1]) + sway
    d = (f"M {f(top_l[0])} {f(top_l[1])} Q {f(lt[0] * 0.55)} {f(top_l[1] + 2)} {f(lt[0])} {f(lt[1])} "
         f"Q {f((lt[0] + mx) / 2)} {f(my + 3)} {f(mx)} {f(my)} "
         f"Q {f((rt[0] + mx) / 2)} {f(my + 3)} {f(rt[0])} {f(rt[1])} "
         f"Q {f(rt[0] * 0.55)} {f(top_r[1] + 2)} {f(top_r[0])} {f(top_r[1])} Z")
    if L.shock:
        return pth(d, XRAY, OUT)
    cid = k.uid("cape")
    lining = (f"M {f(top_l[0])} {f(top_l[1])} Q {f(lt[0] * 0.35)} {f(top_l[1] + 6)} "
              f"{f(lt[0] * 0.8)} {f(lt[1] + 0.5)} L {f(lt[0])} {f(lt[1])} "
              f"Q {f(lt[0] * 0.55)} {f(top_l[1] + 2)} {f(top_l[0])} {f(top_l[1])} Z")
    return "\n".join([
        f'<clipPath id="{cid}"><path d="{d}"/></clipPath>',
        pth(d, L(PURPLE), 0),
        f'<g clip-path="url(#{cid})">'
        f'<path d="M {f(mx)} -20 L {f(rt[0] + 12)} -20 L {f(rt[0] + 12)} {f(my + 8)} L {f(mx)} {f(my + 8)} Z" '
        f'fill="{L(PURPLE_DARK)}" opacity="0.55"/>'
        + pth(lining, L(RED), 0) +
        line([(lt[0] * 0.4, -12), (lt[0] * 0.72, lt[1] - 3)], 1.6, L(PURPLE_LIGHT)) + '</g>',
        pth(d, "none"),
    ])


def top_hat(L, tilt=0.0, x=0.0, y=0.0):
    """A top hat standing on (x, y), the middle of its brim."""
    if L.shock:
        parts = [pth("M -5.8 -10.5 L 5.8 -10.5 L 5.2 0 L -5.2 0 Z", XRAY, 1.3),
                 ell(0, 0, 9.2, 1.9, XRAY, 1.3)]
    else:
        parts = [pth("M -5.8 -10.5 L 5.8 -10.5 L 5.2 0 L -5.2 0 Z", L(BLACK), 1.3),
                 pth("M -5.5 -3.3 L 5.5 -3.3 L 5.2 -0.4 L -5.2 -0.4 Z", L(PURPLE), 0),
                 line([(-3.6, -9.2), (-3.4, -4.6)], 1.3, L(BLACK_LIGHT)),
                 ell(0, -10.5, 5.8, 1.2, L(BLACK_LIGHT), 1.1),
                 ell(0, 0, 9.2, 1.9, L(BLACK), 1.3)]
    return g("\n".join(parts), f"translate({f(x)} {f(y)}) rotate({f(tilt)})")


def magician(hands, feet, look=Look(), face="smile", cape_lt=(-12, 14), cape_rt=(12, 14),
             sway=3.0, knees=(None, None), elbows=(None, None), hat=True, wand=False,
             tuck=False):
    """tuck: knees drawn up in front of the chest (the somersault)."""
    L = look
    p = [cape(cape_lt, cape_rt, sway, L)]
    legs = []
    sh = ((-6.5, -12), (6.5, -12))
    hips = ((-3.4, 6), (3.4, 6))
    for i in (0, 1):
        pts = [hips[i]] + ([knees[i]] if knees[i] else []) + [feet[i]]
        legs.append(seg(pts, 4.8, L(BLACK)))
        if L.shock:
            legs.append(limb_bones(pts))
        side = -1 if i == 0 else 1
        fx, fy = feet[i]
        legs.append(ell(fx + side * 1.8, fy + 1.3, 4.0, 2.1, L(BLACK) if not L.shock else XRAY))
        if not L.shock:
            legs.append(ell(fx + side * 1.8 - 1.2, fy + 0.6, 1.5, 0.6, L(BLACK_LIGHT), 0))
    if not tuck:
        p.extend(legs)
    # tailcoat
    coat = "M -7 -15.5 Q -10 -3 -8 8 L -3.5 12.5 L 0 7 L 3.5 12.5 L 8 8 Q 10 -3 7 -15.5 Q 0 -17.5 -7 -15.5 Z"
    p.append(pth(coat, L(BLACK)))
    if L.shock:
        p.append(line([(0, -14), (0, 5)], 1.6, NAVY))
        for ry in (-11, -7.5, -4):
            p.append(pth(f"M -5.6 {f(ry + 1.6)} Q 0 {f(ry - 1.4)} 5.6 {f(ry + 1.6)}", "none", 1.2))
        p.append(pth("M -4.6 5 Q 0 1.8 4.6 5 Q 0 7.6 -4.6 5 Z", NAVY, 0))
    else:
        p.append(pth("M -3.4 -15.8 L 3.4 -15.8 L 1.8 -2 L 0 0.5 L -1.8 -2 Z", L(WHITE), 1.0))
        p.append(pth("M -3.4 -15.8 L -1.2 -6 L -5.6 -13 Z", L(BLACK_LIGHT), 0))
        p.append(line([(-5.6, 1), (-7.2, 6.6)], 1.2, L(BLACK_LIGHT)))
        for by in (-9, -5.5):
            p.append(circ(0, by, 0.6, L(NAVY), 0))
        # bow tie
        p.append(pth("M 0 -15 L -3.6 -17 L -3.6 -13 Z M 0 -15 L 3.6 -17 L 3.6 -13 Z", L(RED), 1.0))
        p.append(circ(0, -15, 1.0, L(RED_DARK), 0.9))
    if tuck:
        p.extend(legs)
    # arms
    for i in (0, 1):
        pts = [sh[i]] + ([elbows[i]] if elbows[i] else []) + [hands[i]]
        p.append(seg(pts, 4.2, L(BLACK)))
        if L.shock:
            p.append(limb_bones(pts))
        else:
            # white cuff just above the glove
            a, b = pts[-2], pts[-1]
            c = along(a, b, 1 - 3.4 / max(1e-6, math.dist(a, b)))
            p.append(circ(c[0], c[1], 2.3, L(WHITE), 1.0))
        if wand and i == 1:
            hx, hy = hands[1]
            dx, dy = hx - sh[1][0], hy - sh[1][1]
            ln = math.hypot(dx, dy)
            tip = (hx + dx / ln * 9, hy + dy / ln * 9)
            p.append(seg([(hx, hy), tip], 1.6, L(BLACK), 1.0))
            p.append(seg([along((hx, hy), tip, 0.75), tip], 1.6, L(WHITE), 0.0))
            if not L.burnt and not L.shock:
                p.append(k.poly(k.star_pts(tip[0], tip[1], 2.6, 1.1), GOLD, NAVY, 0.8))
        p.append(glove(hands[i][0], hands[i][1], 2.8, L))
    # head
    hx, hy = 0, -25
    h = []
    h.append(circ(hx, hy + 6.6, 2.6, L(SKIN) if not L.shock else XRAY, 1.1))   # neck
    h.append(ell(hx, hy, 7.0, 7.6, L(SKIN) if not L.shock else XRAY_EDGE, 1.5))
    if L.shock:
        for ex in (-2.8, 2.8):
            h.append(ell(hx + ex, hy - 1.2, 2.1, 2.5, NAVY, 0))
            h.append(circ(hx + ex + 0.4, hy - 1.8, 0.6, CYAN, 0))
        h.append(pth(f"M {hx - 4} {hy + 3.2} Q {hx} {hy + 7.2} {hx + 4} {hy + 3.2} Z", NAVY, 1.0))
        for tx in (-2, 0, 2):
            h.append(line([(hx + tx, hy + 3.5), (hx + tx, hy + 5.3)], 0.7, XRAY_EDGE))
    else:
        h.append(ell(hx + 2.2, hy + 3.2, 4.2, 2.8, L(SKIN_DARK), 0, extra=' opacity="0.6"'))
        # sideburns and slick black hair under the hat
        h.append(pth(f"M {hx - 7} {hy - 1} Q {hx - 7.4} {hy - 6.6} {hx} {hy - 7.4} "
                     f"Q {hx + 7.4} {hy - 6.6} {hx + 7} {hy - 1} L {hx + 5.6} {hy - 3.4} "
                     f"Q {hx} {hy - 5.2} {hx - 5.6} {hy - 3.4} Z", L(BLACK), 1.0))
        if face == "ouch":
            for ex in (-2.8, 2.8):
                h.append(pth(f"M {f(hx + ex - 1.5)} {f(hy - 2.4)} L {f(hx + ex + 1.5)} {f(hy + 0.4)} "
                             f"M {f(hx + ex + 1.5)} {f(hy - 2.4)} L {f(hx + ex - 1.5)} {f(hy + 0.4)}",
                             "none", 1.2))
        else:
            for ex in (-2.8, 2.8):
                s_ = -1 if ex < 0 else 1
                h.append(line([(hx + ex - 1.8 * s_, hy - 4.4), (hx + ex + 1.6 * s_, hy - 3.2)], 1.1, NAVY))
                h.append(ell(hx + ex, hy - 1.4, 1.05, 1.45, NAVY, 0))
                h.append(circ(hx + ex + 0.4, hy - 1.9, 0.4, WHITE, 0))
        h.append(circ(hx, hy + 0.8, 1.4, L(SKIN_DARK), 0))
        # curly moustache
        h.append(pth(f"M {hx} {hy + 2.6} Q {hx - 2.6} {hy + 1.4} {hx - 4.4} {hy + 3.2} "
                     f"Q {hx - 5.6} {hy + 1.8} {hx - 4.8} {hy + 1} "
                     f"M {hx} {hy + 2.6} Q {hx + 2.6} {hy + 1.4} {hx + 4.4} {hy + 3.2} "
                     f"Q {hx + 5.6} {hy + 1.8} {hx + 4.8} {hy + 1}", "none", 1.5, L(BLACK)))
        if face == "ouch":
            h.append(ell(hx, hy + 5, 1.5, 1.2, L(RED_DARK), 0.9))
        else:
            h.append(pth(f"M {hx - 2} {hy + 4.6} Q {hx} {hy + 6.2} {hx + 2} {hy + 4.6}", "none", 1.0))
        # goatee
        h.append(pth(f"M {hx - 1} {hy + 6.6} L {hx} {hy + 9} L {hx + 1} {hy + 6.6} Z", L(BLACK), 0.8))
    p.append("\n".join(h))
    if hat:
        p.append(top_hat(L, 0, hx, hy - 5.6))
    if L.burnt:
        p.append(soot_spots([(hx - 2.5, hy + 1.5, 2.4, 1.4), (-3, -6, 2.6, 1.8), (3.5, 2, 2, 1.5)]))
    return "\n".join(p)


def magician_resting():
    cx, cy = 24, 43.5
    hands = ((7.5 - cx, 15 - cy), (40.5 - cx, 15 - cy))
    return k.svg(48, 68, place(magician(hands, ((-4.2, 17), (4.2, 17)), cape_lt=(-17, 17),
                                        cape_rt=(17, 17)), cx, cy))


# Flight: a launch pose, a somersault in three turns, and the cape spread wide at the end.
MAG_TUCK = dict(hands=((-6, -4), (6, -4)), feet=((-4.5, 3), (4.5, 3)), knees=((-5.5, -8), (5.5, -8)),
                elbows=((-10, -6), (10, -6)), cape_lt=(-13, 7), cape_rt=(13, 7), sway=2, tuck=True)


def magician_frames():
    s, cx, cy = 0.8, 24, 36
    launch = magician(((-14, -34), (12, -35)), ((-3, 18), (3, 18)), face="wow",
                      cape_lt=(-16, 12), cape_rt=(16, 12), sway=6, wand=True)
    spread = magician(((-21, -18), (21, -19)), ((-5, 17), (5, 17)), face="wow",
                      cape_lt=(-24, -4), cape_rt=(24, -3), sway=10, wand=True)
    frames = [place(launch, cx, cy, s)]
    for a, cl, cr in ((85, (-9, 14), (20, 4)), (175, (-12, 14), (12, 14)), (265, (-20, 4), (9, 14))):
        wheel = magician(((-20, -24), (20, -24)), ((-12, 15), (12, 15)), face="wow",
                         cape_lt=cl, cape_rt=cr, sway=2)
        frames.append(place(g(wheel, "translate(0 13)"), cx, cy - 6, 0.72, a))
    frames.append(place(spread, cx, cy, s))
    burnt = Look("burnt")
    burn = "\n".join([
        magician(((-15, -4), (15, -5)), ((-5, 17), (5, 17)), burnt, face="ouch",
                 cape_lt=(-14, 15), cape_rt=(14, 15), sway=2, hat=True),
        smoke(-1, -44, 0.9), little_flame(-6, -14, 6, 2.2, -1), little_flame(11, 10, 7, 2.4, 1),
        little_flame(-12, 12, 6, 2.2, -1),
    ])
    frames.append(place(burn, cx, cy, s))
    return frames


def magician_shock():
    # 50 x 46, centred where the flight frame's centre is (24, 34 in the frame).
    cx, cy, s = 25, 29, 0.62
    L = Look("shock")
    fig = magician(((-21, -20), (21, -20)), ((-7, 16), (7, 16)), L, cape_lt=(-26, -2),
                   cape_rt=(26, -2), sway=8, hat=False, knees=((-8, 11), (8, 11)))
    body = [glow_under(fig, cx, cy, s), place(fig, cx, cy, s),
            top_hat(Look("plain"), 20, 37.5, 14.5),
            sparks_around(cx, cy - 4, 15, 14, 7, 2, 5, 1.3)]
    return k.svg(50, 46, "\n".join(body))


def write_magician():
    k.write("images/magician/magician.svg", magician_resting())
    k.write("images/magician/magicianSprite.svg", sheet(48, 68, 2, 3, magician_frames()))
    k.write("images/magician/eleClown.svg", magician_shock())


# ---- the new clown -----------------------------------------------------------
# Small and round: a ball of a body (radius 13) with its centre at the origin, a round
# head on top. Blue suit with green spots, green hair, green shoes.

def new_clown(hands, feet, look=Look(), face="smile", elbows=(None, None), hat_tilt=-14,
              tuck=False):
    L = look
    p = []
    sh = ((-10, -6), (10, -6))
    hips = ((-5, 9), (5, 9))
    legs = []
    for i in (0, 1):
        pts = [hips[i], feet[i]]
        legs.append(seg(pts, 4.4, L(BLUE)))
        if L.shock:
            legs.append(limb_bones(pts))
        side = -1 if i == 0 else 1
        fx, fy = feet[i]
        legs.append(ell(fx + side * 2.2, fy + 1.4, 5.0, 2.8, L(GREEN) if not L.shock else XRAY))
        if not L.shock:
            legs.append(ell(fx + side * 2.2 - 1.6, fy + 0.5, 1.8, 0.8, L(GREEN_LIGHT), 0))
    if not tuck:
        p.extend(legs)
    arms = []
    for i in (0, 1):
        pts = [sh[i]] + ([elbows[i]] if elbows[i] else []) + [hands[i]]
        arms.append(seg(pts, 4.2, L(GREEN) if i == 0 else L(BLUE)))
        if L.shock:
            arms.append(limb_bones(pts))
        arms.append(glove(hands[i][0], hands[i][1], 3.0, L))
    # the ball
    cid = k.uid("ball")
    p.append(f'<clipPath id="{cid}"><circle cx="0" cy="0" r="13"/></clipPath>')
    p.append(circ(0, 0, 13, L(BLUE), 0))
    if L.shock:
        p.append(circ(0, 0, 13, XRAY, 0))
        p.append(line([(0, -11), (0, 9)], 1.6, NAVY))
        for ry in (-8, -4, 0):
            p.append(pth(f"M -8 {f(ry + 2.2)} Q 0 {f(ry - 2)} 8 {f(ry + 2.2)}", "none", 1.2))
        p.append(pth("M -5.5 9 Q 0 5.5 5.5 9 Q 0 11.5 -5.5 9 Z", NAVY, 0))
    else:
        spots = ((-6, -5, 2.4), (5.5, -7, 2.0), (1, 1, 2.6), (-7.5, 5, 2.0), (7.5, 4, 2.3), (-1, 9.5, 1.8))
        p.append(f'<g clip-path="url(#{cid})">' +
                 "".join(circ(x, y, r, L(GREEN), 0) for x, y, r in spots) +
                 f'<circle cx="5" cy="6" r="13" fill="{NAVY}" opacity="0.22"/>'
                 f'<circle cx="-1" cy="-1" r="12.6" fill="{L(BLUE)}" opacity="0"/>'
                 f'<ellipse cx="-6" cy="-7" rx="3.2" ry="2" fill="{WHITE}" opacity="0.4" '
                 f'transform="rotate(-35 -6 -7)"/></g>')
        p.append(circ(0, 2.5, 1.6, L(GOLD), 1.0))
    p.append(circ(0, 0, 13, "none"))
    if tuck:
        p.extend(legs)
    p.append("\n".join(arms))
    # green ruff
    p.append(ruff(0, -11.5, 8.5, 2.8, 10, L(GREEN) if not L.shock else XRAY_EDGE,
                  L(GREEN_DARK) if not L.shock else XRAY))
    # head
    hx, hy = 0, -19.5
    h = []
    if L.shock:
        h.append(pth(hair_spikes(hx, hy, 6.5, 19, 9), GREEN_LIGHT, 1.3))
    else:
        for dx, dy, r in ((-7.4, -2.5, 3.2), (7.4, -2.5, 3.2), (-7.8, 2, 2.6), (7.8, 2, 2.6)):
            h.append(circ(hx + dx, hy + dy, r, L(GREEN), 1.2))
        h.append(circ(hx - 8.2, hy - 3.4, 1.1, L(GREEN_LIGHT), 0))
    h.append(circ(hx, hy, 7.6, L(WHITE) if not L.shock else XRAY_EDGE, 1.5))
    if L.shock:
        for ex in (-3, 3):
            h.append(ell(hx + ex, hy - 1.5, 2.2, 2.6, NAVY, 0))
            h.append(circ(hx + ex + 0.5, hy - 2.1, 0.6, CYAN, 0))
        h.append(pth(f"M {hx - 4.4} {hy + 3.2} Q {hx} {hy + 7.6} {hx + 4.4} {hy + 3.2} Z", NAVY, 1.0))
        for tx in (-2.2, 0, 2.2):
            h.append(line([(hx + tx, hy + 3.5), (hx + tx, hy + 5.5)], 0.7, XRAY_EDGE))
        h.append(circ(hx, hy + 1.2, 2.3, RED, 1.1))
    else:
        h.append(ell(hx + 2.4, hy + 3.6, 4.4, 2.6, CREAM_DARK if not L.burnt else mix(CREAM_DARK, SOOT, 0.42), 0,
                     extra=' opacity="0.55"'))
        for cxk in (-4.6, 4.6):
            h.append(circ(hx + cxk, hy + 2.6, 1.3, L(RED_LIGHT), 0, extra=' opacity="0.6"'))
        if face == "ouch":
            for ex in (-3, 3):
                s_ = 1 if ex < 0 else -1
                h.append(pth(f"M {f(hx + ex - 1.6 * s_)} {f(hy - 3.6)} L {f(hx + ex + 1.1 * s_)} {f(hy - 2.2)} "
                             f"L {f(hx + ex - 1.6 * s_)} {f(hy - 0.8)}", "none", 1.2))
        else:
            for ex in (-3, 3):
                h.append(ell(hx + ex, hy - 2.2, 1.3, 1.8, NAVY, 0))
                h.append(circ(hx + ex + 0.45, hy - 2.8, 0.5, WHITE, 0))
        if face == "smile":
            h.append(pth(f"M {hx - 4} {hy + 3.2} Q {hx} {hy + 7.8} {hx + 4} {hy + 3.2} "
                         f"Q {hx} {hy + 5} {hx - 4} {hy + 3.2} Z", L(RED), 1.0))
        elif face == "wow":
            h.append(ell(hx, hy + 4.6, 2.2, 2.4, L(RED_DARK), 1.0))
        else:
            h.append(pth(f"M {hx - 3.4} {hy + 5} Q {hx - 1.7} {hy + 3.4} {hx} {hy + 5} "
                         f"Q {hx + 1.7} {hy + 3.4} {hx + 3.4} {hy + 5}", "none", 1.1))
        h.append(circ(hx, hy + 1.0, 2.3, L(RED), 1.1))
        h.append(circ(hx - 0.7, hy + 0.3, 0.7, WHITE if not L.burnt else "#C9BFBA", 0))
        hat = g("\n".join([
            k.poly([(-3.8, 0), (3.8, 0), (0, -6.8)], L(BLUE), NAVY, 1.2),
            k.poly([(-3.8, 0), (0, -6.8), (-1.2, 0)], L(BLUE_LIGHT), None, 0, extra=' opacity="0.6"'),
            line([(-2.6, -2.0), (2.6, -2.0)], 1.3, L(GREEN_LIGHT)),
            circ(0, -7.3, 1.7, L(GREEN), 1.0)]), f"translate({f(hx - 1.4)} {f(hy - 6.8)}) rotate({f(hat_tilt)})")
        h.append(hat)
    if L.burnt:
        h.append(soot_spots([(hx - 3.5, hy + 2.5, 2.3, 1.4), (hx + 3.6, hy - 4.2, 1.8, 1.2)]))
    p.append("\n".join(h))
    if L.burnt:
        p.append(soot_spots([(-5, -3, 3.4, 2.4), (6, 5, 2.8, 2), (-2, 8, 2.2, 1.5)]))
    return "\n".join(p)


def new_clown_resting():
    # 50 x 64; the band crosses 8 below the top, at the raised hands.
    cx, cy = 24.5, 40
    hands = ((7.5 - cx, 8 - cy), (40.5 - cx, 8 - cy))
    elbows = ((-19, -15), (19, -15))
    return k.svg(50, 64, place(new_clown(hands, ((-6.5, 16.5), (6.5, 16.5)), elbows=elbows), cx, cy))


def new_clown_frames():
    # 40 x 44 each: rolled up into a ball, hugging its knees.
    cx, cy, s = 20, 27.5, 0.8
    pose = dict(hands=((-8, 4), (8, 4)), feet=((-6, 6), (6, 6)), elbows=((-14.5, -1), (14.5, -1)),
                hat_tilt=-62, tuck=True)
    fly = new_clown(face="wow", **pose)
    burnt = Look("burnt")
    burn = "\n".join([
        new_clown(look=burnt, face="ouch", **pose),
        little_flame(-8, -23, 6.5, 2.4, -1), little_flame(7.5, -24, 7, 2.6, 1),
        little_flame(11, 3, 5.5, 2.2, 1), smoke(1, -30, 0.7, 0.85),
    ])
    return [place(fly, cx, cy, s), place(burn, cx, cy, s)]


def new_clown_shock():
    # 50 x 54, centred where the flight frame's centre is (20, 22 in the frame).
    cx, cy, s = 25, 33, 0.86
    fig = new_clown(((-21, -14), (21, -14)), ((-10, 15), (10, 15)), Look("shock"),
                    elbows=((-16, -6), (16, -6)))
    body = [glow_under(fig, cx, cy, s), place(fig, cx, cy, s),
            sparks_around(cx, cy - 4, 19, 18, 8, 3, 5, 1.3)]
    return k.svg(50, 54, "\n".join(body))


def write_new_clown():
    k.write("images/newClown/newClown.svg", new_clown_resting())
    k.write("images/newClown/newClownSprite.svg", sheet(40, 44, 1, 2, new_clown_frames()))
    k.write("images/newClown/eleClown.svg", new_clown_shock())


# ---- the stunt man -----------------------------------------------------------
# Belly centre at the origin, head centre (0, -25.5) under a red crash helmet with
# goggles; white suit with blue stars, red belt and trim, red scarf.

SUIT = "#F4F6FB"
SUIT_SHADE = "#C9D0E4"


def star(x, y, r, fill, sw=0.7, turn=0.0):
    return k.poly(k.star_pts(x, y, r, r * 0.45, turn=turn), fill, NAVY if sw else None, sw)


def scarf(L, flow):
    """The scarf's tail flying out from the neck; flow is where its tip ends up."""
    tx, ty = flow
    d = (f"M 2.5 -17.5 Q {f(tx * 0.45)} {f(-17.5 + (ty + 17.5) * 0.2 - 3)} {f(tx)} {f(ty)} "
         f"L {f(tx * 0.9)} {f(ty + 4.6)} Q {f(tx * 0.4)} {f(-17.5 + (ty + 17.5) * 0.4 + 1.5)} 2 -14.5 Z")
    if L.shock:
        return pth(d, XRAY, 1.2)
    return pth(d, L(RED), 1.2)


def stunt_man(hands, feet, look=Look(), face="smile", elbows=(None, None), knees=(None, None),
              scarf_tip=None, goggles_down=False, helmet_lift=0.0):
    L = look
    p = []
    if scarf_tip:
        p.append(scarf(L, scarf_tip))
    sh = ((-7, -12), (7, -12))
    hips = ((-3.8, 6), (3.8, 6))
    suit = L(SUIT) if not L.shock else XRAY
    for i in (0, 1):
        pts = [hips[i]] + ([knees[i]] if knees[i] else []) + [feet[i]]
        p.append(seg(pts, 5.0, suit))
        if L.shock:
            p.append(limb_bones(pts))
        else:
            a, b = pts[-2], pts[-1]
            c = along(a, b, 0.55)
            p.append(line([c, b], 5.0, L(RED), "butt"))   # boots
        side = -1 if i == 0 else 1
        fx, fy = feet[i]
        p.append(ell(fx + side * 1.4, fy + 1.4, 3.8, 2.3, L(RED) if not L.shock else XRAY))
    body = "M -7.5 -15 Q -10.5 -3 -8.4 7.5 Q 0 10.5 8.4 7.5 Q 10.5 -3 7.5 -15 Q 0 -17 -7.5 -15 Z"
    cid = k.uid("suit")
    p.append(f'<clipPath id="{cid}"><path d="{body}"/></clipPath>')
    p.append(pth(body, suit, 0))
    if L.shock:
        p.append(line([(0, -14), (0, 5)], 1.6, NAVY))
        for ry in (-11, -7.5, -4):
            p.append(pth(f"M -6 {f(ry + 1.6)} Q 0 {f(ry - 1.4)} 6 {f(ry + 1.6)}", "none", 1.2))
        p.append(pth("M -5 5.5 Q 0 2 5 5.5 Q 0 8 -5 5.5 Z", NAVY, 0))
    else:
        p.append(f'<g clip-path="url(#{cid})">'
                 f'<rect x="3" y="-20" width="10" height="30" fill="{L(SUIT_SHADE)}"/>'
                 f'<rect x="-12" y="-20" width="2.6" height="30" fill="{L(RED)}" transform="rotate(-8 -10 0)"/>'
                 f'<rect x="-1.2" y="-20" width="2.4" height="30" fill="{L(BLUE)}"/>'
                 f'<rect x="-12" y="1.5" width="24" height="3.4" fill="{L(RED)}"/></g>')
        p.append(rrect_(-2.2, 1.2, 4.4, 4.0, 0.8, L(GOLD), 0.8))
        p.append(star(-4.6, -8, 2.4, L(BLUE)))
        p.append(star(4.6, -4, 2.0, L(BLUE)))
    p.append(pth(body, "none"))
    for i in (0, 1):
        pts = [sh[i]] + ([elbows[i]] if elbows[i] else []) + [hands[i]]
        p.append(seg(pts, 4.4, suit))
        if L.shock:
            p.append(limb_bones(pts))
        else:
            a, b = pts[-2], pts[-1]
            mid = along(a, b, 0.45)
            p.append(star(mid[0], mid[1], 1.6, L(BLUE), 0.5))
        p.append(glove(hands[i][0], hands[i][1], 3.0, L, RED))
    # head under the helmet
    hx, hy = 0, -25.5
    h = [circ(hx, hy + 7, 2.6, L(SKIN) if not L.shock else XRAY, 1.1)]
    h.append(ell(hx, hy + 0.8, 7.0, 7.2, L(SKIN) if not L.shock else XRAY_EDGE, 1.5))
    if L.shock:
        for ex in (-2.8, 2.8):
            h.append(ell(hx + ex, hy + 0.6, 2.0, 2.3, NAVY, 0))
            h.append(circ(hx + ex + 0.4, hy, 0.6, CYAN, 0))
        h.append(pth(f"M {hx - 3.8} {hy + 4.2} Q {hx} {hy + 7.6} {hx + 3.8} {hy + 4.2} Z", NAVY, 1.0))
        for tx in (-1.9, 0, 1.9):
            h.append(line([(hx + tx, hy + 4.5), (hx + tx, hy + 6.1)], 0.7, XRAY_EDGE))
    else:
        h.append(ell(hx + 2.2, hy + 4, 4.0, 2.6, L(SKIN_DARK), 0, extra=' opacity="0.6"'))
        if face == "ouch":
            for ex in (-2.8, 2.8):
                h.append(pth(f"M {f(hx + ex - 1.4)} {f(hy - 0.6)} L {f(hx + ex + 1.4)} {f(hy + 2.2)} "
                             f"M {f(hx + ex + 1.4)} {f(hy - 0.6)} L {f(hx + ex - 1.4)} {f(hy + 2.2)}",
                             "none", 1.2))
            h.append(ell(hx, hy + 5.2, 1.6, 1.2, L(RED_DARK), 0.9))
        else:
            for ex in (-2.8, 2.8):
                h.append(ell(hx + ex, hy + 0.6, 1.05, 1.45, NAVY, 0))
                h.append(circ(hx + ex + 0.4, hy + 0.1, 0.4, WHITE, 0))
            if face == "wow":
                h.append(pth(f"M {hx - 2.8} {hy + 4} Q {hx} {hy + 7.4} {hx + 2.8} {hy + 4} Z", L(WHITE), 1.0))
            else:
                h.append(pth(f"M {hx - 3} {hy + 4} Q {hx} {hy + 6.6} {hx + 3} {hy + 4}", "none", 1.1))
        # chin strap
        h.append(pth(f"M {hx - 6.6} {hy + 1} Q {hx - 5} {hy + 7.6} {hx} {hy + 8}", "none", 1.0, L(NAVY)))
    # helmet: a red dome with a white stripe and a star, goggles on the brow. A shock
    # makes it jump off the head; it keeps its colours (it is not the body).
    if L.shock:
        L = Look()
        hy -= helmet_lift
    dome = (f"M {hx - 8.4} {hy - 0.5} Q {hx - 8.6} {hy - 10.6} {hx} {hy - 10.8} "
            f"Q {hx + 8.6} {hy - 10.6} {hx + 8.4} {hy - 0.5} L {hx + 6.4} {hy - 1.5} "
            f"Q {hx} {hy - 3.2} {hx - 6.4} {hy - 1.5} Z")
    cid = k.uid("helmet")
    h.append(f'<clipPath id="{cid}"><path d="{dome}"/></clipPath>')
    h.append(pth(dome, L(RED), 0))
    h.append(f'<g clip-path="url(#{cid})">'
             f'<rect x="{hx - 1.6}" y="{hy - 12}" width="3.2" height="12" fill="{L(WHITE)}"/>'
             f'<rect x="{hx + 2.5}" y="{hy - 12}" width="8" height="12" fill="{NAVY}" opacity="0.2"/>'
             f'<ellipse cx="{hx - 4.2}" cy="{hy - 7.6}" rx="1.6" ry="2.6" fill="{WHITE}" opacity="0.45" '
             f'transform="rotate(30 {hx - 4.2} {hy - 7.6})"/></g>')
    h.append(pth(dome, "none", 1.5))
    h.append(star(hx - 5.2, hy - 4.6, 1.7, L(GOLD), 0.6))
    gy = hy + 0.6 if goggles_down else hy - 4.6
    h.append(line([(hx - 7.6, gy), (hx + 7.6, gy)], 1.6, L(NAVY)))
    for ex in (-2.9, 2.9):
        h.append(circ(hx + ex, gy, 2.5, L(GOLD), 1.0))
        h.append(circ(hx + ex, gy, 1.55, L(CYAN), 0))
        h.append(circ(hx + ex - 0.6, gy - 0.6, 0.5, WHITE, 0))
    p.append("\n".join(h))
    if look.burnt:
        p.append(soot_spots([(hx - 3, hy + 2.5, 2.4, 1.4), (-4, -5, 3, 2), (4, 3, 2.5, 1.8), (3, -28, 2.6, 1.6)]))
    return "\n".join(p)


def rrect_(x, y, w, h, r, fill, sw):
    return k.rrect(x, y, w, h, r, fill, NAVY if sw else None, sw)


def stunt_man_resting():
    cx, cy = 24, 43.5
    hands = ((7.5 - cx, 15 - cy), (40.5 - cx, 15 - cy))
    return k.svg(48, 68, place(stunt_man(hands, ((-4.6, 17), (4.6, 17))), cx, cy))


def stunt_man_frames():
    # Up, up and away: one fist punched up, body straight. Frames 1 and 3 alternate.
    s, cx, cy = 0.8, 21, 35
    fly1 = stunt_man(((-11, 2), (12, -35)), ((-2.6, 19), (2.4, 17)), face="smile",
                     elbows=((-10.5, -5), None), knees=(None, (4.5, 12)), scarf_tip=(-16, -6),
                     goggles_down=True)
    fly3 = stunt_man(((-11.5, 1), (11.5, -35.5)), ((-2.2, 17.5), (2.8, 19.5)), face="smile",
                     elbows=((-11, -5.5), None), knees=((-4.5, 12), None), scarf_tip=(-16.5, -15),
                     goggles_down=True)
    burnt = Look("burnt")
    burn = "\n".join([
        stunt_man(((-13, -2), (13, -3)), ((-5, 18), (5, 18)), burnt, face="ouch",
                  elbows=((-12, -9), (12, -10))),
        smoke(-2, -38, 0.9), little_flame(6, -34, 6, 2.2, 1), little_flame(-8, 8, 6, 2.2, -1),
        little_flame(9, 2, 5, 2, 1),
    ])
    return [place(fly1, cx, cy, s), place(burn, cx, cy, s), place(fly3, cx, cy, s)]


def stunt_man_shock():
    # 52 x 69, centred where the flight frame's centre is (21, 30 in the frame).
    cx, cy, s = 26, 39.5, 0.8
    fig = stunt_man(((-19, -32), (19, -32)), ((-12, 17), (12, 17)), Look("shock"), helmet_lift=6)
    body = [glow_under(fig, cx, cy, s), place(fig, cx, cy, s),
            sparks_around(cx, cy - 6, 18, 24, 8, 4, 6, 1.4)]
    return k.svg(52, 69, "\n".join(body))


def write_stunt_man():
    k.write("images/stuntMan/stuntManImage.svg", stunt_man_resting())
    k.write("images/stuntMan/stuntManSprite.svg", sheet(42, 60, 3, 1, stunt_man_frames()))
    k.write("images/stuntMan/eleClown.svg", stunt_man_shock())


# ---- the fire burst ------------------------------------------------------------
# 6 frames of 72 x 82, played once in 300 ms over the performer (centred on it): a
# flash of flame that swells, roars and dies into smoke.

def _blob(x, y, rx, ry):
    return (f"M {f(x - rx)} {f(y)} A {f(rx)} {f(ry)} 0 1 0 {f(x + rx)} {f(y)} "
            f"A {f(rx)} {f(ry)} 0 1 0 {f(x - rx)} {f(y)} Z")


def blaze(cx, cy, r, n, reach, seed, core=True):
    tongues = []
    for i in range(n):
        a = 2 * math.pi * (i + 0.5 * (seed % 2)) / n + 0.15 * math.sin(i * 1.7 + seed)
        ox, oy = math.sin(a), -math.cos(a)           # a = 0 is the top
        bx, by = cx + r * 0.8 * ox, cy + r * 0.9 * oy
        dx, dy = ox, oy - 1.5                         # fire leans upwards
        ln = math.hypot(dx, dy)
        dx, dy = dx / ln, dy / ln
        ang = math.degrees(math.atan2(dx, -dy))
        up = 0.5 + 0.5 * math.cos(a)                  # 1 at the top, 0 at the bottom
        h = reach * (0.4 + 0.75 * up) * (0.85 + 0.3 * ((i * 5 + seed) % 3) / 2)
        w = max(2.5, r * 0.32)
        tongues.append(k.flame_paths(bx, by, h, w, ((i + seed) % 3 - 1) * w * 0.5, ang))
    if core:
        tongues.append((_blob(cx, cy, r, r * 0.92), _blob(cx, cy + r * 0.08, r * 0.55, r * 0.5)))
    # Each tongue is its own path: one shared path would cut holes where tongues of
    # opposite winding overlap.
    outline = "".join(f'<path d="{o}" fill="{NAVY}" stroke="{NAVY}" stroke-width="2.4" '
                      f'stroke-linejoin="round"/>' for o, _ in tongues)
    fill = "".join(f'<path d="{o}" fill="{ORANGE}"/>' for o, _ in tongues)
    inner = "".join(f'<path d="{i}" fill="{GOLD_LIGHT}"/>' for _, i in tongues)
    hot = ell(cx - r * 0.1, cy - r * 0.05, r * 0.3, r * 0.24, CREAM, 0) if core else ""
    return "\n".join([outline, fill, inner, hot])


def embers(cx, cy, pts):
    return "\n".join(circ(cx + x, cy + y, r, GOLD_LIGHT if i % 2 else ORANGE, 0.9)
                     for i, (x, y, r) in enumerate(pts))


def fire_frames():
    cx, cy = 36, 48
    frames = [
        blaze(cx, cy, 8, 6, 9, 0) + embers(cx, cy, [(-12, -10, 1.2), (11, -14, 1.0)]),
        blaze(cx, cy - 1, 14, 8, 15, 1) + embers(cx, cy, [(-20, -18, 1.4), (19, -22, 1.2), (2, -34, 1.1)]),
        blaze(cx, cy - 1, 20, 10, 20, 2) + embers(cx, cy, [(-27, -26, 1.5), (26, -30, 1.3), (-6, -42, 1.2)]),
        blaze(cx, cy - 2, 21, 11, 21, 3) + embers(cx, cy, [(-29, -34, 1.3), (28, -38, 1.5), (8, -44, 1.2)]),
        "\n".join([smoke(cx - 10, cy - 22, 1.6, 0.75), smoke(cx + 9, cy - 26, 1.4, 0.7),
                   blaze(cx, cy + 2, 13, 8, 13, 4),
                   embers(cx, cy, [(-22, -30, 1.2), (24, -36, 1.0), (-14, 16, 1.0)])]),
        "\n".join([smoke(cx - 9, cy - 26, 1.8, 0.55), smoke(cx + 10, cy - 30, 1.6, 0.5),
                   smoke(cx, cy - 12, 1.3, 0.6), blaze(cx, cy + 8, 5, 5, 7, 5),
                   embers(cx, cy, [(-18, -36, 1.0), (20, -40, 0.9), (-24, 4, 0.9), (22, 8, 1.0)])]),
    ]
    return frames


def write_fire():
    k.write("images/fireSprite.svg", sheet(72, 82, 3, 2, fire_frames()))


def main():
    write_clown()
    write_magician()
    write_new_clown()
    write_stunt_man()
    write_fire()


if __name__ == "__main__":
    main()
