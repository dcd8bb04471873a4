#!/usr/bin/env python3
"""Writes the daily prize pictures under assets/slot/: the menu's daily prize
button, the slot machine (frame, reel window, reel symbols, title, lever, close
button), its result panels and prize pictures, and the waiting boards.
Run it after changing it; the build renders the SVGs it writes.

Layout the machine is drawn for (screen units, centres):
frame daily-spin-bg (240, 160), reel window spin-bg (226, 182) with the frame's
hole 204 x 102 over it, reels 1-3 at x = 160, 226, 292 with the symbol in the
window when a reel image's centre is at y = 182, title (226, 58),
lever (428, 174), close button (452, 24), the call to pull (226, 260).
Panels of 258 x 178 sit at (240, 160); their close button at (347, 93).
Won panel: prize picture (240, 160), its label (240, 210).
2-hour board: wait text on its plate at (240, 140), the "2 HR" plate at (240, 207).
24-hour board (372 x 256, at (240, 160)): wait text plate at (240, 112),
price plate at (260, 194), yes button (180, 256), no thanks button (300, 256)."""
import math

from artkit import *

GREEN_DARK = "#2A7A37"
GREEN_LIGHT = "#6FCB78"
GREY = "#8A8FA8"
GREY_DARK = "#5E6380"


# ---- the power symbols, as the help page draws them -----------------------

def heart(x, y, s, fill=RED):
    d = (f"M {f(x)} {f(y + 10 * s)} C {f(x - 22 * s)} {f(y - 4 * s)} {f(x - 10 * s)} {f(y - 18 * s)} "
         f"{f(x)} {f(y - 8 * s)} C {f(x + 10 * s)} {f(y - 18 * s)} {f(x + 22 * s)} {f(y - 4 * s)} "
         f"{f(x)} {f(y + 10 * s)} Z")
    return "\n".join([path(d, fill, NAVY, 1.8),
                      ellipse(x - 7 * s, y - 7 * s, 3 * s, 2 * s, RED_LIGHT, None)])


def chevrons(cx, cy, s):
    out = []
    for dx in (-7 * s, 7 * s):
        d = (f"M {f(cx + dx - 6 * s)} {f(cy - 13 * s)} L {f(cx + dx + 6 * s)} {f(cy)} "
             f"L {f(cx + dx - 6 * s)} {f(cy + 13 * s)}")
        out.append(path(d, "none", NAVY, 8 * s))
        out.append(path(d, "none", GOLD, 4.5 * s))
    return "\n".join(out)


def bezier(p0, p1, p2, t):
    return tuple((1 - t) ** 2 * a + 2 * (1 - t) * t * b + t * t * c for a, b, c in zip(p0, p1, p2))


def navigator(cx, cy, s):
    """A dotted flight arc ending on a target."""
    p0, p1, p2 = (cx - 20 * s, cy + 14 * s), (cx - 2 * s, cy - 36 * s), (cx + 18 * s, cy + 2 * s)
    out = []
    for i in range(9):
        x, y = bezier(p0, p1, p2, i / 9)
        out.append(circle(x, y, 2.3 * s, CREAM, NAVY, 0.9 * s))
    tx, ty = cx + 16 * s, cy + 8 * s
    out += [circle(tx, ty, 8.5 * s, CREAM, NAVY, 1.6),
            circle(tx, ty, 5 * s, RED, None),
            circle(tx, ty, 2 * s, CREAM, None)]
    return "\n".join(out)


def no_prize(cx, cy, s):
    """An empty circle struck through: the reel symbol that wins nothing."""
    r = 16 * s
    d = f"M {f(cx - r * 0.7)} {f(cy - r * 0.7)} L {f(cx + r * 0.7)} {f(cy + r * 0.7)}"
    return "\n".join([circle(cx, cy, r, "none", NAVY, 8 * s),
                      path(d, "none", NAVY, 8 * s),
                      circle(cx, cy, r, "none", GREY, 4.6 * s),
                      path(d, "none", GREY, 4.6 * s)])


def count_tag(cx, cy, n, size=13):
    w = text_width(f"x{n}", size) + 8
    return "\n".join([rrect(cx - w / 2, cy - size * 0.62, w, size * 1.24, size * 0.55, GOLD, NAVY, 1.5),
                      text(cx, cy + size * 0.36, f"x{n}", size, NAVY)])


def power_symbol(kind, cx, cy, s):
    if kind == "life":
        return heart(cx, cy + 2 * s, 1.25 * s)
    if kind == "skip":
        return chevrons(cx, cy, s)
    return navigator(cx, cy, s)


# ---- reel symbols ---------------------------------------------------------

REEL_W, REEL_H = 50, 188


def reel_symbol(kind, n):
    """One reel image: a strip of the reel with its symbol in the middle. The
    images stand 180 apart, so the 4-unit bands at top and bottom lie under
    the neighbours' and are drawn alike."""
    cid = uid("reel")
    cy = REEL_H / 2
    p = [f'<defs><linearGradient id="{cid}" x1="0" y1="0" x2="1" y2="0">'
         f'<stop offset="0" stop-color="{CREAM_DARK}"/><stop offset="0.3" stop-color="{CREAM}"/>'
         f'<stop offset="0.7" stop-color="{CREAM}"/><stop offset="1" stop-color="{CREAM_DARK}"/>'
         f'</linearGradient></defs>',
         f'<rect width="{REEL_W}" height="{REEL_H}" fill="url(#{cid})"/>',
         # seams between symbols, where one image meets the next
         f'<rect x="0" y="2.5" width="{REEL_W}" height="3" fill="{CREAM_DARK}"/>',
         f'<rect x="0" y="{REEL_H - 5.5}" width="{REEL_W}" height="3" fill="{CREAM_DARK}"/>',
         # thin rails along the reel's edges
         f'<rect x="0" y="0" width="1.5" height="{REEL_H}" fill="{NAVY}" opacity="0.35"/>',
         f'<rect x="{REEL_W - 1.5}" y="0" width="1.5" height="{REEL_H}" fill="{NAVY}" opacity="0.35"/>']
    # small marks between the symbols, out of sight when a reel stands, so a
    # rolling reel reads as moving
    for my in (24, REEL_H - 24):
        p.append(poly([(25, my - 5), (30, my), (25, my + 5), (20, my)], RED, NAVY, 1.2))
    if kind == "none":
        p.append(no_prize(25, cy, 1.0))
    else:
        sy = cy - 6 if n > 1 else cy
        p.append(circle(25, sy, 21, BLUE, NAVY, 1.8))
        p.append(circle(25, sy, 17.5, "none", GOLD, 1.5))
        p.append(power_symbol(kind, 25, sy, 0.72))
        if n > 1:
            p.append(count_tag(25, cy + 22, n, 12))
    return svg(REEL_W, REEL_H, "\n".join(p))


# ---- buttons and plates -----------------------------------------------------

def close_button():
    w, h = 40, 32
    p = [rrect(3, 4.5, 34, 26, 9, NAVY, None, extra=' opacity="0.35"'),
         button_face(3, 2, 34, 26, 9, RED, RED_LIGHT, RED_DARK, 1.8, cid=uid("cl")),
         path("M 14 9 L 26 21 M 26 9 L 14 21", "none", NAVY, 6),
         path("M 14 9 L 26 21 M 26 9 L 14 21", "none", CREAM, 3)]
    return svg(w, h, "\n".join(p))


def word_button(w, h, word, face, light, shade, size):
    p = [rrect(2, 3.5, w - 4, h - 5, 10, NAVY, None, extra=' opacity="0.35"'),
         button_face(2, 2, w - 4, h - 5, 10, face, light, shade, 2, cid=uid("wb")),
         text(w / 2, (h - 3) / 2 + size * 0.36, word, fit_size(word, size, w - 14), CREAM, NAVY, 3)]
    return svg(w, h, "\n".join(p))


def plate(cx, cy, w, h):
    """A dark sunken plate the code writes a figure on."""
    return "\n".join([rrect(cx - w / 2, cy - h / 2, w, h, h / 2.6, "#10132B", NAVY, 1.8),
                      rrect(cx - w / 2 + 3, cy + h / 2 - 5, w - 6, 2.5, 1.2, BLUE_DARK, None,
                            extra=' opacity="0.7"')])


def bulbs_along_rect(x, y, w, h, step, lit_phase=None, r=2.6):
    """Marquee bulbs round a rectangle; with lit_phase every other bulb is lit."""
    out, k = [], 0
    pts = []
    nx, ny = max(1, round(w / step)), max(1, round(h / step))
    for i in range(nx):
        pts.append((x + w * i / nx, y))
    for i in range(ny):
        pts.append((x + w, y + h * i / ny))
    for i in range(nx):
        pts.append((x + w - w * i / nx, y + h))
    for i in range(ny):
        pts.append((x, y + h - h * i / ny))
    for bx, by in pts:
        lit = lit_phase is None or k % 2 == lit_phase
        if lit:
            out.append(circle(bx, by, r + 1.8, GOLD_LIGHT, None, extra=' opacity="0.35"'))
            out.append(circle(bx, by, r, "#FFF7C2", NAVY, 1))
        else:
            out.append(circle(bx, by, r, "#6B4E12", NAVY, 1))
        k += 1
    return "\n".join(out)


def ribbon(cx, cy, w, h, word, size, face=RED, shade=RED_DARK):
    """A banner with folded tails, the panels' headline."""
    x0, x1 = cx - w / 2, cx + w / 2
    t = h * 0.5
    p = [poly([(x0 - t, cy - h * 0.2), (x0 + 6, cy - h * 0.2), (x0 + 6, cy + h * 0.7), (x0 - t, cy + h * 0.7),
               (x0 - t * 0.45, cy + h * 0.25)], shade, NAVY, 1.8),
         poly([(x1 + t, cy - h * 0.2), (x1 - 6, cy - h * 0.2), (x1 - 6, cy + h * 0.7), (x1 + t, cy + h * 0.7),
               (x1 + t * 0.45, cy + h * 0.25)], shade, NAVY, 1.8),
         path(f"M {f(x0)} {f(cy - h / 2)} Q {f(cx)} {f(cy - h / 2 - 6)} {f(x1)} {f(cy - h / 2)} "
              f"L {f(x1)} {f(cy + h / 2)} Q {f(cx)} {f(cy + h / 2 - 6)} {f(x0)} {f(cy + h / 2)} Z",
              face, NAVY, 2),
         path(f"M {f(x0 + 4)} {f(cy - h / 2 + 4)} Q {f(cx)} {f(cy - h / 2 - 2)} {f(x1 - 4)} {f(cy - h / 2 + 4)}",
              "none", RED_LIGHT, 2.5, extra=' opacity="0.8"'),
         text(cx, cy + size * 0.36 - 2, word, fit_size(word, size, w - 16), CREAM, NAVY, 3.4)]
    return "\n".join(p)


def panel(w, h, headline, cid):
    """A board: tent-blue face in a gold rim, a headline ribbon over its top edge."""
    defs = (f'<radialGradient id="{cid}" cx="0.5" cy="0.35" r="0.75">'
            f'<stop offset="0" stop-color="{BLUE_LIGHT}"/><stop offset="0.6" stop-color="{BLUE}"/>'
            f'<stop offset="1" stop-color="{BLUE_DARK}"/></radialGradient>')
    p = [f"<defs>{defs}</defs>",
         rrect(4, 12, w - 8, h - 14, 16, NAVY, None, extra=' opacity="0.4"'),
         rrect(3, 9, w - 6, h - 14, 16, GOLD, NAVY, 2),
         rrect(6, 12, w - 12, h - 20, 13, GOLD_DARK, None),
         rrect(6, 12, w - 12, h - 23, 13, GOLD_LIGHT, None, extra=' opacity="0.55"'),
         rrect(10, 16, w - 20, h - 28, 10, f"url(#{cid})", NAVY, 1.6),
         bulbs_along_rect(10, 16, w - 20, h - 28, 22, r=2.2),
         ribbon(w / 2, 22, min(w * 0.62, 180), 26, headline, 17)]
    return "\n".join(p)


# ---- the menu's daily prize button ---------------------------------------

def mini_machine(x, y):
    """A little slot machine with three hearts up, for the button's left end."""
    p = [rrect(x, y, 30, 30, 6, RED, NAVY, 1.6),
         rrect(x + 3, y + 2.5, 24, 4, 2, RED_LIGHT, None, extra=' opacity="0.7"'),
         rrect(x + 3.5, y + 9, 23, 13, 2.5, CREAM, NAVY, 1.2)]
    for i in range(3):
        p.append(heart(x + 8 + i * 7, y + 15.5, 0.26))
    p += [path(f"M {f(x + 30)} {f(y + 18)} L {f(x + 34)} {f(y + 18)} L {f(x + 34)} {f(y + 4)}", "none", NAVY, 3.4),
          path(f"M {f(x + 30)} {f(y + 18)} L {f(x + 34)} {f(y + 18)} L {f(x + 34)} {f(y + 4)}", "none", GREY, 1.6),
          circle(x + 34, y + 3.5, 3.2, RED, NAVY, 1.2),
          rrect(x + 6, y + 24, 18, 3, 1.5, RED_DARK, None)]
    return "\n".join(p)


def daily_prize_button():
    w, h = 96, 46
    p = [rrect(2, 4, w - 4, h - 6, 12, NAVY, None, extra=' opacity="0.35"'),
         button_face(2, 2, w - 4, h - 6, 12, BLUE, BLUE_LIGHT, BLUE_DARK, 2, cid=uid("dp")),
         bulbs_along_rect(8, 7, w - 16, h - 16, 10, lit_phase=None, r=1.3),
         mini_machine(9, 6),
         text(68, 20, "DAILY", 13, GOLD_LIGHT, NAVY, 3),
         text(68, 34, "PRIZE", 13, CREAM, NAVY, 3)]
    return svg(w, h, "\n".join(p))


# ---- the machine --------------------------------------------------------------

WIN_CX, WIN_CY = 226, 182
HOLE_W, HOLE_H = 204, 102
REEL_XS = (160, 226, 292)


def reel_window():
    """What shows between the reels: the dark inside of the machine."""
    w, h = 212, 110
    p = [rrect(0, 0, w, h, 8, "#10132B", None)]
    for rx in REEL_XS:
        x = rx - WIN_CX + w / 2
        p.append(rrect(x - 28, 0, 56, h, 3, GOLD_DARK, None))
        p.append(rrect(x - 26, 0, 52, h, 2, NAVY, None))
    return svg(w, h, "\n".join(p))


def curtain(x0, x1, side, cid):
    """A red stage curtain hanging from the top, gathered towards the edge."""
    folds = 5
    p = []
    wd = (x1 - x0) / folds
    for i in range(folds):
        a, b = x0 + i * wd, x0 + (i + 1) * wd
        fill = RED if i % 2 == 0 else RED_DARK
        p.append(f'<rect x="{f(a)}" y="0" width="{f(wd + 0.5)}" height="320" fill="{fill}"/>')
        p.append(f'<rect x="{f(a + wd * 0.2)}" y="0" width="{f(wd * 0.18)}" height="320" '
                 f'fill="{RED_LIGHT}" opacity="0.45"/>')
    edge = x1 if side == "left" else x0
    p.append(f'<rect x="{f(edge - 2 if side == "left" else edge)}" y="0" width="2" height="320" fill="{NAVY}"/>')
    # gold tie-back
    ty = 200
    tx = (x0 + x1) / 2
    p.append(rrect(x0, ty - 5, x1 - x0, 10, 5, GOLD, NAVY, 1.6))
    p.append(circle(tx, ty, 6, GOLD_LIGHT, NAVY, 1.6))
    return "\n".join(p)


def machine_frame():
    """The slot machine on a curtained stage. Opaque everywhere but the reel
    window, so the reel strips that run above and below it stay hidden."""
    w, h = 480, 320
    defs = f"""    <radialGradient id="stageGlow" cx="0.47" cy="0.55" r="0.6">
      <stop offset="0" stop-color="#3B3F86"/>
      <stop offset="0.7" stop-color="{NAVY}"/>
      <stop offset="1" stop-color="#0C0F2A"/>
    </radialGradient>
    <linearGradient id="cab" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="{RED_DARK}"/>
      <stop offset="0.18" stop-color="{RED}"/>
      <stop offset="0.8" stop-color="{RED}"/>
      <stop offset="1" stop-color="{RED_DARK}"/>
    </linearGradient>
    <linearGradient id="curve" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{NAVY}" stop-opacity="0.6"/>
      <stop offset="0.25" stop-color="{NAVY}" stop-opacity="0"/>
      <stop offset="0.75" stop-color="{NAVY}" stop-opacity="0"/>
      <stop offset="1" stop-color="{NAVY}" stop-opacity="0.6"/>
    </linearGradient>
    <mask id="hole">
      <rect width="480" height="320" fill="white"/>
      <rect x="{f(WIN_CX - HOLE_W / 2)}" y="{f(WIN_CY - HOLE_H / 2)}" width="{HOLE_W}" height="{HOLE_H}" rx="6" fill="black"/>
    </mask>"""
    p = [f'<g mask="url(#hole)">',
         '<rect width="480" height="320" fill="url(#stageGlow)"/>',
         # spotlight cone onto the machine
         poly([(206, 0), (246, 0), (380, 320), (72, 320)], CREAM, None, extra=' opacity="0.07"'),
         curtain(0, 56, "left", "cl"), curtain(424, 480, "right", "cr"),
         # valance along the top
         path("M 0 0 L 480 0 L 480 14 " + " ".join(
             f"Q {f(480 - 24 * i - 12)} 30 {f(480 - 24 * (i + 1))} 14" for i in range(20)) + " Z",
             RED, NAVY, 1.8),
         path("M 0 6 L 480 6", "none", GOLD, 2.5),
         # stage floor
         rrect(-4, 286, 488, 40, 0, "#2C2F66", NAVY, 2),
         path("M 0 292 L 480 292", "none", "#46386F", 3),
         # the cabinet's shadow, then the cabinet
         ellipse(236, 296, 180, 10, "#0C0F2A", None, extra=' opacity="0.6"'),
         rrect(82, 74, 292, 222, 22, "url(#cab)", NAVY, 2.2),
         rrect(92, 80, 272, 12, 6, RED_LIGHT, None, extra=' opacity="0.5"'),
         # gold rim round the window
         rrect(WIN_CX - HOLE_W / 2 - 12, WIN_CY - HOLE_H / 2 - 12, HOLE_W + 24, HOLE_H + 24, 14, GOLD, NAVY, 2),
         rrect(WIN_CX - HOLE_W / 2 - 9, WIN_CY + HOLE_H / 2 + 2, HOLE_W + 18, 7, 3.5, GOLD_DARK, None),
         rrect(WIN_CX - HOLE_W / 2 - 9, WIN_CY - HOLE_H / 2 - 9, HOLE_W + 18, 5, 2.5, GOLD_LIGHT, None),
         bulbs_along_rect(WIN_CX - HOLE_W / 2 - 6, WIN_CY - HOLE_H / 2 - 6, HOLE_W + 12, HOLE_H + 12, 18, r=2),
         rrect(WIN_CX - HOLE_W / 2 - 1, WIN_CY - HOLE_H / 2 - 1, HOLE_W + 2, HOLE_H + 2, 7, "none", NAVY, 2.4),
         # the prize line across the window's middle: two pointers
         poly([(WIN_CX - HOLE_W / 2 - 9, WIN_CY - 7), (WIN_CX - HOLE_W / 2 + 3, WIN_CY),
               (WIN_CX - HOLE_W / 2 - 9, WIN_CY + 7)], RED, NAVY, 1.6),
         poly([(WIN_CX + HOLE_W / 2 + 9, WIN_CY - 7), (WIN_CX + HOLE_W / 2 - 3, WIN_CY),
               (WIN_CX + HOLE_W / 2 + 9, WIN_CY + 7)], RED, NAVY, 1.6),
         # stars on the shoulders beside the title
         gold_star(112, 104, 8), gold_star(340, 104, 8),
         # lower front: the coin tray (the call to pull is a picture of its own above it)
         rrect(178, 276, 96, 14, 5, "#10132B", NAVY, 1.8),
         rrect(182, 278, 88, 4, 2, GOLD_DARK, None, extra=' opacity="0.7"'),
         # the axle the lever turns on, out of the cabinet's side
         rrect(368, 163, 38, 22, 5, GREY_DARK, NAVY, 1.8),
         rrect(371, 166, 32, 5, 2.5, GREY, None),
         rrect(362, 158, 14, 32, 5, GOLD, NAVY, 1.8),
         "</g>",
         # the reels' curve: shade at the window's top and bottom, over the reels
         f'<rect x="{f(WIN_CX - HOLE_W / 2)}" y="{f(WIN_CY - HOLE_H / 2)}" width="{HOLE_W}" '
         f'height="{HOLE_H}" rx="6" fill="url(#curve)"/>',
         ]
    return svg(w, h, "\n".join(p), defs)


def title(phase):
    """The blinking marquee over the machine: every other bulb lit, swapping each frame."""
    w, h = 146, 78
    p = [rrect(4, 6, w - 8, h - 10, 16, NAVY, None, extra=' opacity="0.4"'),
         rrect(3, 3, w - 6, h - 10, 16, GOLD, NAVY, 2),
         rrect(9, 9, w - 18, h - 22, 11, RED, NAVY, 1.6),
         rrect(14, 12, w - 28, 10, 5, RED_LIGHT, None, extra=' opacity="0.6"'),
         bulbs_along_rect(6, 6, w - 12, h - 16, 13, lit_phase=phase, r=2.5)]
    hi, lo = (GOLD_LIGHT, CREAM) if phase == 0 else (CREAM, GOLD_LIGHT)
    p.append(text(w / 2, 34, "WIN A", 15, hi, NAVY, 3.4))
    p.append(text(w / 2, 55, "POWER!", 21, lo, NAVY, 3.8))
    return svg(w, h, "\n".join(p))


def lever(pulled):
    """The machine's arm, pivoting on a hub by the cabinet; pulled, it swings
    down past the hub. The hub stays in one place so the two pictures swap."""
    w, h = 56, 210
    hx, hy = 16, 104
    p = [rrect(0, hy - 16, 16, 32, 5, GREY_DARK, NAVY, 1.8),
         rrect(2, hy - 13, 12, 5, 2.5, GREY, None)]
    if pulled:
        bx, by = 40, 186
    else:
        bx, by = 40, 22
    # the rod
    p.append(path(f"M {hx} {hy} L {bx} {by}", "none", NAVY, 9))
    p.append(path(f"M {hx} {hy} L {bx} {by}", "none", "#C9CCDA", 5))
    p.append(path(f"M {hx - 1.2} {hy} L {bx - 1.2} {by}", "none", WHITE, 1.6, extra=' opacity="0.7"'))
    # the hub
    p.append(circle(hx, hy, 12, GOLD, NAVY, 2))
    p.append(circle(hx - 3, hy - 3, 4.5, GOLD_LIGHT, None))
    p.append(circle(hx, hy, 4, GOLD_DARK, NAVY, 1.2))
    # the ball
    p.append(circle(bx, by, 14, RED, NAVY, 2))
    p.append(path(f"M {bx - 11} {by + 4} A 14 14 0 0 0 {bx + 11} {by + 4}", "none", RED_DARK, 4))
    p.append(circle(bx, by, 14, "none", NAVY, 2))
    p.append(ellipse(bx - 5, by - 6, 4.5, 3, RED_LIGHT, None))
    p.append(circle(bx - 6, by - 7, 1.6, WHITE, None))
    return svg(w, h, "\n".join(p))


# ---- result panels and prizes ------------------------------------------------

def won_panel():
    w, h = 258, 178
    p = [panel(w, h, "YOU WON!", uid("pw"))]
    # a glow the prize picture stands in, and rays behind it
    cx, cy = 129, 89
    for i in range(12):
        a = math.radians(i * 30)
        b = math.radians(i * 30 + 12)
        p.append(poly([(cx, cy), (cx + 90 * math.cos(a), cy + 60 * math.sin(a)),
                       (cx + 90 * math.cos(b), cy + 60 * math.sin(b))], GOLD_LIGHT, None,
                      extra=' opacity="0.16"'))
    p.append(circle(cx, cy, 36, CREAM, None, extra=' opacity="0.18"'))
    for sx, sy, r in ((46, 70, 6), (212, 66, 7), (58, 128, 5), (200, 130, 5.5)):
        p.append(gold_star(sx, sy, r))
    return svg(w, h, "\n".join(p))


def sorry_panel():
    w, h = 258, 178
    p = [panel(w, h, "SORRY!", uid("ps"))]
    # an empty prize circle
    p.append(circle(129, 80, 26, BLUE_DARK, NAVY, 1.8))
    p.append(no_prize(129, 80, 1.1))
    p.append(text(129, 130, "No prize this time", 14, CREAM, NAVY, 3))
    p.append(text(129, 150, "Spin again later!", 12, GOLD_LIGHT, NAVY, 2.6))
    return svg(w, h, "\n".join(p))


def prize_picture(kind, n):
    w = h = 60
    p = [circle(30, 31.5, 26, NAVY, None, extra=' opacity="0.4"'),
         circle(30, 29, 26, BLUE, NAVY, 2.2),
         circle(30, 29, 21.5, "none", GOLD, 2),
         power_symbol(kind, 30, 28, 0.9)]
    p.append(count_tag(45, 49, n, 14))
    return svg(w, h, "\n".join(p))


def power_label(word):
    w, h = 98, 24
    p = [rrect(1.5, 2.5, w - 3, h - 3.5, 10, NAVY, None, extra=' opacity="0.35"'),
         button_face(1.5, 1.5, w - 3, h - 4, 10, GOLD, GOLD_LIGHT, GOLD_DARK, 1.6, cid=uid("pl")),
         text(w / 2, 15.8, word, fit_size(word, 13, w - 12), NAVY)]
    return svg(w, h, "\n".join(p))


# ---- the waiting boards ---------------------------------------------------------

def clock(cx, cy, r):
    return "\n".join([circle(cx, cy + 1.5, r, NAVY, None, extra=' opacity="0.4"'),
                      circle(cx, cy, r, CREAM, NAVY, 1.8),
                      circle(cx, cy, r - 3, "none", GOLD, 1.4),
                      path(f"M {cx} {cy} L {cx} {f(cy - r * 0.6)} M {cx} {cy} L {f(cx + r * 0.45)} {f(cy + r * 0.2)}",
                           "none", NAVY, 2),
                      circle(cx, cy, 1.8, RED, None)])


def pending_2h():
    w, h = 258, 178
    p = [panel(w, h, "NEXT SPIN IN", uid("pt"))]
    p.append(plate(129, 69, 166, 28))
    p.append(clock(29, 69, 11))
    p.append(clock(229, 69, 11))
    p.append(text(129, 112, "A free spin every", 12, GOLD_LIGHT, NAVY, 2.6))
    p.append(plate(129, 136, 92, 26))
    return svg(w, h, "\n".join(p))


def pending_24h():
    w, h = 372, 256
    p = [panel(w, h, "DAILY PRIZE", uid("pd"))]
    p.append(clock(54, 74, 13))
    p.append(clock(318, 74, 13))
    p.append(text(186, 60, "NEXT SPIN IN", 14, GOLD_LIGHT, NAVY, 3))
    p.append(plate(186, 80, 230, 30))
    # the offer
    p.append(rrect(30, 101, 312, 88, 12, BLUE_DARK, NAVY, 1.6, extra=' opacity="0.85"'))
    p.append(text(186, 123, "Spin every 2 HRS", 17, GOLD_LIGHT, NAVY, 3.4))
    p.append(text(186, 141, "instead of every 24 HRS!", 13, CREAM, NAVY, 2.8))
    p.append(text(132, 166, "ONLY", 12, CREAM, NAVY, 2.6, anchor="end"))
    p.append(coin(148, 162, 10))
    p.append(plate(206, 162, 92, 26))
    return svg(w, h, "\n".join(p))


def pull_call():
    """The plate on the cabinet's front calling to pull, 218 x 22 at (226, 260): a
    picture of its own, so that the machine can take it away once the pull has a result."""
    return svg(218, 22, "\n".join([
        rrect(1, 1, 216, 20, 10, NAVY, NAVY, 1.6),
        text(109, 15, "PULL THE LEVER!", 12, GOLD_LIGHT, NAVY, 2.6)]))


# ---- writing ----------------------------------------------------------------------

REELS = {11: ("none", 0), 12: ("life", 1), 13: ("life", 2), 14: ("skip", 1),
         15: ("nav", 1), 16: ("nav", 2), 17: ("nav", 3)}


def write_all():
    write("slot/Daily-Prize.svg", daily_prize_button())
    write("slot/spin-bg.svg", reel_window())
    write("slot/daily-spin-bg.svg", machine_frame())
    for num, (kind, n) in REELS.items():
        write(f"slot/slide{num}.svg", reel_symbol(kind, n))
    write("slot/win-power.svg", title(0))
    write("slot/win-power-1.svg", title(1))
    write("slot/free-spin-button.svg", lever(False))
    write("slot/free-spin-button-1.svg", lever(True))
    write("slot/close.svg", close_button())
    write("slot/pull-lever.svg", pull_call())
    write("slot/you-won-bg.svg", won_panel())
    write("slot/sorry-bg.svg", sorry_panel())
    for name, kind in (("extra-life", "life"), ("skip", "skip"), ("navigator", "nav")):
        for n in (1, 2, 3):
            write(f"slot/{name}-{n}.svg", prize_picture(kind, n))
    write("slot/lifePower.svg", power_label("EXTRA LIFE"))
    write("slot/skipPower.svg", power_label("SKIP LEVEL"))
    write("slot/starPower.svg", power_label("NAVIGATOR"))
    write("slot/time-pending-bg.svg", pending_2h())
    write("slot/time-pending-bg-24.svg", pending_24h())
    write("slot/yes-botton.svg", word_button(76, 36, "YES", GREEN, GREEN_LIGHT, GREEN_DARK, 16))
    write("slot/no-thanks.svg", word_button(110, 36, "NO THANKS", RED, RED_LIGHT, RED_DARK, 15))


if __name__ == "__main__":
    write_all()
