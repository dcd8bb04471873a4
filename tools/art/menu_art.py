#!/usr/bin/env python3
"""Writes the main menu's pictures under assets/tarvo_menu/.
Run it after changing it; the build renders the SVGs it writes.

Layout the pictures are drawn for (screen units, centres unless said):
play sprite (220, 145), help figure (66, 252), settings button (26, 60),
settings strip centre (109, 60), more apps (440, 296), shop sprite (425, 245),
daily prize (115, 25). The tent's pole tip is at (242, 30); the flag sheet's
pole runs down its frames' left edge (x = 2) to their bottom, so a flag centred
at (258, 18) stands on it."""
import math
import random

from artkit import *

POLE_X, POLE_TOP = 242, 30


# ---- sky and ground ------------------------------------------------------

def menu_bg():
    rnd = random.Random(7)
    defs = f"""    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#0C0F2A"/>
      <stop offset="0.55" stop-color="{NAVY}"/>
      <stop offset="0.8" stop-color="#2C2F66"/>
      <stop offset="1" stop-color="#46386F"/>
    </linearGradient>
    <radialGradient id="halo" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="{CREAM}" stop-opacity="0.35"/>
      <stop offset="1" stop-color="{CREAM}" stop-opacity="0"/>
    </radialGradient>
    <radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="{GOLD_LIGHT}" stop-opacity="0.45"/>
      <stop offset="1" stop-color="{GOLD_LIGHT}" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="beam" x1="0" y1="1" x2="0" y2="0">
      <stop offset="0" stop-color="{CREAM}" stop-opacity="0.22"/>
      <stop offset="1" stop-color="{CREAM}" stop-opacity="0"/>
    </linearGradient>"""
    p = ['<rect width="480" height="320" fill="url(#sky)"/>']
    # searchlights sweeping up from behind the tent
    for bx, tx in ((150, 40), (336, 470)):
        p.append(poly([(bx - 4, 250), (bx + 4, 250), (tx + 22, -10), (tx - 22, -10)], "url(#beam)", None))
    # stars: dots and a few twinkles, kept off the moon
    for _ in range(70):
        x, y = rnd.uniform(4, 476), rnd.uniform(4, 200)
        if math.hypot(x - 448, y - 52) < 30:
            continue
        r = rnd.choice((0.6, 0.7, 0.9, 1.1))
        p.append(circle(x, y, r, CREAM, None, extra=f' opacity="{f(rnd.uniform(0.5, 0.95))}"'))
    for x, y, r in ((196, 22, 4), (300, 14, 3.5), (40, 92, 3.5), (466, 128, 4), (16, 160, 3),
                    (372, 122, 3), (132, 74, 3)):
        p.append(poly(star_pts(x, y, r, r * 0.25, 4), GOLD_LIGHT, None))
    # the moon, lighting the clouds from the upper right
    p.append(circle(448, 52, 40, "url(#halo)", None))
    p.append(circle(448, 52, 17, CREAM, NAVY, 1.5))
    p.append(path("M 456 38 A 17 17 0 0 1 448 69 A 19 19 0 0 0 456 38 Z", CREAM_DARK, None))
    for x, y, r in ((442, 47, 3.2), (451, 59, 2.2), (440, 60, 1.6)):
        p.append(circle(x, y, r, CREAM_DARK, None))
    # far hills and trees along the horizon
    p.append(path("M 0 232 Q 60 214 120 226 T 240 222 T 360 224 T 480 218 L 480 320 L 0 320 Z",
                  "#23285A", None))
    trees = []
    for i in range(26):
        x = i * 19.5 + rnd.uniform(-4, 4)
        h = rnd.uniform(14, 26)
        trees.append(f"M {f(x - 7)} 240 Q {f(x - 8)} {f(240 - h * 0.7)} {f(x)} {f(240 - h)} "
                     f"Q {f(x + 8)} {f(240 - h * 0.7)} {f(x + 7)} 240 Z")
    p.append(path(" ".join(trees), "#1A1E45", None))
    # ground: dark grass with a lit, trodden path up to the tent door
    p.append(path("M 0 246 Q 240 232 480 246 L 480 320 L 0 320 Z", "#1E3550", NAVY, 1.5))
    p.append(path("M 0 262 Q 240 250 480 262 L 480 320 L 0 320 Z", "#1A2D45", None))
    p.append(ellipse(242, 298, 150, 26, "url(#glow)", None))
    p.append(path("M 206 286 L 278 286 L 330 320 L 154 320 Z", "#C9A06A", NAVY, 1.5))
    p.append(path("M 214 290 L 270 290 L 300 320 L 184 320 Z", "#DDB985", None))
    # grass tufts
    tufts = []
    for i in range(22):
        x = rnd.uniform(4, 476)
        if 150 < x < 334:
            continue
        y = rnd.uniform(268, 316)
        tufts.append(f"M {f(x - 3)} {f(y)} L {f(x - 1)} {f(y - 5)} L {f(x)} {f(y)} "
                     f"L {f(x + 2)} {f(y - 6)} L {f(x + 3)} {f(y)}")
    p.append(path(" ".join(tufts), "none", "#2E5070", 1.2))
    # garlands of bulbs from two posts at the edges to the tent
    for side in (-1, 1):
        px = 242 + side * 234
        p.append(rrect(px - 2.5, 150, 5, 100, 2, "#5A3B2A", NAVY, 1.5))
        p.append(circle(px, 150, 3.5, GOLD, NAVY, 1.2))
        x0, y0, x1, y1 = px, 154, 242 + side * 150, 126
        mx, my = (x0 + x1) / 2, max(y0, y1) + 22
        p.append(path(f"M {f(x0)} {f(y0)} Q {f(mx)} {f(my)} {f(x1)} {f(y1)}", "none", NAVY, 1.2))
        for k in range(1, 8):
            t = k / 8
            bx = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * mx + t * t * x1
            by = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * my + t * t * y1
            col = (GOLD_LIGHT, RED_LIGHT, CYAN)[k % 3]
            p.append(circle(bx, by + 2.5, 5, col, None, extra=' opacity="0.25"'))
            p.append(circle(bx, by + 2.5, 2.2, col, NAVY, 0.9))
    return svg(480, 320, "\n".join(p), defs)


# ---- clouds --------------------------------------------------------------

def cloud(w, h, puffs, name):
    """A night cloud: a union of puffs, lit on its upper right by the moon."""
    cid = uid("cl")
    circles = "".join(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}"/>' for x, y, r in puffs)
    flat = (f'<rect x="{f(w * 0.12)}" y="{f(h * 0.5)}" width="{f(w * 0.76)}" '
            f'height="{f(h * 0.5 - 2)}" rx="{f(h * 0.2)}"/>')
    shape = circles + flat
    defs = f'    <clipPath id="{cid}">{shape}</clipPath>'
    def layer(fill, dx=0.0, dy=0.0, stroke=None, extra=""):
        body = "".join(
            f'<circle cx="{f(x + dx)}" cy="{f(y + dy)}" r="{f(r)}"/>' for x, y, r in puffs)
        body += (f'<rect x="{f(w * 0.12 + dx)}" y="{f(h * 0.5 + dy)}" width="{f(w * 0.76)}" '
                 f'height="{f(h * 0.5 - 2)}" rx="{f(h * 0.2)}"/>')
        s = f' stroke="{stroke}" stroke-width="3"' if stroke else ""
        return f'<g fill="{fill}"{s}{extra}>{body}</g>'
    p = [layer(NAVY, stroke=NAVY),
         layer("#B9C3EA"),
         f'<g clip-path="url(#{cid})">',
         layer("#5A629C", -2.2, 2.4),
         f'<rect x="0" y="{f(h * 0.72)}" width="{w}" height="{h}" fill="#3E4580"/>',
         "</g>"]
    return svg(w, h, "\n".join(p), defs)


# ---- tent and title ------------------------------------------------------

APEX = (242, 47)
EAVE_L, EAVE_R = (34, 138), (450, 138)


def eave_y(x):
    """The roof's lower edge: an arc dipping 10 units at the middle."""
    u = (x - 242) / 208
    return 138 + 10 * (1 - u * u)


def roof_path():
    ax, ay = APEX
    return (f"M {ax - 4} {ay} C {ax - 12} 80 150 126 {EAVE_L[0]} {EAVE_L[1]} "
            f"Q 242 {2 * 148 - 138} {EAVE_R[0]} {EAVE_R[1]} "
            f"C 334 126 {ax + 12} 80 {ax + 4} {ay} Z")


def wall_path():
    return ("M 60 140 L 424 140 L 436 286 Q 242 304 48 286 Z")


def title_letters(word, cx, base_y, radius, size, spacing):
    """Letters laid along an arch of the given radius; returns a list of
    (letter, x, y, angle)."""
    widths = [text_width(c, size) for c in word]
    total = sum(widths) + spacing * (len(word) - 1)
    out = []
    s = -total / 2
    for c, w in zip(word, widths):
        mid = s + w / 2
        a = mid / radius
        x = cx + radius * math.sin(a)
        y = base_y + radius * (1 - math.cos(a))
        out.append((c, x, y, math.degrees(a)))
        s += w + spacing
    return out


def title(word="BINGLE BOP"):
    size = 52
    letters = title_letters(word, 242, 106, 640, size, 1.5)
    cid = uid("tt")
    def layer(fill, dx=0.0, dy=0.0, stroke=None, sw=0.0, extra=""):
        out = []
        for c, x, y, a in letters:
            if c == " ":
                continue
            st = (f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round"'
                  if stroke else "")
            out.append(f'<text x="0" y="0" {FONT} font-size="{size}" text-anchor="middle" '
                       f'fill="{fill}"{st} transform="translate({f(x + dx)} {f(y + dy)}) '
                       f'rotate({f(a)})">{c}</text>')
        return f"<g{extra}>" + "".join(out) + "</g>"
    p = [
        # deep red extrusion below the face, all of it ringed in navy
        layer(NAVY, 2.5, 5.5, NAVY, 7),
        layer(NAVY, 0, 0, NAVY, 7),
        layer(RED_DARK, 2.5, 5.5),
        layer(RED, 1.2, 2.6),
        layer(GOLD),
    ]
    # the upper part of each letter is lighter: one highlight
    clip = []
    for c, x, y, a in letters:
        clip.append(f'<rect x="-40" y="{-size * 0.74}" width="80" height="{f(size * 0.3)}" '
                    f'transform="translate({f(x)} {f(y)}) rotate({f(a)})"/>')
    defs = f'<clipPath id="{cid}">{"".join(clip)}</clipPath>'
    p.append(f'<defs>{defs}</defs>')
    p.append(layer(GOLD_LIGHT, extra=f' clip-path="url(#{cid})"'))
    # sparkles on the lettering
    for x, y, r in ((96, 74, 5), (384, 70, 5.5), (260, 56, 3.5)):
        p.append(poly(star_pts(x, y, r, r * 0.28, 4), CREAM, None))
    return "\n".join(p)


def tent_and_title():
    cid_roof, cid_wall = uid("roof"), uid("wall")
    defs = (f'    <clipPath id="{cid_roof}"><path d="{roof_path()}"/></clipPath>\n'
            f'    <clipPath id="{cid_wall}"><path d="{wall_path()}"/></clipPath>\n'
            f'    <radialGradient id="inside" cx="0.5" cy="0.85" r="0.75">\n'
            f'      <stop offset="0" stop-color="{GOLD_LIGHT}"/>\n'
            f'      <stop offset="0.45" stop-color="{ORANGE}"/>\n'
            f'      <stop offset="1" stop-color="#5A1830"/>\n'
            f'    </radialGradient>')
    p = []
    # walls: vertical stripes that narrow towards the sides, like a drum seen from the front
    p.append(path(wall_path(), RED, None))
    stripes = []
    n = 16
    for k in range(n):
        if k % 2:
            continue
        t0, t1 = -math.pi / 2 + math.pi * k / n, -math.pi / 2 + math.pi * (k + 1) / n
        xt0, xt1 = 243 + 181 * math.sin(t0), 243 + 181 * math.sin(t1)
        xb0, xb1 = 242 + 194 * math.sin(t0), 242 + 194 * math.sin(t1)
        stripes.append(f"M {f(xt0)} 120 L {f(xt1)} 120 L {f(xb1)} 310 L {f(xb0)} 310 Z")
    p.append(f'<g clip-path="url(#{cid_wall})">')
    p.append(path(" ".join(stripes), CREAM, None))
    # shade on the right, and where the roof casts its shadow
    p.append(path("M 330 100 L 500 100 L 500 320 L 360 320 Z", NAVY, None, extra=' opacity="0.28"'))
    p.append(path("M 40 100 L 440 100 L 440 162 Q 242 172 40 162 Z", NAVY, None, extra=' opacity="0.35"'))
    p.append(path("M 30 270 Q 242 300 460 270 L 460 320 L 30 320 Z", NAVY, None, extra=' opacity="0.25"'))
    p.append("</g>")
    p.append(path(wall_path(), "none", NAVY, 2))
    # a blue skirt along the foot of the wall
    p.append(path("M 48 286 Q 242 304 436 286 L 437 292 Q 242 311 47 292 Z", BLUE, NAVY, 1.6))
    # the door: an arched opening with warm light inside and curtains tied back
    door = "M 196 296 L 196 224 Q 196 196 242 194 Q 288 196 288 224 L 288 296 Q 242 301 196 296 Z"
    p.append(path(door, "url(#inside)", NAVY, 2))
    # a little ring with sawdust seen through the door
    p.append(ellipse(242, 288, 34, 7, "#C9A06A", NAVY, 1.2))
    p.append(ellipse(242, 287, 26, 4.5, "#E7C795", None))
    for side in (-1, 1):
        x0 = 242 + side * 46
        d = (f"M {x0} 222 Q {x0} 197 242 194 "
             f"Q {242 + side * 18} 214 {x0 - side * 8} 240 Q {x0 - side * 10} 268 {x0 - side * 2} 296 "
             f"L {x0} 296 Z")
        p.append(path(d, BLUE, NAVY, 1.8))
        p.append(path(f"M {x0 - side * 3} 205 Q {242 + side * 22} 216 {x0 - side * 6} 238",
                      "none", BLUE_LIGHT, 2))
        p.append(ellipse(x0 - side * 7, 242, 4.5, 3, GOLD, NAVY, 1.3))
    p.append(path("M 190 296 L 190 224 Q 190 190 242 188 Q 294 190 294 224 L 294 296",
                  "none", GOLD, 4.5))
    p.append(path("M 190 296 L 190 224 Q 190 190 242 188 Q 294 190 294 224 L 294 296",
                  "none", NAVY, 1.2, extra=' transform="translate(0 0)" opacity="0.6"'))
    for y in range(204, 296, 14):
        for side in (-1, 1):
            p.append(circle(242 + side * 52, y, 2, GOLD_LIGHT, NAVY, 0.8))
    # roof: stripes fanning from the top
    p.append(path(roof_path(), CREAM, None))
    fan = []
    m = 14
    for k in range(m):
        if k % 2:
            continue
        x0 = EAVE_L[0] + (EAVE_R[0] - EAVE_L[0]) * k / m
        x1 = EAVE_L[0] + (EAVE_R[0] - EAVE_L[0]) * (k + 1) / m
        fan.append(f"M {APEX[0]} {APEX[1] - 4} L {f(x0 * 1.18 - 242 * 0.18)} 165 "
                   f"L {f(x1 * 1.18 - 242 * 0.18)} 165 Z")
    p.append(f'<g clip-path="url(#{cid_roof})">')
    p.append(path(" ".join(fan), RED, None))
    p.append(path("M 242 30 L 470 150 L 242 150 Z", NAVY, None, extra=' opacity="0.22"'))
    p.append(path("M 236 44 C 226 80 150 122 56 136 L 110 136 C 180 118 228 82 238 48 Z",
                  CREAM, None, extra=' opacity="0.35"'))
    p.append("</g>")
    p.append(path(roof_path(), "none", NAVY, 2))
    # the valance: blue scallops with gold edges and tassels
    n = 14
    xs = [EAVE_L[0] + (EAVE_R[0] - EAVE_L[0]) * i / n for i in range(n + 1)]
    d = f"M {f(xs[0])} {f(eave_y(xs[0]) - 3)}"
    for i in range(n):
        a, b = xs[i], xs[i + 1]
        mid = (a + b) / 2
        d += (f" Q {f(mid)} {f(eave_y(mid) + 22)} {f(b)} {f(eave_y(b) - 3)}")
    top = " ".join(f"L {f(x)} {f(eave_y(x) - 8)}" for x in reversed(xs))
    d += f" {top} Z"
    p.append(path(d, BLUE, NAVY, 1.8))
    d2 = " ".join(f"{'M' if i == 0 else 'L'} {f(x)} {f(eave_y(x) - 5)}" for i, x in enumerate(xs))
    p.append(path(d2, "none", GOLD, 2.2))
    for i in range(n):
        mid = (xs[i] + xs[i + 1]) / 2
        p.append(circle(mid, eave_y(mid) + 4, 3, GOLD, NAVY, 1.1))
    for x in xs[1:-1]:
        p.append(f'<line x1="{f(x)}" y1="{f(eave_y(x) - 3)}" x2="{f(x)}" y2="{f(eave_y(x) + 6)}" '
                 f'stroke="{NAVY}" stroke-width="1.5"/>')
        p.append(path(f"M {f(x - 2.5)} {f(eave_y(x) + 11)} L {f(x)} {f(eave_y(x) + 4)} "
                      f"L {f(x + 2.5)} {f(eave_y(x) + 11)} Z", GOLD, NAVY, 1))
    # the pole and the cap where the canvas meets it
    p.append(f'<line x1="{POLE_X}" y1="{POLE_TOP}" x2="{POLE_X}" y2="46" stroke="{NAVY}" '
             f'stroke-width="5" stroke-linecap="round"/>')
    p.append(f'<line x1="{POLE_X}" y1="{POLE_TOP}" x2="{POLE_X}" y2="46" stroke="{GOLD}" '
             f'stroke-width="2.2" stroke-linecap="round"/>')
    p.append(ellipse(242, 47, 8, 3.5, BLUE, NAVY, 1.5))
    p.append(title())
    return svg(480, 320, "\n".join(p), defs)


# ---- flag ----------------------------------------------------------------

def flag_frame(i, ox):
    """One frame of the pennant: a wave runs from the pole to the tip once per loop."""
    phase = 2 * math.pi * i / 9
    pole = ox + 2
    def wave(x):
        u = (x - pole) / 31
        return 3.4 * (0.25 + u) * math.sin(2 * math.pi * u * 1.25 - phase)
    n = 12
    top = [(pole + 31 * k / n, 4 + 6.5 * k / n + wave(pole + 31 * k / n) - wave(pole)) for k in range(n + 1)]
    bot = [(pole + 31 * k / n, 18 - 7 * k / n + wave(pole + 31 * k / n) - wave(pole)) for k in range(n + 1)]
    tip = top[-1]
    outline = top + [tip] + list(reversed(bot))
    stripe_t = [(x, y + (b - y) * 0.36) for (x, y), (_, b) in zip(top, bot)]
    stripe_b = [(x, y + (b - y) * 0.64) for (x, y), (_, b) in zip(top, bot)]
    shade = []
    for k in range(n):
        # the parts of the cloth that turn away from the light are darker
        slope = wave(pole + 31 * (k + 1) / n) - wave(pole + 31 * k / n)
        if slope > 0.25:
            shade.append(poly([top[k], top[k + 1], bot[k + 1], bot[k]], NAVY, None,
                              extra=' opacity="0.22"'))
    p = [poly(outline, RED, None),
         poly(stripe_t + list(reversed(stripe_b)), GOLD, None),
         "\n".join(shade),
         poly(outline, "none", NAVY, 1.5),
         f'<line x1="{f(pole)}" y1="2" x2="{f(pole)}" y2="24" stroke="{NAVY}" stroke-width="3.6" '
         f'stroke-linecap="butt"/>',
         f'<line x1="{f(pole)}" y1="2" x2="{f(pole)}" y2="24" stroke="{GOLD}" stroke-width="1.4"/>',
         circle(pole, 2.4, 2, GOLD, NAVY, 1)]
    return "\n".join(p)


def flag_sheet():
    frames = [cell(flag_frame(i, 36 * i), 36 * i, 0, 36, 24, f"flag{i + 1}") for i in range(9)]
    return svg(324, 24, "\n".join(frames))


# ---- help figure -----------------------------------------------------------

def help_sign():
    """The placard the clown holds up, drawn with the stick's foot at (0, 0)."""
    return "\n".join([
        f'<line x1="0" y1="4" x2="0" y2="-14" stroke="{NAVY}" stroke-width="5" stroke-linecap="round"/>',
        f'<line x1="0" y1="4" x2="0" y2="-14" stroke="#A0673A" stroke-width="2.5" stroke-linecap="round"/>',
        rrect(-23, -51, 46, 39, 7, CREAM, NAVY, 2),
        rrect(-19.5, -47.5, 39, 32, 4.5, "none", GOLD, 2),
        text(0, -27.5, "?", 22, RED, NAVY, 3),
        text(0, -17.8, "HELP", 10.5, NAVY),
    ])


def help_frame(i, ox):
    t = 2 * math.pi * i / 7
    bob = -2.5 * math.sin(t)
    sway = 9 * math.sin(t)
    wave_arm = 150 + 22 * math.sin(2 * t)
    s = 1.28
    cx, cy = ox + 38, 84 + bob
    figure = clown(cx, cy, s, arm_l=wave_arm, arm_r=130, leg_l=10 + 3 * math.sin(t),
                   leg_r=10 - 3 * math.sin(t), face="smile", tilt=4 * math.sin(t + 0.6))
    # the sign rides in the right hand; find that hand the way clown() does
    a = math.radians(130)
    hx, hy = cx + s * (11 + 18 * math.sin(a)), cy + s * (-10 + 18 * math.cos(a))
    sign = group(help_sign(), f"translate({f(hx)} {f(hy)}) rotate({f(sway)})")
    shadow = ellipse(cx, 124.5, 24 - bob, 3, NAVY, None, extra=' opacity="0.35"')
    return "\n".join([shadow, sign, figure])


def help_sheet():
    frames = [cell(help_frame(i, 106 * i), 106 * i, 0, 106, 128, f"help{i + 1}") for i in range(7)]
    return svg(742, 128, "\n".join(frames))


# ---- buttons ----------------------------------------------------------------

def play_frame(ox, big):
    w, h = (118, 62) if big else (112, 58)
    x, y = ox + 66 - w / 2, 40 - h / 2
    p = []
    if big:
        p.append(rrect(x - 6, y - 6, w + 12, h + 12, 26, GOLD_LIGHT, None, extra=' opacity="0.35"'))
        p.append(rrect(x - 3, y - 3, w + 6, h + 6, 23, GOLD_LIGHT, None, extra=' opacity="0.45"'))
    p.append(rrect(x, y, w, h, 20, GOLD_DARK if not big else GOLD, NAVY, 2))
    p.append(button_face(x + 5, y + 5, w - 10, h - 10, 15, RED_LIGHT if big else RED,
                         "#FF8A97" if big else RED_LIGHT, RED if big else RED_DARK, 1.6,
                         cid=uid("play")))
    size = 31 if big else 29
    tw = text_width("PLAY", size)
    tri = size * 0.5
    gap = 7
    left = ox + 66 - (tw + tri + gap) / 2
    ty = 40 + size * 0.36
    p.append(poly([(left, 40 - tri * 0.62), (left + tri, 40), (left, 40 + tri * 0.62)],
                  CREAM, NAVY, 2.6 if big else 2.4, extra=' paint-order="stroke"'))
    p.append(text(left + tri + gap, ty, "PLAY", size, CREAM if big else GOLD_LIGHT, NAVY, 4.5,
                  anchor="start"))
    if big:
        for sx, sy, r in ((x + 10, y + 8, 5), (x + w - 12, y + h - 8, 4)):
            p.append(poly(star_pts(sx, sy, r, r * 0.28, 4), CREAM, None))
    return "\n".join(p)


def play_sheet():
    return svg(264, 80, cell(play_frame(0, False), 0, 0, 132, 80, "play1") + "\n" +
               cell(play_frame(132, True), 132, 0, 132, 80, "play2"))


# The tray's rectangle; the mask repeats it so the clip matches the picture.
TRAY = (1, 3, 160, 37, 18.5)


def strip():
    x, y, w, h, r = TRAY
    p = [rrect(x, y + 1.5, w, h, r, NAVY, None, extra=' opacity="0.35"'),
         button_face(x, y, w, h, r, BLUE, BLUE_LIGHT, BLUE_DARK, 2, cid=uid("tray")),
         rrect(x + 3.5, y + 3.5, w - 7, h - 7, r - 3.5, "none", GOLD, 1.3, extra=' opacity="0.8"')]
    # sockets the switches sit in: music at 46, sound at 86, close at 136 (local x)
    for sx, sr in ((46, 14), (86, 14.5), (136, 13)):
        p.append(circle(sx, 21.5, sr, BLUE_DARK, NAVY, 1.2))
    p.append(f'<line x1="111" y1="10" x2="111" y2="33" stroke="{NAVY}" stroke-width="1.5"/>')
    p.append(f'<line x1="112.5" y1="10" x2="112.5" y2="33" stroke="{BLUE_LIGHT}" stroke-width="1"/>')
    return svg(162, 43, "\n".join(p))


def strip_mask():
    x, y, w, h, r = TRAY
    return svg(162, 43, '<rect width="162" height="43" fill="#000000"/>\n' +
               rrect(x - 1, y - 1, w + 2, h + 2, r + 1, WHITE, None))


def round_face(w, h, cid):
    """The gold disc every strip switch sits on."""
    rx, ry = w / 2 - 1, h / 2 - 1
    return "\n".join([
        f'<defs><clipPath id="{cid}"><ellipse cx="{f(w / 2)}" cy="{f(h / 2)}" rx="{f(rx)}" ry="{f(ry)}"/></clipPath></defs>',
        ellipse(w / 2, h / 2, rx, ry, GOLD, None),
        f'<g clip-path="url(#{cid})"><rect x="0" y="{f(h * 0.62)}" width="{w}" height="{h}" fill="{GOLD_DARK}"/>'
        f'{ellipse(w / 2, h * 0.28, rx * 0.6, ry * 0.22, GOLD_LIGHT, None)}</g>',
        ellipse(w / 2, h / 2, rx, ry, "none", NAVY, 1.6)])


def slash(w, h):
    d = f"M {f(w * 0.2)} {f(h * 0.2)} L {f(w * 0.8)} {f(h * 0.8)}"
    return (path(d, "none", NAVY, 5) + "\n" + path(d, "none", RED, 2.6))


def music_icon(on):
    w = h = 24
    note = ("M 9 17.5 L 9 7.5 L 17 5.5 L 17 15.5")
    p = [round_face(w, h, uid("mu")),
         f'<g opacity="{"1" if on else "0.45"}">',
         path(note, "none", NAVY, 1.8),
         path("M 9 7.5 L 17 5.5 L 17 8.3 L 9 10.3 Z", NAVY, None),
         ellipse(7.3, 17.6, 2.6, 2.1, NAVY, None, extra=' transform="rotate(-20 7.3 17.6)"'),
         ellipse(15.3, 15.6, 2.6, 2.1, NAVY, None, extra=' transform="rotate(-20 15.3 15.6)"'),
         "</g>"]
    if not on:
        p.append(slash(w, h))
    return svg(w, h, "\n".join(p))


def sound_icon(on):
    w, h = 26, 24
    p = [round_face(w, h, uid("so")),
         f'<g opacity="{"1" if on else "0.45"}">',
         path("M 5.5 10 L 8.5 10 L 13 6 L 13 18 L 8.5 14 L 5.5 14 Z", NAVY, NAVY, 1.2)]
    if on:
        p.append(path("M 15.5 9 Q 17.5 12 15.5 15", "none", NAVY, 1.8))
        p.append(path("M 18 6.5 Q 22 12 18 17.5", "none", NAVY, 1.8))
    p.append("</g>")
    if not on:
        p.append(slash(w, h))
    return svg(w, h, "\n".join(p))


def quit_icon():
    w = h = 22
    cid = uid("q")
    p = [f'<defs><clipPath id="{cid}"><circle cx="11" cy="11" r="10"/></clipPath></defs>',
         circle(11, 11, 10, RED, None),
         f'<g clip-path="url(#{cid})"><rect x="0" y="14" width="22" height="10" fill="{RED_DARK}"/>'
         f'{ellipse(11, 5.5, 6, 2.2, RED_LIGHT, None)}</g>',
         circle(11, 11, 10, "none", NAVY, 1.6),
         path("M 7 7 L 15 15 M 15 7 L 7 15", "none", NAVY, 4.6),
         path("M 7 7 L 15 15 M 15 7 L 7 15", "none", CREAM, 2.2)]
    return svg(w, h, "\n".join(p))


def gear(cx, cy, r_out, r_in, teeth, hole):
    pts = []
    for k in range(teeth * 4):
        a = 2 * math.pi * k / (teeth * 4) - math.pi / 2
        r = r_out if k % 4 in (0, 1) else r_in
        pts.append((cx + r * math.cos(a - math.pi / (teeth * 4)), cy + r * math.sin(a - math.pi / (teeth * 4))))
    return "\n".join([poly(pts, GOLD, NAVY, 1.6),
                      circle(cx, cy, r_in * 0.72, GOLD_LIGHT, None, extra=' opacity="0.6"'),
                      circle(cx, cy, hole, BLUE_DARK, NAVY, 1.6)])


def settings_button():
    p = [rrect(2, 3.5, 44, 35, 10, NAVY, None, extra=' opacity="0.35"'),
         button_face(2, 2, 44, 35, 10, BLUE, BLUE_LIGHT, BLUE_DARK, 2, cid=uid("set")),
         gear(24, 19.5, 12.5, 9.5, 8, 4)]
    return svg(48, 40, "\n".join(p))


def more_button():
    p = [rrect(2, 3.5, 60, 33, 10, NAVY, None, extra=' opacity="0.35"'),
         button_face(2, 2, 60, 33, 10, BLUE, BLUE_LIGHT, BLUE_DARK, 2, cid=uid("more")),
         text(32, 18.5, "MORE", 14.5, GOLD_LIGHT, NAVY, 3),
         text(32, 30.5, "APPS", 10, CREAM, NAVY, 2.4)]
    return svg(64, 38, "\n".join(p))


def write_all():
    write("tarvo_menu/menuBg.svg", menu_bg())
    write("tarvo_menu/cloud-1.svg", cloud(96, 32, [(20, 21, 9), (36, 14, 11), (55, 11, 10),
                                                    (72, 16, 10), (84, 22, 8)], "cloud-1"))
    write("tarvo_menu/cloud-2.svg", cloud(42, 24, [(11, 15, 7), (21, 10, 8), (31, 14, 7)], "cloud-2"))
    write("tarvo_menu/cloud-4.svg", cloud(128, 50, [(18, 34, 12), (36, 24, 15), (60, 18, 17),
                                                     (84, 20, 15), (104, 28, 13), (116, 37, 9)],
                                          "cloud-4"))
    write("tarvo_menu/tent-and-title.svg", tent_and_title())
    write("tarvo_menu/flag-sprite.svg", flag_sheet())
    write("tarvo_menu/help-animation-sprites.svg", help_sheet())
    write("tarvo_menu/play-sprite.svg", play_sheet())
    write("tarvo_menu/sound-roll-over.svg", strip())
    write("tarvo_menu/mask-sound-roll-over.svg", strip_mask())
    write("tarvo_menu/music-on.svg", music_icon(True))
    write("tarvo_menu/music-off.svg", music_icon(False))
    write("tarvo_menu/sound-on.svg", sound_icon(True))
    write("tarvo_menu/sound-off.svg", sound_icon(False))
    write("tarvo_menu/quit.svg", quit_icon())
    write("tarvo_menu/settings.svg", settings_button())
    write("tarvo_menu/more.svg", more_button())


if __name__ == "__main__":
    write_all()
