#!/usr/bin/env python3
"""Writes the pictures of the boards laid over a level: the pause board and its buttons
(assets/pause/), the results boards with their buttons, stars hat, sad performers and
flame (assets/level_complete_gameover/), the dimmer (assets/tarvo_menu/black_bg.svg)
and the coin balance plate (assets/shop/coin_balance.svg).
Run it after changing it; the build renders the SVGs it writes.

Where things go on the results screen (screen units, centres unless said):
coin plate (103, 22) mirrored; title (361, 33); centre picture (296, 138);
figures: best score (411, 92), score (411, 142), coins earned (420, 191);
replay (303, 234), home (361, 234), next (419, 234);
twitter (321, 283), fb (361, 283), mail (401, 283).
The offers panel's slots are listed in bg.svg's own note."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artkit import *  # noqa: E402,F401,F403

PURPLE_DARK = "#4A2A75"
PURPLE_LIGHT = "#9366C9"
GREEN_DARK = "#2A7736"
GREEN_LIGHT = "#6FD07A"
SKIN = "#F6C9A0"
SKIN_DARK = "#DDA277"
BLACK = "#30354F"
BLACK_LIGHT = "#58638F"
SOOT = "#3B3233"
SMOKE = "#8A8FA8"
SMOKE_LIGHT = "#C9CCD8"
VELVET = "#3A1030"
VELVET_LIGHT = "#5A1A45"
VELVET_DARK = "#22091E"


# ---- small helpers -----------------------------------------------------------

def note(text_):
    return f"<!-- {text_} -->"


def doc(w, h, body, comment="", defs=""):
    out = svg(w, h, body, defs)
    if comment:
        out = out.replace(">\n", f">\n{note(comment)}\n", 1)
    return out


def blur_filter(fid, sd, pad=40):
    return (f'<filter id="{fid}" x="-{pad}%" y="-{pad}%" width="{100 + 2 * pad}%" '
            f'height="{100 + 2 * pad}%"><feGaussianBlur stdDeviation="{f(sd)}"/></filter>')


def drop(x, y, w, h, r, dy=2.0):
    """The soft dark shape a button or plate casts just below itself."""
    return rrect(x, y + dy, w, h, r, NAVY, None, extra=' opacity="0.4"')


def rim_button(x, y, w, h, r, face, light, shade, rim=GOLD, rim_w=4.0):
    """A button with a gold rim round a coloured face (the PLAY button's build)."""
    return "\n".join([
        drop(x, y, w, h, r),
        rrect(x, y, w, h, r, rim, NAVY, 2),
        path(f"M {f(x + r * 0.6)} {f(y + 2.2)} H {f(x + w - r * 0.6)}", "none", GOLD_LIGHT, 1.4),
        button_face(x + rim_w, y + rim_w, w - 2 * rim_w, h - 2 * rim_w, max(2, r - rim_w),
                    face, light, shade, 1.6, cid=uid("face")),
    ])


def sparkle(cx, cy, r, fill=CREAM, extra=""):
    k = r * 0.24
    pts = [(cx, cy - r), (cx + k, cy - k), (cx + r, cy), (cx + k, cy + k),
           (cx, cy + r), (cx - k, cy + k), (cx - r, cy), (cx - k, cy - k)]
    return poly(pts, fill, None, extra=extra)


def mix(a, b, t):
    ra = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    rb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(ra, rb))


def smoke(x, y, s=1.0, op=0.85, lean=1.0):
    """A curl of grey smoke rising from (x, y): puffs growing and fading as they rise."""
    out = []
    for i, (dx, dy, r) in enumerate(((0, 0, 2.2), (1.8, -3.4, 2.8), (0.4, -7.2, 3.3), (2.4, -11, 2.6))):
        out.append(circle(x + dx * s * lean, y + dy * s, r * s, mix(SMOKE, SMOKE_LIGHT, i / 3), NAVY,
                          1.1 * min(s, 1.4), extra=f' opacity="{f(op * (1 - i * 0.15))}"'))
    return "\n".join(out)


def char_mark(cx, cy, rx, ry, seed=0, embers=True):
    """A singed patch: a ragged sooty blot with a few glowing embers in it."""
    rnd = random.Random(seed)
    pts = []
    n = 11
    for i in range(n):
        a = 2 * math.pi * i / n
        k = rnd.uniform(0.7, 1.15)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    out = [poly(pts, SOOT, None, extra=' opacity="0.75"'),
           ellipse(cx, cy, rx * 0.55, ry * 0.55, "#241C1E", None, extra=' opacity="0.8"')]
    if embers:
        for _ in range(3):
            ex, ey = cx + rnd.uniform(-0.5, 0.5) * rx, cy + rnd.uniform(-0.4, 0.4) * ry
            out.append(circle(ex, ey, max(0.5, min(rx, ry) * 0.14), ORANGE_LIGHT, None))
    return "\n".join(out)


def bulb(cx, cy, lit, r=2.4, glow=True):
    """A marquee bulb in its socket; lit ones get a halo."""
    if lit:
        out = []
        if glow:
            out.append(circle(cx, cy, r * 2.1, GOLD_LIGHT, None, extra=' opacity="0.35"'))
        out.append(circle(cx, cy, r, "#FFFDF2", GOLD, 0.9))
        out.append(circle(cx - r * 0.3, cy - r * 0.3, r * 0.35, WHITE, None))
        return "\n".join(out)
    return "\n".join([circle(cx, cy, r * 0.92, "#8A6400", NAVY, 0.8),
                      circle(cx - r * 0.25, cy - r * 0.3, r * 0.3, GOLD_DARK, None)])


def rrect_points(x, y, w, h, r, spacing):
    """Evenly spaced points along a rounded rectangle's outline, clockwise from the
    top left corner's end."""
    straight = [(w - 2 * r), (h - 2 * r)]
    total = 2 * straight[0] + 2 * straight[1] + 2 * math.pi * r
    n = max(4, int(round(total / spacing)))
    step = total / n
    out = []
    for i in range(n):
        s = i * step
        out.append(_along_rrect(x, y, w, h, r, s))
    return out


def _along_rrect(x, y, w, h, r, s):
    a = w - 2 * r
    b = h - 2 * r
    q = math.pi * r / 2
    segs = [("top", a), ("tr", q), ("right", b), ("br", q), ("bottom", a), ("bl", q),
            ("left", b), ("tl", q)]
    for name, ln in segs:
        if s <= ln or name == "tl":
            t = min(s, ln)
            if name == "top":
                return x + r + t, y
            if name == "right":
                return x + w, y + r + t
            if name == "bottom":
                return x + w - r - t, y + h
            if name == "left":
                return x, y + h - r - t
            ang = t / r
            if name == "tr":
                cx, cy, a0 = x + w - r, y + r, -math.pi / 2
            elif name == "br":
                cx, cy, a0 = x + w - r, y + h - r, 0
            elif name == "bl":
                cx, cy, a0 = x + r, y + h - r, math.pi / 2
            else:
                cx, cy, a0 = x + r, y + r, math.pi
            return cx + r * math.cos(a0 + ang), cy + r * math.sin(a0 + ang)
        s -= ln
    return x + r, y


# ---- glyphs --------------------------------------------------------------------

def play_triangle(cx, cy, s, fill=CREAM, sw=2.2):
    pts = [(cx - s * 0.42, cy - s * 0.55), (cx + s * 0.58, cy), (cx - s * 0.42, cy + s * 0.55)]
    return poly(pts, fill, NAVY, sw)


def music_note(cx, cy, s, fill=NAVY):
    """Two quavers joined by a beam, centred on (cx, cy), about s tall."""
    u = s / 20
    def P(x, y):
        return f"{f(cx + x * u)} {f(cy + y * u)}"
    beam = f"M {P(-5, -7)} L {P(7, -10)} L {P(7, -6.2)} L {P(-5, -3.2)} Z"
    stems = f"M {P(-4.2, -5.5)} L {P(-4.2, 7)} M {P(6.2, -8.5)} L {P(6.2, 4)}"
    return "\n".join([
        path(stems, "none", fill, 2.3 * u),
        path(beam, fill, fill, 1.0 * u),
        ellipse(cx - 7 * u, cy + 7.4 * u, 3.6 * u, 2.8 * u, fill, None,
                extra=f' transform="rotate(-22 {f(cx - 7 * u)} {f(cy + 7.4 * u)})"'),
        ellipse(cx + 3.4 * u, cy + 4.4 * u, 3.6 * u, 2.8 * u, fill, None,
                extra=f' transform="rotate(-22 {f(cx + 3.4 * u)} {f(cy + 4.4 * u)})"'),
    ])


def speaker(cx, cy, s, waves=True, fill=NAVY):
    u = s / 20
    def P(x, y):
        return f"{f(cx + x * u)} {f(cy + y * u)}"
    body = f"M {P(-9, -3.5)} L {P(-4.5, -3.5)} L {P(1.5, -9)} L {P(1.5, 9)} L {P(-4.5, 3.5)} L {P(-9, 3.5)} Z"
    out = [path(body, fill, fill, 1.4 * u)]
    if waves:
        out.append(path(f"M {P(5, -4)} Q {P(7.4, 0)} {P(5, 4)}", "none", fill, 2.2 * u))
        out.append(path(f"M {P(8.2, -7.5)} Q {P(12.6, 0)} {P(8.2, 7.5)}", "none", fill, 2.2 * u))
    return "\n".join(out)


def cross_bar(x0, y0, x1, y1, w=3.0):
    d = f"M {f(x0)} {f(y0)} L {f(x1)} {f(y1)}"
    return path(d, "none", NAVY, w + 2.6) + "\n" + path(d, "none", RED, w)


def house(cx, cy, s, fill=CREAM, sw=2.0):
    """A house: roof, walls and a door, about s wide."""
    u = s / 24
    def P(x, y):
        return (cx + x * u, cy + y * u)
    outline = [P(-12, -0.5), P(0, -11.5), P(12, -0.5), P(8.5, -0.5), P(8.5, 10.5),
               P(-8.5, 10.5), P(-8.5, -0.5)]
    chimney = [P(5, -9.5), P(8.5, -9.5), P(8.5, -4), P(5, -7.2)]
    door = P(-2.8, 3), P(2.8, 10.5)
    return "\n".join([
        poly(chimney, fill, NAVY, sw),
        poly(outline, fill, NAVY, sw),
        rrect(door[0][0], door[0][1], door[1][0] - door[0][0], door[1][1] - door[0][1],
              1.2 * u, RED, NAVY, sw * 0.7),
    ])


def arrow_right(cx, cy, s, fill=CREAM, sw=2.0):
    u = s / 24
    pts = [(-11, -4), (1, -4), (1, -10.5), (12, 0), (1, 10.5), (1, 4), (-11, 4)]
    return poly([(cx + x * u, cy + y * u) for x, y in pts], fill, NAVY, sw)


def circle_arrow(cx, cy, r, fill=CREAM, sw=2.0, w=None):
    """An arrow running most of the way round a circle, its head at the top right."""
    w = w or r * 0.5
    a0, a1 = math.radians(-60), math.radians(230)
    ro, ri = r + w / 2, r - w / 2

    def pt(rr, a):
        return cx + rr * math.cos(a), cy + rr * math.sin(a)
    p0o, p1o = pt(ro, a0), pt(ro, a1)
    p0i, p1i = pt(ri, a0), pt(ri, a1)
    # head: a triangle at angle a1 pointing along the turning direction (clockwise)
    hx, hy = pt(r, a0)
    tang = (math.cos(a0 + math.pi / 2), math.sin(a0 + math.pi / 2))
    norm = (math.cos(a0), math.sin(a0))
    head_w = w * 1.15
    tip = (hx - tang[0] * w * 1.5, hy - tang[1] * w * 1.5)
    b1 = (hx + norm[0] * head_w, hy + norm[1] * head_w)
    b2 = (hx - norm[0] * head_w, hy - norm[1] * head_w)
    d = (f"M {f(p1o[0])} {f(p1o[1])} A {f(ro)} {f(ro)} 0 1 0 {f(p0o[0])} {f(p0o[1])} "
         f"L {f(b1[0])} {f(b1[1])} L {f(tip[0])} {f(tip[1])} L {f(b2[0])} {f(b2[1])} "
         f"L {f(p0i[0])} {f(p0i[1])} A {f(ri)} {f(ri)} 0 1 1 {f(p1i[0])} {f(p1i[1])} Z")
    return path(d, fill, NAVY, sw)


# ---- pause board -----------------------------------------------------------------

def pause_board():
    W, H = 396, 272
    r = 26
    cid = uid("field")
    p = [rrect(2, 5, W - 4, H - 6, r, NAVY, None, extra=' opacity="0.45"'),
         # gold trim
         rrect(2, 2, W - 4, H - 6, r, GOLD, NAVY, 2),
         path(f"M {r} 4.4 H {W - r}", "none", GOLD_LIGHT, 1.8),
         path(f"M {r} {H - 6.2} H {W - r}", "none", GOLD_DARK, 2.4),
         rrect(11, 11, W - 22, H - 24, r - 9, BLUE_DARK, NAVY, 2)]
    # the tent-blue field with canvas stripes, lighter at the top, in shade at the foot
    fx, fy, fw, fh = 14, 14, W - 28, H - 30
    p.append(f'<clipPath id="{cid}"><rect x="{fx}" y="{fy}" width="{fw}" height="{fh}" rx="{r - 12}"/></clipPath>')
    p.append(f'<g clip-path="url(#{cid})">')
    p.append(f'<rect x="{fx}" y="{fy}" width="{fw}" height="{fh}" fill="{BLUE}"/>')
    n = 12
    sw_ = fw / n
    for i in range(0, n, 2):
        x = fx + i * sw_
        p.append(f'<path d="M {f(x)} {fy} H {f(x + sw_)} Q {f(x + sw_ * 0.5)} {fy + 16} {f(x + sw_)} {fy + fh} '
                 f'H {f(x)} Q {f(x + sw_ * 0.5)} {fy + 16} {f(x)} {fy} Z" fill="{BLUE_LIGHT}" opacity="0.32"/>')
    p.append(f'<rect x="{fx}" y="{fy + fh - 40}" width="{fw}" height="40" fill="{NAVY}" opacity="0.16"/>')
    p.append(f'<rect x="{fx}" y="{fy + fh - 18}" width="{fw}" height="18" fill="{NAVY}" opacity="0.14"/>')
    # a scalloped valance of red and gold along the top edge of the field
    m = 14
    step = fw / m
    for i in range(m):
        x0 = fx + i * step
        col, shade = (RED, RED_DARK) if i % 2 == 0 else (GOLD, GOLD_DARK)
        d = f"M {f(x0)} {fy - 2} V {fy + 9} A {f(step / 2)} 8 0 0 0 {f(x0 + step)} {fy + 9} V {fy - 2} Z"
        p.append(path(d, col, NAVY, 1.4))
        p.append(path(f"M {f(x0 + 3)} {fy + 12} Q {f(x0 + step / 2)} {fy + 17} {f(x0 + step - 3)} {fy + 12}",
                      "none", shade, 1.6))
    p.append("</g>")
    p.append(rrect(fx, fy, fw, fh, r - 12, "none", NAVY, 1.6))
    # studs along the trim and stars at the corners
    for x, y in rrect_points(6.5, 6.5, W - 13, H - 15, r - 4.5, 22):
        if min(abs(x - 6.5), abs(x - (W - 6.5))) < 14 and min(abs(y - 6.5), abs(y - (H - 8.5))) < 14:
            continue
        p.append(circle(x, y, 1.7, GOLD_DARK, NAVY, 0.8))
        p.append(circle(x - 0.5, y - 0.5, 0.6, GOLD_LIGHT, None))
    for cx, cy in ((16, 16), (W - 16, 16), (16, H - 19), (W - 16, H - 19)):
        p.append(circle(cx, cy, 10, RED, NAVY, 1.6))
        p.append(poly(star_pts(cx, cy, 7, 3), GOLD, NAVY, 1.0))
    return doc(W, H, "\n".join(p),
               "Pause board: gold trim 2..13 all round, blue field x 14..382, y 14..256 "
               "(red and gold scallops at its top to y 23). Drawn for: title (198, 34), "
               "resume (198, 106), music (146, 172), sound (250, 172), quit (198, 226).")


def pause_title_frame(ox, bright):
    cx = ox + 85
    p = []
    if bright:
        p.append(rrect(cx - 72, 15, 144, 50, 18, GOLD_LIGHT, None,
                       extra=f' opacity="0.7" filter="url(#titleGlow)"'))
    # ribbon tails behind the plaque, notched at their tips
    for s in (-1, 1):
        edge = cx + s * 64
        tip = cx + s * 83
        body = [(edge - s * 6, 30), (edge + s * 8, 36), (tip, 36), (tip - s * 7, 48.5), (tip, 61),
                (edge + s * 8, 61), (edge - s * 6, 56)]
        p.append(poly(body, BLUE if not bright else BLUE_LIGHT, NAVY, 1.8))
        p.append(poly([(edge + s * 1, 56), (edge + s * 8, 61), (edge + s * 8, 52)], BLUE_DARK, NAVY, 1.3))
        p.append(path(f"M {f(edge + s * 9)} 40 H {f(tip - s * 3)}", "none",
                      BLUE_LIGHT if not bright else "#8FB4EA", 1.8))
    # the plaque
    x0, y0, w, h = cx - 68, 16, 136, 48
    p.append(rrect(x0, y0 + 2.5, w, h, 14, NAVY, None, extra=' opacity="0.4"'))
    p.append(rrect(x0, y0, w, h, 14, GOLD if not bright else GOLD_LIGHT, NAVY, 2))
    p.append(button_face(x0 + 6, y0 + 6, w - 12, h - 12, 9, RED if not bright else RED_LIGHT,
                         RED_LIGHT if not bright else "#FF8A97", RED_DARK if not bright else RED, 1.6,
                         cid=uid("pt")))
    # bulbs round the plaque's rim, the bright frame lights the other half
    pts = rrect_points(x0 + 3, y0 + 3, w - 6, h - 6, 11, 10.5)
    for i, (bx, by) in enumerate(pts):
        p.append(bulb(bx, by, (i % 2 == 0) != bright, 1.7, glow=bright))
    # a pair of pause bars over the plaque's top edge
    p.append(circle(cx, 12, 11, GOLD if not bright else GOLD_LIGHT, NAVY, 2))
    p.append(circle(cx, 12, 7.6, RED, NAVY, 1.3))
    for bx in (cx - 3.6, cx + 1.1):
        p.append(rrect(bx, 7.6, 2.6, 8.8, 0.9, CREAM, NAVY, 0.9))
    size = 25
    if bright:
        p.append(text(cx, 50.5, "PAUSED", size, GOLD_LIGHT, GOLD_LIGHT, 6,
                      extra=' opacity="0.8" filter="url(#textGlow)"'))
    p.append(text(cx, 50.5, "PAUSED", size, WHITE if bright else CREAM, NAVY, 4.2))
    if bright:
        for sx, sy, r in ((x0 + 12, y0 + 9, 5), (x0 + w - 10, y0 + h - 8, 4), (cx + 46, 8, 3.5)):
            p.append(sparkle(sx, sy, r, WHITE))
    return cell("\n".join(p), ox, 0, 170, 78, f"paused{2 if bright else 1}")


def pause_title_sheet():
    defs = "\n".join([blur_filter("titleGlow", 4), blur_filter("textGlow", 2)])
    body = pause_title_frame(0, False) + "\n" + pause_title_frame(170, True)
    return doc(340, 78, body, "Two frames of 170 by 78: a PAUSED plaque (y 16..64) on a blue "
               "ribbon, pause badge on its top edge; frame 2 lit.", defs)


def resume_button():
    W, H = 146, 60
    p = [rim_button(3, 3, W - 6, H - 8, 20, RED, RED_LIGHT, RED_DARK)]
    size = 22
    tw = text_width("RESUME", size)
    tri = 17
    gap = 7
    left = W / 2 - (tw + tri + gap) / 2
    cy = 3 + (H - 8) / 2
    p.append(play_triangle(left + tri * 0.42, cy, tri, CREAM, 2.4))
    p.append(text(left + tri + gap, cy + size * 0.36, "RESUME", size, CREAM, NAVY, 4, anchor="start"))
    return doc(W, H, "\n".join(p), "RESUME button, face y 3..55.")


def switch_button(kind, on):
    W, H = 70, 58
    p = [rim_button(3, 3, W - 6, H - 8, 16, GOLD, GOLD_LIGHT, GOLD_DARK, rim=BLUE_LIGHT, rim_w=4)]
    cx, cy = W / 2, 3 + (H - 8) / 2
    op = "1" if on else "0.4"
    p.append(f'<g opacity="{op}">')
    if kind == "music":
        p.append(music_note(cx, cy + 1, 30))
    else:
        p.append(speaker(cx - 2, cy, 30, waves=on))
    p.append("</g>")
    if not on:
        if kind == "sound":
            # the silent speaker gets a small cross where the waves were
            p.append(path(f"M {f(cx + 6)} {f(cy - 6)} L {f(cx + 14)} {f(cy + 6)} M {f(cx + 14)} {f(cy - 6)} "
                          f"L {f(cx + 6)} {f(cy + 6)}", "none", NAVY, 3.0, extra=' opacity="0.4"'))
        p.append(cross_bar(cx - 15, cy - 15, cx + 15, cy + 15, 3.6))
    word = {"music": "music", "sound": "sound"}[kind]
    return doc(W, H, "\n".join(p), f"{word} switch, {'on' if on else 'off'}; face y 3..53.")


def quit_button():
    W, H = 128, 56
    p = [rim_button(3, 3, W - 6, H - 8, 18, BLUE_DARK, BLUE, NAVY)]
    cy = 3 + (H - 8) / 2
    size = 22
    tw = text_width("QUIT", size)
    icon = 18
    gap = 8
    left = W / 2 - (tw + icon + gap) / 2
    # a door standing open with an arrow leaving through it
    dx = left
    p.append(rrect(dx, cy - 10, 13, 20, 1.5, GOLD_DARK, NAVY, 1.6))
    p.append(poly([(dx + 1.5, cy - 8.5), (dx + 8, cy - 11.5), (dx + 8, cy + 11.5), (dx + 1.5, cy + 8.5)],
                  GOLD, NAVY, 1.6))
    p.append(circle(dx + 6.5, cy + 0.5, 1, NAVY, None))
    p.append(arrow_right(dx + 14, cy, 13, CREAM, 1.6))
    p.append(text(left + icon + gap, cy + size * 0.36, "QUIT", size, CREAM, NAVY, 4, anchor="start"))
    return doc(W, H, "\n".join(p), "QUIT button, face y 3..51.")


def write_pause():
    write("pause/background-board.svg", pause_board())
    write("pause/pause-title-sprite.svg", pause_title_sheet())
    write("pause/resume.svg", resume_button())
    write("pause/quit.svg", quit_button())
    for kind in ("music", "sound"):
        write(f"pause/{kind}.svg", switch_button(kind, True))
        write(f"pause/{kind}_off.svg", switch_button(kind, False))


# ---- results screen -----------------------------------------------------------------

# Plates of the figures column: (label, top, height, number centre x, number centre y).
FIGURES = [("BEST SCORE", 72, 36, 411, 92),
           ("SCORE", 122, 36, 411, 142),
           ("COINS", 172, 34, 420, 191)]
FIG_X, FIG_W = 350, 122
# The offers panel and its two slots (pictures centred at x 123, 230 wide).
PANEL = (4, 44, 238, 268)
SLOT_A = dict(picture=(123, 106), row=162)
SLOT_B = dict(picture=(123, 226), row=280)
SPOT = (296, 188)           # where the centre picture's feet meet the spotlight's pool


def velvet(W, H, folds, top=0, light=VELVET_LIGHT, base=VELVET, dark=VELVET_DARK, seed=3):
    """Curtain folds hanging straight down: a lit ridge and a dark crease per fold."""
    rnd = random.Random(seed)
    p = [f'<rect x="0" y="{top}" width="{W}" height="{H - top}" fill="{base}"/>']
    step = W / folds
    for i in range(folds):
        x = i * step + rnd.uniform(-2, 2)
        wv = step * rnd.uniform(0.35, 0.5)
        p.append(path(f"M {f(x + step * 0.25)} {top} Q {f(x + step * 0.22)} {f(H * 0.6)} {f(x + step * 0.3)} {H} "
                      f"L {f(x + step * 0.3 + wv)} {H} Q {f(x + step * 0.22 + wv)} {f(H * 0.6)} "
                      f"{f(x + step * 0.25 + wv * 0.8)} {top} Z", light, None, extra=' opacity="0.55"'))
        p.append(path(f"M {f(x + step * 0.92)} {top} Q {f(x + step * 0.9)} {f(H * 0.6)} {f(x + step * 0.95)} {H}",
                      "none", dark, step * 0.16, extra=' opacity="0.8"'))
    return "\n".join(p)


def figure_plate(label, top, h, coin_icon=False):
    """A dark plate for one figure, its name on a red tab across the top edge, so the
    number has the whole plate below the tab."""
    x, w = FIG_X, FIG_W
    tw = text_width(label, 9.5) + 16
    p = [drop(x, top, w, h, 10, 2),
         rrect(x, top, w, h, 10, "#241C3E", NAVY, 2),
         rrect(x + 2.5, top + 2.5, w - 5, h - 5, 7.5, "none", GOLD_DARK, 1.3),
         path(f"M {x + 10} {top + h - 5} H {x + w - 10}", "none", "#3A2F5E", 1.4),
         rrect(x + w / 2 - tw / 2, top - 7, tw, 13, 6.5, RED, NAVY, 1.5),
         path(f"M {f(x + w / 2 - tw / 2 + 5)} {top - 4.6} H {f(x + w / 2 + tw / 2 - 5)}", "none", RED_LIGHT, 1.2),
         text(x + w / 2, top + 3.4, label, 9.5, CREAM, NAVY, 2.2)]
    if coin_icon:
        p.append(coin(x + 17, top + h / 2 + 2, 8))
    return "\n".join(p)


def offers_panel():
    x, y, w, h = PANEL
    p = [drop(x, y, w, h, 14, 3),
         rrect(x, y, w, h, 14, GOLD, NAVY, 2),
         path(f"M {x + 12} {y + 2.4} H {x + w - 12}", "none", GOLD_LIGHT, 1.6),
         rrect(x + 4, y + 4, w - 8, h - 8, 10, "#2A1A3C", NAVY, 1.6)]
    # header band
    p.append(rrect(x + 4, y + 4, w - 8, 20, 10, RED, None))
    p.append(f'<rect x="{x + 4}" y="{y + 14}" width="{w - 8}" height="10" fill="{RED}"/>')
    p.append(f'<rect x="{x + 4}" y="{y + 20}" width="{w - 8}" height="4" fill="{RED_DARK}"/>')
    p.append(path(f"M {x + 4} {y + 24} H {x + w - 4}", "none", NAVY, 1.5))
    p.append(text(x + w / 2, y + 18.5, "SPECIAL OFFERS", 11, CREAM, NAVY, 2.6))
    for sx in (x + 20, x + w - 20):
        p.append(poly(star_pts(sx, y + 14, 5, 2.2), GOLD, NAVY, 1))
    # price rows: a sunken strip each, the buy button at its right end
    for slot in (SLOT_A, SLOT_B):
        ry = slot["row"]
        p.append(rrect(x + 7, ry - 15, w - 14, 30, 8, "#1A1130", NAVY, 1.2))
        p.append(path(f"M {x + 13} {ry + 13.5} H {x + w - 13}", "none", "#3A2A55", 1.2))
    # slot frames the pictures are laid in
    for slot, ph in ((SLOT_A, 74), (SLOT_B, 64)):
        cx, cy = slot["picture"]
        p.append(rrect(cx - 115, cy - ph / 2, 230, ph, 6, "#3A2753", None, extra=' opacity="0.8"'))
    p.append(path(f"M {x + 16} {(SLOT_A['row'] + 15 + SLOT_B['picture'][1] - 32) / 2} "
                  f"H {x + w - 16}", "none", GOLD_DARK, 1.2, extra=' stroke-dasharray="2 4"'))
    return "\n".join(p)


def results_bg():
    W, H = 480, 320
    defs = f"""<radialGradient id="vignette" cx="0.6" cy="0.45" r="0.75">
  <stop offset="0.45" stop-color="#000000" stop-opacity="0"/>
  <stop offset="1" stop-color="#000000" stop-opacity="0.55"/>
</radialGradient>
<linearGradient id="beam" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{CREAM}" stop-opacity="0.05"/>
  <stop offset="1" stop-color="{CREAM}" stop-opacity="0.24"/>
</linearGradient>
<radialGradient id="pool" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="{GOLD_LIGHT}" stop-opacity="0.55"/>
  <stop offset="0.6" stop-color="{GOLD_LIGHT}" stop-opacity="0.2"/>
  <stop offset="1" stop-color="{GOLD_LIGHT}" stop-opacity="0"/>
</radialGradient>
<linearGradient id="floor" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#2A1638"/>
  <stop offset="1" stop-color="#140A1E"/>
</linearGradient>"""
    sx, sy = SPOT
    p = [velvet(W, H, 16)]
    # swags along the top with a gold fringe
    for i in range(8):
        x0 = i * 60
        p.append(path(f"M {x0} -2 Q {x0 + 30} 22 {x0 + 60} -2 Z", VELVET_LIGHT, NAVY, 1.5))
        p.append(path(f"M {x0 + 6} 4 Q {x0 + 30} 16 {x0 + 54} 4", "none", VELVET, 2))
        p.append(path(f"M {x0 + 1} 0 Q {x0 + 30} 24 {x0 + 59} 0", "none", GOLD, 2.2))
        p.append(circle(x0, 1, 3.4, GOLD, NAVY, 1.2))
    # the stage floor and its lip
    p.append(path(f"M 0 {sy - 6} Q 240 {sy - 14} {W} {sy - 6} L {W} {H} L 0 {H} Z", "url(#floor)", NAVY, 1.5))
    for i in range(1, 6):
        yy = sy - 6 + i * 22
        p.append(path(f"M 0 {yy} Q 240 {yy - 8} {W} {yy}", "none", "#3A2450", 1.2, extra=' opacity="0.7"'))
    p.append(path(f"M 0 {sy - 3} Q 240 {sy - 11} {W} {sy - 3}", "none", NAVY, 4, extra=' opacity="0.5"'))
    # spotlight from above onto the centre picture
    p.append(poly([(sx - 16, -2), (sx + 16, -2), (sx + 66, sy + 4), (sx - 66, sy + 4)], "url(#beam)", None))
    p.append(ellipse(sx, sy + 2, 80, 20, "url(#pool)", None))
    p.append(f'<rect width="{W}" height="{H}" fill="url(#vignette)"/>')
    # dust twinkling in the beam
    rnd = random.Random(11)
    for _ in range(14):
        t = rnd.uniform(0.1, 0.9)
        half = 16 + 50 * t
        x = sx + rnd.uniform(-half, half) * 0.9
        y = -2 + (sy + 6) * t
        p.append(circle(x, y, rnd.choice((0.6, 0.8, 1.0)), CREAM, None,
                        extra=f' opacity="{f(rnd.uniform(0.3, 0.7))}"'))
    p.append(offers_panel())
    for i, (label, top, h, _, _) in enumerate(FIGURES):
        p.append(figure_plate(label, top, h, coin_icon=(i == 2)))
    return doc(W, H, "\n".join(p),
               "Results backdrop. Numbers centred at: best score (411, 92), score (411, 142), "
               "coins earned (420, 191), inside plates x 350..472. Spotlight pool at (296, 190): "
               "centre picture (296, 138). Offers panel x 4..242, y 44..312: pictures centred "
               "(123, 106) and (123, 226), 230 wide; price rows y 147..177 and 265..295 with the "
               "buy button at (203, 162) and (203, 280), prices right-aligned at x 166.", defs)


def coin_balance():
    W, H = 194, 32
    p = [rrect(14, 5, 178, 24, 12, NAVY, None, extra=' opacity="0.4"'),
         rrect(14, 3.5, 178, 25, 12.5, "#2B3262", NAVY, 2),
         rrect(17, 6.5, 172, 19, 9.5, "none", GOLD_DARK, 1.2),
         path("M 36 8.6 H 182", "none", "#434C88", 2.2),
         coin(16.5, 16, 14)]
    return doc(W, H, "\n".join(p),
               "Balance plate: coin at x 2..31; the number goes over x 36..186, centred at "
               "(111, 16). Mirrored, the number centre is (83, 16).")


def title_plate(words, face, light, shade, rim, text_fill, sizes, singed=False):
    W, H = 154, 54
    p = []
    x0, y0, w, h = 4, 4, W - 8, H - 9
    if singed:
        # hanging crooked, smaller so the turned plaque still fits
        y0, h = 5.5, H - 12
    # ribbon ends behind the plaque
    for s in (-1, 1):
        edge = W / 2 + s * (w / 2 - 4)
        tip = W / 2 + s * (W / 2 - 0.5)
        pts = [(edge - s * 8, 14), (tip, 14), (tip - s * 5, 25), (tip, 36), (edge - s * 8, 36)]
        p.append(poly(pts, shade, NAVY, 1.5))
    q = [drop(x0, y0, w, h, 12, 2.5),
         rrect(x0, y0, w, h, 12, rim, NAVY, 2),
         path(f"M {x0 + 10} {y0 + 2.2} H {x0 + w - 10}", "none", WHITE, 1.2, extra=' opacity="0.5"')]
    fid = uid("face")
    q.append(button_face(x0 + 4, y0 + 4, w - 8, h - 8, 8, face, light, shade, 1.5, cid=fid))
    if singed:
        # scorched corners: ragged soot clipped to the plaque
        pid = uid("plaque")
        q.append(f'<clipPath id="{pid}"><rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="12"/></clipPath>')
        burn1 = (f"M {x0 - 2} {y0 + h * 0.35} Q {x0 + 8} {y0 + h * 0.45} {x0 + 10} {y0 + h * 0.62} "
                 f"Q {x0 + 18} {y0 + h * 0.6} {x0 + 22} {y0 + h * 0.78} Q {x0 + 30} {y0 + h * 0.82} "
                 f"{x0 + 33} {y0 + h + 2} L {x0 - 2} {y0 + h + 2} Z")
        burn2 = (f"M {x0 + w + 2} {y0 + h * 0.5} Q {x0 + w - 7} {y0 + h * 0.42} {x0 + w - 9} {y0 + h * 0.25} "
                 f"Q {x0 + w - 17} {y0 + h * 0.22} {x0 + w - 20} {y0 - 2} L {x0 + w + 2} {y0 - 2} Z")
        q.append(f'<g clip-path="url(#{pid})">' + path(burn1, "#14121C", None, extra=' opacity="0.75"')
                 + path(burn2, "#14121C", None, extra=' opacity="0.75"') + "</g>")
        for ex, ey in ((x0 + 9, y0 + h - 6), (x0 + 20, y0 + h - 3.5), (x0 + w - 7, y0 + 8)):
            q.append(circle(ex, ey, 1.0, ORANGE_LIGHT, None))
    if len(words) == 2:
        q.append(text(W / 2, y0 + 17, words[0], sizes[0], text_fill, NAVY, 3))
        q.append(text(W / 2, y0 + 37, words[1], sizes[1], text_fill, NAVY, 4))
    else:
        q.append(text(W / 2, y0 + h / 2 + sizes[0] * 0.36, words[0], sizes[0], text_fill, NAVY, 4))
    if not singed:
        for sx in (x0 + 13, x0 + w - 13):
            q.append(poly(star_pts(sx, y0 + 13, 6, 2.6), GOLD_LIGHT, NAVY, 1.1))
        p.extend(q)
    else:
        p.append(group("\n".join(q), f"rotate(-3 {W / 2} {H / 2})"))
        p.append(smoke(W - 13, 21, 1.05, 0.9, lean=-1))
    return "\n".join(p)


def level_complete_title():
    body = title_plate(("LEVEL", "COMPLETE!"), RED, RED_LIGHT, RED_DARK, GOLD, CREAM, (14, 22))
    return doc(154, 54, body, "LEVEL COMPLETE! plaque, x 4..150, y 4..49.")


def game_over_title():
    body = title_plate(("GAME OVER",), "#3A3F66", "#555B8C", "#262A4A", "#A08A5A", ORANGE_LIGHT, (22,),
                       singed=True)
    return doc(154, 54, body, "GAME OVER plaque hanging crooked, about x 4..150, y 3..51, smoke at its top right.")


def small_button(symbol, face, light, shade):
    W, H = 48, 38
    p = [rim_button(2, 2, W - 4, H - 6, 10, face, light, shade, rim_w=3)]
    cx, cy = W / 2, 2 + (H - 6) / 2
    if symbol == "replay":
        p.append(circle_arrow(cx, cy, 8, CREAM, 1.6, w=4.6))
    elif symbol == "home":
        p.append(house(cx, cy - 0.5, 22, CREAM, 1.6))
    else:
        p.append(arrow_right(cx, cy, 22, CREAM, 1.6))
    return doc(W, H, "\n".join(p), f"{symbol} button, face y 2..34.")


def share_button(kind):
    W = H = 30
    face = {"twitter": ("#3D9BE0", "#7CC0F0", "#2A72B0"), "fb": (BLUE, BLUE_LIGHT, BLUE_DARK),
            "mail": (RED, RED_LIGHT, RED_DARK)}[kind]
    p = [drop(2, 2, 26, 25, 7, 1.8),
         button_face(2, 2, 26, 25, 7, *face, 1.6, cid=uid("sh"))]
    cx, cy = 15, 14.5
    if kind == "twitter":
        # a little round songbird, wing up, beak open
        p.append(path("M 7.5 16.5 Q 5 18 4.6 20.5 Q 7.6 20 9.6 18.2 Z", WHITE, NAVY, 1.1))
        p.append(ellipse(14, 15.6, 7, 5.4, WHITE, NAVY, 1.3))
        p.append(circle(19.6, 11.2, 3.8, WHITE, NAVY, 1.3))
        p.append(ellipse(14, 15.6, 6.2, 4.6, WHITE, None))
        p.append(poly([(22.8, 10.2), (26.2, 11.4), (22.8, 12.8)], GOLD, NAVY, 1))
        p.append(circle(20.5, 10.4, 0.9, NAVY, None))
        p.append(path("M 9.6 14 Q 12.4 9.4 16.2 12.4 Q 13.6 16 9.6 14 Z", "#DDEEFA", NAVY, 1.1))
    elif kind == "fb":
        p.append(text(cx + 1, cy + 7.6, "f", 21, WHITE, NAVY, 2.6))
    else:
        p.append(rrect(7, 9, 16, 11.5, 1.8, CREAM, NAVY, 1.3))
        p.append(path("M 7.6 9.8 L 15 15.8 L 22.4 9.8", "none", NAVY, 1.3))
        p.append(path("M 7.6 19.8 L 12.6 14.6 M 22.4 19.8 L 17.4 14.6", "none", CREAM_DARK, 1))
    return doc(W, H, "\n".join(p), f"{kind} share button, face 2..28.")


# Star slots under the brim of the results hat: (x, y, outer radius).
HAT_STARS = [(21, 94, 9.5), (45, 97, 11), (69, 94, 9.5)]


def hat_frame(n):
    p = []
    crown = "M 19 10 L 22 66 A 23 5.5 0 0 0 68 66 L 71 10 A 26 6 0 0 1 19 10 Z"
    band = "M 21.4 56 A 23.6 5.5 0 0 0 68.6 56 L 68 66 A 23 5.5 0 0 1 22 66 Z"
    cid, bid = uid("crown"), uid("band")
    p.append(f'<clipPath id="{cid}"><path d="{crown}"/></clipPath><clipPath id="{bid}"><path d="{band}"/></clipPath>')
    # sparkle burst behind the hat grows with the stars
    if n:
        for i in range(8 + 4 * n):
            a = 2 * math.pi * i / (8 + 4 * n)
            r0, r1 = 32, 36 + 2 * n + (3 if i % 2 else 0)
            p.append(path(f"M {f(45 + r0 * math.cos(a) * 0.95)} {f(50 + r0 * math.sin(a))} "
                          f"L {f(45 + r1 * math.cos(a) * 0.95)} {f(50 + r1 * math.sin(a))}",
                          "none", GOLD_LIGHT, 1.6, extra=' opacity="0.55"'))
    p.append(ellipse(45, 71, 41, 11, "#B21E34", NAVY, 2))
    p.append(path("M 7 73.5 A 38 8 0 0 0 83 73.5", "none", "#E04A5C", 1.8))
    p.append(path(crown, RED, None))
    p.append(f'<g clip-path="url(#{cid})"><polygon points="23,6 28,6 31,74 26,74" fill="{RED_LIGHT}"/>'
             f'<polygon points="61,6 74,6 74,74 59.5,74" fill="{RED_DARK}"/></g>')
    p.append(path(crown, "none", NAVY, 2))
    p.append(path(band, GOLD, None))
    p.append(f'<g clip-path="url(#{bid})"><path d="M 20 57.8 A 25 5.5 0 0 0 70 57.8" fill="none" '
             f'stroke="{GOLD_LIGHT}" stroke-width="1.8"/><polygon points="60,48 72,48 72,72 59,72" '
             f'fill="{GOLD_DARK}"/></g>')
    p.append(path(band, "none", NAVY, 1.6))
    p.append(ellipse(45, 10, 26, 6, "#8E1628", NAVY, 2))
    p.append(path("M 23 12 A 23 4.4 0 0 0 55 15.6", "none", RED_DARK, 1.3))
    # a buckle on the band
    p.append(rrect(39.5, 58, 11, 9.5, 1.5, "none", NAVY, 3.6))
    p.append(rrect(39.5, 58, 11, 9.5, 1.5, "none", GOLD_LIGHT, 1.6))
    for i, (x, y, r) in enumerate(HAT_STARS):
        if i < n:
            p.append(gold_star(x, y, r))
        else:
            p.append(poly(star_pts(x, y, r, r * 0.45), "#3A4170", NAVY, 1.5))
            p.append(poly(star_pts(x, y, r * 0.55, r * 0.25), "none", "#5A6196", 0.9))
    if n:
        for x, y, r in ((10, 30, 4.5), (80, 22, 4), (84, 52, 3), (6, 58, 3))[: n + 1]:
            p.append(sparkle(x, y, r, CREAM))
    return "\n".join(p)


def hat_sheet():
    frames = [cell(group(hat_frame(i + 1), f"translate({90 * i} 0)"), 90 * i, 0, 90, 108, f"hat{i + 1}")
              for i in range(3)]
    return doc(270, 108, "\n".join(frames),
               "Three frames of 90 by 108: the hat with 1, 2, 3 of its stars won; stars under the brim.")


def flame_frame(i):
    """One frame of the little flame: base at (8, 20.5), the tip swaying over 6 frames."""
    t = 2 * math.pi * i / 6
    h = 16.5 + 2.2 * math.sin(t)
    lean = 2.2 * math.sin(t + 1.2)
    w = 5.2 + 0.5 * math.cos(t)
    tongues = [flame_paths(8, 20.5, h, w, lean)]
    side = 0.5 + 0.5 * math.sin(t + 2.4)
    tongues.append(flame_paths(4.2, 20, 6.5 + 3 * side, 2.4, -1.4))
    tongues.append(flame_paths(11.8, 20, 9.5 - 3 * side, 2.4, 1.4))
    body = flames(tongues, 1.8)
    ember = circle(8 + 3.5 * math.sin(t * 2), 3 + 1.5 * math.cos(t), 0.9, GOLD_LIGHT, None,
                   extra=f' opacity="{f(0.5 + 0.4 * math.sin(t))}"')
    return body + "\n" + ember


def flame_sheet():
    cells = []
    for i in range(6):
        x, y = 16 * (i % 4), 22 * (i // 4)
        cells.append(cell(group(flame_frame(i), f"translate({x} {y})"), x, y, 16, 22, f"flame{i + 1}"))
    return doc(64, 44, "\n".join(cells),
               "Six frames of 16 by 22 in 4 columns, 2 rows (last two cells empty); the flame's base "
               "is at (8, 20.5) in its frame, 9.5 below the frame's centre.")


def dimmer():
    return doc(480, 320, '<rect width="480" height="320" fill="#000000" fill-opacity="0.6"/>',
               "Black at 60 %.")


# ---- sad performers -----------------------------------------------------------------
# The four performers after a lost level: singed, sooty and sad, drawn in the same
# costumes as on the stage. Each flame the game lays on a picture gets a singed spot
# where its base touches the figure (the flame's base is 9.5 below its centre).

OL = 1.6                    # outline at drawn size
SUIT = "#F4F6FB"
SUIT_SHADE = "#C9D0E4"
TEAR = "#9FE6F5"


def singe(c, t=0.3):
    """A costume colour after the fire: pulled towards soot."""
    return mix(c, SOOT, t)


def limb(pts, w, col, out=OL):
    d = "M " + " L ".join(f"{f(x)} {f(y)}" for x, y in pts)
    return (f'<path d="{d}" fill="none" stroke="{NAVY}" stroke-width="{f(w + 2 * out)}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>\n'
            f'<path d="{d}" fill="none" stroke="{col}" stroke-width="{f(w)}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def glove(x, y, r, col=WHITE):
    return "\n".join([circle(x, y, r, singe(col, 0.22), NAVY, OL),
                      circle(x - r * 0.35, y - r * 0.35, r * 0.3, CREAM, None, extra=' opacity="0.7"'),
                      ellipse(x + r * 0.2, y + r * 0.3, r * 0.5, r * 0.3, SOOT, None, extra=' opacity="0.4"')])


def ruff(cx, cy, rx, ry, n, fill, shade):
    """A pleated collar: an oval with a scalloped rim, folds in the lower half."""
    pts = [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n))
           for i in range(n)]
    d = [f"M {f(pts[0][0])} {f(pts[0][1])}"]
    for i in range(n):
        a = 2 * math.pi * (i + 0.5) / n
        qx, qy = cx + rx * 1.25 * math.cos(a), cy + ry * 1.55 * math.sin(a)
        x, y = pts[(i + 1) % n]
        d.append(f"Q {f(qx)} {f(qy)} {f(x)} {f(y)}")
    d = " ".join(d) + " Z"
    folds = [path(f"M {f(cx + (x - cx) * 0.45)} {f(cy + (y - cy) * 0.45)} L {f(x)} {f(y)}", "none", shade, 1.0)
             for x, y in pts if y > cy - 0.1]
    return "\n".join([path(d, fill, None)] + folds + [path(d, "none", NAVY, 1.4)])


def soot(spots, op=0.5):
    return "\n".join(ellipse(x, y, rx, ry, SOOT, None, extra=f' opacity="{f(op)}"') for x, y, rx, ry in spots)


def sad_face(cx, cy, u, skin, look=(0, 0), tear=True, mouth_y=None, mouth_w=None, brow_col=NAVY,
             mouth=True):
    """Worried brows, drooping eyelids, a frown and a tear. u scales the features; look
    shifts the pupils."""
    out = []
    ex = 3.6 * u
    for side in (-1, 1):
        x = cx + side * ex
        # brows lifted at their inner ends
        out.append(path(f"M {f(x - side * 2.2 * u)} {f(cy - 5.4 * u)} Q {f(x)} {f(cy - 5.0 * u)} "
                        f"{f(x + side * 2.3 * u)} {f(cy - 3.6 * u)}", "none", brow_col, 1.2 * u ** 0.5))
        # the eye: a dark oval with its top half under a heavy lid
        out.append(ellipse(x + look[0] * u, cy - 0.6 * u + look[1] * u, 1.35 * u, 1.8 * u, NAVY, None))
        out.append(circle(x + look[0] * u + 0.45 * u, cy - 0.2 * u + look[1] * u, 0.45 * u, WHITE, None))
        # the lid droops at the outer corner
        lo, li = cy - 1.0 * u, cy - 1.9 * u
        xo, xi = x + side * 2.1 * u, x - side * 2.1 * u
        lid = (f"M {f(xi)} {f(li)} Q {f(x)} {f(cy - 3.6 * u)} {f(xo)} {f(lo)} "
               f"Q {f(x)} {f(cy - 1.2 * u)} {f(xi)} {f(li)} Z")
        out.append(path(lid, skin, NAVY, 0.9 * u ** 0.5))
    if tear:
        tx, ty = cx - ex - 1.2 * u, cy + 1.6 * u
        out.append(path(f"M {f(tx)} {f(ty)} Q {f(tx - 1.3 * u)} {f(ty + 2.2 * u)} {f(tx)} {f(ty + 2.6 * u)} "
                        f"Q {f(tx + 1.3 * u)} {f(ty + 2.2 * u)} {f(tx)} {f(ty)} Z", TEAR, NAVY, 0.8))
    if not mouth:
        return "\n".join(out)
    my = cy + 5.2 * u if mouth_y is None else mouth_y
    mw = 3.2 * u if mouth_w is None else mouth_w
    out.append(path(f"M {f(cx - mw)} {f(my + 1.2 * u)} Q {f(cx)} {f(my - 1.6 * u)} {f(cx + mw)} {f(my + 1.2 * u)}",
                    "none", NAVY, 1.4 * u ** 0.5))
    return "\n".join(out)


def floor_shadow(cx, cy, rx, ry=3.5):
    return ellipse(cx, cy, rx, ry, NAVY, None, extra=' opacity="0.35"')


def cone_hat(fill, light, band, pompom, charred=0.0):
    """The clowns' little cone hat standing on (0, 0), about 10 wide and 17 tall.
    charred burns away that share of its top, leaving a ragged black rim."""
    if not charred:
        return "\n".join([
            poly([(-5.2, 0), (5.2, 0), (0.6, -15)], fill, NAVY, OL),
            poly([(-5.2, 0), (0.6, -15), (-1.6, 0)], light, None, extra=' opacity="0.6"'),
            path("M -3.6 -4.2 L 3.8 -4.2", "none", band, 2.2),
            circle(0.6, -15.8, 2.6, pompom, NAVY, 1.3)])
    top = -15 * (1 - charred)
    wt = 5.2 * (1 - charred) + 0.6 * charred
    rag = (f"M {f(-wt)} {f(top)} L {f(-wt * 0.5)} {f(top - 1.6)} L {f(0)} {f(top + 0.4)} "
           f"L {f(wt * 0.45)} {f(top - 1.8)} L {f(wt)} {f(top)}")
    body = f"M -5.2 0 L 5.2 0 L {f(wt)} {f(top)} " + rag[rag.index('L', 2):].replace(f"L {f(wt)} {f(top)}", "") + \
        f" L {f(-wt)} {f(top)} Z"
    return "\n".join([
        path(body, fill, NAVY, OL),
        poly([(-5.2, 0), (-wt, top), (-wt * 0.3, top), (-1.6, 0)], light, None, extra=' opacity="0.6"'),
        path("M -4 -2.6 L 4.2 -2.6", "none", band, 2.2),
        path(rag, "none", "#1A1416", 2.6),
        path(f"M {f(-wt - 0.6)} {f(top + 1.4)} L {f(wt + 0.6)} {f(top + 1.4)}", "none", SOOT, 1.6,
             extra=' opacity="0.8"'),
        circle(wt * 0.3, top - 0.2, 0.8, ORANGE_LIGHT, None)])


def sad_new_clown():
    """82 x 70: sitting in a heap, head singed at both sides, hat fallen off."""
    W, H = 82, 70
    hx, hy = 35, 20
    skin = singe(WHITE, 0.2)
    green, blue = singe(GREEN), singe(BLUE)
    p = [floor_shadow(38, 65, 34)]
    # the fallen hat, smoking, at the right
    p.append(group(cone_hat(blue, singe(BLUE_LIGHT), singe(GREEN_LIGHT), green), "translate(71 66) rotate(24)"))
    p.append(smoke(77, 47, 0.7, 0.8, lean=-1))
    # legs stuck out in front, green shoes turned out
    for sx, fx in ((-1, 23), (1, 47)):
        p.append(limb([(hx + sx * 7, 58), (fx, 63)], 6.5, blue))
        p.append(ellipse(fx + sx * 4, 65, 7.5, 4.4, green, NAVY, OL))
        p.append(ellipse(fx + sx * 4 - 2, 63.6, 2.8, 1.2, singe(GREEN_LIGHT), None))
    # arms hanging limp to the floor
    p.append(limb([(hx - 16, 40), (hx - 22, 49), (hx - 25, 57)], 6, green))
    p.append(glove(hx - 25, 58, 4.4))
    # the ball of a body
    bid = uid("ball")
    p.append(f'<clipPath id="{bid}"><ellipse cx="{hx}" cy="48" rx="21" ry="17.5"/></clipPath>')
    p.append(ellipse(hx, 48, 21, 17.5, blue, None))
    spots = ((-10, -8, 3.6), (9, -10, 3.0), (2, 1, 4.0), (-13, 7, 3.2), (13, 6, 3.6), (-2, 13, 2.8))
    p.append(f'<g clip-path="url(#{bid})">' +
             "".join(circle(hx + x, 48 + y, r, green, None) for x, y, r in spots) +
             f'<ellipse cx="{hx + 8}" cy="58" rx="22" ry="12" fill="{NAVY}" opacity="0.25"/>'
             f'<ellipse cx="{hx - 10}" cy="38" rx="5" ry="2.6" fill="{WHITE}" opacity="0.35" '
             f'transform="rotate(-30 {hx - 10} 38)"/>' +
             soot([(hx - 6, 52, 6, 3.5), (hx + 10, 44, 4.5, 3)], 0.55) + "</g>")
    p.append(ellipse(hx, 48, 21, 17.5, "none", NAVY, OL))
    p.append(circle(hx, 50, 2.4, singe(GOLD), NAVY, 1.2))
    p.append(limb([(hx + 16, 40), (hx + 21, 48), (hx + 22, 55)], 6, blue))
    p.append(glove(hx + 22, 56, 4.4))
    # green ruff, then the head
    p.append(ruff(hx, 33.5, 14, 4.2, 11, green, singe(GREEN_DARK)))
    for dx, dy, r in ((-14, -5.5, 5.8), (14, -5.5, 5.8), (-14.2, 2.8, 4.6), (14.2, 2.8, 4.6)):
        p.append(circle(hx + dx, hy + dy, r, singe(GREEN, 0.42), NAVY, 1.4))
    # singed tops of the two upper puffs, where the flames burn
    p.append(char_mark(19, 10, 4.6, 3, 21))
    p.append(char_mark(51, 10, 4.6, 3, 22))
    p.append(circle(hx, hy, 12.6, skin, NAVY, 1.8))
    p.append(ellipse(hx + 4, hy + 6, 7, 4, CREAM_DARK, None, extra=' opacity="0.4"'))
    for cxk in (-7.6, 7.6):
        p.append(circle(hx + cxk, hy + 4.4, 2, RED_LIGHT, None, extra=' opacity="0.45"'))
    p.append(soot([(hx - 6, hy - 7, 4, 2.4), (hx + 7, hy + 7, 3.2, 2), (hx + 8.5, hy - 4, 2.2, 1.5)], 0.5))
    p.append(sad_face(hx, hy - 1, 1.55, skin, look=(0, 0.4), mouth_y=hy + 6.6, mouth_w=4.2))
    p.append(circle(hx, hy + 2, 3.6, singe(RED, 0.15), NAVY, 1.3))
    p.append(circle(hx - 1.1, hy + 0.9, 1.0, WHITE, None, extra=' opacity="0.8"'))
    return doc(W, H, "\n".join(p),
               "New clown, sad and singed: sitting, head centre (35, 20); its two upper hair puffs "
               "are singed at (19, 10) and (51, 10), under flames centred (-22, -37) and (10, -37) "
               "from the picture's centre.")


def sad_magician():
    """80 x 88: standing slumped, holding up his scorched wand (its tip at (72, 34), under
    the flame centred (32, -20) from the picture's centre); hat dented, cape hem burnt."""
    W, H = 80, 88
    cx = 36
    black, blight = singe(BLACK, 0.2), singe(BLACK_LIGHT, 0.25)
    skin = singe(SKIN, 0.22)
    p = [floor_shadow(cx, 85.5, 26)]
    # cape hanging from the shoulders, its hem burnt ragged
    hem = [(13, 78), (17, 81), (20, 77), (24, 82), (29, 79), (34, 83), (39, 79), (44, 82), (49, 78),
           (53, 81), (58, 77)]
    cape = (f"M 27 37 Q 18 44 14 60 L {hem[0][0]} {hem[0][1]} " +
            " ".join(f"L {x} {y}" for x, y in hem[1:]) + " Q 56 52 46 37 Z")
    cid = uid("cape")
    p.append(f'<clipPath id="{cid}"><path d="{cape}"/></clipPath>')
    p.append(path(cape, singe(PURPLE), None))
    p.append(f'<g clip-path="url(#{cid})">'
             f'<path d="M 27 37 Q 18 44 14 60 L 13 78 L 19 79 Q 19 56 28 40 Z" fill="{singe(RED)}"/>'
             f'<rect x="{cx}" y="30" width="30" height="56" fill="{singe(PURPLE_DARK)}" opacity="0.55"/>'
             f'<path d="M 22 48 Q 19 60 19 72" fill="none" stroke="{singe(PURPLE_LIGHT)}" stroke-width="1.8"/>'
             + path(" ".join(f"{'M' if i == 0 else 'L'} {x} {y - 2}" for i, (x, y) in enumerate(hem)),
                    "none", "#1A1416", 4.4, extra=' opacity="0.8"') + "</g>")
    p.append(path(cape, "none", NAVY, OL))
    for x, y in hem[2::3]:
        p.append(circle(x, y - 1.6, 0.9, ORANGE_LIGHT, None))
    # legs and shoes
    for sx in (-1, 1):
        p.append(limb([(cx + sx * 4.5, 64), (cx + sx * 6, 81)], 6.4, black))
        p.append(ellipse(cx + sx * 8.5, 82.6, 6, 3, black, NAVY, OL))
        p.append(ellipse(cx + sx * 8.5 - 2, 81.6, 2.2, 0.9, blight, None))
    # tailcoat with its shirt front and drooping bow tie
    coat = (f"M {cx - 9.5} 37.5 Q {cx - 13} 52 {cx - 10.5} 66 L {cx - 4.5} 72 L {cx} 65 L {cx + 4.5} 72 "
            f"L {cx + 10.5} 66 Q {cx + 13} 52 {cx + 9.5} 37.5 Q {cx} 35 {cx - 9.5} 37.5 Z")
    p.append(path(coat, black, NAVY, OL))
    p.append(path(f"M {cx - 4.6} 37 L {cx + 4.6} 37 L {cx + 2.4} 55 L {cx} 58.5 L {cx - 2.4} 55 Z",
                  singe(WHITE, 0.25), NAVY, 1.2))
    p.append(path(f"M {cx - 4.6} 37 L {cx - 1.6} 50 L {cx - 7.6} 40 Z", blight, None))
    for by in (45, 50):
        p.append(circle(cx, by, 0.8, NAVY, None))
    p.append(path(f"M {cx} 38.5 L {cx - 4.6} 42 L {cx - 3.6} 36.5 Z M {cx} 38.5 L {cx + 4.2} 42.5 L {cx + 4} 36.8 Z",
                  singe(RED), NAVY, 1.1))
    p.append(circle(cx, 38.6, 1.3, singe(RED_DARK), NAVY, 1))
    p.append(soot([(cx - 6, 58, 3.6, 2.4), (cx + 6, 47, 3, 2)], 0.55))
    # left arm hanging down, right arm holding up the wand
    p.append(limb([(cx - 9, 41), (cx - 13, 52), (cx - 14, 61)], 5.6, black))
    p.append(circle(cx - 14, 58.8, 2.9, singe(WHITE, 0.2), NAVY, 1.2))
    p.append(glove(cx - 14, 62, 3.8))
    tip, hand = (72, 34), (61, 45)
    p.append(limb([(cx + 9, 41), (cx + 18, 50), hand], 5.6, black))
    p.append(limb([hand, tip], 2.4, black, 1.2))
    p.append(limb([(67.5, 38.5), (69.5, 36.5)], 2.4, singe(WHITE, 0.3), 0))
    p.append(path(f"M 70 36 L {tip[0] + 0.6} {tip[1] - 0.6}", "none", "#14101A", 3.4))
    p.append(circle(tip[0] + 0.4, tip[1] - 0.4, 1.1, ORANGE_LIGHT, None))
    p.append(circle(hand[0] - 2.2, hand[1] + 2.2, 2.9, singe(WHITE, 0.2), NAVY, 1.2))
    p.append(glove(hand[0], hand[1], 3.8))
    # head: neck, face, slick hair, drooping moustache
    hx, hy = cx, 24
    p.append(circle(hx, hy + 9.2, 3.6, skin, NAVY, 1.3))
    p.append(ellipse(hx, hy, 9.6, 10.4, skin, NAVY, 1.8))
    p.append(ellipse(hx + 3, hy + 4.4, 5.8, 3.8, singe(SKIN_DARK, 0.2), None, extra=' opacity="0.6"'))
    p.append(path(f"M {hx - 9.6} {hy - 1.4} Q {hx - 10} {hy - 9} {hx} {hy - 10.2} Q {hx + 10} {hy - 9} "
                  f"{hx + 9.6} {hy - 1.4} L {hx + 7.6} {hy - 4.6} Q {hx} {hy - 7} {hx - 7.6} {hy - 4.6} Z",
                  black, NAVY, 1.2))
    p.append(soot([(hx - 4.5, hy + 3, 3.2, 1.9), (hx + 5, hy - 2.5, 2.2, 1.4)], 0.5))
    p.append(sad_face(hx, hy + 0.4, 1.35, skin, look=(0.3, 0.3), tear=False, mouth=False))
    p.append(circle(hx, hy + 2.2, 1.9, singe(SKIN_DARK, 0.2), None))
    # moustache with its curls hanging down
    p.append(path(f"M {hx} {hy + 4.4} Q {hx - 3.8} {hy + 3.4} {hx - 6} {hy + 5.6} Q {hx - 7.2} {hy + 7.2} "
                  f"{hx - 6.6} {hy + 8.4} M {hx} {hy + 4.4} Q {hx + 3.8} {hy + 3.4} {hx + 6} {hy + 5.6} "
                  f"Q {hx + 7.2} {hy + 7.2} {hx + 6.6} {hy + 8.4}", "none", black, 2.1))
    p.append(path(f"M {hx - 1.2} {hy + 10.2} L {hx} {hy + 13} L {hx + 1.2} {hy + 10.2} Z", black, NAVY, 0.9))
    # the top hat, dented and leaning, brim sooty
    hat = "\n".join([
        path("M -8 -1 L -7.6 -12 Q -3 -9.8 -1 -13.2 Q 3 -11.4 7.8 -13 L 7.4 -1 Z", black, NAVY, OL),
        path("M -7.8 -5.2 L 7.6 -5.2 L 7.4 -1.2 L -7.8 -1.2 Z", singe(PURPLE), None),
        path("M -4.8 -10.4 L -4.6 -6.4", "none", blight, 1.6),
        path("M -1 -13.2 L 0.2 -8.4", "none", NAVY, 1.1),
        ellipse(0, -0.4, 12.6, 2.6, black, NAVY, OL),
        soot([(4, -8.6, 3, 2.2), (-3, -0.4, 4, 1.2)], 0.6)])
    p.append(group(hat, f"translate({hx + 0.6} {hy - 7.6}) rotate(-9)"))
    p.append(smoke(hx - 11, hy - 8, 0.7, 0.8, lean=-1))
    return doc(W, H, "\n".join(p),
               "Magician, sad and singed: head centre (36, 24); the scorched wand tip at (72, 34), "
               "where the flame centred (32, -20) from the picture's centre burns.")


def small_star(x, y, r, fill, sw=0.8, turn=0.0):
    return poly(star_pts(x, y, r, r * 0.45, turn=turn), fill, NAVY, sw)


def sad_stunt_man():
    """52 x 94: standing with his arms hanging, helmet cracked and smoking, goggles
    knocked askew, white suit smudged with soot."""
    W, H = 52, 94
    cx = 26
    suit, shade = singe(SUIT, 0.22), singe(SUIT_SHADE, 0.22)
    red, blue = singe(RED, 0.25), singe(BLUE, 0.25)
    skin = singe(SKIN, 0.22)
    p = [floor_shadow(cx, 91.5, 19, 2.8)]
    # legs with red boots
    for sx in (-1, 1):
        hip, foot = (cx + sx * 5, 64), (cx + sx * 6.4, 86)
        p.append(limb([hip, foot], 7, suit))
        p.append(limb([(cx + sx * 5.9, 76), foot], 7, red, 0))
        p.append(path(f"M {f(cx + sx * 5.9 - 3.6)} 76 L {f(cx + sx * 5.9 + 3.6)} 76", "none", NAVY, 1.2))
        p.append(ellipse(cx + sx * 8.2, 88, 5.4, 3.2, red, NAVY, OL))
        p.append(ellipse(cx + sx * 8.2 - 1.6, 87, 2, 0.9, singe(RED_LIGHT, 0.25), None))
    # the suit's body with its stripes, belt and stars
    body = (f"M {cx - 10} 37 Q {cx - 13.4} 52 {cx - 11} 66 Q {cx} 70 {cx + 11} 66 "
            f"Q {cx + 13.4} 52 {cx + 10} 37 Q {cx} 34.6 {cx - 10} 37 Z")
    bid = uid("suit")
    p.append(f'<clipPath id="{bid}"><path d="{body}"/></clipPath>')
    p.append(path(body, suit, None))
    p.append(f'<g clip-path="url(#{bid})">'
             f'<rect x="{cx + 4}" y="30" width="14" height="42" fill="{shade}"/>'
             f'<rect x="{cx - 15}" y="30" width="3.6" height="42" fill="{red}" transform="rotate(-8 {cx - 13} 50)"/>'
             f'<rect x="{cx - 1.6}" y="30" width="3.2" height="42" fill="{blue}"/>'
             f'<rect x="{cx - 16}" y="58" width="32" height="4.6" fill="{red}"/>'
             + soot([(cx - 5, 45, 4.6, 3.2), (cx + 6, 54, 4, 2.6), (cx - 3, 66, 5, 2.4)], 0.5) + "</g>")
    p.append(path(body, "none", NAVY, OL))
    p.append(rrect(cx - 3, 57.6, 6, 5.4, 1.1, singe(GOLD, 0.25), NAVY, 1))
    p.append(small_star(cx - 6, 46, 3.2, blue))
    p.append(small_star(cx + 6.2, 51, 2.7, blue, turn=12))
    # arms hanging, red gloves
    for sx in (-1, 1):
        sh, el, hand = (cx + sx * 9.5, 40.5), (cx + sx * 14, 52), (cx + sx * 15, 63)
        p.append(limb([sh, el, hand], 5.8, suit))
        p.append(small_star(el[0] - sx * 0.4, el[1] - 0.8, 2.1, blue, 0.6))
        p.append(glove(hand[0], hand[1] + 1, 4, RED))
    # the scarf hangs limp, its end burnt away
    p.append(path(f"M {cx + 2.6} 35.5 Q {cx + 9} 38 {cx + 8.6} 47 L {cx + 5.4} 48.6 Q {cx + 5.6} 41 {cx + 1} 38.4 Z",
                  red, NAVY, 1.3))
    p.append(path(f"M {cx + 8.5} 45.6 L {cx + 5.5} 47", "none", "#1A1416", 2.4, extra=' opacity="0.7"'))
    # head
    hx, hy = cx, 27
    p.append(ellipse(hx, hy + 1, 9.6, 9.8, skin, NAVY, 1.8))
    p.append(ellipse(hx + 3, hy + 5.4, 5.6, 3.6, singe(SKIN_DARK, 0.2), None, extra=' opacity="0.6"'))
    p.append(soot([(hx - 4.5, hy + 4.5, 3, 1.8), (hx + 4.5, hy + 0.5, 2.4, 1.5), (hx + 1, hy + 8.6, 2.6, 1.2)], 0.5))
    p.append(sad_face(hx, hy + 2.2, 1.3, skin, look=(0, 0.4), tear=True, mouth_y=hy + 7.6, mouth_w=2.4))
    # helmet: red dome, white stripe, gold star; cracked, dented, sooty on top
    dome = (f"M {hx - 11.4} {hy - 0.4} Q {hx - 11.6} {hy - 14.6} {hx} {hy - 14.8} "
            f"Q {hx + 11.6} {hy - 14.6} {hx + 11.4} {hy - 0.4} L {hx + 8.6} {hy - 1.8} "
            f"Q {hx} {hy - 4.2} {hx - 8.6} {hy - 1.8} Z")
    did = uid("dome")
    p.append(f'<clipPath id="{did}"><path d="{dome}"/></clipPath>')
    p.append(path(dome, red, None))
    p.append(f'<g clip-path="url(#{did})">'
             f'<rect x="{hx - 2.2}" y="{hy - 16}" width="4.4" height="16" fill="{singe(WHITE, 0.25)}"/>'
             f'<rect x="{hx + 3.4}" y="{hy - 16}" width="10" height="16" fill="{NAVY}" opacity="0.22"/>'
             f'<ellipse cx="{hx - 5.8}" cy="{hy - 10}" rx="2" ry="3.4" fill="{WHITE}" opacity="0.4" '
             f'transform="rotate(30 {hx - 5.8} {hy - 10})"/>'
             + soot([(hx + 4, hy - 13.5, 5, 2.6), (hx - 8, hy - 4, 2.6, 1.8)], 0.45) + "</g>")
    p.append(path(dome, "none", NAVY, OL))
    p.append(path(f"M {hx + 2.4} {hy - 14.7} L {hx + 4.2} {hy - 12.4} L {hx + 2.6} {hy - 10.8}",
                  "none", NAVY, 1.2))
    p.append(small_star(hx - 7.6, hy - 3.4, 2.1, singe(GOLD, 0.25), 0.7))
    # goggles knocked crooked on the helmet's brow, a lens cracked
    p.append(path(f"M {hx - 11.2} {hy - 8.6} L {hx + 11.2} {hy - 5}", "none", NAVY, 1.8))
    for gx, gy, cracked in ((hx - 4, hy - 7.6, False), (hx + 4.2, hy - 6.2, True)):
        p.append(circle(gx, gy, 3.3, singe(GOLD, 0.25), NAVY, 1.2))
        p.append(circle(gx, gy, 2.1, singe(CYAN, 0.35), None))
        if cracked:
            p.append(path(f"M {gx - 1.8} {gy - 1} L {gx - 0.2} {gy + 0.2} L {gx + 0.6} {gy - 1.6} "
                          f"M {gx - 0.2} {gy + 0.2} L {gx + 1.2} {gy + 1.6}", "none", NAVY, 0.7))
        else:
            p.append(circle(gx - 0.8, gy - 0.8, 0.7, WHITE, None))
    p.append(smoke(hx + 5, hy - 13, 0.85, 0.85))
    p.append(smoke(hx - 7, hy - 12, 0.55, 0.7, lean=-1))
    return doc(W, H, "\n".join(p), "Stunt man, sad and singed: head centre (26, 28), helmet smoking.")


def sad_clown():
    """84 x 106: standing with drooping arms, his little hat burnt down to a stub at the top
    of his head (its top at (44, 27), under the flame centred (2, -35) from the picture's
    centre)."""
    W, H = 84, 106
    cx = 42
    red, gold = singe(RED, 0.25), singe(GOLD, 0.25)
    skin = singe(WHITE, 0.2)
    p = [floor_shadow(cx, 102.5, 26, 3.2)]
    # legs: left red, right gold; big red shoes
    for sx, col in ((-1, red), (1, gold)):
        p.append(limb([(cx + sx * 5, 84), (cx + sx * 7, 97)], 7.4, col))
        p.append(ellipse(cx + sx * 11, 99.6, 9, 4.6, red, NAVY, OL))
        p.append(ellipse(cx + sx * 11 - 2.6, 98.2, 3.4, 1.4, singe(RED_LIGHT, 0.25), None))
    # left arm (gold sleeve) hanging behind the body
    p.append(limb([(cx - 10, 61), (cx - 17, 72), (cx - 19, 82)], 6.4, gold))
    p.append(glove(cx - 19, 83.5, 4.6))
    # body: left half red, right half gold
    body = (f"M {cx - 10.5} 57 Q {cx - 16} 72 {cx - 12.4} 86 Q {cx} 92 {cx + 12.4} 86 "
            f"Q {cx + 16} 72 {cx + 10.5} 57 Q {cx} 54.4 {cx - 10.5} 57 Z")
    bid = uid("body")
    p.append(f'<clipPath id="{bid}"><path d="{body}"/></clipPath>')
    p.append(path(body, red, None))
    p.append(f'<g clip-path="url(#{bid})"><rect x="{cx}" y="50" width="20" height="44" fill="{gold}"/>'
             f'<rect x="{cx - 20}" y="80" width="40" height="14" fill="{NAVY}" opacity="0.2"/>'
             f'<ellipse cx="{cx - 7}" cy="66" rx="2.4" ry="5" fill="{WHITE}" opacity="0.3"/>'
             + soot([(cx + 5, 76, 5, 3.4), (cx - 6, 82, 4, 2.4)], 0.5) + "</g>")
    p.append(path(body, "none", NAVY, OL))
    for by in (68, 76):
        p.append(circle(cx, by, 2.3, singe(CREAM, 0.25), NAVY, 1.2))
    # right arm (red sleeve)
    p.append(limb([(cx + 10, 61), (cx + 17, 72), (cx + 19, 82)], 6.4, red))
    p.append(glove(cx + 19, 83.5, 4.6))
    # ruffled collar, a little scorched
    p.append(ruff(cx, 56.5, 15, 5, 13, singe(CREAM, 0.28), singe(CREAM_DARK, 0.3)))
    p.append(soot([(cx - 9, 58, 3, 1.6), (cx + 6, 60, 3.6, 1.6)], 0.5))
    # head
    hx, hy = cx, 42.5
    for dx, dy, r in ((-11.6, -4.6, 5.2), (11.6, -4.6, 5.2), (-12, 3, 4.4), (12, 3, 4.4)):
        p.append(circle(hx + dx, hy + dy, r, singe(ORANGE, 0.4), NAVY, 1.4))
    p.append(char_mark(hx - 13, hy - 7.5, 3, 2, 31, embers=False))
    p.append(ellipse(hx, hy, 11.2, 11.8, skin, NAVY, 1.8))
    p.append(ellipse(hx + 3.6, hy + 5.6, 7, 4.2, CREAM_DARK, None, extra=' opacity="0.45"'))
    p.append(soot([(hx - 5.5, hy - 6.4, 3.4, 2.2), (hx + 6, hy + 6.4, 3, 1.8), (hx + 6.4, hy - 3.4, 2, 1.3)], 0.5))
    p.append(sad_face(hx, hy - 0.6, 1.45, skin, look=(0, 0.4), tear=True, mouth_y=hy + 6.4, mouth_w=4.4,
                      brow_col=singe(BLUE, 0.2)))
    p.append(circle(hx, hy + 1.6, 3.6, singe(RED, 0.15), NAVY, 1.3))
    p.append(circle(hx - 1.1, hy + 0.5, 1.0, WHITE, None, extra=' opacity="0.8"'))
    # the hat, burnt down to a stub; the singed top is where the flame sits
    p.append(group(cone_hat(singe(BLUE, 0.3), singe(BLUE_LIGHT, 0.3), singe(GOLD, 0.3), singe(GOLD, 0.3),
                            charred=0.58), f"translate({hx + 0.6} {hy - 10.6}) rotate(12) scale(1.2)"))
    p.append(smoke(hx - 16, hy - 13, 0.9, 0.8, lean=-1))
    return doc(W, H, "\n".join(p),
               "Clown, sad and singed: head centre (42, 42.5); the burnt hat stub's top at (44, 27), "
               "where the flame centred (2, -35) from the picture's centre burns.")


def write_sad():
    d = "level_complete_gameover/"
    write(d + "sad1.svg", sad_new_clown())
    write(d + "sad2.svg", sad_magician())
    write(d + "sad3.svg", sad_stunt_man())
    write(d + "sad4.svg", sad_clown())


# ---- game complete board ------------------------------------------------------------

GC_W, GC_H = 436, 300
BULB_TRACK = (8, 8, GC_W - 16, GC_H - 16, 18)    # where the light sheet's bulbs sit (board units)
GC_PLATES = [("SCORE", 146), ("BEST SCORE", 290)]  # centres x; numbers at y 259


def bulb_track_points():
    x, y, w, h, r = BULB_TRACK
    pts = rrect_points(x, y, w, h, r, 15)
    if len(pts) % 2:
        pts = rrect_points(x, y, w, h, r, 15.2)
    return pts


def trophy(cx, top):
    """A gold cup with handles and a star on its bowl, its rim at `top`."""
    p = []
    # handles behind the bowl
    for s_ in (-1, 1):
        d = (f"M {f(cx + s_ * 24)} {f(top + 8)} Q {f(cx + s_ * 44)} {f(top + 6)} {f(cx + s_ * 40)} {f(top + 26)} "
             f"Q {f(cx + s_ * 36)} {f(top + 42)} {f(cx + s_ * 18)} {f(top + 48)}")
        p.append(path(d, "none", NAVY, 9))
        p.append(path(d, "none", GOLD, 5.4))
        p.append(path(d, "none", GOLD_LIGHT, 1.4, extra=' opacity="0.8"'))
    bowl = (f"M {f(cx - 30)} {f(top)} L {f(cx + 30)} {f(top)} Q {f(cx + 30)} {f(top + 46)} {f(cx + 7)} {f(top + 56)} "
            f"L {f(cx - 7)} {f(top + 56)} Q {f(cx - 30)} {f(top + 46)} {f(cx - 30)} {f(top)} Z")
    bid = uid("bowl")
    p.append(f'<clipPath id="{bid}"><path d="{bowl}"/></clipPath>')
    p.append(path(bowl, GOLD, None))
    p.append(f'<g clip-path="url(#{bid})">'
             f'<rect x="{f(cx + 10)}" y="{f(top - 2)}" width="30" height="64" fill="{GOLD_DARK}"/>'
             f'<path d="M {f(cx - 22)} {f(top + 4)} Q {f(cx - 22)} {f(top + 30)} {f(cx - 12)} {f(top + 44)}" '
             f'fill="none" stroke="{GOLD_LIGHT}" stroke-width="4" stroke-linecap="round"/></g>')
    p.append(path(bowl, "none", NAVY, 2))
    p.append(ellipse(cx, top, 30, 5, GOLD_DARK, NAVY, 2))
    p.append(ellipse(cx, top + 1, 25, 3, "#8A6400", None))
    p.append(gold_star(cx, top + 24, 12))
    # stem, knob and stepped base
    p.append(rrect(cx - 5, top + 55, 10, 12, 2, GOLD_DARK, NAVY, 1.8))
    p.append(ellipse(cx, top + 66, 11, 4, GOLD, NAVY, 1.8))
    p.append(rrect(cx - 20, top + 68, 40, 9, 3, GOLD, NAVY, 2))
    p.append(rrect(cx - 26, top + 76, 52, 12, 3, RED, NAVY, 2))
    p.append(path(f"M {f(cx - 22)} {f(top + 79)} H {f(cx + 22)}", "none", RED_LIGHT, 1.6))
    p.append(text(cx, top + 86, "50", 10, GOLD_LIGHT, NAVY, 2))
    return "\n".join(p)


def game_complete_board():
    W, H = GC_W, GC_H
    defs = f"""<radialGradient id="gcField" cx="0.5" cy="0.42" r="0.65">
  <stop offset="0" stop-color="#33397A"/>
  <stop offset="1" stop-color="{NAVY}"/>
</radialGradient>"""
    p = [rrect(1, 4, W - 2, H - 5, 24, NAVY, None, extra=' opacity="0.45"'),
         rrect(1, 1, W - 2, H - 4, 24, GOLD, NAVY, 2),
         path(f"M 24 3.4 H {W - 24}", "none", GOLD_LIGHT, 1.8),
         rrect(4, 4, W - 8, H - 10, 21, RED, NAVY, 1.4)]
    # the bulb track: sockets the light sheet's bulbs sit in
    for x, y in bulb_track_points():
        p.append(circle(x, y, 3.6, "#6E1020", NAVY, 1))
    # inner field
    fx, fy, fw, fh = 17, 17, W - 34, H - 36
    fid = uid("gcf")
    p.append(rrect(fx - 3, fy - 3, fw + 6, fh + 6, 14, GOLD, NAVY, 1.8))
    p.append(f'<clipPath id="{fid}"><rect x="{fx}" y="{fy}" width="{fw}" height="{fh}" rx="11"/></clipPath>')
    p.append(rrect(fx, fy, fw, fh, 11, "url(#gcField)", None))
    p.append(f'<g clip-path="url(#{fid})">')
    ox, oy = W / 2, 160
    for i in range(24):
        a0 = 2 * math.pi * i / 24
        a1 = a0 + math.pi / 24
        R = 400
        p.append(poly([(ox, oy), (ox + R * math.cos(a0), oy + R * math.sin(a0)),
                       (ox + R * math.cos(a1), oy + R * math.sin(a1))], GOLD_LIGHT, None,
                      extra=' opacity="0.07"'))
    rnd = random.Random(50)
    cols = (RED_LIGHT, GOLD_LIGHT, CYAN, CREAM, ORANGE_LIGHT)
    for _ in range(46):
        x, y = rnd.uniform(fx + 6, fx + fw - 6), rnd.uniform(fy + 6, fy + fh - 6)
        if abs(x - ox) < 70 and 100 < y < 240 or 30 < y < 104 and abs(x - ox) < 180:
            continue
        c = rnd.choice(cols)
        if rnd.random() < 0.55:
            a = rnd.uniform(0, 180)
            p.append(rrect(x - 2.6, y - 1.2, 5.2, 2.4, 0.8, c, None,
                           extra=f' transform="rotate({f(a)} {f(x)} {f(y)})" opacity="0.9"'))
        else:
            p.append(poly(star_pts(x, y, 3, 1.2), c, None, extra=' opacity="0.85"'))
    p.append("</g>")
    p.append(rrect(fx, fy, fw, fh, 11, "none", NAVY, 1.6))
    # title ribbon
    rb_y, rb_h = 30, 44
    for s_ in (-1, 1):
        edge = ox + s_ * 170
        tip = ox + s_ * 196
        p.append(poly([(edge - s_ * 8, rb_y + 10), (tip, rb_y + 10), (tip - s_ * 10, rb_y + 10 + rb_h / 2),
                       (tip, rb_y + 10 + rb_h), (edge - s_ * 8, rb_y + 10 + rb_h)], RED_DARK, NAVY, 1.8))
    p.append(rrect(ox - 172, rb_y, 344, rb_h, 10, GOLD, NAVY, 2))
    p.append(button_face(ox - 167, rb_y + 5, 334, rb_h - 10, 7, RED, RED_LIGHT, RED_DARK, 1.5, cid=uid("rib")))
    p.append(text(ox, rb_y + 32, "CONGRATULATIONS!", 28, GOLD_LIGHT, NAVY, 5))
    # the line between the stars is the game's text: it counts the levels still to win
    for sx in (ox - 128, ox + 128):
        p.append(poly(star_pts(sx, 94, 7, 3), GOLD, NAVY, 1.3))
    # the cup, in a soft glow
    p.append(circle(ox, 160, 58, GOLD_LIGHT, None, extra=' opacity="0.12"'))
    p.append(circle(ox, 160, 44, GOLD_LIGHT, None, extra=' opacity="0.12"'))
    p.append(trophy(ox, 120))
    for x, y, r in ((ox - 70, 140, 6), (ox + 72, 132, 7), (ox - 58, 196, 4.5), (ox + 62, 200, 5)):
        p.append(sparkle(x, y, r, CREAM))
    # figure plates along the lower edge
    for label, px in GC_PLATES:
        pw, ph, py = 112, 30, 244
        p.append(drop(px - pw / 2, py, pw, ph, 9, 2))
        p.append(rrect(px - pw / 2, py, pw, ph, 9, "#241C3E", NAVY, 2))
        p.append(rrect(px - pw / 2 + 2.5, py + 2.5, pw - 5, ph - 5, 6.5, "none", GOLD_DARK, 1.2))
        tw = text_width(label, 9.5) + 16
        p.append(rrect(px - tw / 2, py - 7, tw, 13, 6.5, BLUE, NAVY, 1.5))
        p.append(text(px, py + 3.4, label, 9.5, CREAM, NAVY, 2.2))
    return doc(W, H, "\n".join(p),
               "Game complete board. The game writes a line (size 17) centred at (218, 94) "
               "between the two stars, x 100..336. "
               "Numbers (size 16) centred at (146, 260) left and (290, 260) "
               "right, on plates x 90..202 and 234..346, y 244..274. Lower corners x 0..80 and "
               "356..436 are kept plain for the home and more buttons. Bulb sockets run round "
               "x 8..428, y 8..292.", defs)


def game_complete_lights():
    W, H = GC_W + 6, GC_H + 2
    ox, oy = 3, 1                       # the board's top left inside a frame
    pts = bulb_track_points()
    frames = []
    for fr in range(2):
        body = []
        for i, (x, y) in enumerate(pts):
            lit = (i % 2) == fr
            bx, by = x + ox, y + oy + fr * H
            if lit:
                body.append(circle(bx, by, 7, GOLD_LIGHT, None, extra=' opacity="0.3"'))
                body.append(circle(bx, by, 3.8, "#FFFDF2", GOLD, 1.2))
                body.append(circle(bx - 1.1, by - 1.1, 1.2, WHITE, None))
            else:
                body.append(circle(bx, by, 3.3, "#B07A00", NAVY, 1))
                body.append(circle(bx - 0.9, by - 0.9, 0.9, GOLD, None))
        frames.append(cell("\n".join(body), 0, fr * H, W, H, f"lights{fr + 1}"))
    return doc(W, 2 * H, "\n".join(frames),
               "Two frames of 442 by 302 in one column: the board's bulbs, alternate ones lit. "
               "Laid centred on the board (the board sits 3 in from the left, 1 from the top).")


def home2_button():
    W, H = 74, 60
    p = [rim_button(3, 3, W - 6, H - 8, 16, RED, RED_LIGHT, RED_DARK)]
    p.append(house(W / 2, 3 + (H - 8) / 2, 32, CREAM, 2))
    return doc(W, H, "\n".join(p), "Home button, face y 3..55.")


def more_games_button():
    W, H = 106, 60
    p = [rim_button(3, 3, W - 6, H - 8, 16, BLUE, BLUE_LIGHT, BLUE_DARK)]
    p.append(text(W / 2, 28, "MORE", 19, GOLD_LIGHT, NAVY, 4))
    p.append(text(W / 2, 45, "GAMES", 13, CREAM, NAVY, 3))
    return doc(W, H, "\n".join(p), "MORE GAMES button, face y 3..55.")


def write_game_complete():
    d = "level_complete_gameover/"
    write(d + "gameComplete.svg", game_complete_board())
    write(d + "lightSpright.svg", game_complete_lights())
    write(d + "home2.svg", home2_button())
    write(d + "more.svg", more_games_button())


def write_results():
    d = "level_complete_gameover/"
    write(d + "bg.svg", results_bg())
    write(d + "level_complete.svg", level_complete_title())
    write(d + "game_over.svg", game_over_title())
    write(d + "replay.svg", small_button("replay", BLUE, BLUE_LIGHT, BLUE_DARK))
    write(d + "home.svg", small_button("home", BLUE, BLUE_LIGHT, BLUE_DARK))
    write(d + "next.svg", small_button("next", RED, RED_LIGHT, RED_DARK))
    for kind in ("twitter", "fb", "mail"):
        write(d + f"{kind}.svg", share_button(kind))
    write(d + "hat_sprite.svg", hat_sheet())
    write(d + "flame.svg", flame_sheet())
    write("shop/coin_balance.svg", coin_balance())
    write("tarvo_menu/black_bg.svg", dimmer())


def main():
    write_pause()
    write_results()
    write_sad()
    write_game_complete()


if __name__ == "__main__":
    main()
