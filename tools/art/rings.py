#!/usr/bin/env python3
"""Writes the rings' pictures into assets/images/ring/: the fire hoop's two burning
halves, the electrical hoop's half (drawn twice, once upside down), the quad ring's
halves and spark overlays, and the square gate's halves and spark sheets.

Every drawing is laid out in the ring's own frame (origin at the ring's centre, y
down) and moved into its picture by the offset at which the game places that
picture, so the halves meet and the rim ends sit on the body's rims.
Run it after changing it; the build renders the SVGs it writes."""
import math
import os
import random

NAVY = "#1B1F3B"
RED, RED_LIGHT, RED_SHADE = "#D7263D", "#F0566A", "#A3142B"
GOLD, GOLD_LIGHT, GOLD_SHADE = "#F4B400", "#FFD54A", "#C98A00"
CREAM = "#FFF3D6"
ORANGE = "#FF7A00"
CYAN, CYAN_LIGHT, CYAN_DIM = "#5CE1E6", "#D4FCFD", "#2F8E9E"
STEEL, STEEL_LIGHT, STEEL_SHADE = "#9AA7C7", "#DCE4F4", "#5D6992"

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                    "images", "ring")


# --- SVG plumbing ---------------------------------------------------------------------

def fmt(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts_d(points, closed=False):
    d = "M " + " L ".join(f"{fmt(x)} {fmt(y)}" for x, y in points)
    return d + (" Z" if closed else "")


def stroke(d, colour, width, cap="round", extra=""):
    return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{fmt(width)}" '
            f'stroke-linejoin="round" stroke-linecap="{cap}"{extra}/>')


def fill(d, colour, outline=None, width=1.5, extra=""):
    s = (f' stroke="{outline}" stroke-width="{fmt(width)}" stroke-linejoin="round"'
         if outline else "")
    return f'<path d="{d}" fill="{colour}"{s}{extra}/>'


def circle(cx, cy, r, colour, outline=NAVY, width=1.5, extra=""):
    s = f' stroke="{outline}" stroke-width="{fmt(width)}"' if outline else ""
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{colour}"{s}{extra}/>'


def rrect(x, y, w, h, r, colour, outline=NAVY, width=1.5, extra=""):
    s = f' stroke="{outline}" stroke-width="{fmt(width)}"' if outline else ""
    return (f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" '
            f'rx="{fmt(r)}" fill="{colour}"{s}{extra}/>')


def document(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def frame_cell(col, row, fw, fh, ox, oy, body):
    """One frame of a sheet: its own clipped viewport, ring frame moved to (ox, oy)."""
    return (f'<svg x="{col * fw}" y="{row * fh}" width="{fw}" height="{fh}" '
            f'viewBox="0 0 {fw} {fh}" overflow="hidden">\n'
            f'<g transform="translate({fmt(ox)} {fmt(oy)})">\n{body}\n</g>\n</svg>')


def sheet(fw, fh, cols, rows, ox, oy, frames):
    cells = [frame_cell(i % cols, i // cols, fw, fh, ox, oy, body)
             for i, body in enumerate(frames)]
    return document(fw * cols, fh * rows, "\n".join(cells))


def write(name, text):
    os.makedirs(ROOT, exist_ok=True)
    with open(os.path.join(ROOT, name), "w") as out:
        out.write(text)


# --- Geometry -------------------------------------------------------------------------

def ellipse_pt(rx, ry, deg):
    """Point of the ellipse about the origin; 90 is the bottom, 270 the top (y down)."""
    a = math.radians(deg)
    return rx * math.cos(a), ry * math.sin(a)


def ellipse_normal(rx, ry, deg):
    a = math.radians(deg)
    nx, ny = math.cos(a) / rx, math.sin(a) / ry
    ln = math.hypot(nx, ny)
    return nx / ln, ny / ln


def arc(rx, ry, d0, d1, step=3.0):
    n = max(2, int(abs(d1 - d0) / step) + 1)
    return [ellipse_pt(rx, ry, d0 + (d1 - d0) * i / (n - 1)) for i in range(n)]


def shifted(points, dx, dy):
    return [(x + dx, y + dy) for x, y in points]


def tube(points, outline_w, colour, light, shade, cap="butt", light_shift=(0, -1.1),
         shade_shift=(0, 1.3)):
    """A round bar along `points`: dark outline, body, a shaded underside and one
    highlight. Butt ends, so two pieces laid end to end join without a seam."""
    body_w = outline_w - 3.2
    d = pts_d(points)
    return "\n".join([
        stroke(d, NAVY, outline_w, cap),
        stroke(d, colour, body_w, cap),
        stroke(pts_d(shifted(points, *shade_shift)), shade, body_w * 0.42, cap),
        stroke(pts_d(shifted(points, *light_shift)), light, body_w * 0.3, "round"
               if cap == "round" else "butt"),
    ])


# --- Flames ---------------------------------------------------------------------------

def tongue(bx, by, ux, uy, h, w, lean, bulb=0.9):
    """Outline of one flame tongue rising from (bx, by) along (ux, uy): a full body
    that narrows into a tip pushed sideways by `lean`; the round bottom hides
    behind the hoop."""
    px, py = -uy, ux

    def p(s, t):
        return f"{fmt(bx + px * s + ux * t)} {fmt(by + py * s + uy * t)}"
    return (f"M {p(-w, 0)} C {p(-w * 1.45, h * 0.42)} {p(lean * 0.55 - w * 0.15, h * 0.58)} "
            f"{p(lean, h)} C {p(lean * 0.5 + w * 0.55, h * 0.55)} {p(w * 1.45, h * 0.38)} "
            f"{p(w, 0)} Q {p(0, -w * bulb)} {p(-w, 0)} Z")


def blaze(specs, outline=1.6):
    """Flame tongues as one fire: a shared dark outline, a red rim, orange body,
    gold heart, cream core. specs: (bx, by, ux, uy, h, w, lean)."""
    def layer(kh, kw, kl, min_h=0.0):
        return " ".join(tongue(bx, by, ux, uy, h * kh, w * kw, lean * kl)
                        for bx, by, ux, uy, h, w, lean in specs if h >= min_h)
    outer = layer(1, 1, 1)
    return "\n".join([
        fill(outer, NAVY, NAVY, outline * 2),
        fill(outer, RED),
        fill(layer(0.86, 0.8, 0.85), ORANGE),
        fill(layer(0.6, 0.56, 0.6), GOLD),
        fill(layer(0.32, 0.3, 0.35, 10), CREAM),
    ])


def flicker(rng_seed, frame, frames=5):
    """Per-tongue wobble that comes back to its start after `frames` frames."""
    r = random.Random(rng_seed)
    ph_h, ph_l = r.uniform(0, 2 * math.pi), r.uniform(0, 2 * math.pi)
    t = 2 * math.pi * frame / frames
    return math.sin(t + ph_h), math.sin(t + ph_l), r


# --- Fire ring ------------------------------------------------------------------------
# Hoop centreline 79.8 by 17.5 about the ring's centre, 8.4 thick with its outline,
# so at the ends it covers x 75.6..84: the rims.

FIRE_RX, FIRE_RY, FIRE_W = 79.8, 17.5, 8.4
FIRE_BANDS = [15 + 30 * k for k in range(12)]


def fire_hoop(d0, d1):
    p = arc(FIRE_RX, FIRE_RY, d0, d1, 2.0)
    parts = [tube(p, FIRE_W, RED, RED_LIGHT, RED_SHADE)]
    # Gold tape wound around the hoop, at fixed places so both halves agree.
    for deg in FIRE_BANDS:
        for k in (-1, 0, 1):
            dd = deg + k * 360
            if d0 + 2 <= dd <= d1 - 2:
                x, y = ellipse_pt(FIRE_RX, FIRE_RY, dd)
                nx, ny = ellipse_normal(FIRE_RX, FIRE_RY, dd)
                tx, ty = -ny, nx
                h = FIRE_W / 2 - 1.4
                a = (x - nx * h - tx * 1.6, y - ny * h - ty * 1.6)
                b = (x + nx * h + tx * 1.6, y + ny * h + ty * 1.6)
                parts.append(stroke(pts_d([a, b]), NAVY, 3.6, "butt"))
                parts.append(stroke(pts_d([a, b]), GOLD, 2.2, "butt"))
    # Brackets at the two ends: where the hoop burns the performer.
    for side in (-1, 1):
        deg = 0 if side > 0 else 180
        if d0 <= deg <= d1 or d0 <= deg + 360 <= d1:
            x, y = ellipse_pt(FIRE_RX, FIRE_RY, deg)
            parts.append(rrect(x - 4.6, y - 3.2, 9.2, 6.4, 2, GOLD, NAVY, 1.5))
            parts.append(rrect(x - 3.2, y - 2.2, 6.4, 1.6, 0.8, GOLD_LIGHT, None))
    return "\n".join(parts)


def fire_specs(degs, frame, seed, height, width, up_bias, base_off):
    """Tongues rising from the hoop at the given angles."""
    specs = []
    for i, deg in enumerate(degs):
        wob_h, wob_l, r = flicker(seed * 100 + i, frame)
        x, y = ellipse_pt(FIRE_RX, FIRE_RY, deg)
        nx, ny = ellipse_normal(FIRE_RX, FIRE_RY, deg)
        ux, uy = nx * (1 - up_bias), ny * (1 - up_bias) - up_bias
        ln = math.hypot(ux, uy)
        ux, uy = ux / ln, uy / ln
        h = height(deg, r) * (1 + 0.22 * wob_h)
        w = width * r.uniform(0.85, 1.15)
        lean = h * (0.2 * wob_l + r.uniform(-0.06, 0.06))
        specs.append((x + ux * base_off, y + uy * base_off, ux, uy, h, w, lean))
    return specs


def embers(frame, seed, spots, rise, frames=5):
    """Sparks drifting up off the fire, each on a loop of `frames` frames."""
    out = []
    for i, (x, y) in enumerate(spots):
        r = random.Random(seed * 31 + i)
        t = ((frame + i * 2) % frames) / frames
        ex = x + math.sin(t * 6 + i) * 2.5
        ey = y - rise * t
        size = 1.7 * (1 - t * 0.6)
        out.append(circle(ex, ey, size, GOLD_LIGHT if r.random() < 0.5 else ORANGE, NAVY, 0.9))
    return "\n".join(out)


def fire_back_frame(frame):
    """The far arc (above the centre) with its ends wrapping round; flames rise."""
    def tall(deg, r):
        x, _ = ellipse_pt(FIRE_RX, FIRE_RY, deg)
        return 16 + 10 * (1 - (x / FIRE_RX) ** 2) + r.uniform(-2.5, 2.5)

    def short(deg, r):
        return 11 + r.uniform(-2, 3)
    parts = [
        blaze(fire_specs([205 + 130 * i / 10 for i in range(11)], frame, 1, tall, 7.0, 0.75, 1.0)),
        blaze(fire_specs([208 + 124 * i / 9 for i in range(10)], frame, 2, short, 5.5, 0.8, 0.0)),
        fire_hoop(155, 385),
        embers(frame, 3, [(-50, -32), (-16, -40), (16, -42), (47, -34), (66, -26)], 9),
    ]
    return "\n".join(parts)


def fire_front_frame(frame):
    """The near arc (below the centre); short flames so the opening stays clear."""
    def tall(deg, r):
        x, _ = ellipse_pt(FIRE_RX, FIRE_RY, deg)
        return 11 + 6 * (x / FIRE_RX) ** 2 + r.uniform(-1.5, 2.5)
    parts = [
        blaze(fire_specs([32 + 116 * i / 8 for i in range(9)], frame, 4, tall, 5.4, 0.85, 1.0)),
        fire_hoop(20, 160),
    ]
    return "\n".join(parts)


def fire_ring():
    # Back sheet: frame centre 20 above the ring's centre -> ring centre at (84, 54).
    write("back-fire-sprite.svg",
          sheet(168, 68, 5, 1, 84, 54, [fire_back_frame(i) for i in range(5)]))
    # Front sheet: centred -> ring centre at (82, 22).
    write("front-fire-sprite.svg",
          sheet(164, 44, 5, 1, 82, 22, [fire_front_frame(i) for i in range(5)]))


# --- Sparks ---------------------------------------------------------------------------

def bolt_d(points):
    return pts_d(points)


def bolt(points, width=1.8, glow=True):
    """A lightning stroke: soft cyan glow, dark outline, cyan body, white-hot core."""
    d = bolt_d(points)
    out = []
    if glow:
        out.append(stroke(d, CYAN, width * 4.2, extra=' opacity="0.22"'))
    out += [stroke(d, NAVY, width + 2.2), stroke(d, CYAN, width), stroke(d, CYAN_LIGHT, width * 0.4)]
    return "\n".join(out)


def jag(x0, y0, x1, y1, n, amp, r):
    """A zigzag from one point to another, `amp` at most off the straight line."""
    dx, dy = x1 - x0, y1 - y0
    ln = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / ln, dx / ln
    pts = [(x0, y0)]
    sign = 1 if r.random() < 0.5 else -1
    for i in range(1, n):
        t = i / n
        k = sign * amp * r.uniform(0.4, 1.0)
        sign = -sign
        pts.append((x0 + dx * t + nx * k, y0 + dy * t + ny * k))
    pts.append((x1, y1))
    return pts


def arc_jag(rx, ry, d0, d1, amp, r, step=7.0):
    """A zigzag that crawls along an ellipse from angle d0 to d1."""
    n = max(2, int(abs(d1 - d0) / step) + 1)
    pts = []
    sign = 1 if r.random() < 0.5 else -1
    for i in range(n + 1):
        deg = d0 + (d1 - d0) * i / n
        x, y = ellipse_pt(rx, ry, deg)
        nx, ny = ellipse_normal(rx, ry, deg)
        k = 0 if i in (0, n) else sign * amp * r.uniform(0.35, 1.0)
        sign = -sign
        pts.append((x + nx * k, y + ny * k))
    return pts


def flare(x, y, r):
    """The bright head of a spark."""
    return "\n".join([
        circle(x, y, r * 2.2, CYAN, None, extra=' opacity="0.25"'),
        star_burst(x, y, r * 1.6, r * 0.55, 6),
        circle(x, y, r * 0.55, "#FFFFFF", None),
    ])


def star_burst(x, y, outer, inner, n):
    p = []
    for i in range(2 * n):
        rr = outer if i % 2 == 0 else inner
        a = math.pi * i / n + 0.3
        p.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    return fill(pts_d(p, True), CYAN_LIGHT, NAVY, 1.2)


def fork(x, y, nx, ny, length, r, width=1.4):
    """A short branch jumping off a bar, roughly along (nx, ny)."""
    a = math.atan2(ny, nx) + r.uniform(-0.6, 0.6)
    x1, y1 = x + length * math.cos(a), y + length * math.sin(a)
    return bolt(jag(x, y, x1, y1, 3, length * 0.22, r), width, glow=False)


# --- Electrical ring ------------------------------------------------------------------
# One half-hoop, used twice: upright below the centre and upside down above it.
# Centreline 81.6 by 28, 8 thick with its outline: the ends cover x 77.6..85.6 (the rims
# are 78.44..84.8). Shading runs along the middle of the bar so it reads either way up.

ELE_RX, ELE_RY, ELE_W = 81.6, 28.0, 8.0
ELE_STUDS = (62, 90, 118)
ELE_CLAMPS = (36, 144)


def steel_bar(points, width):
    d = pts_d(points)
    return "\n".join([
        stroke(d, NAVY, width, "butt"),
        stroke(d, STEEL_SHADE, width - 3.0, "butt"),
        stroke(d, STEEL, width - 4.6, "butt"),
        stroke(d, STEEL_LIGHT, 0.9, "butt"),
    ])


def electrode(x, y, r, lit):
    """A steel knob with a glass eye; the eye glows when current runs."""
    return "\n".join([
        circle(x, y, r, STEEL_SHADE, NAVY, 1.5),
        circle(x, y, r * 0.78, STEEL, None),
        circle(x, y, r * 0.48, CYAN_LIGHT if lit else CYAN, NAVY, 1.0),
    ])


def ele_half(frame):
    """Frames 0 and 13 are calm (a half rests on its last frame while the other one
    sparks); in 1..12 a spark crawls from the left end to the right end, so drawn
    twice, once upside down, the current runs round the whole hoop."""
    r = random.Random(500 + frame)
    parts = []
    head = None
    if 1 <= frame <= 12:
        head = 180 - 180 * (frame - 1) / 11
        tail = min(180, head + 50)
        glow = arc(ELE_RX, ELE_RY, head, tail, 3)
        parts.append(stroke(pts_d(glow), CYAN, 11, extra=' opacity="0.25"'))
    bar = arc(ELE_RX, ELE_RY, -6, 186, 2.0)
    # the live hoop hums with a faint glow even between sparks
    parts.insert(0, stroke(pts_d(arc(ELE_RX, ELE_RY, 2, 178, 2.0)), CYAN, 14, "round",
                           extra=' opacity="0.13"'))
    parts.append(steel_bar(bar, ELE_W))
    for deg in ELE_CLAMPS:
        x, y = ellipse_pt(ELE_RX, ELE_RY, deg)
        nx, ny = ellipse_normal(ELE_RX, ELE_RY, deg)
        tx, ty = -ny, nx
        a = (x - nx * 4.6, y - ny * 4.6)
        b = (x + nx * 4.6, y + ny * 4.6)
        parts.append(stroke(pts_d([a, b]), NAVY, 5.6, "round"))
        parts.append(stroke(pts_d([a, b]), GOLD, 3.0, "round"))
        parts.append(stroke(pts_d([(a[0] + tx * 0.6, a[1] + ty * 0.6),
                                   (b[0] + tx * 0.6, b[1] + ty * 0.6)]), GOLD_LIGHT, 0.9))
    for deg in ELE_STUDS:
        x, y = ellipse_pt(ELE_RX, ELE_RY, deg)
        lit = head is not None and head - 12 <= deg <= head + 40
        parts.append(electrode(x, y, 4.6, lit))
    for side in (-1, 1):
        lit = (frame == 1 and side < 0) or (frame == 12 and side > 0)
        parts.append(electrode(side * ELE_RX, 0, 5.6, lit))
    if head is not None:
        tail = min(180, head + 50)
        if tail - head > 4:
            parts.append(bolt(arc_jag(ELE_RX, ELE_RY, tail, head, 3.2, r), 1.7))
        hx, hy = ellipse_pt(ELE_RX, ELE_RY, head)
        nx, ny = ellipse_normal(ELE_RX, ELE_RY, head)
        for k in range(3):
            side = 1 if k % 2 == 0 else -1
            parts.append(fork(hx, hy, nx * side, ny * side, r.uniform(7, 12), r))
        parts.append(flare(hx, hy, 3.2))
        if frame in (1, 12):
            # the spark leaps off the end knob as it arrives or leaves: outwards and
            # round the outside of the bar, where the picture has room
            side = -1 if frame == 1 else 1
            for k in range(3):
                ang = math.radians(8 + 26 * k + r.uniform(-6, 6))
                L = r.uniform(12, 17)
                ex, ey = side * (ELE_RX + 3), 0
                parts.append(bolt(jag(ex, ey, ex + side * L * math.cos(ang), L * math.sin(ang),
                                      4, 2.4, r), 1.5, glow=False))
    return "\n".join(parts)


def electrical_ring():
    # Upright sheet: frame centre 17 below the ring's centre -> ring centre at (106, 7).
    write("front-sprite.svg", sheet(212, 48, 1, 14, 106, 7, [ele_half(i) for i in range(14)]))


# --- Quad ring ------------------------------------------------------------------------
# An upright hoop split into a left and a right half, both pictures centred on the
# ring. Centreline 32 by 57.76, 9 thick with its outline: at top and bottom the bar
# covers y 53.26..62.26, the rims.

QUAD_RX, QUAD_RY, QUAD_W = 32.0, 57.76, 9.0
QUAD_ARCS = {"left": (84, 276), "right": (-96, 96)}
QUAD_STUDS = {"left": (140, 180, 220), "right": (-40, 0, 40)}
QUAD_CLAMPS = {"left": (112, 248), "right": (-68, 68)}


def quad_cap(y):
    """The electrode housing at a tip of the hoop, where both halves meet."""
    return "\n".join([
        rrect(-9, y - 6.5, 18, 13, 3.5, STEEL_SHADE, NAVY, 1.6),
        rrect(-7.4, y - 5.2, 14.8, 7, 2.5, STEEL, None),
        rrect(-5.5, y - 4.4, 8, 1.6, 0.8, STEEL_LIGHT, None),
        circle(0, y + 0.6, 3, CYAN, NAVY, 1.1),
        circle(-0.9, y - 0.3, 0.9, CYAN_LIGHT, None),
    ])


def quad_half(side):
    d0, d1 = QUAD_ARCS[side]
    parts = [tube(arc(QUAD_RX, QUAD_RY, d0, d1, 2.0), QUAD_W, STEEL, STEEL_LIGHT, STEEL_SHADE,
                  light_shift=(-0.9, -0.9), shade_shift=(1.0, 1.0))]
    for deg in QUAD_CLAMPS[side]:
        x, y = ellipse_pt(QUAD_RX, QUAD_RY, deg)
        nx, ny = ellipse_normal(QUAD_RX, QUAD_RY, deg)
        a = (x - nx * 5.6, y - ny * 5.6)
        b = (x + nx * 5.6, y + ny * 5.6)
        parts.append(stroke(pts_d([a, b]), NAVY, 6.2, "round"))
        parts.append(stroke(pts_d([a, b]), GOLD, 3.4, "round"))
        parts.append(stroke(pts_d([(a[0] - 0.7, a[1] - 0.7), (b[0] - 0.7, b[1] - 0.7)]),
                            GOLD_LIGHT, 1.0))
    for deg in QUAD_STUDS[side]:
        x, y = ellipse_pt(QUAD_RX, QUAD_RY, deg)
        parts.append(electrode(x, y, 5.0, False))
    parts.append(quad_cap(-QUAD_RY))
    parts.append(quad_cap(QUAD_RY))
    return "\n".join(parts)


def quad_sparks(side, frame):
    """Two sparks half an arc apart crawl along one half: down the left half, up the
    right one, so the two overlays together chase current round the hoop."""
    r = random.Random((1000 if side == "left" else 2000) + frame)
    start = 270 if side == "left" else 90
    lo, hi = (90, 270) if side == "left" else (-90, 90)
    parts = []
    for k in range(2):
        s = (frame / 12 + k / 2) % 1.0
        head = start - 180 * s
        tail = min(hi + 4, head + 42)
        parts.append(stroke(pts_d(arc(QUAD_RX, QUAD_RY, head, tail, 3)), CYAN, 10,
                            extra=' opacity="0.22"'))
        if tail - head > 4:
            parts.append(bolt(arc_jag(QUAD_RX, QUAD_RY, tail, head, 3.6, r, 8), 1.8))
        hx, hy = ellipse_pt(QUAD_RX, QUAD_RY, head)
        nx, ny = ellipse_normal(QUAD_RX, QUAD_RY, head)
        for j in range(3):
            out = 1 if j != 1 else -1
            parts.append(fork(hx, hy, nx * out, ny * out, r.uniform(8, 13) if out > 0 else 7, r))
        for deg in QUAD_STUDS[side]:
            if head - 8 <= deg <= head + 30:
                x, y = ellipse_pt(QUAD_RX, QUAD_RY, deg)
                parts.append(circle(x, y, 2.5, CYAN_LIGHT, NAVY, 1.0))
        parts.append(flare(hx, hy, 3.4))
        if abs(head - lo) < 16 or abs(head - hi) < 16:
            # crackling at the housing as the spark comes in or goes out
            cy = QUAD_RY if abs(head - 90) < 16 else -QUAD_RY
            for j in range(2):
                ang = math.radians((90 if cy > 0 else -90) + (j * 2 - 1) * r.uniform(30, 60))
                L = r.uniform(8, 12)
                parts.append(bolt(jag(0, cy + (5 if cy > 0 else -5),
                                      L * math.cos(ang), cy + L * math.sin(ang), 3, 2, r),
                                  1.3, glow=False))
    return "\n".join(parts)


def quad_ring():
    write("ele-left.svg", document(108, 152, group_at(54, 76, quad_half("left"))))
    write("ele-right.svg", document(108, 152, group_at(54, 76, quad_half("right"))))
    write("eleSpriteNew.svg", sheet(108, 152, 4, 3, 54, 76,
                                    [quad_sparks("left", i) for i in range(12)]))
    write("quadRightSpright.svg", sheet(108, 152, 4, 3, 54, 76,
                                        [quad_sparks("right", i) for i in range(12)]))


def group_at(x, y, body):
    return f'<g transform="translate({fmt(x)} {fmt(y)})">\n{body}\n</g>'


# --- Square ring ----------------------------------------------------------------------
# An upright gate: two posts 58 apart, bars across the ends at y -67 and 67 (8 thick,
# covering the rims at 64.8..68.8), electrode boxes at the four corners. The left
# picture holds the far post, the right one the near post; each takes its half of
# both bars, and a coupling in the middle of each bar hides the join.

SQ_X, SQ_Y = 29.0, 67.0
SQ_END_Y = 67.5    # end sparks are drawn on the top bar; the game repeats them 135 lower


def sq_bar_h(x0, x1, y, dark):
    body = STEEL_SHADE if dark else STEEL
    return "\n".join([
        rrect(x0, y - 4, x1 - x0, 8, 0, body, NAVY, 1.6),
        f'<rect x="{fmt(x0 + 0.8)}" y="{fmt(y - 2.6)}" width="{fmt(x1 - x0 - 1.6)}" height="1.6" '
        f'fill="{STEEL_LIGHT}"/>',
        f'<rect x="{fmt(x0 + 0.8)}" y="{fmt(y + 1.4)}" width="{fmt(x1 - x0 - 1.6)}" height="1.8" '
        f'fill="{STEEL_SHADE if not dark else NAVY}" opacity="{0.9 if not dark else 0.35}"/>',
    ])


def sq_post(x, dark):
    body, shade = (STEEL_SHADE, "#48527A") if dark else (STEEL, STEEL_SHADE)
    parts = [
        rrect(x - 5, -SQ_Y, 10, 2 * SQ_Y, 0, body, NAVY, 1.6),
        f'<rect x="{fmt(x + 1.6)}" y="{fmt(-SQ_Y)}" width="2.6" height="{fmt(2 * SQ_Y)}" fill="{shade}"/>',
        f'<rect x="{fmt(x - 3.6)}" y="{fmt(-SQ_Y)}" width="1.4" height="{fmt(2 * SQ_Y)}" '
        f'fill="{STEEL_LIGHT}" opacity="{0.6 if dark else 1}"/>',
        # a glass tube set into the post, glowing with the current inside
        rrect(x - 1.6, -SQ_Y + 14, 3.2, 2 * SQ_Y - 28, 1.6, CYAN, NAVY, 1.1),
        f'<rect x="{fmt(x - 0.7)}" y="{fmt(-SQ_Y + 16)}" width="0.9" height="{fmt(2 * SQ_Y - 32)}" '
        f'fill="{CYAN_LIGHT}"/>',
    ]
    for y in (-SQ_Y + 20, 0, SQ_Y - 20):
        parts.append(rrect(x - 6.2, y - 2.4, 12.4, 4.8, 2.2, GOLD, NAVY, 1.4))
        parts.append(f'<rect x="{fmt(x - 4.6)}" y="{fmt(y - 1.6)}" width="9" height="1.2" rx="0.6" '
                     f'fill="{GOLD_LIGHT}"/>')
    return "\n".join(parts)


def sq_corner(x, y, dark):
    """An electrode box with a round lamp facing the opening, and a terminal knob."""
    up = -1 if y < 0 else 1
    body = STEEL_SHADE if dark else STEEL
    return "\n".join([
        stroke(pts_d([(x, y + up * 8), (x, y + up * 14.5)]), NAVY, 4.6, "butt"),
        stroke(pts_d([(x, y + up * 8), (x, y + up * 14.5)]), STEEL_SHADE, 2, "butt"),
        circle(x, y + up * 16, 3.4, GOLD, NAVY, 1.4),
        circle(x - 1, y + up * 16 - 1, 1, GOLD_LIGHT, None),
        rrect(x - 8.5, y - 8.5, 17, 17, 4, body, NAVY, 1.7),
        rrect(x - 6.5, y - 6.8, 11, 3, 1.5, STEEL_LIGHT, None,
              extra=f' opacity="{0.55 if dark else 0.9}"'),
        circle(x, y + 0.8, 4.2, CYAN, NAVY, 1.3),
        circle(x - 1.2, y - 0.4, 1.3, CYAN_LIGHT, None),
    ])


def sq_coupling(y):
    return "\n".join([rrect(-3.2, y - 5.4, 6.4, 10.8, 2, GOLD, NAVY, 1.4),
                      f'<rect x="-1.8" y="{fmt(y - 4)}" width="1.3" height="8" rx="0.6" fill="{GOLD_LIGHT}"/>'])


def square_half(side):
    dark = side == "left"
    x = -SQ_X if dark else SQ_X
    x0, x1 = (x, 2.0) if dark else (-2.0, x)
    parts = [sq_bar_h(x0, x1, -SQ_Y, dark), sq_bar_h(x0, x1, SQ_Y, dark),
             sq_coupling(-SQ_Y), sq_coupling(SQ_Y), sq_post(x, dark),
             sq_corner(x, -SQ_Y, dark), sq_corner(x, SQ_Y, dark)]
    return "\n".join(parts)


def lamp_glow(x, y, strength):
    return "\n".join([
        circle(x, y + 0.8, 5 + 3.5 * strength, CYAN, None,
               extra=f' opacity="{fmt(0.12 + 0.14 * strength)}"'),
        circle(x, y + 0.8, 3.2, CYAN_LIGHT, NAVY, 1.0),
    ])


def square_side_sparks(frame):
    """Along the near post, top to bottom: the top lamp sparks (0), a spark runs down
    (1..6), the bottom lamp keeps a glow (7) while the ends take their turn. The game
    lays a second copy 58 to the left, onto the far post."""
    r = random.Random(3000 + frame)
    x = SQ_X
    parts = []
    if frame == 0:
        parts.append(lamp_glow(x, -SQ_Y, 0.6))
        for k in range(2):
            ang = math.radians(90 + (k * 2 - 1) * 40 + r.uniform(-10, 10))
            parts.append(bolt(jag(x, -SQ_Y + 5, x + 10 * math.cos(ang), -SQ_Y + 5 + 10 * math.sin(ang),
                                  3, 2, r), 1.3, glow=False))
    elif frame == 7:
        parts.append(lamp_glow(x, SQ_Y, 0.5))
    else:
        head = -SQ_Y + 10 + (2 * SQ_Y - 20) * (frame - 1) / 5
        tail = max(-SQ_Y + 6, head - 38)
        parts.append(lamp_glow(x, -SQ_Y, 0.3 if frame > 2 else 0.8))
        parts.append(f'<rect x="{fmt(x - 5)}" y="{fmt(tail)}" width="10" height="{fmt(head - tail)}" '
                     f'rx="5" fill="{CYAN}" opacity="0.25"/>')
        parts.append(bolt(jag(x, tail, x, head, 6, 3.2, r), 1.8))
        for k in range(3):
            out = (1 if k % 2 == 0 else -1)
            parts.append(fork(x, head, out, r.uniform(-0.5, 0.5), r.uniform(7, 12), r))
        parts.append(flare(x, head, 3.4))
        if frame >= 5:
            parts.append(lamp_glow(x, SQ_Y, 0.4 * (frame - 4)))
    return "\n".join(parts)


def square_end_sparks(frame):
    """Lightning across the top bar between the corner lamps: the lamps charge (0..5),
    a spark runs across (6..11), both lamps flare (12), the arc stands and flickers
    (13..16) and dies to a glow (17). The game shows 12..17, a second copy 135 lower."""
    r = random.Random(4000 + frame)
    y = -SQ_END_Y
    xl, xr = -SQ_X + 7, SQ_X - 7
    parts = []
    if frame <= 5:
        k = (frame + 1) / 6
        for x in (-SQ_X, SQ_X):
            parts.append(lamp_glow(x, -SQ_Y, k))
            for j in range(1 + frame // 2):
                ang = math.radians((0 if x < 0 else 180) + r.uniform(-55, 55))
                L = 4 + 5 * k
                parts.append(bolt(jag(x, y, x + L * math.cos(ang), y + L * math.sin(ang), 2, 1.5, r),
                                  1.1, glow=False))
    elif frame <= 11:
        head = xl + (xr - xl) * (frame - 5) / 6
        tail = max(xl, head - 30)
        parts.append(lamp_glow(-SQ_X, -SQ_Y, 0.8))
        parts.append(lamp_glow(SQ_X, -SQ_Y, 0.3 + 0.1 * (frame - 6)))
        parts.append(bolt(jag(tail, y, head, y, 5, 3, r), 1.7))
        for j in range(2):
            parts.append(fork(head, y, 0, 1 if j else -1, r.uniform(6, 10), r))
        parts.append(flare(head, y, 3.2))
    elif frame == 12:
        for x, sgn in ((-SQ_X, 1), (SQ_X, -1)):
            parts.append(lamp_glow(x, -SQ_Y, 1))
            parts.append(bolt(jag(x + sgn * 6, y, x + sgn * 13, y + r.uniform(-2, 2), 3, 2, r), 1.4))
    elif frame <= 16:
        parts.append(lamp_glow(-SQ_X, -SQ_Y, 1))
        parts.append(lamp_glow(SQ_X, -SQ_Y, 1))
        parts.append(stroke(pts_d([(xl, y), (xr, y)]), CYAN, 11, extra=' opacity="0.2"'))
        parts.append(bolt(jag(xl, y, xr, y, 8, 3.6, r), 2.0))
        # a second strand leaps clear of the bar in a bow
        bow = (5 + 2 * ((frame - 13) % 2)) * (-1 if frame % 2 else 1)
        strand = [(xl + (xr - xl) * t, y + bow * 4 * t * (1 - t) + (r.uniform(-1.6, 1.6)
                   if 0 < t < 1 else 0)) for t in [i / 8 for i in range(9)]]
        parts.append(bolt(strand, 1.1, glow=False))
        for j in range(2):
            fx = r.uniform(xl + 10, xr - 10)
            parts.append(fork(fx, y, 0, -1 if j else 1, r.uniform(6, 9), r, 1.1))
    else:
        parts.append(lamp_glow(-SQ_X, -SQ_Y, 0.3))
        parts.append(lamp_glow(SQ_X, -SQ_Y, 0.3))
    return "\n".join(parts)


def square_ring():
    write("squareLeft.svg", document(110, 172, group_at(55, 86, square_half("left"))))
    write("squareRight.svg", document(110, 172, group_at(55, 86, square_half("right"))))
    write("squareRightSprite.svg", sheet(110, 172, 4, 2, 55, 86,
                                         [square_side_sparks(i) for i in range(8)]))
    write("squareLeftSprite.svg", sheet(110, 172, 9, 2, 55, 86,
                                        [square_end_sparks(i) for i in range(18)]))


def main():
    fire_ring()
    electrical_ring()
    quad_ring()
    square_ring()


if __name__ == "__main__":
    main()
