#!/usr/bin/env python3
"""Writes the game's icon into assets/icon/: the clown flying through a burning
ring under the big top's night sky, on a rounded tile. bingle-bop.svg is the full
drawing (menus, docks, the window), bingle-bop-small.svg the same idea with less in
it for the 16 to 24 pixel sizes, where a flame or a ruff would be a smudge, and
bingle-bop-maskable.svg the full one on a square without edges, for home
screens that cut icons to their own shape.
The build renders both; cmake/Install.cmake renders the icon theme's sizes."""
import math

from artkit import (BLUE, BLUE_DARK, CREAM, GOLD, NAVY, ORANGE, RED, RED_DARK, WHITE,
                    circle, clown_flying, ellipse, f, flame_paths, flames, group, path, rrect,
                    star_pts, poly, svg, write)


def tile(size, r):
    """The night tile: navy with a tent-blue glow low down and one highlight."""
    return "\n".join([
        rrect(1, 1, size - 2, size - 2, r, NAVY, NAVY, 1.5),
        f'<ellipse cx="{f(size / 2)}" cy="{f(size * 0.95)}" rx="{f(size * 0.55)}" '
        f'ry="{f(size * 0.32)}" fill="{BLUE}" opacity="0.55"/>',
        f'<path d="M {f(r)} 3 H {f(size - r)}" stroke="{BLUE}" stroke-width="1.5" '
        f'stroke-linecap="round" opacity="0.8"/>'])


def hoop_half(cx, cy, rx, ry, right):
    """One side of the upright hoop: its rim and the flames along it."""
    sweep = 1 if right else 0
    d = f"M {f(cx)} {f(cy - ry)} A {f(rx)} {f(ry)} 0 0 {sweep} {f(cx)} {f(cy + ry)}"
    tongues = []
    for i in range(7):
        a = math.pi * (i + 0.5) / 7 * (1 if right else -1)
        x, y = cx + rx * math.sin(a), cy - ry * math.cos(a)
        h = 7 + 6 * (0.5 + 0.5 * math.cos(a))
        lean = 1.5 if right else -1.5
        tongues.append(flame_paths(x, y + 1, h, 3.4, lean, math.degrees(a) * 0.3))
    return "\n".join([flames(tongues, 1.6),
                      path(d, "none", NAVY, 7.5),
                      path(d, "none", RED, 4.5),
                      path(d, "none", GOLD, 1.2, extra=' stroke-dasharray="3 5"')])


def full():
    s = 64
    body = [tile(s, 12)]
    # a few stars of the night sky
    for x, y, r in ((11, 12, 2.4), (53, 11, 1.9), (53, 50, 1.6), (9, 46, 1.5)):
        body.append(poly(star_pts(x, y, r, r * 0.45), GOLD, None, 0))
    cx, cy, rx, ry = 33, 34, 11, 19
    # the far side of the hoop, the clown diving through, the near side over its legs
    body.append(hoop_half(cx, cy, rx, ry, True))
    body.append(clown_flying(34, 31, 0.5, 58))
    body.append(hoop_half(cx, cy, rx, ry, False))
    return svg(s, s, "\n".join(body))


def small():
    s = 16
    body = [rrect(0.5, 0.5, 15, 15, 3.5, NAVY, NAVY, 1)]
    # the burning hoop: thick, so it reads at 16 pixels
    body.append(ellipse(8, 8.5, 5.2, 6, "none", ORANGE, 3.6))
    body.append(ellipse(8, 8.5, 5.2, 6, "none", RED, 2))
    for a in (-40, 0, 40):
        x = 8 + 5.2 * math.sin(math.radians(a))
        y = 8.5 - 6 * math.cos(math.radians(a))
        body.append(path(f"M {f(x - 1.4)} {f(y + 0.5)} Q {f(x)} {f(y - 3.5)} {f(x + 1.4)} {f(y + 0.5)} Z",
                         GOLD, None, 0))
    # the clown's face in the middle: white, red nose
    body.append(circle(8, 8.8, 2.7, WHITE, NAVY, 0.8))
    body.append(circle(8, 9.1, 0.9, RED, None, 0))
    return svg(s, s, "\n".join(body))


def maskable():
    """For home screens that cut the icon to their own shape (a circle, a
    squircle): the night fills the whole square, and the hoop and the clown
    sit inside the middle circle that every such shape keeps (80 % across)."""
    s = 64
    body = [f'<rect width="{s}" height="{s}" fill="{NAVY}"/>',
            f'<ellipse cx="{f(s / 2)}" cy="{f(s * 0.95)}" rx="{f(s * 0.6)}" '
            f'ry="{f(s * 0.34)}" fill="{BLUE}" opacity="0.55"/>']
    for x, y, r in ((15, 16, 2.1), (49, 15, 1.7), (49, 47, 1.4), (14, 44, 1.3)):
        body.append(poly(star_pts(x, y, r, r * 0.45), GOLD, None, 0))
    # the full drawing's hoop and clown, drawn at 0.72 about the middle
    scene = [hoop_half(33, 34, 11, 19, True), clown_flying(34, 31, 0.5, 58),
             hoop_half(33, 34, 11, 19, False)]
    k = 0.72
    body.append(group("\n".join(scene), f"translate({f(32 - 33 * k)} {f(32.5 - 34 * k)}) scale({f(k)})"))
    return svg(s, s, "\n".join(body))


write("icon/bingle-bop.svg", full())
write("icon/bingle-bop-maskable.svg", maskable())
write("icon/bingle-bop-small.svg", small())
