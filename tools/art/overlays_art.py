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


def fold_shadow(d, extra=""):
    return path(d, NAVY, None, extra=' opacity="0.3"' + extra)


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
SPOT = (296, 196)           # where the centre picture's feet meet the spotlight's pool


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
    p.append(ellipse(sx, sy + 2, 78, 17, "url(#pool)", None))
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
               "coins earned (420, 191), inside plates x 350..472. Spotlight pool at (296, 198): "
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


if __name__ == "__main__":
    main()
