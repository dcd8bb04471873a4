#!/usr/bin/env python3
"""Writes the engine's sample pictures: assets/dev/sample-star.svg and
assets/dev/sample-sheet.svg (a coin spinning through one full turn in 9 frames).
Run it after changing it; the build renders the SVGs it writes."""
import math
import os

NAVY, GOLD, GOLD_SHADE, GOLD_LIGHT, CREAM, CYAN = (
    "#1B1F3B", "#F4B400", "#C98A00", "#FFD54A", "#FFF3D6", "#5CE1E6")
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "dev")


def star_points(cx, cy, outer, inner, sx=1.0):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90 + 36 * i)
        pts.append((cx + sx * r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(f"{x:.2f},{y:.2f}" for x, y in pts)


def sample_star():
    cx, cy = 24, 25.5
    body = star_points(cx, cy, 21.5, 9.2)
    # The shade is the star's lower right, cut off by a diagonal through the centre.
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <defs>
    <clipPath id="lowerRight"><polygon points="48,4 48,48 0,48"/></clipPath>
    <clipPath id="star"><polygon points="{body}"/></clipPath>
  </defs>
  <polygon points="{body}" fill="{GOLD}"/>
  <polygon points="{body}" fill="{GOLD_SHADE}" clip-path="url(#lowerRight)"/>
  <g clip-path="url(#star)">
    <path d="M 14.5 20.5 L 22 12.5" stroke="{CREAM}" stroke-width="2.6" stroke-linecap="round"/>
    <circle cx="12.2" cy="22.6" r="1.3" fill="{CREAM}"/>
  </g>
  <polygon points="{body}" fill="none" stroke="{NAVY}" stroke-width="2" stroke-linejoin="round"/>
</svg>
"""


def coin_frame(i, ox, oy):
    theta = 2 * math.pi * i / 9
    c, s = math.cos(theta), math.sin(theta)
    cx, cy, r = ox + 15, oy + 15, 12
    rx = max(1.2, r * abs(c))
    front = c >= 0
    face = GOLD if front else GOLD_SHADE
    parts = []
    # The coin's edge shows on the side it turns away from.
    edge = 3.5 * abs(s)
    if edge > 0.3:
        ex = cx - math.copysign(edge, s)
        parts.append(f'<ellipse cx="{ex:.2f}" cy="{cy}" rx="{rx:.2f}" ry="{r}" fill="{GOLD_SHADE}" '
                     f'stroke="{NAVY}" stroke-width="1.5"/>')
        parts.append(f'<rect x="{min(ex, cx):.2f}" y="{cy - r}" width="{abs(cx - ex):.2f}" '
                     f'height="{2 * r}" fill="{GOLD_SHADE}"/>')
    parts.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx:.2f}" ry="{r}" fill="{face}" '
                 f'stroke="{NAVY}" stroke-width="1.5"/>')
    if rx > 4:
        inner = rx * 0.72
        parts.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{inner:.2f}" ry="{r * 0.72:.2f}" '
                     f'fill="none" stroke="{GOLD_SHADE if front else NAVY}" stroke-width="1"/>')
        emblem = star_points(cx, cy + 0.5, 6, 2.6, sx=abs(c))
        parts.append(f'<polygon points="{emblem}" fill="{GOLD_LIGHT if front else GOLD}" '
                     f'stroke="{GOLD_SHADE if front else NAVY}" stroke-width="0.8" stroke-linejoin="round"/>')
        # The glint sits on the side turning towards the light, so mirrored frames differ.
        gx = cx - rx * 0.55 * (1 if s >= 0 else -1)
        parts.append(f'<ellipse cx="{gx:.2f}" cy="{cy - r * 0.55:.2f}" rx="{max(0.6, rx * 0.16):.2f}" '
                     f'ry="1.6" fill="{CREAM}"/>')
    parts.append(f'<text x="{ox + 31}" y="{oy + 31}" font-family="Liberation Sans" font-weight="bold" '
                 f'font-size="9" text-anchor="end" fill="{CYAN}">{i + 1}</text>')
    return "\n    ".join(parts)


def sample_sheet():
    frames = []
    for i in range(9):
        ox, oy = 32 * (i % 3), 32 * (i // 3)
        frames.append(f'  <g id="frame{i + 1}">\n    {coin_frame(i, ox, oy)}\n  </g>')
    body = "\n".join(frames)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">
  <!-- A coin spinning through one turn: 9 frames of 32 by 32, rows first from the top left. -->
{body}
</svg>
"""


if __name__ == "__main__":
    with open(os.path.join(ROOT, "sample-star.svg"), "w") as f:
        f.write(sample_star())
    with open(os.path.join(ROOT, "sample-sheet.svg"), "w") as f:
        f.write(sample_sheet())
