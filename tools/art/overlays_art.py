#!/usr/bin/env python3
"""Writes the pictures of the boards laid over a level: the pause board and its buttons
(assets/pause/), the results boards with their buttons, stars hat, sad performers and
flame (assets/level_complete_gameover/), the dimmer (assets/tarvo_menu/black_bg.svg)
and the coin balance plate (assets/shop/coin_balance.svg).
Run it after changing it; the build renders the SVGs it writes.

Where things go on the results screen (screen units, centres unless said):
coin plate (103, 22) mirrored; title (361, 33); centre picture (296, 138);
figures: best score (410, 95), score (410, 140), coins earned (418, 183);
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


def main():
    write_pause()


if __name__ == "__main__":
    main()
