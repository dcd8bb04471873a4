#!/usr/bin/env python3
"""Writes the help screen's pictures (assets/help/) and the big-top stage
background (assets/images/background.svg), which the help screen shows behind
its panel and the levels use as their third scenery.
Run it after changing it; the build renders the SVGs it writes.

The help screen puts the panel and the pages at (240, 160) (pages span screen
y 11..309), the frame (490 wide) at (240, 160), the back button at (34, 34),
the dots at y = 300 and the title at (240, 30). Each page draws its picture on
a card inside the frame's window, so the margins stay free for the button and
the dots."""
import math

from artkit import *

# The card every page draws on, in page units (page y = screen y - 11).
CARD = (20, 53, 440, 224)
# The frame's outer edge in its own units (frame x = screen x + 5, y = screen y - 11).
FRAME = (19, 47, 452, 236)
BAND = 8
BAND_COLOUR = "#987636"


# ---- the stage (images/background) -----------------------------------------

def background():
    defs = f"""    <linearGradient id="dome" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#14173A"/>
      <stop offset="1" stop-color="#2A2458"/>
    </linearGradient>
    <linearGradient id="spot" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{CREAM}" stop-opacity="0.30"/>
      <stop offset="1" stop-color="{CREAM}" stop-opacity="0.06"/>
    </linearGradient>
    <radialGradient id="pool" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="{CREAM}" stop-opacity="0.35"/>
      <stop offset="1" stop-color="{CREAM}" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="velvet" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="{RED_DARK}"/>
      <stop offset="0.5" stop-color="{RED}"/>
      <stop offset="1" stop-color="{RED_DARK}"/>
    </linearGradient>"""
    p = ['<rect width="480" height="320" fill="url(#dome)"/>']
    # the canvas overhead, in dim stripes meeting far above the screen
    fan = []
    for k in range(-10, 11, 2):
        x0, x1 = 240 + 64 * k, 240 + 64 * (k + 1)
        fan.append(f"M 240 -140 L {x0} 250 L {x1} 250 Z")
    p.append(path(" ".join(fan), "#3B1D45", None, extra=' opacity="0.75"'))
    # tiers of seats, and the crowd on them, at the back of the ring
    p.append(path("M 0 196 Q 240 176 480 196 L 480 262 L 0 262 Z", "#1A1D40", NAVY, 1.5))
    for row, (y, col) in enumerate(((200, "#272B58"), (218, "#2E3263"), (236, "#353A6E"))):
        heads = []
        off = 5 if row % 2 else 0
        for i in range(-1, 50):
            x = i * 10 + off
            yy = y + 4 * ((x - 240) / 240) ** 2 - 8 * (1 - ((x - 240) / 240) ** 2) * 0.5
            heads.append(f"M {f(x - 4.5)} {f(yy + 12)} Q {f(x - 5)} {f(yy + 5)} {f(x)} {f(yy + 4.5)} "
                         f"Q {f(x + 5)} {f(yy + 5)} {f(x + 4.5)} {f(yy + 12)} Z")
            heads.append(f"M {f(x + 3.2)} {f(yy + 2.5)} A 3.2 3.2 0 1 0 {f(x + 3.19)} {f(yy + 2.4)} Z")
        p.append(path(" ".join(heads), col, None))
    # the ring floor: sawdust inside a red curb, seen from the side
    p.append(path("M 0 250 Q 240 236 480 250 L 480 286 L 0 286 Z", "#6B3A2A", NAVY, 1.5))
    p.append(ellipse(240, 262, 236, 18, "#C9A06A", NAVY, 1.5))
    p.append(ellipse(240, 264, 200, 12, "#DDB985", None))
    p.append(ellipse(240, 262, 236, 18, "none", RED, 3))
    p.append(ellipse(240, 262, 236, 18, "none", NAVY, 1))
    # the front of the stage, where the lights run along y = 281
    p.append(path("M 0 272 Q 240 264 480 272 L 480 296 L 0 296 Z", RED, NAVY, 1.8))
    p.append(path("M 0 274.5 Q 240 266.5 480 274.5", "none", GOLD, 2))
    p.append(path("M 0 290 L 480 290 L 480 296 L 0 296 Z", RED_DARK, None))
    for i in range(13):
        x = 20 + i * 36.7
        p.append(poly(star_pts(x, 286, 3.2, 1.4), GOLD, None))
    # the audience in the front rows, in silhouette
    front = []
    for i in range(-1, 26):
        x = i * 20 + (6 if i % 2 else 0)
        y = 300 + (3 if i % 3 == 0 else 0)
        front.append(f"M {f(x - 10)} 322 L {f(x - 9)} {f(y + 12)} Q {f(x)} {f(y + 6)} {f(x + 9)} {f(y + 12)} "
                     f"L {f(x + 10)} 322 Z")
        front.append(f"M {f(x + 6.5)} {f(y + 2)} A 6.5 6.5 0 1 0 {f(x + 6.49)} {f(y + 1.9)} Z")
    p.append(path(" ".join(front), "#0E1029", None))
    # spotlights from the rigging, pooling on the ring
    p.append('<g opacity="0.6">')
    for sx, ex in ((70, 200), (410, 280)):
        p.append(poly([(sx - 6, 28), (sx + 6, 28), (ex + 60, 262), (ex - 60, 262)], "url(#spot)", None))
        p.append(ellipse(ex, 262, 70, 12, "url(#pool)", None))
    p.append("</g>")
    # curtains at both sides, tied back with gold cords
    for side in (-1, 1):
        ox = 0 if side < 0 else 480
        def X(v):
            return ox - side * v
        d = (f"M {X(0)} 0 L {X(62)} 0 Q {X(50)} 90 {X(26)} 150 Q {X(40)} 210 {X(34)} 296 "
             f"L {X(0)} 296 Z")
        p.append(path(d, "url(#velvet)", NAVY, 2))
        folds = (f"M {X(14)} 0 Q {X(16)} 90 {X(10)} 150 M {X(34)} 0 Q {X(30)} 80 {X(20)} 148 "
                 f"M {X(20)} 160 Q {X(26)} 220 {X(22)} 296")
        p.append(path(folds, "none", RED_DARK, 2.5))
        p.append(path(f"M {X(10)} 6 Q {X(14)} 70 {X(8)} 140", "none", RED_LIGHT, 2,
                      extra=' opacity="0.7"'))
        p.append(ellipse(X(24), 152, 8, 5, GOLD, NAVY, 1.5))
        p.append(path(f"M {X(24)} 157 L {X(22)} 176 M {X(27)} 157 L {X(29)} 174", "none", GOLD, 2))
    # a scalloped valance across the top
    sc = "M 0 0 L 480 0 L 480 16"
    for i in range(16, 0, -1):
        x0, x1 = 30 * i, 30 * (i - 1)
        sc += f" Q {f((x0 + x1) / 2)} 34 {x1} 16"
    sc += " Z"
    p.append(path(sc, RED, NAVY, 1.8))
    p.append(path("M 0 9 L 480 9", "none", GOLD, 2.5))
    for i in range(16):
        p.append(circle(30 * i + 15, 26, 2.6, GOLD, NAVY, 1))
    return svg(480, 320, "\n".join(p), defs)


# ---- panel, frame, dots, button, title --------------------------------------

def panel():
    cid = uid("panel")
    p = [f'<defs><clipPath id="{cid}"><rect x="2" y="2" width="476" height="294" rx="18"/></clipPath></defs>',
         rrect(2, 2, 476, 294, 18, BLUE, None),
         f'<g clip-path="url(#{cid})">']
    # a quiet pattern of small stars so the board is not a flat plate
    for j in range(9):
        for i in range(17):
            x, y = 14 + i * 29 + (14 if j % 2 else 0), 14 + j * 34
            p.append(poly(star_pts(x, y, 4, 1.7), BLUE_LIGHT, None, extra=' opacity="0.35"'))
    p.append(f'<rect x="0" y="250" width="480" height="60" fill="{BLUE_DARK}" opacity="0.5"/>')
    p.append("</g>")
    p.append(rrect(2, 2, 476, 294, 18, "none", NAVY, 2))
    p.append(rrect(6, 6, 468, 286, 14, "none", GOLD, 1.5, extra=' opacity="0.7"'))
    return svg(480, 298, "\n".join(p))


def border():
    x, y, w, h = FRAME
    b = BAND
    outer = f"M {x} {y + 10} Q {x} {y} {x + 10} {y} L {x + w - 10} {y} Q {x + w} {y} {x + w} {y + 10} " \
            f"L {x + w} {y + h - 10} Q {x + w} {y + h} {x + w - 10} {y + h} L {x + 10} {y + h} " \
            f"Q {x} {y + h} {x} {y + h - 10} Z"
    ix, iy, iw, ih = x + b, y + b, w - 2 * b, h - 2 * b
    inner = f"M {ix} {iy} L {ix} {iy + ih} L {ix + iw} {iy + ih} L {ix + iw} {iy} Z"
    p = [path(outer + " " + inner, GOLD, None, extra=' fill-rule="evenodd"'),
         # shade on the lower and right sides of the moulding, a light line on the upper ones
         path(f"M {x + w} {y + 10} L {x + w} {y + h - 10} Q {x + w} {y + h} {x + w - 10} {y + h} "
              f"L {x + 10} {y + h} L {ix} {iy + ih} L {ix + iw} {iy + ih} L {ix + iw} {iy} Z",
              GOLD_DARK, None),
         path(f"M {x + 4} {y + h - 10} L {x + 4} {y + 10} Q {x + 4} {y + 4} {x + 10} {y + 4} "
              f"L {x + w - 10} {y + 4}", "none", GOLD_LIGHT, 1.6),
         path(outer, "none", NAVY, 2),
         rrect(ix, iy, iw, ih, 0, "none", NAVY, 2)]
    # red jewels along the band
    for k in range(1, 14):
        p.append(circle(x + w * k / 14, y + b / 2, 1.9, RED, NAVY, 0.9))
        p.append(circle(x + w * k / 14, y + h - b / 2, 1.9, RED, NAVY, 0.9))
    for k in range(1, 7):
        p.append(circle(x + b / 2, y + h * k / 7, 1.9, RED, NAVY, 0.9))
        p.append(circle(x + w - b / 2, y + h * k / 7, 1.9, RED, NAVY, 0.9))
    # rosettes at the corners
    for cx, cy in ((x + 4, y + 4), (x + w - 4, y + 4), (x + 4, y + h - 4), (x + w - 4, y + h - 4)):
        p.append(circle(cx, cy, 8, RED, NAVY, 1.8))
        p.append(poly(star_pts(cx, cy, 6, 2.6), GOLD, NAVY, 1))
    return svg(490, 298, "\n".join(p))


def page_dot(active):
    if active:
        body = [circle(5, 5, 4.2, GOLD, NAVY, 1.4),
                circle(3.8, 3.6, 1.3, CREAM, None)]
    else:
        body = [circle(5, 5, 3.6, BLUE_DARK, NAVY, 1.3),
                circle(4.2, 4, 0.9, BLUE_LIGHT, None)]
    return svg(10, 10, "\n".join(body))


def back_button():
    p = [rrect(2, 3.5, 44, 39, 11, NAVY, None, extra=' opacity="0.35"'),
         button_face(2, 2, 44, 38, 11, RED, RED_LIGHT, RED_DARK, 2, cid=uid("back"))]
    arrow = "M 11 21 L 23 10 L 23 16.5 L 36 16.5 L 36 25.5 L 23 25.5 L 23 32 Z"
    p.append(path(arrow, CREAM, NAVY, 2))
    return svg(48, 44, "\n".join(p))


def help_banner(oy, bright):
    """The "HELP" ribbon: a raised middle and two folded tails, bulbs along its edges."""
    red, light, shade = (RED_LIGHT, "#FF8A97", RED) if bright else (RED, RED_LIGHT, RED_DARK)
    p = []
    for side in (-1, 1):
        def X(v):
            return 73 + side * v
        tail = [(X(50), oy + 30), (X(70), oy + 30), (X(62), oy + 45), (X(70), oy + 62), (X(50), oy + 62)]
        p.append(poly(tail, shade, NAVY, 1.8))
        p.append(poly([(X(50), oy + 62), (X(56), oy + 62), (X(50), oy + 56)], NAVY, None,
                      extra=' opacity="0.6"'))
    body = (f"M 20 {oy + 22} Q 73 {oy + 12} 126 {oy + 22} L 126 {oy + 56} "
            f"Q 73 {oy + 46} 20 {oy + 56} Z")
    cid = uid("ban")
    p.append(f'<defs><clipPath id="{cid}"><path d="{body}"/></clipPath></defs>')
    p.append(path(body, red, None))
    p.append(f'<g clip-path="url(#{cid})"><rect x="0" y="{oy + 44}" width="146" height="30" fill="{shade}"/>'
             f'<path d="M 24 {oy + 25} Q 73 {oy + 16} 122 {oy + 25} L 122 {oy + 29} Q 73 {oy + 20} 24 {oy + 29} Z" '
             f'fill="{light}"/></g>')
    p.append(path(body, "none", NAVY, 2))
    # marquee bulbs: the lit ones swap between the two frames
    for k in range(9):
        t = (k + 0.5) / 9
        x = 20 + 106 * t
        # the edges are quadratic curves that rise 5 units at the middle
        yt = oy + 22 - 20 * t * (1 - t)
        yb = oy + 56 - 20 * t * (1 - t)
        for y, j in ((yt + 2.4, k), (yb - 2.4, k + 1)):
            lit = (j % 2 == 0) != bright
            p.append(circle(x, y, 1.9, GOLD_LIGHT if lit else "#8C5A3C", NAVY, 0.8))
    size = 27 if not bright else 28
    p.append(text(73, oy + 45, "HELP", size, GOLD_LIGHT if bright else GOLD, NAVY, 5))
    if bright:
        for sx, sy, r in ((30, oy + 14, 5), (118, oy + 66, 4.5), (128, oy + 18, 3.5)):
            p.append(poly(star_pts(sx, sy, r, r * 0.28, 4), CREAM, None))
    return "\n".join(p)


def help_sprite():
    return svg(146, 168, cell(help_banner(0, False), 0, 0, 146, 84, "help1") + "\n" +
               cell(help_banner(84, True), 0, 84, 146, 84, "help2"))


# ---- pages ------------------------------------------------------------------

def card(body, caption):
    x, y, w, h = CARD
    cid, gid = uid("card"), uid("light")
    defs = (f'    <clipPath id="{cid}"><rect x="{x}" y="{y}" width="{w}" height="{h}" rx="6"/></clipPath>\n'
            f'    <radialGradient id="{gid}" cx="0.5" cy="0.45" r="0.6">\n'
            f'      <stop offset="0" stop-color="#3A4283"/>\n'
            f'      <stop offset="1" stop-color="#20244D"/>\n'
            f'    </radialGradient>')
    p = [rrect(x, y, w, h, 6, f"url(#{gid})", None),
         f'<g clip-path="url(#{cid})">',
         # the floor, a shade darker, under the caption
         ellipse(240, y + h + 4, 260, 44, "#2A2E5C", None),
         body,
         "</g>",
         caption]
    return svg(480, 298, "\n".join(p), defs)


def caption(lines, y=266, size=17):
    """Cream lettering with a navy outline, fitted to the card's width."""
    out = []
    lines = lines if isinstance(lines, list) else [lines]
    n = len(lines)
    for i, s in enumerate(lines):
        sz = fit_size(s, size if i == 0 or n == 1 else size - 3, 410)
        yy = y - (n - 1 - i) * (sz + 4)
        out.append(text(240, yy, s, sz, CREAM, NAVY, 4))
    return "\n".join(out)


def label(x, y, s, size=13, max_w=130, fill=GOLD_LIGHT):
    return text(x, y, s, fit_size(s, size, max_w), fill, NAVY, 3.2)


def dots_path(pts, r=2.2, gap=9, colour=CREAM):
    """Round dots every `gap` units along a polyline."""
    out = []
    carry = 0.0
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        seg = math.hypot(x1 - x0, y1 - y0)
        d = carry
        while d < seg:
            t = d / seg
            out.append(circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, colour, NAVY, 1))
            d += gap
        carry = d - seg
    return "\n".join(out)


def curve(p0, c, p1, n=40):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p1[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c[1] + t * t * p1[1])
            for t in (i / n for i in range(n + 1))]


def arrow_head(x, y, angle, size=9, colour=CREAM):
    a = math.radians(angle)
    pts = [(x + size * math.cos(a), y + size * math.sin(a)),
           (x + size * 0.7 * math.cos(a + 2.4), y + size * 0.7 * math.sin(a + 2.4)),
           (x + size * 0.7 * math.cos(a - 2.4), y + size * 0.7 * math.sin(a - 2.4))]
    return poly(pts, colour, NAVY, 1.5)


def post(x, top, bottom):
    """A launch stand post: candy stripes, a gold cap and the eye the band is tied to."""
    cid = uid("post")
    stripes = " ".join(f"M {x - 7} {y} L {x + 7} {y - 7} L {x + 7} {y - 1} L {x - 7} {y + 6} Z"
                       for y in range(int(top), int(bottom) + 8, 12))
    return "\n".join([
        f'<defs><clipPath id="{cid}"><rect x="{x - 5}" y="{top}" width="10" height="{bottom - top}"/></clipPath></defs>',
        f'<rect x="{x - 5}" y="{top}" width="10" height="{bottom - top}" fill="{CREAM}"/>',
        f'<g clip-path="url(#{cid})"><path d="{stripes}" fill="{RED}"/>'
        f'<rect x="{x + 1.5}" y="{top}" width="3.5" height="{bottom - top}" fill="{NAVY}" opacity="0.2"/></g>',
        f'<rect x="{x - 5}" y="{top}" width="10" height="{bottom - top}" fill="none" stroke="{NAVY}" stroke-width="1.6"/>',
        rrect(x - 7, top - 6, 14, 8, 3, GOLD, NAVY, 1.5),
        circle(x, top - 9, 3.5, GOLD, NAVY, 1.4),
        circle(x, top + 18, 3.2, GOLD, NAVY, 1.3),
    ])


def band(pts):
    d = "M " + " L ".join(f"{f(x)} {f(y)}" for x, y in pts)
    return path(d, "none", NAVY, 5.5) + "\n" + \
        f'<path d="{d}" fill="none" stroke="{BAND_COLOUR}" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"/>'


def touch_mark(x, y):
    return "\n".join([circle(x, y, 13, "none", CYAN, 2, extra=' opacity="0.55"'),
                      circle(x, y, 8, "none", CYAN, 2.2, extra=' opacity="0.9"')])


def page1():
    lx, rx, top = 150, 250, 118
    eye = top + 18
    seat = (184, 192)
    p = [post(lx, top, 250), post(rx, top, 250)]
    # where the band rests, and where the performer sits on it
    p.append(path(f"M {lx} {eye} L {rx} {eye}", "none", CREAM, 1.4,
                  extra=' stroke-dasharray="3 5" opacity="0.5"'))
    p.append(circle(200, eye, 3, "none", CREAM, 1.2, extra=' opacity="0.6"'))
    p.append(band([(lx, eye), seat, (rx, eye)]))
    p.append(group(clown(0, 0, 0.8, arm_l=150, arm_r=165, leg_l=25, leg_r=8, face="wow"),
                   f"translate({seat[0] + 3} {seat[1] - 14}) rotate(24)"))
    p.append(touch_mark(seat[0] - 2, seat[1] + 2))
    # the flight it will take when let go
    arc = curve((208, 138), (280, -20), (420, 170), 60)
    p.append(dots_path(arc[3:-3], 2.4, 10))
    ex, ey = arc[-3]
    p.append(arrow_head(ex, ey, 58, 11))
    return card("\n".join(p), caption("Drag the performer back and let go!"))


def page2():
    rings = [(110, fire_ring(110, 138, 26, 50), "fire"),
             (200, electric_ring(200, 138, 26, 50), "electric"),
             (290, quad_ring(290, 138, 26, 50), "quad"),
             (380, square_ring(380, 138, 50, 96), "square")]
    p = []
    path_pts = curve((40, 170), (240, 110), (440, 150), 60)
    p.append(dots_path(path_pts[2:], 2.2, 10))
    for x, drawing, name in rings:
        p.append(drawing)
        p.append(label(x, 218, name, 13))
    p.append(clown_flying(44, 178, 0.6, 70))
    return card("\n".join(p), caption("Fly through every ring"))


def cross_badge(x, y):
    return "\n".join([circle(x, y, 10, RED, NAVY, 1.8),
                      path(f"M {x - 4.5} {y - 4.5} L {x + 4.5} {y + 4.5} M {x + 4.5} {y - 4.5} L {x - 4.5} {y + 4.5}",
                           "none", CREAM, 2.6)])


def smoke(x, y):
    return "\n".join(circle(x + dx, y + dy, r, "#8C8FA8", NAVY, 1.2, extra=' opacity="0.9"')
                     for dx, dy, r in ((0, 0, 5), (6, -6, 4), (1, -12, 3.2)))


def burst(x, y, r, colour):
    return poly(star_pts(x, y, r, r * 0.5, 9), colour, None, extra=' opacity="0.9"')


def page3():
    p = []
    # a fire rim singes the clown...
    p.append(fire_ring(140, 146, 32, 60, 1))
    p.append(burst(114, 100, 26, ORANGE_LIGHT))
    p.append(group(clown(0, 0, 0.82, arm_l=150, arm_r=120, leg_l=30, leg_r=10, face="ouch"),
                   "translate(104 104) rotate(-24)"))
    p.append(group(flame(0, 0, 14, 5), "translate(90 124) rotate(-60)"))
    p.append(smoke(84, 66))
    p.append(smoke(112, 70))
    p.append(cross_badge(190, 92))
    # ...and a spark rim shocks it
    p.append(electric_ring(340, 146, 32, 60, 2))
    p.append(burst(366, 100, 26, CYAN))
    p.append(group(clown(0, 0, 0.82, arm_l=165, arm_r=165, leg_l=35, leg_r=35, face="wow"),
                   "translate(376 106) rotate(24)"))
    for a in range(-90, 270, 45):
        r0, r1 = 32, 44
        x0, y0 = 376 + r0 * math.cos(math.radians(a)), 100 + r0 * math.sin(math.radians(a))
        x1, y1 = 376 + r1 * math.cos(math.radians(a)), 100 + r1 * math.sin(math.radians(a))
        p.append(spark_bolt(x0, y0, x1, y1, 3, 2.2, a // 45, 1.6))
    p.append(cross_badge(290, 92))
    return card("\n".join(p), caption(["Don't touch the rims:", "fire burns, sparks shock"], 266, 17))


def plus25(x, y):
    return text(x, y, "+25", 17, GOLD_LIGHT, NAVY, 4)


def page4():
    p = []
    arc = curve((50, 244), (210, 40), (440, 214), 60)
    p.append(dots_path(arc[6:], 2.0, 10, "#9AA3D6"))
    for i in (14, 22):
        # coins already taken: a sparkle where each was, and its 25 floating up
        x, y = arc[i]
        p.append(poly(star_pts(x, y, 12, 4, 8), GOLD_LIGHT, NAVY, 1.2))
        p.append(poly(star_pts(x, y, 5, 1.5, 4), CREAM, None))
        p.append(plus25(x, y - 16))
    for i in (36, 44, 52):
        x, y = arc[i]
        p.append(coin(x, y, 12))
    x, y = arc[29]
    p.append(clown_flying(x, y, 0.75, 78))
    return card("\n".join(p), caption("Collect coins: 25 each"))


def spring(x, base, squash=1.0):
    h = 56 * squash
    p = [rrect(x - 18, base - 8, 36, 8, 3, BLUE, NAVY, 1.6)]
    n = 5
    for k in range(n):
        y = base - 8 - (k + 0.5) * (h - 14) / n
        p.append(ellipse(x, y, 14, 4, "none", NAVY, 4.5))
        p.append(ellipse(x, y, 14, 4, "none", "#C8D2EE", 2.2))
    p.append(rrect(x - 17, base - h, 34, 9, 4, RED, NAVY, 1.6))
    p.append(rrect(x - 13, base - h + 1.5, 26, 2.5, 1.2, RED_LIGHT, None))
    return "\n".join(p)


def cannon(x, y):
    """A stubby circus cannon pointing up, its mouth at (x, y)."""
    p = [poly([(x - 13, y), (x + 13, y), (x + 17, y + 50), (x - 17, y + 50)], RED, NAVY, 1.8),
         rrect(x - 15, y - 5, 30, 8, 3, GOLD, NAVY, 1.5),
         ellipse(x, y - 4, 10, 2.5, NAVY, None),
         rrect(x - 17, y + 18, 34, 5, 2, GOLD, NAVY, 1.2),
         poly(star_pts(x, y + 34, 6, 2.6), GOLD, NAVY, 1)]
    for side in (-1, 1):
        p.append(circle(x + side * 17, y + 48, 9, "#A0673A", NAVY, 1.6))
        p.append(circle(x + side * 17, y + 48, 3, GOLD, NAVY, 1))
    return "\n".join(p)


def monkey(x, y, s=1.0):
    """A little brown monkey with a red fez, arms up."""
    p = [path("M 8 6 Q 18 4 16 -6", "none", NAVY, 4.5), path("M 8 6 Q 18 4 16 -6", "none", "#8A5A3A", 2.2),
         ellipse(0, 6, 8, 9, "#8A5A3A", NAVY, 1.6),
         ellipse(0, 8, 4.5, 5.5, "#E2B990", None)]
    for side in (-1, 1):
        p.append(path(f"M {side * 6} 2 L {side * 12} -9", "none", NAVY, 5))
        p.append(path(f"M {side * 6} 2 L {side * 12} -9", "none", "#8A5A3A", 3))
        p.append(path(f"M {side * 4} 14 L {side * 7} 20", "none", NAVY, 5))
        p.append(path(f"M {side * 4} 14 L {side * 7} 20", "none", "#8A5A3A", 3))
        p.append(circle(side * 9, -8, 3, "#E2B990", NAVY, 1.2))
    p.append(circle(0, -8, 8, "#8A5A3A", NAVY, 1.6))
    p.append(ellipse(0, -6, 6, 4.8, "#E2B990", None))
    for side in (-1, 1):
        p.append(circle(side * 2.4, -9, 1.3, NAVY, None))
    p.append(path("M -2.5 -4.5 Q 0 -2.5 2.5 -4.5", "none", NAVY, 1.1))
    p.append(poly([(-4.5, -14.5), (4.5, -14.5), (3.5, -20), (-3.5, -20)], RED, NAVY, 1.2))
    return group("\n".join(p), f"translate({f(x)} {f(y)}) scale({f(s)})")


def barrel(x, y):
    """A wooden barrel with a red band, centred at (x, y)."""
    cid = uid("bar")
    shape = f"M {x - 18} {y - 24} Q {x - 24} {y} {x - 18} {y + 24} L {x + 18} {y + 24} Q {x + 24} {y} {x + 18} {y - 24} Z"
    p = [f'<defs><clipPath id="{cid}"><path d="{shape}"/></clipPath></defs>',
         path(shape, "#B8722F", None),
         f'<g clip-path="url(#{cid})">',
         f'<rect x="{x + 8}" y="{y - 30}" width="20" height="60" fill="#8A4F1F"/>',
         f'<rect x="{x - 14}" y="{y - 30}" width="5" height="60" fill="#DB9A52"/>',
         f'<rect x="{x - 30}" y="{y - 9}" width="60" height="18" fill="{RED}"/>',
         f'<rect x="{x - 30}" y="{y - 20}" width="60" height="4" fill="#8C9BC4"/>',
         f'<rect x="{x - 30}" y="{y + 16}" width="60" height="4" fill="#8C9BC4"/>',
         "</g>",
         path(shape, "none", NAVY, 2),
         poly(star_pts(x, y, 6.5, 2.8), GOLD, NAVY, 1),
         ellipse(x, y - 24, 18, 3.5, "#8A4F1F", NAVY, 1.6)]
    return "\n".join(p)


def dizzy(x, y):
    return "\n".join(poly(star_pts(x + dx, y + dy, 5, 2), GOLD_LIGHT, NAVY, 1)
                     for dx, dy in ((-12, 0), (0, -6), (12, 0)))


def page5():
    p = []
    # springs bounce you
    p.append(spring(90, 212, 0.85))
    fall = curve((40, 76), (70, 150), (86, 158), 20)
    rise = curve((94, 158), (112, 150), (134, 86), 20)
    p.append(dots_path(fall + rise[1:9], 2, 9, "#9AA3D6"))
    p.append(arrow_head(rise[-1][0], rise[-1][1], -72, 10))
    p.append(group(clown(0, 0, 0.62, arm_l=160, arm_r=160, leg_l=15, leg_r=15, face="wow"),
                   f"translate({f(rise[12][0] + 10)} {f(rise[12][1] + 4)}) rotate(18)"))
    p.append(label(90, 238, "Springs bounce you", 13, 132))
    # monkeys push you
    p.append(cannon(230, 164))
    for dx in (-7, 0, 7):
        p.append(f'<line x1="{230 + dx}" y1="134" x2="{230 + dx}" y2="152" stroke="{CREAM}" '
                 f'stroke-width="1.6" stroke-linecap="round" opacity="0.6"/>')
    p.append(group(clown(0, 0, 0.62, arm_l=130, arm_r=80, leg_l=25, leg_r=40, face="wow"),
                   "translate(244 84) rotate(35)"))
    p.append(monkey(232, 118, 0.9))
    p.append(path("M 268 72 L 296 64", "none", CYAN, 2.6))
    p.append(arrow_head(298, 63.5, -16, 10, CYAN))
    p.append(label(240, 238, "Monkeys push you", 13, 132))
    # barrels stop you
    p.append(barrel(396, 186))
    stop = curve((320, 90), (350, 110), (368, 180), 20)
    p.append(dots_path(stop, 2, 9, "#9AA3D6"))
    p.append(group(clown(0, 0, 0.62, arm_l=40, arm_r=40, leg_l=20, leg_r=20, face="ouch"),
                   "translate(362 190) rotate(-10)"))
    p.append(dizzy(360, 150))
    p.append(label(390, 238, "Barrels stop you", 13, 132))
    # the three labels are this page's caption
    return card("\n".join(p), "")


def power_badge(x, y, inner, face=BLUE):
    return "\n".join([circle(x, y + 2, 30, NAVY, None, extra=' opacity="0.4"'),
                      circle(x, y, 30, face, NAVY, 2.2),
                      circle(x, y, 25, "none", GOLD, 2),
                      inner])


def heart(x, y, s):
    d = (f"M {x} {y + 10 * s} C {x - 22 * s} {y - 4 * s} {x - 10 * s} {y - 18 * s} {x} {y - 8 * s} "
         f"C {x + 10 * s} {y - 18 * s} {x + 22 * s} {y - 4 * s} {x} {y + 10 * s} Z")
    return path(d, RED, NAVY, 1.8) + "\n" + ellipse(x - 7 * s, y - 7 * s, 3 * s, 2 * s, RED_LIGHT, None)


def page6():
    p = []
    xs = (110, 240, 370)
    y = 134
    life = heart(xs[0] - 3, y + 2, 1.25) + "\n" + text(xs[0] + 12, y + 20, "+1", 15, CREAM, NAVY, 3.4)
    chev = "\n".join(path(f"M {xs[1] - 15 + dx} {y - 13} L {xs[1] - 3 + dx} {y} L {xs[1] - 15 + dx} {y + 13}",
                          "none", NAVY, 8) + "\n" +
                     path(f"M {xs[1] - 15 + dx} {y - 13} L {xs[1] - 3 + dx} {y} L {xs[1] - 15 + dx} {y + 13}",
                          "none", GOLD, 4.5) for dx in (0, 14))
    arc = curve((xs[2] - 20, y + 14), (xs[2] - 2, y - 36), (xs[2] + 18, y - 2), 24)
    nav = dots_path(arc, 2.1, 6.5) + "\n" + \
        "\n".join([circle(xs[2] + 18, y + 6, 8, CREAM, NAVY, 1.6), circle(xs[2] + 18, y + 6, 4.5, RED, None),
                   circle(xs[2] + 18, y + 6, 1.8, CREAM, None)])
    notes = ("one more try", "on to the next level", "shows your flight")
    for x, inner, name, note in zip(xs, (life, chev, nav), ("extra life", "skip level", "navigator"), notes):
        p.append(power_badge(x, y, inner))
        p.append(label(x, y + 56, name, 15, 120))
        p.append(text(x, y + 74, note, fit_size(note, 12, 124), CREAM, NAVY, 2.6))
    return card("\n".join(p), caption("Powers"))


# ---- the other performers, small, for the shop page -----------------------------

def magician(cx, cy, s=1.0):
    p = [path("M -15 -14 Q -24 10 -18 22 L 18 22 Q 24 10 15 -14 Z", PURPLE, NAVY, 1.8),
         path("M -11 -14 L -12 14 L -5 18 L 0 -2 L 5 18 L 12 14 L 11 -14 Z", "#22223A", NAVY, 1.6),
         path("M -4 -14 L 0 -2 L 4 -14 Z", WHITE, NAVY, 1.2),
         poly([(-3, -13), (3, -13), (0, -9)], RED, None),
         rrect(-8, 16, 6, 14, 2, "#22223A", NAVY, 1.4), rrect(2, 16, 6, 14, 2, "#22223A", NAVY, 1.4),
         ellipse(-6, 30, 5, 2.6, NAVY, None), ellipse(6, 30, 5, 2.6, NAVY, None),
         ellipse(0, -24, 10, 10.5, "#F6D3B0", NAVY, 1.8),
         circle(-3.5, -25, 1.5, NAVY, None), circle(3.5, -25, 1.5, NAVY, None),
         path("M -6 -19 Q -3 -21.5 0 -19.5 Q 3 -21.5 6 -19", "none", NAVY, 1.6),
         path("M -3 -16.5 Q 0 -14.5 3 -16.5", "none", NAVY, 1.1),
         rrect(-14, -35, 28, 4, 2, "#22223A", NAVY, 1.5),
         rrect(-9, -55, 18, 21, 2, "#22223A", NAVY, 1.6),
         f'<rect x="-9" y="-40" width="18" height="3.5" fill="{RED}"/>']
    return group("\n".join(p), f"translate({f(cx)} {f(cy)}) scale({f(s)})")


def new_clown(cx, cy, s=1.0):
    p = [circle(0, 8, 17, BLUE, NAVY, 1.8),
         "\n".join(circle(dx, dy, 2.6, GREEN, None) for dx, dy in
                   ((-9, 2), (8, 0), (-5, 15), (9, 14), (0, 21), (-12, 11))),
         path("M -14 16 A 17 17 0 0 0 14 16 Z", NAVY, None, extra=' opacity="0.2"'),
         circle(0, 8, 17, "none", NAVY, 1.8),
         circle(0, 3, 2.4, GOLD, NAVY, 1), circle(0, 11, 2.4, GOLD, NAVY, 1),
         ellipse(-8, 26, 6, 3.2, GREEN, NAVY, 1.4), ellipse(8, 26, 6, 3.2, BLUE, NAVY, 1.4),
         circle(-10, -15, 5, GREEN, NAVY, 1.4), circle(10, -15, 5, GREEN, NAVY, 1.4),
         circle(0, -12, 10, WHITE, NAVY, 1.8),
         circle(-3.5, -14, 1.5, NAVY, None), circle(3.5, -14, 1.5, NAVY, None),
         circle(0, -11, 2.8, RED, NAVY, 1.1),
         path("M -5 -7.5 Q 0 -3 5 -7.5", "none", RED, 1.8),
         poly([(-6, -20), (6, -20), (0, -31)], GREEN, NAVY, 1.4),
         circle(0, -32, 2.4, GOLD, NAVY, 1)]
    return group("\n".join(p), f"translate({f(cx)} {f(cy)}) scale({f(s)})")


def stunt_man(cx, cy, s=1.0):
    p = [rrect(-12, -14, 24, 30, 8, WHITE, NAVY, 1.8),
         rrect(-8, 14, 6, 15, 2, WHITE, NAVY, 1.4), rrect(2, 14, 6, 15, 2, WHITE, NAVY, 1.4),
         ellipse(-5, 29, 5.5, 2.8, RED, NAVY, 1.3), ellipse(5, 29, 5.5, 2.8, RED, NAVY, 1.3),
         f'<rect x="-2" y="-14" width="4" height="30" fill="{RED}"/>',
         poly(star_pts(-6, -3, 4, 1.7), BLUE, None), poly(star_pts(6, 6, 4, 1.7), BLUE, None),
         circle(0, -25, 11.5, RED, NAVY, 1.8),
         path("M -9 -24 L 9 -24 L 8 -17 Q 0 -14 -8 -17 Z", "#F6D3B0", NAVY, 1.4),
         rrect(-9, -28, 18, 6, 3, CYAN, NAVY, 1.4),
         path("M -11.5 -29 L 11.5 -29", "none", GOLD, 2),
         path("M 0 -36.5 L 0 -29", "none", WHITE, 2.5),
         path("M -4 -19 Q 0 -17 4 -19", "none", NAVY, 1.1)]
    return group("\n".join(p), f"translate({f(cx)} {f(cy)}) scale({f(s)})")


def shop_stall(x, y):
    """A small stall with a striped awning and a SHOP sign, base at y."""
    p = [rrect(x - 40, y - 44, 80, 44, 3, "#8A4F1F", NAVY, 1.8),
         rrect(x - 33, y - 38, 66, 30, 2, "#2A2E5C", NAVY, 1.4)]
    aw = []
    for k in range(6):
        x0 = x - 48 + 16 * k
        col = RED if k % 2 == 0 else CREAM
        aw.append(path(f"M {x0} {y - 74} L {x0 + 16} {y - 74} L {x0 + 16} {y - 56} "
                       f"Q {x0 + 8} {y - 48} {x0} {y - 56} Z", col, NAVY, 1.4))
    for side in (-1, 1):
        p.append(rrect(x + side * 40 - 2.5, y - 60, 5, 18, 1.5, "#8A4F1F", NAVY, 1.3))
    p.extend(aw)
    # a little stage with its curtains open, the kind the shop sells
    p.append(rrect(x - 20, y - 37, 40, 26, 2, "#3A4283", None))
    p.append(path(f"M {x - 20} {y - 37} L {x - 8} {y - 37} Q {x - 12} {y - 24} {x - 20} {y - 13} Z", RED, NAVY, 1))
    p.append(path(f"M {x + 20} {y - 37} L {x + 8} {y - 37} Q {x + 12} {y - 24} {x + 20} {y - 13} Z", RED, NAVY, 1))
    p.append(f'<rect x="{x - 20}" y="{y - 14}" width="40" height="4" fill="#C9A06A"/>')
    p.append(rrect(x - 30, y - 96, 60, 22, 5, GOLD, NAVY, 1.8))
    p.append(text(x, y - 80, "SHOP", 14, NAVY))
    p.append(coin(x - 26, y - 9, 7))
    p.append(coin(x + 26, y - 9, 7))
    return "\n".join(p)


def page7():
    p = []
    p.append(gold_star(184, 104, 18))
    p.append(gold_star(240, 92, 24))
    p.append(gold_star(296, 104, 18))
    p.append(clown(64, 182, 0.72))
    p.append(magician(124, 182, 0.82))
    p.append(new_clown(180, 186, 0.9))
    p.append(stunt_man(236, 182, 0.82))
    p.append(shop_stall(366, 214))
    return card("\n".join(p), caption(["Win up to 3 stars", "Buy new performers and stages in the shop"],
                                      266, 17))


def write_all():
    write("images/background.svg", background())
    write("help/Background.svg", panel())
    write("help/border.svg", border())
    write("help/pageInactive.svg", page_dot(False))
    write("help/pageActive.svg", page_dot(True))
    write("help/backButton.svg", back_button())
    write("help/helpSprite.svg", help_sprite())
    for i, page in enumerate((page1, page2, page3, page4, page5, page6, page7), 1):
        write(f"help/page{i}.svg", page())


if __name__ == "__main__":
    write_all()
