#!/usr/bin/env python3
"""Writes the level-number intro (assets/levelDisplay/: the curtain backdrop, the sign
sheet that rises and spins open, the digits laid on its plaque) and the one-time
instructions over the first level (assets/images/onScreenInstruction.svg).
Run it after changing it; the build renders the SVGs it writes."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artkit as k  # noqa: E402
from artkit import (NAVY, RED, RED_DARK, RED_LIGHT, GOLD, GOLD_DARK, GOLD_LIGHT, CREAM,  # noqa: E402
                    CREAM_DARK, WHITE, f)

VELVET = "#8E1424"
VELVET_DARK = "#5A0B18"
VELVET_LIGHT = "#B92238"
NIGHT = "#0E1124"


# ---- backdrop ------------------------------------------------------------------

def curtain(x0, x1, side, top=0, bottom=320):
    """A drawn-back velvet curtain hanging down one side, its folds narrowing to the
    tie-back and flaring again below it."""
    n = 6
    w = x1 - x0
    tie_y = 205
    parts = []
    # the curtain's edge towards the stage: an S-curve in to the tie-back and out again
    inner = x1 if side < 0 else x0
    outer = x0 if side < 0 else x1
    pinch = inner + side * w * 0.5
    edge = (f"M {f(outer)} {top} L {f(inner)} {top} Q {f(inner + side * 8)} {tie_y - 80} "
            f"{f(pinch)} {tie_y} Q {f(inner + side * 4)} {tie_y + 60} {f(inner + side * 10)} {bottom} "
            f"L {f(outer)} {bottom} Z")
    cid = k.uid("curtain")
    parts.append(f'<clipPath id="{cid}"><path d="{edge}"/></clipPath>')
    parts.append(k.path(edge, VELVET, None))
    folds = []
    for i in range(n):
        t = (i + 0.5) / n
        xt = outer + (inner - outer) * t
        xm = outer + (pinch - outer) * t
        xb = outer + (inner + side * 10 - outer) * t
        folds.append(f'<path d="M {f(xt)} {top} Q {f(xt)} {tie_y - 70} {f(xm)} {tie_y} '
                     f'Q {f(xm)} {tie_y + 50} {f(xb)} {bottom}" fill="none" stroke="{VELVET_DARK}" '
                     f'stroke-width="{f(w / n * 0.45)}" opacity="0.8"/>')
        folds.append(f'<path d="M {f(xt + w / n * 0.33)} {top} Q {f(xt + w / n * 0.33)} {tie_y - 70} '
                     f'{f(xm + w / n * 0.2)} {tie_y} Q {f(xm + w / n * 0.2)} {tie_y + 50} '
                     f'{f(xb + w / n * 0.3)} {bottom}" fill="none" stroke="{VELVET_LIGHT}" '
                     f'stroke-width="{f(w / n * 0.14)}" opacity="0.55"/>')
    parts.append(f'<g clip-path="url(#{cid})">{"".join(folds)}'
                 f'<rect x="{f(min(x0, x1) - 20)}" y="{top}" width="{f(w + 40)}" height="{bottom - top}" '
                 f'fill="url(#curtainShade)"/></g>')
    parts.append(k.path(edge, "none", NAVY, 2))
    # gold tie-back rope with a tassel
    tx = pinch + (-side) * 4
    parts.append(k.path(f"M {f(outer)} {tie_y - 6} Q {f((outer + tx) / 2)} {tie_y + 6} {f(tx)} {tie_y}",
                        "none", NAVY, 5.5))
    parts.append(k.path(f"M {f(outer)} {tie_y - 6} Q {f((outer + tx) / 2)} {tie_y + 6} {f(tx)} {tie_y}",
                        "none", GOLD, 3))
    parts.append(k.circle(tx, tie_y, 4.5, GOLD, NAVY, 1.5))
    parts.append(k.path(f"M {f(tx - 3.5)} {tie_y + 3} L {f(tx - 5)} {tie_y + 22} L {f(tx + 5)} {tie_y + 22} "
                        f"L {f(tx + 3.5)} {tie_y + 3} Z", GOLD_DARK, NAVY, 1.5))
    parts.append(k.path(f"M {f(tx - 1.8)} {tie_y + 6} L {f(tx - 2.4)} {tie_y + 20}", "none", GOLD_LIGHT, 1.2))
    return "\n".join(parts)


def valance(w=480):
    """The scalloped pelmet across the top, with a gold fringe."""
    n = 10
    sw = w / n
    d = [f"M 0 0 L {w} 0 L {w} 22"]
    for i in range(n, 0, -1):
        x0, x1 = i * sw, (i - 1) * sw
        d.append(f"Q {f((x0 + x1) / 2)} 44 {f(x1)} 22")
    d.append("Z")
    d = " ".join(d)
    fringe = " ".join(
        f"M {f(i * sw)} 22 Q {f((i + 0.5) * sw)} 44 {f((i + 1) * sw)} 22" for i in range(n))
    return "\n".join([
        k.path(d, VELVET, NAVY, 2),
        f'<path d="{fringe}" fill="none" stroke="{GOLD_DARK}" stroke-width="3.2" stroke-dasharray="1.6 1.6"/>',
        f'<path d="{fringe}" fill="none" stroke="{GOLD}" stroke-width="1.6"/>',
        f'<rect x="0" y="0" width="{w}" height="10" fill="{VELVET_DARK}"/>',
        f'<rect x="0" y="10" width="{w}" height="2.4" fill="{GOLD}"/>',
    ] + [k.circle((i + 0.5) * sw, 33.5, 2.4, GOLD, NAVY, 1.1) for i in range(n)])


def black_bg():
    defs = (f'<radialGradient id="spot" gradientUnits="userSpaceOnUse" cx="240" cy="150" r="230">'
            f'<stop offset="0" stop-color="#262B52"/><stop offset="0.55" stop-color="#161A36"/>'
            f'<stop offset="1" stop-color="{NIGHT}"/></radialGradient>'
            f'<linearGradient id="curtainShade" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{NIGHT}" stop-opacity="0.35"/>'
            f'<stop offset="0.6" stop-color="{NIGHT}" stop-opacity="0.1"/>'
            f'<stop offset="1" stop-color="{NIGHT}" stop-opacity="0.55"/></linearGradient>')
    body = [f'<rect width="480" height="320" fill="url(#spot)"/>',
            # a faint spotlight pool on the stage floor where the sign will stand
            k.ellipse(240, 274, 150, 24, "#2E3566", None, extra=' opacity="0.6"'),
            k.ellipse(240, 272, 84, 12, "#3A4380", None, extra=' opacity="0.5"'),
            curtain(0, 74, -1, 0, 320),
            curtain(406, 480, 1, 0, 320),
            valance()]
    return k.svg(480, 320, "\n".join(body), defs)


# ---- the sign ------------------------------------------------------------------
# Frame 162 x 218. The sprite is centred at (240, 160) on the screen, so the digits
# (centred at 235, 120, or 220 and 250 for two) sit at frame (76, 69): the plaque is
# centred there, its clear cream face (radius 41) holding both digits.

PX, PY = 76, 69
FACE_R, RIM_R = 41, 48


def bulbs(cx, cy, r, n, lit, phase, sx=1.0):
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = cx + r * math.sin(a) * sx, cy - r * math.cos(a)
        on = lit and (i + phase) % 2 == 0
        if on:
            out.append(k.circle(x, y, 4.6, GOLD_LIGHT, None, extra=' opacity="0.35"'))
        out.append(k.circle(x, y, 2.3, CREAM if on else "#8C6A1E", NAVY, 1.1))
    return "\n".join(out)


def plaque(sx, front, lit, phase, pop=1.0):
    """The round plaque seen turned about its upright axis: sx is the visible width
    (1 facing us, 0 edge on); front shows the blank cream face, else the star back."""
    s = max(sx, 0.04) * pop
    parts = []
    # the thickness of the disc shows beside it while it turns
    if sx < 0.98:
        edge_dx = 4.5 * (1 - sx) * (1 if front else -1)
        parts.append(k.ellipse(PX + edge_dx, PY, RIM_R * s, RIM_R * pop, GOLD_DARK, NAVY, 2))
        parts.append(k.rrect(PX + min(0, edge_dx), PY - RIM_R * pop, abs(edge_dx), 2 * RIM_R * pop, 0,
                             GOLD_DARK, None))
    parts.append(k.ellipse(PX, PY, RIM_R * s, RIM_R * pop, GOLD, NAVY, 2))
    parts.append(k.path(f"M {f(PX - RIM_R * s * 0.7)} {f(PY - RIM_R * pop * 0.7)} "
                        f"A {f(RIM_R * s)} {f(RIM_R * pop)} 0 0 1 {f(PX + RIM_R * s * 0.7)} "
                        f"{f(PY - RIM_R * pop * 0.7)}", "none", GOLD_LIGHT, 2.2))
    if front:
        # the face, with one shade: a crescent along its lower right
        cid = k.uid("face")
        parts.append(f'<clipPath id="{cid}"><ellipse cx="{PX}" cy="{PY}" rx="{f(FACE_R * s)}" '
                     f'ry="{f(FACE_R * pop)}"/></clipPath>')
        parts.append(k.ellipse(PX, PY, FACE_R * s, FACE_R * pop, CREAM_DARK, None))
        parts.append(f'<g clip-path="url(#{cid})">' +
                     k.ellipse(PX - 3 * s, PY - 4, FACE_R * s, FACE_R * pop, CREAM, None) + '</g>')
        parts.append(k.ellipse(PX, PY, FACE_R * s, FACE_R * pop, "none", NAVY, 1.8))
        parts.append(k.ellipse(PX, PY, (FACE_R - 4) * s, (FACE_R - 4) * pop, "none", GOLD_DARK, 1,
                               extra=' stroke-dasharray="2 3" opacity="0.6"'))
    else:
        parts.append(k.ellipse(PX, PY, FACE_R * s, FACE_R * pop, RED, NAVY, 1.8))
        parts.append(k.ellipse(PX, PY, (FACE_R - 6) * s, (FACE_R - 6) * pop, "none", RED_DARK, 4))
        star = [(PX + (x - PX) * s, PY + (y - PY) * pop) for x, y in k.star_pts(PX, PY + 2, 24, 10)]
        parts.append(k.poly(star, GOLD, NAVY, 1.8))
        parts.append(k.ellipse(PX - 8 * s, PY - 6, 3 * s, 5, GOLD_LIGHT, None, extra=' opacity="0.8"'))
    parts.append(bulbs(PX, PY, (RIM_R - 3.5) * pop, 16, lit, phase, s))
    return "\n".join(parts)


def banner():
    """The red ribbon with LEVEL on it, under the plaque, and the striped pole below."""
    y0, h = 118, 30
    p = []
    # pole first: it runs down out of the frame (the sign is pushed up from below)
    cid = k.uid("pole")
    p.append(f'<clipPath id="{cid}"><rect x="{PX - 6}" y="{y0}" width="12" height="110"/></clipPath>')
    p.append(k.rrect(PX - 6, y0, 12, 110, 0, CREAM, None))
    stripes = "".join(f'<polygon points="{PX - 6},{y0 + 14 * i} {PX + 6},{y0 + 14 * i - 8} '
                      f'{PX + 6},{y0 + 14 * i - 1} {PX - 6},{y0 + 14 * i + 7}" fill="{RED}"/>'
                      for i in range(10))
    p.append(f'<g clip-path="url(#{cid})">{stripes}<rect x="{PX + 2}" y="{y0}" width="4" height="110" '
             f'fill="{NAVY}" opacity="0.25"/></g>')
    p.append(f'<path d="M {PX - 6} {y0} L {PX - 6} 220 M {PX + 6} {y0} L {PX + 6} 220" stroke="{NAVY}" '
             f'stroke-width="2"/>')
    # ribbon tails folded behind
    for side in (-1, 1):
        x_in, x_out = PX + side * 52, PX + side * 70
        p.append(k.poly([(x_in, y0 + 6), (x_out, y0 + 6), (x_out - side * 8, y0 + h / 2 + 6),
                         (x_out, y0 + h + 6), (x_in, y0 + h + 6)], RED_DARK, NAVY, 1.8))
    p.append(k.rrect(PX - 58, y0, 116, h, 5, RED, NAVY, 2))
    p.append(k.rrect(PX - 54, y0 + 3, 108, 6, 3, RED_LIGHT, None, extra=' opacity="0.7"'))
    p.append(k.rrect(PX - 58, y0 + h - 7, 116, 7, 0, RED_DARK, None, extra=' opacity="0.5"'))
    p.append(k.rrect(PX - 58, y0, 116, h, 5, "none", NAVY, 2))
    p.append(k.text(PX, y0 + 22.5, "LEVEL", 21, GOLD_LIGHT, NAVY, 3.2,
                    extra=' letter-spacing="2"'))
    return "\n".join(p)


def rays(n, length, op):
    out = []
    for i in range(n):
        a = 2 * math.pi * (i + 0.5) / n
        a0, a1 = a - 0.09, a + 0.09
        pts = [(PX + 20 * math.sin(a0), PY - 20 * math.cos(a0)),
               (PX + length * math.sin(a0), PY - length * math.cos(a0)),
               (PX + length * math.sin(a1), PY - length * math.cos(a1)),
               (PX + 20 * math.sin(a1), PY - 20 * math.cos(a1))]
        out.append(k.poly(pts, "url(#glow)", None, extra=f' opacity="{f(op)}"'))
    return "\n".join(out)


def twinkles(pts):
    out = []
    for x, y, r in pts:
        out.append(k.poly(k.star_pts(x, y, r, r * 0.3, 4), CREAM, NAVY, 1.0))
    return "\n".join(out)


def sign_frames():
    frames = []
    # 1: closed, bulbs dark, rising from below
    frames.append(banner() + plaque(1, False, False, 0))
    # 2: closed, the bulbs light up (held while the drum roll starts)
    frames.append(banner() + plaque(1, False, True, 0))
    # 3-7: a quick spin onto the front face, with a little pop at the end
    frames.append(banner() + plaque(0.42, False, True, 1))
    frames.append(banner() + plaque(0.34, True, True, 0))
    frames.append(banner() + plaque(0.86, True, True, 1))
    frames.append(rays(12, 58, 0.7) + banner() + plaque(1, True, True, 0, 1.07))
    frames.append(rays(12, 62, 0.85) + banner() + plaque(1, True, True, 1, 1.0))
    # 8-9: open and shining
    frames.append(rays(12, 64, 1) + banner() + plaque(1, True, True, 0) +
                  twinkles([(22, 22, 6), (134, 30, 5), (140, 104, 4.5), (16, 96, 4)]))
    frames.append(rays(16, 64, 0.9) + banner() + plaque(1, True, True, 1) +
                  twinkles([(28, 14, 4.5), (128, 18, 6), (146, 86, 5), (10, 80, 5)]))
    return frames


def sprite_sheet():
    fw, fh = 162, 218
    body = []
    for i, fr in enumerate(sign_frames()):
        x, y = (i % 3) * fw, (i // 3) * fh
        cid = f"frame{i + 1}"
        body.append(f'<clipPath id="{cid}"><rect x="0" y="0" width="{fw}" height="{fh}"/></clipPath>')
        body.append(f'<g transform="translate({x} {y})"><g clip-path="url(#{cid})">\n{fr}\n</g></g>')
    # light fading out along the rays; user space, so it follows each frame's origin
    glow = (f'<radialGradient id="glow" gradientUnits="userSpaceOnUse" cx="{PX}" cy="{PY}" r="64">'
            f'<stop offset="0.5" stop-color="{GOLD_LIGHT}" stop-opacity="0.75"/>'
            f'<stop offset="1" stop-color="{GOLD_LIGHT}" stop-opacity="0"/></radialGradient>')
    return k.svg(fw * 3, fh * 3, "\n".join(body), glow)


# ---- digits ----------------------------------------------------------------------

def digit(d):
    """34 x 44: a fat gold numeral with a dark outline and a dark drop below it, to
    stand out on the cream plaque."""
    defs = ('<linearGradient id="gold" gradientUnits="userSpaceOnUse" x1="0" y1="4" x2="0" y2="40">'
            f'<stop offset="0" stop-color="{GOLD_LIGHT}"/><stop offset="0.5" stop-color="{GOLD}"/>'
            f'<stop offset="1" stop-color="#D08E00"/></linearGradient>')
    size, base = 52, 40.6
    body = [k.text(17.8, base + 1.8, str(d), size, NAVY, NAVY, 3.6),
            k.text(17, base, str(d), size, "url(#gold)", NAVY, 3.4)]
    return k.svg(34, 44, "\n".join(body), defs)


# ---- the instructions over the first level ----------------------------------------
# The stand spans x 32..132 with the performer resting at (82, 214); the veil leaves a
# pool of light there, a hand shows the pull back to the lower left, and the dotted
# arc of the throw runs through a hoop.

PERFORMER = (82, 214)


def pointing_hand(tip_x, tip_y, angle, s=1.0):
    """A white glove, index finger out, its tip at (tip_x, tip_y), turned so the finger
    points at angle degrees clockwise from straight up."""
    p = [
        k.rrect(-5, 27, 18, 6, 2, CREAM_DARK, NAVY, 1.6),
        k.ellipse(-5, 18.5, 3.4, 6.5, WHITE, NAVY, 1.6, extra=' transform="rotate(-28 -5 18.5)"'),
        k.rrect(-4.5, 10.5, 17, 18, 6, WHITE, NAVY, 1.6),
        k.circle(6.2, 12.6, 3.1, WHITE, NAVY, 1.4),
        k.circle(10.0, 14.4, 3.0, WHITE, NAVY, 1.4),
        k.circle(12.4, 18.4, 2.8, WHITE, NAVY, 1.4),
        k.rrect(-3.2, 0, 6.4, 17, 3.2, WHITE, NAVY, 1.6),
        k.rrect(-3.2 + 0.8, 8, 6.4 - 1.6, 11, 2.4, WHITE, None),        # hides the finger's foot
        k.path("M -2.2 3.2 L -2.2 8.5", "none", CREAM_DARK, 1.4),       # the highlight
        k.path("M 9 23 Q 5 26.5 0 25.5", "none", CREAM_DARK, 1.4),      # the shade
    ]
    return k.group("\n".join(p), f"translate({f(tip_x)} {f(tip_y)}) rotate({f(angle)}) scale({f(s)})")


def arrow(pts, head_len=11, colour=CREAM, width=5.0, dash=None):
    """A thick curved arrow along a quadratic (start, control, end) with an outline."""
    (x0, y0), (cx, cy), (x1, y1) = pts
    tx, ty = x1 - cx, y1 - cy
    ln = math.hypot(tx, ty)
    tx, ty = tx / ln, ty / ln
    bx, by = x1 - tx * head_len * 0.7, y1 - ty * head_len * 0.7
    d = f"M {f(x0)} {f(y0)} Q {f(cx)} {f(cy)} {f(bx)} {f(by)}"
    nx, ny = -ty, tx
    head = [(x1, y1), (x1 - tx * head_len + nx * head_len * 0.62, y1 - ty * head_len + ny * head_len * 0.62),
            (x1 - tx * head_len - nx * head_len * 0.62, y1 - ty * head_len - ny * head_len * 0.62)]
    da = f' stroke-dasharray="{dash}"' if dash else ""
    return "\n".join([
        f'<path d="{d}" fill="none" stroke="{NAVY}" stroke-width="{f(width + 3.4)}" stroke-linecap="round"{da}/>',
        k.poly(head, NAVY, NAVY, 3.4),
        f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{f(width)}" stroke-linecap="round"{da}/>',
        k.poly(head, colour, None),
    ])


def throw_dots(p0, vx, vy, g, n, step):
    """Dots along a thrown arc, large and bright near the hand, shrinking and fading."""
    out = []
    pts = []
    for i in range(n):
        t = i * step
        x, y = p0[0] + vx * t, p0[1] - vy * t + 0.5 * g * t * t
        pts.append((x, y))
    for i, (x, y) in enumerate(pts):
        r = 5.2 - 2.6 * i / n
        op = 1 - 0.35 * i / n
        out.append(k.circle(x, y, r, GOLD_LIGHT, NAVY, 1.5, extra=f' opacity="{f(op)}"'))
    return "\n".join(out), pts


def hoop(cx, cy, rx, ry, half):
    """One half of an upright hoop (back or front), so the arc can pass through it."""
    if half == "back":
        d = f"M {f(cx)} {f(cy - ry)} A {f(rx)} {f(ry)} 0 0 0 {f(cx)} {f(cy + ry)}"
    else:
        d = f"M {f(cx)} {f(cy - ry)} A {f(rx)} {f(ry)} 0 0 1 {f(cx)} {f(cy + ry)}"
    return "\n".join([
        f'<path d="{d}" fill="none" stroke="{NAVY}" stroke-width="9" stroke-linecap="round"/>',
        f'<path d="{d}" fill="none" stroke="{RED if half == "front" else RED_DARK}" stroke-width="5.5" '
        f'stroke-linecap="round"/>',
        f'<path d="{d}" fill="none" stroke="{GOLD}" stroke-width="1.6" stroke-linecap="round" '
        f'stroke-dasharray="5 5"/>',
    ])


def on_screen_instruction():
    px, py = PERFORMER
    defs = (f'<radialGradient id="veil" gradientUnits="userSpaceOnUse" cx="{px - 6}" cy="{py + 18}" r="420">'
            f'<stop offset="0" stop-color="{NAVY}" stop-opacity="0"/>'
            f'<stop offset="0.13" stop-color="{NAVY}" stop-opacity="0"/>'
            f'<stop offset="0.2" stop-color="{NAVY}" stop-opacity="0.72"/>'
            f'<stop offset="1" stop-color="{NAVY}" stop-opacity="0.84"/></radialGradient>')
    body = [f'<rect width="480" height="320" fill="url(#veil)"/>']
    # the pull: from the performer back to the lower left, where the hand holds it
    pull_end = (px - 30, py + 44)
    body.append(arrow([(px - 4, py + 10), (px - 22, py + 20), pull_end], 12, CREAM, 5))
    body.append(pointing_hand(pull_end[0] - 5, pull_end[1] + 7, 40, 1.3))
    # the throw: dotted arc from the band up through a hoop
    cx_, cy_ = 296, 112
    dots, pts = throw_dots((px + 24, py - 16), 150, 160, 150, 18, 0.09)
    # No hoop of its own: the level's real ring shows through the veil, and a
    # drawn one in another place would mislead.
    hx, hy = min(pts, key=lambda q: abs(q[0] - cx_))
    body.append(dots)
    # the arc carries on past the last dot as an arrow
    (ax, ay), (bx, by) = pts[-2], pts[-1]
    dx, dy = bx - ax, by - ay
    start = (bx + dx * 0.6, by + dy * 0.6)
    tip = (bx + dx * 2.6, by + dy * 2.9)
    body.append(arrow([start, ((start[0] + tip[0]) / 2, (start[1] + tip[1]) / 2 - 1), tip], 12, GOLD_LIGHT, 3.4))
    # words
    body.append(k.text(240, 56, "Drag back and release to fling!", 24, CREAM, NAVY, 4.5))
    body.append(k.text(hx + 4, hy + 62, "Fly through the ring!", 19, GOLD_LIGHT, NAVY, 4))
    body.append(k.button_face(186, 278, 108, 30, 15, GOLD, GOLD_LIGHT, GOLD_DARK, 2, "tapBtn"))
    body.append(k.text(240, 299, "Tap to start", 16, NAVY))
    return k.svg(480, 320, "\n".join(body), defs)


def write_intro():
    k.write("levelDisplay/black_bg.svg", black_bg())
    k.write("levelDisplay/sprite.svg", sprite_sheet())
    for d in range(10):
        k.write(f"levelDisplay/{d}.svg", digit(d))
    k.write("images/onScreenInstruction.svg", on_screen_instruction())


def main():
    write_intro()


if __name__ == "__main__":
    main()
