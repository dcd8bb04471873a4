#!/usr/bin/env python3
"""Writes the level editor's pictures: its backdrop (map-designing-bg.jpg) and
the palette's toggle arrow (images/back.png).
Run it after changing it; the build renders the SVGs it writes.

The backdrop is the arena with a layout grid: a line every 20 units, a
stronger one every 80, rulers along the top and left edges numbered in
content units, the floor where the game's stage floor is, and a mark at the
stand's default place (20, 200)."""
from artkit import *

W, H = 480, 320
FLOOR_Y = 268


def backdrop():
    defs = f"""    <linearGradient id="dome" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#14173A"/>
      <stop offset="1" stop-color="#2A2E63"/>
    </linearGradient>
    <linearGradient id="floor" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#E3C58F"/>
      <stop offset="1" stop-color="#C9A56B"/>
    </linearGradient>"""
    p = [f'<rect width="{W}" height="{H}" fill="url(#dome)"/>']
    # tent stripes, faint, so objects keep the eye
    for i in range(0, 12):
        x = i * 40
        if i % 2 == 0:
            p.append(poly([(240, -40), (x, FLOOR_Y), (x + 40, FLOOR_Y)], BLUE, None, extra=' opacity="0.16"'))
    # the floor and its red apron, as on the game's stage
    p.append(f'<rect x="0" y="{FLOOR_Y}" width="{W}" height="{H - FLOOR_Y}" fill="url(#floor)"/>')
    p.append(f'<rect x="0" y="{FLOOR_Y + 22}" width="{W}" height="{H - FLOOR_Y - 22}" fill="{RED}"/>')
    p.append(f'<rect x="0" y="{FLOOR_Y + 22}" width="{W}" height="3" fill="{GOLD}"/>')
    p.append(f'<rect x="0" y="{FLOOR_Y + 24.5}" width="{W}" height="1.5" fill="{NAVY}"/>')
    p.append(f'<rect x="0" y="{FLOOR_Y}" width="{W}" height="2" fill="{NAVY}"/>')
    # the grid
    for x in range(20, W, 20):
        major = x % 80 == 0
        p.append(f'<rect x="{x - (0.5 if major else 0.25)}" y="0" width="{1 if major else 0.5}" height="{H}" '
                 f'fill="{CYAN}" opacity="{0.32 if major else 0.14}"/>')
    for y in range(20, H, 20):
        major = y % 80 == 0
        p.append(f'<rect x="0" y="{y - (0.5 if major else 0.25)}" width="{W}" height="{1 if major else 0.5}" '
                 f'fill="{CYAN}" opacity="{0.32 if major else 0.14}"/>')
    # the middle of the screen
    p.append(path(f"M 240 0 L 240 {H} M 0 160 L {W} 160", "none", GOLD, 1,
                  extra=' opacity="0.45" stroke-dasharray="6 4"'))
    # rulers: top and left strips with ticks and numbers
    p.append(f'<rect x="0" y="0" width="{W}" height="13" fill="{NAVY}" opacity="0.85"/>')
    p.append(f'<rect x="0" y="13" width="17" height="{FLOOR_Y - 13}" fill="{NAVY}" opacity="0.85"/>')
    for x in range(20, W, 20):
        p.append(f'<rect x="{x - 0.5}" y="{9 if x % 80 else 6}" width="1" height="{4 if x % 80 else 7}" fill="{CYAN}"/>')
        if x % 80 == 0:
            p.append(text(x + 2, 9.5, str(x), 9, CREAM, anchor="start"))
    for y in range(20, FLOOR_Y, 20):
        p.append(f'<rect x="{13 if y % 80 else 10}" y="{y - 0.5}" width="{4 if y % 80 else 7}" height="1" fill="{CYAN}"/>')
        if y % 80 == 0:
            p.append(text(11, y + 12, str(y), 9, CREAM, extra=f' transform="rotate(-90 11 {y + 12})"'))
    # the stand's default place
    p.append(circle(20, 200, 5, "none", GOLD, 1.4, extra=' stroke-dasharray="2.5 2"'))
    p.append(path("M 12 200 L 28 200 M 20 192 L 20 208", "none", GOLD, 1.2))
    return svg(W, H, "\n".join(p), defs)


def toggle_arrow():
    """A round button with an arrow pointing left; the palette turns it half
    round when closed, so it is drawn to look the same either way up."""
    w, h = 50, 52
    cx, cy = 25, 26
    p = [circle(cx, cy, 23, NAVY, None, extra=' opacity="0.35"'),
         circle(cx, cy, 21.5, BLUE, NAVY, 2),
         circle(cx, cy, 17.5, "none", GOLD, 2),
         circle(cx, cy, 14.5, BLUE_LIGHT, None, extra=' opacity="0.5"')]
    arrow = f"M {cx - 10} {cy} L {cx + 1} {cy - 10} L {cx + 1} {cy - 4.5} L {cx + 10} {cy - 4.5} " \
            f"L {cx + 10} {cy + 4.5} L {cx + 1} {cy + 4.5} L {cx + 1} {cy + 10} Z"
    p.append(path(arrow, GOLD, NAVY, 1.8))
    p.append(path(f"M {cx - 6} {cy - 1} L {cx} {cy - 6.5}", "none", GOLD_LIGHT, 1.6))
    return svg(w, h, "\n".join(p))


def write_all():
    write("map-designing-bg.jpg.svg", backdrop())
    write("images/back.svg", toggle_arrow())


if __name__ == "__main__":
    write_all()
