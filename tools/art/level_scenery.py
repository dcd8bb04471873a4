#!/usr/bin/env python3
"""Writes the level sceneries: the fairground at dusk (images/theme1.svg), the stage
with its painted night city (images/theme2.svg) and that stage's front strip
(images/theme2Border.svg). Run it after changing it; the build renders the SVGs.

The performer flies through the middle of the screen, so everything busy keeps to the
horizon below y 180 and to the thin bunting or valance under the HUD strip (y 0..37)."""
import math

from stagekit import *  # noqa: F401,F403


def rng(seed):
    """A small repeatable random sequence, so the pictures never change between runs."""
    state = [seed]

    def nxt():
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / 0x7FFFFFFF
    return nxt


def stars(rand, n, x0, x1, y0, y1, colour=CREAM):
    out = []
    for _ in range(n):
        x, y = x0 + (x1 - x0) * rand(), y0 + (y1 - y0) * rand()
        r = 0.5 + 0.7 * rand()
        out.append(circle(x, y, r, colour, None, extra=f' opacity="{fmt(0.35 + 0.45 * rand())}"'))
    for _ in range(n // 8):
        x, y = x0 + (x1 - x0) * rand(), y0 + (y1 - y0) * rand()
        out.append(sparkle(x, y, 2.6 + 1.2 * rand(), CREAM, extra=' opacity="0.7"'))
    return "\n".join(out)


def bunting(x0, y0, x1, y1, sag, n, colours, size=1.0, outline=NAVY):
    """A string of pennants hanging between two points."""
    p = []
    mx, my = (x0 + x1) / 2, max(y0, y1) + sag
    p.append(path(f"M {fmt(x0)} {fmt(y0)} Q {fmt(mx)} {fmt(my + sag)} {fmt(x1)} {fmt(y1)}",
                  "none", "#2A2448", 1.1))

    def at(t):
        x = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * mx + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * (my + sag) + t * t * y1
        return x, y
    for i in range(n):
        t0, t1 = (i + 0.15) / n, (i + 0.85) / n
        (ax, ay), (bx, by) = at(t0), at(t1)
        cx, cy = (ax + bx) / 2, (ay + by) / 2 + 9 * size
        fill = colours[i % len(colours)]
        p.append(poly([(ax, ay), (bx, by), (cx, cy)], fill, outline, 0.8))
        p.append(line(ax + (bx - ax) * 0.25, ay + 1.4, ax + (bx - ax) * 0.55, by + 1.4, "#FFFFFF", 0.6,
                      extra=' opacity="0.45"'))
    return "\n".join(p)


def tent(cx, base, w, wall_h, peak_y, c1, c2, shade, ids, stripes=8, door=True, outline=NAVY, sw=1.5,
         glow=GOLD_LIGHT):
    """A striped big top: wall, pointed roof with a scalloped edge, door, flag."""
    x0, x1 = cx - w / 2, cx + w / 2
    eave = base - wall_h
    p = []
    wall = f"M {fmt(x0)} {fmt(eave)} L {fmt(x1)} {fmt(eave)} L {fmt(x1 + 2)} {fmt(base)} Q {fmt(cx)} {fmt(base + 4)} {fmt(x0 - 2)} {fmt(base)} Z"
    wid = ids("wall")
    p.append(f'<clipPath id="{wid}"><path d="{wall}"/></clipPath>')
    p.append(path(wall, c1, None))
    p.append(f'<g clip-path="url(#{wid})">')
    sw_ = w / stripes
    for i in range(0, stripes, 2):
        p.append(rect(x0 + i * sw_ + sw_ * 0.5, eave - 2, sw_, wall_h + 10, c2, None))
    p.append(rect(cx + w * 0.18, eave - 2, w, wall_h + 10, shade, None, extra=' opacity="0.35"'))
    p.append("</g>")
    p.append(path(wall, "none", outline, sw))
    if door:
        dw = w * 0.2
        d = (f"M {fmt(cx - dw / 2)} {fmt(base + 1.5)} L {fmt(cx - dw / 2)} {fmt(eave + wall_h * 0.35)} "
             f"Q {fmt(cx)} {fmt(eave + 2)} {fmt(cx + dw / 2)} {fmt(eave + wall_h * 0.35)} L {fmt(cx + dw / 2)} {fmt(base + 1.5)} Z")
        p.append(path(d, glow, outline, sw * 0.9))
        p.append(path(f"M {fmt(cx - dw / 2)} {fmt(eave + wall_h * 0.35)} Q {fmt(cx - dw * 0.1)} {fmt(eave + wall_h * 0.55)} "
                      f"{fmt(cx - dw / 2 + 2)} {fmt(base + 1)}", c1, outline, sw * 0.7))
        p.append(path(f"M {fmt(cx + dw / 2)} {fmt(eave + wall_h * 0.35)} Q {fmt(cx + dw * 0.1)} {fmt(eave + wall_h * 0.55)} "
                      f"{fmt(cx + dw / 2 - 2)} {fmt(base + 1)}", c1, outline, sw * 0.7))
    # roof
    over = w * 0.06
    roof = (f"M {fmt(x0 - over)} {fmt(eave)} Q {fmt(cx - w * 0.2)} {fmt(eave - (eave - peak_y) * 0.45)} {fmt(cx)} {fmt(peak_y)} "
            f"Q {fmt(cx + w * 0.2)} {fmt(eave - (eave - peak_y) * 0.45)} {fmt(x1 + over)} {fmt(eave)} Z")
    rid = ids("roof")
    p.append(f'<clipPath id="{rid}"><path d="{roof}"/></clipPath>')
    p.append(path(roof, c1, None))
    p.append(f'<g clip-path="url(#{rid})">')
    n = stripes + 2
    span = w + 2 * over
    for i in range(0, n, 2):
        a = x0 - over + span * i / n
        b = x0 - over + span * (i + 1) / n
        p.append(poly([(cx, peak_y - 2), (a, eave + 2), (b, eave + 2)], c2, None))
    p.append(poly([(cx, peak_y - 2), (cx + w * 0.12, eave + 2), (x1 + over + 4, eave + 2)], shade, None,
                  extra=' opacity="0.35"'))
    p.append("</g>")
    p.append(path(roof, "none", outline, sw))
    # scalloped edge along the eave
    k = stripes + 2
    step = span / k
    for i in range(k):
        ax = x0 - over + i * step
        fill = c2 if i % 2 else c1
        p.append(path(f"M {fmt(ax)} {fmt(eave)} A {fmt(step / 2)} {fmt(step * 0.42)} 0 0 0 {fmt(ax + step)} {fmt(eave)} Z",
                      fill, outline, sw * 0.8))
    p.append(line(x0 - over, eave, x1 + over, eave, GOLD, sw * 1.1))
    # flag on the peak
    p.append(line(cx, peak_y, cx, peak_y - 14, outline, sw * 1.4))
    p.append(poly([(cx + 0.5, peak_y - 14), (cx + 11, peak_y - 11), (cx + 0.5, peak_y - 8)], c2 if c2 != CREAM else RED,
                  outline, sw * 0.7))
    p.append(circle(cx, peak_y - 15, 1.6, GOLD, outline, sw * 0.6))
    return "\n".join(p)


def bulb_string(pts_, n, colours, r=1.5, glow=True):
    """Light bulbs along a sagging wire through the given points (a quadratic)."""
    (x0, y0), (mx, my), (x1, y1) = pts_
    p = [path(f"M {fmt(x0)} {fmt(y0)} Q {fmt(mx)} {fmt(my)} {fmt(x1)} {fmt(y1)}", "none", "#1A1630", 0.9)]
    for i in range(n):
        t = (i + 0.5) / n
        x = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * mx + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * my + t * t * y1 + 1.4
        c = colours[i % len(colours)]
        if glow:
            p.append(circle(x, y, r * 2.6, c, None, extra=' opacity="0.22"'))
        p.append(circle(x, y, r, c, None))
    return "\n".join(p)


# ---- scenery 1: the fairground at dusk ---------------------------------------------

def theme1():
    ids = Ids("t1")
    rand = rng(7)
    defs = """<linearGradient id="duskSky" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="270">
  <stop offset="0" stop-color="#141833"/>
  <stop offset="0.35" stop-color="#25244F"/>
  <stop offset="0.62" stop-color="#48306A"/>
  <stop offset="0.8" stop-color="#8E456C"/>
  <stop offset="0.92" stop-color="#D66E58"/>
  <stop offset="1" stop-color="#F19A5A"/>
</linearGradient>
<radialGradient id="sunset" gradientUnits="userSpaceOnUse" cx="150" cy="262" r="170">
  <stop offset="0" stop-color="#FFC46B" stop-opacity="0.75"/>
  <stop offset="0.5" stop-color="#F08A55" stop-opacity="0.25"/>
  <stop offset="1" stop-color="#F08A55" stop-opacity="0"/>
</radialGradient>
<linearGradient id="field" gradientUnits="userSpaceOnUse" x1="0" y1="258" x2="0" y2="320">
  <stop offset="0" stop-color="#3A3358"/>
  <stop offset="1" stop-color="#221F3C"/>
</linearGradient>
<radialGradient id="doorLight" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#FFD27A" stop-opacity="0.55"/>
  <stop offset="1" stop-color="#FFD27A" stop-opacity="0"/>
</radialGradient>"""
    p = [rect(0, 0, 480, 320, "url(#duskSky)"), rect(0, 0, 480, 320, "url(#sunset)")]
    p.append(stars(rand, 46, 4, 476, 40, 150))
    # a thin crescent moon high on the right
    p.append(circle(430, 66, 11, "#FFF1CF", None, extra=' opacity="0.95"'))
    p.append(circle(436, 62, 10, "#1F2146", None))
    # long dusk clouds, lit from below
    for cx, cy, w in ((96, 132, 120), (344, 104, 140), (250, 168, 90)):
        d = (f"M {cx - w / 2} {cy} Q {cx - w * 0.3} {cy - 9} {cx - w * 0.1} {cy - 6} Q {cx + w * 0.05} {cy - 14} "
             f"{cx + w * 0.22} {cy - 6} Q {cx + w * 0.45} {cy - 7} {cx + w / 2} {cy} Z")
        p.append(path(d, "#6A3E78", None, extra=' opacity="0.55"'))
        p.append(path(f"M {cx - w * 0.42} {cy - 0.8} Q {cx} {cy + 1.2} {cx + w * 0.42} {cy - 0.8}", "none", "#E88A7A", 1.4,
                      extra=' opacity="0.55"'))
    # far hills and trees
    p.append(path("M 0 238 Q 50 222 120 232 Q 190 242 250 230 Q 320 218 390 232 Q 440 240 480 228 V 320 H 0 Z",
                  "#40305E", None))
    for x, y, r in ((10, 240, 14), (30, 236, 11), (52, 242, 13), (140, 244, 10), (160, 241, 12),
                    (330, 240, 10), (470, 236, 13)):
        p.append(circle(x, y, r, "#2F2650", None))
    # the Ferris wheel, far away and dim
    wx, wy, wr = 200, 200, 42
    fw = []
    fw.append(line(wx, wy, wx - 24, 262, "#2C2450", 3))
    fw.append(line(wx, wy, wx + 24, 262, "#2C2450", 3))
    for k in range(12):
        a = math.radians(30 * k + 8)
        fw.append(line(wx, wy, wx + wr * math.cos(a), wy + wr * math.sin(a), "#5A4680", 1.1))
    fw.append(circle(wx, wy, wr, "none", "#6A5490", 2.4))
    fw.append(circle(wx, wy, wr * 0.62, "none", "#5A4680", 1.2))
    for k in range(12):
        a = math.radians(30 * k + 8)
        gx, gy = wx + wr * math.cos(a), wy + wr * math.sin(a)
        fw.append(rect(gx - 3.2, gy + 1, 6.4, 5, ("#B04A68", "#6E6AA8", "#C07A4A")[k % 3], None, r=1.5))
        fw.append(circle(gx, gy, 1.3, GOLD_LIGHT, None, extra=' opacity="0.9"'))
    fw.append(circle(wx, wy, 3.5, "#6A5490", None))
    p.append("\n".join(fw))
    # field
    p.append(path("M 0 262 Q 240 252 480 262 V 320 H 0 Z", "url(#field)"))
    p.append(path("M 0 262 Q 240 252 480 262", "none", "#5A4A78", 1.2))
    # a small blue tent behind the big one
    p.append(tent(292, 268, 74, 22, 218, "#3A5088", "#ADA6C4", NAVY, ids, stripes=6, outline="#1F1A38",
                  sw=1.2, glow="#F7C46A"))
    # string lights between two poles over the midway
    for x in (150, 246):
        p.append(line(x, 266, x, 222, "#1F1A38", 2.2))
        p.append(circle(x, 221, 1.8, GOLD, "#1F1A38", 0.8))
    p.append(bulb_string(((150, 223), (198, 246), (246, 223)), 9, (GOLD_LIGHT, "#FF8FA0", CYAN, GOLD_LIGHT)))
    # the big top on the right, door lit
    p.append(ellipse(404, 286, 64, 13, "url(#doorLight)", None))
    p.append(tent(404, 282, 124, 34, 184, "#A8344C", "#D8C5BC", "#1F1A38", ids, stripes=8, outline="#1F1A38",
                  sw=1.3))
    p.append(bulb_string(((342, 248), (372, 254), (404, 184)), 7, (GOLD_LIGHT,), r=1.2, glow=True))
    p.append(bulb_string(((404, 184), (436, 254), (466, 248)), 7, (GOLD_LIGHT,), r=1.2, glow=True))
    # ticket booth on the left, striped, with a lit window
    bx = 70
    p.append(rect(bx - 16, 246, 32, 26, "#B23A52", "#1F1A38", 1.2, r=1.5))
    p.append(rect(bx - 10, 252, 20, 10, "#FFD27A", "#1F1A38", 1, r=1))
    p.append(poly([(bx - 20, 247), (bx, 234), (bx + 20, 247)], "#E2C49A", "#1F1A38", 1.2))
    p.append(line(bx - 16, 266, bx + 16, 266, "#8E2A40", 1.6))
    # bunting under the HUD
    cols = (RED, GOLD, BLUE_LIGHT, CREAM)
    p.append(bunting(-4, 42, 236, 40, 9, 12, cols, size=0.85))
    p.append(bunting(244, 40, 484, 42, 9, 12, cols[1:] + cols[:1], size=0.85))
    # grass tufts and a dusty path
    p.append(path("M 200 320 Q 236 290 300 276 L 330 276 Q 310 294 300 320 Z", "#4B3E62", None, extra=' opacity="0.55"'))
    for _ in range(26):
        x, y = 480 * rand(), 276 + 42 * rand()
        p.append(path(f"M {fmt(x - 2)} {fmt(y)} L {fmt(x - 1)} {fmt(y - 3)} L {fmt(x)} {fmt(y)} L {fmt(x + 1)} {fmt(y - 3.5)} L {fmt(x + 2)} {fmt(y)}",
                      "none", "#4F4370", 0.8))
    return svg(480, 320, "\n".join(p), defs,
               comment="Fairground at dusk; bunting at y 38..56, the horizon from y 168 down, the middle is open sky.")


# ---- scenery 2: a stage with a painted night city ------------------------------------

def building(x, w, top, base, fill, window, rand, roof=None, lit=0.35):
    p = [rect(x, top, w, base - top, fill, None)]
    if roof == "spire":
        p.append(poly([(x + w * 0.3, top), (x + w / 2, top - 16), (x + w * 0.7, top)], fill, None))
    elif roof == "dome":
        p.append(path(f"M {fmt(x + 2)} {fmt(top)} A {fmt(w / 2 - 2)} {fmt(w / 2 - 2)} 0 0 1 {fmt(x + w - 2)} {fmt(top)} Z", fill, None))
    elif roof == "step":
        p.append(rect(x + w * 0.2, top - 7, w * 0.6, 7, fill, None))
    cols = max(1, int((w - 4) // 6))
    gap = (w - cols * 3) / (cols + 1)
    y = top + 5
    while y < base - 6:
        for c in range(cols):
            if rand() < lit:
                p.append(rect(x + gap + c * (3 + gap), y, 3, 3.6, window, None,
                              extra=f' opacity="{fmt(0.55 + 0.45 * rand())}"'))
        y += 8
    return "\n".join(p)


def curtain(x0, x1, top, bottom, side, ids):
    """A red velvet drape gathered towards the outer edge, folds as light and dark bands."""
    p = []
    inner = x1 if side < 0 else x0
    outer = x0 if side < 0 else x1
    tie_y = bottom - 60
    swing = 12 * (-side)
    shape = (f"M {fmt(outer)} {fmt(top)} L {fmt(inner)} {fmt(top)} "
             f"Q {fmt(inner + swing)} {fmt(tie_y - 40)} {fmt(inner - side * 8)} {fmt(tie_y)} "
             f"Q {fmt(inner + side * 4)} {fmt(tie_y + 30)} {fmt(inner + side * 2)} {fmt(bottom)} L {fmt(outer)} {fmt(bottom)} Z")
    cid = ids("drape")
    p.append(f'<clipPath id="{cid}"><path d="{shape}"/></clipPath>')
    p.append(path(shape, "#A3142B", None))
    p.append(f'<g clip-path="url(#{cid})">')
    n = 5
    for i in range(n):
        t = (i + 0.5) / n
        xa = outer + (inner - outer) * t
        p.append(path(f"M {fmt(xa)} {fmt(top)} Q {fmt(xa + swing * t)} {fmt(tie_y - 20)} {fmt(xa - side * 3 * t)} {fmt(tie_y)} "
                      f"L {fmt(xa - side * 2)} {fmt(bottom)}", "none", "#C4223A", 3.2))
        p.append(path(f"M {fmt(xa + 3)} {fmt(top)} Q {fmt(xa + 3 + swing * t)} {fmt(tie_y - 20)} {fmt(xa + 3 - side * 3 * t)} {fmt(tie_y)} "
                      f"L {fmt(xa + 3 - side * 2)} {fmt(bottom)}", "none", "#7A0E22", 1.8))
    p.append("</g>")
    p.append(path(shape, "none", NAVY, 1.5))
    # gold tie-back
    tx = inner - side * 8
    p.append(ellipse(tx + side * 3, tie_y, 9, 3.2, GOLD, NAVY, 1.2,
                     extra=f' transform="rotate({-18 * side} {fmt(tx + side * 3)} {fmt(tie_y)})"'))
    p.append(path(f"M {fmt(tx)} {fmt(tie_y + 2)} L {fmt(tx - side * 1)} {fmt(tie_y + 13)}", "none", GOLD, 2))
    p.append(circle(tx - side * 1, tie_y + 14.5, 2.2, GOLD, NAVY, 1))
    return "\n".join(p)


def theme2():
    ids = Ids("t2")
    rand = rng(11)
    defs = """<linearGradient id="citySky" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="280">
  <stop offset="0" stop-color="#101330"/>
  <stop offset="0.55" stop-color="#1E2454"/>
  <stop offset="1" stop-color="#3A3570"/>
</linearGradient>
<radialGradient id="moonGlow" gradientUnits="userSpaceOnUse" cx="392" cy="92" r="70">
  <stop offset="0" stop-color="#FFF3D6" stop-opacity="0.35"/>
  <stop offset="1" stop-color="#FFF3D6" stop-opacity="0"/>
</radialGradient>
<linearGradient id="beam2" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#FFF3D6" stop-opacity="0.14"/>
  <stop offset="1" stop-color="#FFF3D6" stop-opacity="0.02"/>
</linearGradient>
<linearGradient id="boards" gradientUnits="userSpaceOnUse" x1="0" y1="262" x2="0" y2="320">
  <stop offset="0" stop-color="#7A4A2A"/>
  <stop offset="1" stop-color="#4E2E1C"/>
</linearGradient>"""
    p = [rect(0, 0, 480, 320, "url(#citySky)")]
    p.append(stars(rand, 40, 30, 450, 44, 150))
    p.append(circle(392, 92, 70, "url(#moonGlow)", None))
    p.append(circle(392, 92, 20, "#FFF3D6", NAVY, 1.2))
    p.append(circle(385, 86, 4, "#E8D3A8", None))
    p.append(circle(398, 100, 3, "#E8D3A8", None))
    p.append(circle(400, 84, 2, "#E8D3A8", None))
    # the skyline: a far row, then a nearer one with a big top among the towers
    far = []
    x = 20
    while x < 470:
        w = 16 + 18 * rand()
        top = 180 + 40 * rand()
        if 170 < x < 300:
            top += 20
        far.append(building(x, w, top, 272, "#2B3166", "#C9B37A", rand, roof=("step", None, "spire")[int(3 * rand())],
                            lit=0.25))
        x += w + 1
    p.append("\n".join(far))
    near = []
    x = 24
    while x < 460:
        w = 20 + 20 * rand()
        top = 214 + 34 * rand()
        if 190 < x < 310:
            x += w + 4
            continue
        near.append(building(x, w, top, 274, "#1E2350", GOLD_LIGHT, rand, roof=(None, "dome", "step")[int(3 * rand())],
                             lit=0.4))
        x += w + 3
    p.append("\n".join(near))
    p.append(tent(250, 272, 100, 24, 210, "#B03A55", "#D6CAD0", NAVY, ids, stripes=8, outline="#141836", sw=1.2))
    p.append(bulb_string(((200, 248), (225, 252), (250, 210)), 5, (GOLD_LIGHT,), r=1.2))
    p.append(bulb_string(((250, 210), (275, 252), (300, 248)), 5, (GOLD_LIGHT,), r=1.2))
    # two spotlight beams from the wings
    p.append(poly([(40, 40), (70, 40), (230, 282), (130, 282)], "url(#beam2)", None))
    p.append(poly([(410, 40), (440, 40), (350, 282), (250, 282)], "url(#beam2)", None))
    # stage boards (the front strip covers most of them)
    p.append(rect(0, 270, 480, 50, "url(#boards)"))
    for y in (276, 285, 296, 309):
        p.append(line(0, y, 480, y, "#3E2416", 1))
    p.append(rect(0, 268, 480, 3, "#A06A3A"))
    p.append(ellipse(180, 278, 70, 6, "#FFE3A3", None, extra=' opacity="0.22"'))
    p.append(ellipse(300, 278, 70, 6, "#FFE3A3", None, extra=' opacity="0.22"'))
    # drapes and the valance
    p.append(curtain(0, 34, 30, 320, -1, ids))
    p.append(curtain(446, 480, 30, 320, 1, ids))
    p.append(rect(-2, -2, 484, 46, "#232A5C", NAVY, 1.5))
    p.append(rect(-2, 36, 484, 6, "#1A1F48", None))
    for i in range(0, 480, 4):
        p.append(rect(i + 0.6, 43, 2.4, 5 + (i // 4) % 2, GOLD, None))
    p.append(line(-2, 43, 482, 43, GOLD_SHADE, 2.2))
    p.append(line(-2, 41.6, 482, 41.6, GOLD_LIGHT, 0.8))
    for x in range(30, 480, 60):
        p.append(line(x, 43, x, 52, GOLD, 1.2))
        p.append(path(f"M {x - 3} 58 L {x - 1.6} 51.5 L {x + 1.6} 51.5 L {x + 3} 58 Z", GOLD, NAVY, 0.9))
        p.append(circle(x, 51, 2.2, GOLD, NAVY, 0.9))
    # warm spill on the boards above each footlight of the front strip
    for x in range(20, 480, 40):
        p.append(ellipse(x, 280, 16, 7, "#FFD27A", None, extra=' opacity="0.35"'))
    return svg(480, 320, "\n".join(p), defs,
               comment="Stage with a painted night city; pelmet to y 58, drapes at x 0..40 and 440..480, skyline from y 164 down.")


def theme2_border():
    # The stage front, in front of everything but the performer: a gold-trimmed lip,
    # a row of footlights in their hoods, and a red apron with gold diamonds.
    p = [rect(0, 0, 480, 40, "#5A0A1C")]
    p.append(rect(0, 0, 480, 8, "#8A5A32"))
    p.append(rect(0, 0, 480, 2.5, "#B9824C"))
    p.append(line(0, 8, 480, 8, NAVY, 1.5))
    p.append(rect(0, 9, 480, 31, "#A3142B"))
    p.append(rect(0, 31, 480, 9, "#7A0E22"))
    # gold diamonds along the apron, between the lamps
    for i in range(13):
        cx = i * 40
        p.append(poly([(cx, 19), (cx + 8, 26.5), (cx, 34), (cx - 8, 26.5)], GOLD, NAVY, 1.2))
        p.append(poly([(cx, 21.5), (cx + 2.6, 24.2), (cx, 26), (cx - 2.6, 24.2)], GOLD_LIGHT, None))
    for i in range(12):
        cx = 20 + i * 40
        p.append(circle(cx, 30, 1.6, GOLD, NAVY, 0.8))
    p.append(line(0, 38.6, 480, 38.6, GOLD, 1.6))
    p.append(line(0, 12.5, 480, 12.5, GOLD, 1.6))
    # footlights: warm bulbs peeking over their hoods, shining up onto the stage
    for i in range(12):
        cx = 20 + i * 40
        p.append(ellipse(cx, 3, 15, 5, "#FFE08A", None, extra=' opacity="0.45"'))
        p.append(ellipse(cx, 6.5, 7, 4.8, GOLD_LIGHT, NAVY, 1.1))
        p.append(ellipse(cx, 5.6, 4, 2.4, "#FFF6D0", None))
        p.append(path(f"M {cx - 13} 8 L {cx + 13} 8 L {cx + 10} 19 Q {cx} 21 {cx - 10} 19 Z", "#2B2F5A", NAVY, 1.4))
        p.append(line(cx - 12.4, 8.6, cx + 12.4, 8.6, GOLD, 1.6))
        p.append(path(f"M {cx - 9} 12 L {cx - 7.6} 17.5", "none", "#4A5190", 1.6))
    return svg(480, 40, "\n".join(p), comment="Stage front strip; opaque, footlights along its top edge.")


# ---- scenery 3's animated parts: the bulb arch and the stage lights ----------------
# Both lie over the big-top stage (images/background): the arch, centred at (280, 137),
# stands on the top of the seats; the lights, centred at (252, 281), run along the red
# front of the stage, one lamp on each of its gold stars and one between them.

def bulb(x, y, r, lit):
    if lit:
        return "\n".join([circle(x, y, r * 2.3, GOLD_LIGHT, None, extra=' opacity="0.3"'),
                          circle(x, y, r * 1.15, "#FFE98A", NAVY, 1),
                          circle(x - r * 0.35, y - r * 0.35, r * 0.45, "#FFFFFF", None)])
    return "\n".join([circle(x, y, r, "#8E6A1E", NAVY, 1),
                      circle(x - r * 0.3, y - r * 0.3, r * 0.35, "#C49A3A", None)])


def bulb_arch(lit_phase):
    cx, cy, rx, ry = 129, 100, 121, 88
    p = []
    arc = f"M {cx - rx} {cy} A {rx} {ry} 0 0 1 {cx + rx} {cy}"
    p.append(path(arc, "none", NAVY, 7.5))
    p.append(path(arc, "none", RED_SHADE, 4.6))
    p.append(f'<path d="M {cx - rx + 1.6} {cy} A {rx - 1.6} {ry - 1.6} 0 0 1 {cx + rx - 1.6} {cy}" fill="none" '
             f'stroke="{GOLD}" stroke-width="1"/>')
    # feet on the seats and a star on the top
    for fx in (cx - rx, cx + rx):
        p.append(rect(fx - 6, cy - 8, 12, 8, GOLD, NAVY, 1.4, r=1.5))
        p.append(rect(fx - 4.5, cy - 6.8, 5, 1.6, GOLD_LIGHT, None, r=0.8))
    n = 23
    for i in range(n):
        a = math.pi * (i + 0.5) / n
        x, y = cx - rx * math.cos(a), cy - ry * math.sin(a)
        if abs(i - n // 2) < 1:
            continue
        p.append(bulb(x, y, 2.3, (i + lit_phase) % 2 == 1))
    p.append(poly(star_points(cx, cy - ry, 9.5, 4.3), GOLD, NAVY, 1.5))
    p.append(poly(star_points(cx - 1, cy - ry - 1, 5, 2.2), GOLD_LIGHT, None))
    return "\n".join(p)


def light_bulb_sheet():
    frames = [bulb_arch(0), bulb_arch(1)]
    return svg(516, 100, sheet(258, 100, 2, frames),
               comment="Arch of bulbs, two frames side by side: the other bulbs light in the second.")


def stage_lights(frame):
    # 24 lamps 18.35 apart; a bright lamp runs along every sixth, a dimmer one trailing it
    p = [line(2, 15.5, 436, 15.5, NAVY, 3.2), line(2, 15.5, 436, 15.5, GOLD_SHADE, 1.4)]
    for i in range(24):
        x = 5.35 + 18.35 * i
        k = (i - frame) % 6
        level = 2 if k == 0 else (1 if k == 5 else 0)
        p.append(circle(x, 10, 5.4, GOLD_SHADE, NAVY, 1.2))
        p.append(path(f"M {fmt(x - 4.2)} 8 A 4.6 4.6 0 0 1 {fmt(x + 2)} 5.6", "none", GOLD_LIGHT, 1))
        if level == 2:
            p.append(circle(x, 10, 9, GOLD_LIGHT, None, extra=' opacity="0.4"'))
            p.append(circle(x, 10, 3.9, "#FFF6D0", NAVY, 0.9))
            p.append(circle(x - 1.2, 8.8, 1.2, "#FFFFFF", None))
        elif level == 1:
            p.append(circle(x, 10, 6.4, GOLD, None, extra=' opacity="0.3"'))
            p.append(circle(x, 10, 3.6, GOLD_LIGHT, NAVY, 0.9))
            p.append(circle(x - 1.1, 8.9, 1, "#FFF6D0", None))
        else:
            p.append(circle(x, 10, 3.5, "#5A1020", NAVY, 0.9))
            p.append(circle(x - 1.1, 8.9, 0.9, "#A3142B", None))
    return "\n".join(p)


def stage_light_sheet():
    frames = [stage_lights(f) for f in range(6)]
    return svg(438, 120, sheet(438, 20, 1, frames),
               comment="Stage lights, six frames in one column: a light runs left to right.")


def main():
    write("images/theme1.svg", theme1())
    write("images/theme2.svg", theme2())
    write("images/theme2Border.svg", theme2_border())
    write("images/light-bulb-sprite.svg", light_bulb_sheet())
    write("images/stage-light-sprite.svg", stage_light_sheet())


if __name__ == "__main__":
    main()
