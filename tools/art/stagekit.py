"""Small drawing helpers for the level stage pictures (props, sceneries, HUD).
Python standard library only."""
import math
import os

NAVY = "#1B1F3B"
NAVY_LIGHT = "#2C3263"
RED, RED_LIGHT, RED_SHADE = "#D7263D", "#F0566A", "#A3142B"
GOLD, GOLD_LIGHT, GOLD_SHADE, GOLD_DEEP = "#F4B400", "#FFD54A", "#C98A00", "#9A6A00"
CREAM, CREAM_SHADE = "#FFF3D6", "#E8D3A8"
BLUE, BLUE_LIGHT, BLUE_SHADE = "#2E5EAA", "#4F82CF", "#1F437F"
CYAN = "#5CE1E6"
ORANGE, ORANGE_LIGHT = "#FF7A00", "#FFB23F"
STEEL, STEEL_LIGHT, STEEL_SHADE = "#8C9BC4", "#C8D2EE", "#5E6A94"
WOOD, WOOD_LIGHT, WOOD_SHADE = "#B8722F", "#DB9A52", "#8A4F1F"
FONT = 'font-family="Liberation Sans" font-weight="bold"'

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def fmt(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)


def svg(w, h, body, defs="", comment=""):
    note = f"  <!-- {comment} -->\n" if comment else ""
    d = f"<defs>\n{defs}\n</defs>\n" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{note}{d}{body}\n</svg>\n')


def write(rel, text):
    p = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w") as out:
        out.write(text)


def _stroke(stroke, sw):
    if not stroke:
        return ""
    return f' stroke="{stroke}" stroke-width="{fmt(sw)}" stroke-linejoin="round" stroke-linecap="round"'


def rect(x, y, w, h, fill, stroke=None, sw=1.5, r=0, extra=""):
    rr = f' rx="{fmt(r)}"' if r else ""
    return (f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}"{rr} '
            f'fill="{fill}"{_stroke(stroke, sw)}{extra}/>')


def circle(cx, cy, r, fill, stroke=None, sw=1.5, extra=""):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{fill}"{_stroke(stroke, sw)}{extra}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=1.5, extra=""):
    return (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" '
            f'fill="{fill}"{_stroke(stroke, sw)}{extra}/>')


def path(d, fill, stroke=None, sw=1.5, extra=""):
    return f'<path d="{d}" fill="{fill}"{_stroke(stroke, sw)}{extra}/>'


def poly(points, fill, stroke=None, sw=1.5, extra=""):
    return f'<polygon points="{pts(points)}" fill="{fill}"{_stroke(stroke, sw)}{extra}/>'


def line(x1, y1, x2, y2, stroke, sw, extra=""):
    return (f'<line x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}" stroke="{stroke}" '
            f'stroke-width="{fmt(sw)}" stroke-linecap="round"{extra}/>')


def polyline(points, stroke, sw, extra=""):
    return (f'<polyline points="{pts(points)}" fill="none" stroke="{stroke}" stroke-width="{fmt(sw)}" '
            f'stroke-linejoin="round" stroke-linecap="round"{extra}/>')


def group(body, transform=None, extra=""):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t}{extra}>\n{body}\n</g>"


def star_points(cx, cy, outer, inner=None, n=5, sx=1.0, turn=0.0):
    inner = outer * 0.45 if inner is None else inner
    out = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90 + turn + 180 / n * i)
        out.append((cx + sx * r * math.cos(a), cy + r * math.sin(a)))
    return out


def text(x, y, s, size, fill, outline=None, width=0.0, anchor="middle", extra=""):
    """Bold text; the outline is painted under the fill so the letters keep their weight."""
    stroke = ""
    if outline:
        stroke = (f' stroke="{outline}" stroke-width="{fmt(width)}" stroke-linejoin="round" '
                  f'paint-order="stroke"')
    return (f'<text x="{fmt(x)}" y="{fmt(y)}" {FONT} font-size="{fmt(size)}" text-anchor="{anchor}" '
            f'fill="{fill}"{stroke}{extra}>{s}</text>')


class Ids:
    """Fresh ids for clip paths and gradients within one document."""

    def __init__(self, prefix):
        self.prefix, self.n = prefix, 0

    def __call__(self, what=""):
        self.n += 1
        return f"{self.prefix}{what}{self.n}"


def sheet(frame_w, frame_h, cols, frames):
    """Lays frame bodies out rows first from the top left; returns the body text."""
    out = []
    for i, body in enumerate(frames):
        x, y = frame_w * (i % cols), frame_h * (i // cols)
        out.append(group(body, f"translate({x} {y})", extra=f' id="frame{i + 1}"'))
    return "\n".join(out)


# ---- the coin, spinning and face on ---------------------------------------------

def coin_face(cx, cy, r, turn_deg=0.0, ids=None, outline=None):
    """A gold coin with a stamped star, turned about its upright axis by turn_deg
    (0 = face on). The face catches the light when it turns towards the upper left."""
    th = math.radians(turn_deg)
    c, s = math.cos(th), math.sin(th)
    front = c >= 0
    nx = s if front else -s                # sideways part of the visible face's normal
    lit = -0.5 * nx + 0.85 * abs(c)        # light from the upper left, in front
    face = GOLD_LIGHT if lit > 0.9 else (GOLD if lit > 0.5 else "#E3A600")
    a = max(r * abs(c), 0.0)
    sw = outline if outline is not None else max(1.2, r * 0.15)
    thick = r * 0.36
    dx = -nx * thick                        # the rim shows on the side the face turned away from
    p = []
    # rim: the face swept sideways by the coin's thickness
    xa, xb = cx - dx / 2, cx + dx / 2       # front face centre, back face centre
    if a < 0.3:
        half = max(abs(dx), thick) / 2
        p.append(rect(cx - half, cy - r, 2 * half, 2 * r, GOLD_SHADE, NAVY, sw, r=half))
        p.append(rect(cx - half * 0.35, cy - r * 0.78, half * 0.5, r * 1.3, GOLD_LIGHT, None, r=half * 0.25))
        for k in range(-3, 4):
            yy = cy + k * r * 0.24
            p.append(line(cx - half * 0.2, yy, cx + half * 0.75, yy, GOLD_DEEP, 0.5))
        return "\n".join(p)
    side = 1 if dx > 0 else 0
    rim = (f"M {fmt(xa)} {fmt(cy - r)} L {fmt(xb)} {fmt(cy - r)} "
           f"A {fmt(a)} {fmt(r)} 0 0 {side} {fmt(xb)} {fmt(cy + r)} L {fmt(xa)} {fmt(cy + r)} "
           f"A {fmt(a)} {fmt(r)} 0 0 {1 - side} {fmt(xa)} {fmt(cy - r)} Z")
    if abs(dx) > 0.05:
        p.append(path(rim, GOLD_SHADE, NAVY, sw))
    p.append(ellipse(xa, cy, a, r, face, NAVY, sw))
    # inner ring and star, squeezed with the face
    sq = a / r
    p.append(ellipse(xa, cy, a * 0.7, r * 0.7, "none", GOLD_SHADE, max(0.7, r * 0.09)))
    star = star_points(xa, cy + r * 0.03, r * 0.46, r * 0.2, sx=sq)
    p.append(poly(star, GOLD_SHADE if face != GOLD_LIGHT else GOLD, None))
    star_hi = star_points(xa - r * 0.05 * sq, cy - r * 0.03, r * 0.4, r * 0.17, sx=sq)
    p.append(poly(star_hi, CREAM if face == GOLD_LIGHT else GOLD_LIGHT, None))
    if lit > 0.5:
        gx, gy = xa - a * 0.5, cy - r * 0.52
        p.append(ellipse(gx, gy, max(0.4, r * 0.12 * sq + 0.2), r * 0.2, CREAM, None,
                         extra=f' transform="rotate({fmt(30 * sq)} {fmt(gx)} {fmt(gy)})"'))
    return "\n".join(p)


def sparkle(cx, cy, r, fill=CREAM, extra=""):
    """A four-pointed twinkle."""
    k = r * 0.22
    pts_ = [(cx, cy - r), (cx + k, cy - k), (cx + r, cy), (cx + k, cy + k),
            (cx, cy + r), (cx - k, cy + k), (cx - r, cy), (cx - k, cy - k)]
    return poly(pts_, fill, None, extra=extra)
