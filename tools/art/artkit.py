"""Shared pieces for the picture generators: palette, SVG documents, text with
outlines, and the figures that appear on more than one screen (the clown,
rings, coins, stars). Python standard library only."""
import math
import os
import struct

NAVY = "#1B1F3B"
RED = "#D7263D"
RED_DARK = "#A3142B"
RED_LIGHT = "#F0566A"
GOLD = "#F4B400"
GOLD_DARK = "#C98A00"
GOLD_LIGHT = "#FFD54A"
CREAM = "#FFF3D6"
CREAM_DARK = "#E8D3A8"
BLUE = "#2E5EAA"
BLUE_DARK = "#1F437F"
BLUE_LIGHT = "#4F82CF"
CYAN = "#5CE1E6"
CYAN_LIGHT = "#C8FAFB"
ORANGE = "#FF7A00"
ORANGE_LIGHT = "#FFB23F"
WHITE = "#FFFFFF"
PURPLE = "#6B3FA0"
GREEN = "#3FA34D"

FONT = 'font-family="Liberation Sans" font-weight="bold"'
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


_uid = [0]


def uid(prefix):
    """A fresh id for clip paths and gradients within one run."""
    _uid[0] += 1
    return f"{prefix}{_uid[0]}"


def f(v):
    """Short number text for coordinates."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def svg(w, h, body, defs=""):
    d = f"\n  <defs>\n{defs}\n  </defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">{d}\n{body}\n</svg>\n')


def write(rel, text):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


# ---- text ----------------------------------------------------------------

_widths = None


def _load_widths():
    """Advance widths of Liberation Sans Bold, read from the installed font so
    captions can be fitted and letters laid along a curve."""
    global _widths
    if _widths is not None:
        return _widths
    _widths = {}
    for path in ("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                 "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"):
        if os.path.exists(path):
            break
    else:
        return _widths
    data = open(path, "rb").read()
    num = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(num):
        tag, _, off, ln = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag.decode()] = off
    upem = struct.unpack(">H", data[tables["head"] + 18:tables["head"] + 20])[0]
    nhm = struct.unpack(">H", data[tables["hhea"] + 34:tables["hhea"] + 36])[0]
    hm = tables["hmtx"]
    adv = [struct.unpack(">H", data[hm + 4 * i:hm + 4 * i + 2])[0] for i in range(nhm)]
    cm = tables["cmap"]
    n = struct.unpack(">H", data[cm + 2:cm + 4])[0]
    sub = None
    for i in range(n):
        pid, eid, off = struct.unpack(">HHI", data[cm + 4 + 8 * i:cm + 12 + 8 * i])
        if pid == 3 and eid == 1:
            sub = cm + off
    if sub is None or struct.unpack(">H", data[sub:sub + 2])[0] != 4:
        return _widths
    segx2 = struct.unpack(">H", data[sub + 6:sub + 8])[0]
    seg = segx2 // 2
    ends = struct.unpack(f">{seg}H", data[sub + 14:sub + 14 + segx2])
    starts = struct.unpack(f">{seg}H", data[sub + 16 + segx2:sub + 16 + 2 * segx2])
    deltas = struct.unpack(f">{seg}h", data[sub + 16 + 2 * segx2:sub + 16 + 3 * segx2])
    ro_at = sub + 16 + 3 * segx2
    ros = struct.unpack(f">{seg}H", data[ro_at:ro_at + segx2])
    for code in range(32, 127):
        for k in range(seg):
            if starts[k] <= code <= ends[k]:
                if ros[k] == 0:
                    gid = (code + deltas[k]) & 0xFFFF
                else:
                    p = ro_at + 2 * k + ros[k] + 2 * (code - starts[k])
                    gid = struct.unpack(">H", data[p:p + 2])[0]
                    if gid:
                        gid = (gid + deltas[k]) & 0xFFFF
                _widths[chr(code)] = adv[min(gid, nhm - 1)] / upem
                break
    return _widths


def text_width(s, size):
    w = _load_widths()
    return sum(w.get(c, 0.6) for c in s) * size


def text(x, y, s, size, fill, outline=None, width=0.0, anchor="middle", extra=""):
    """Bold text; an outline is painted under the fill so the letters keep their weight."""
    stroke = ""
    if outline:
        stroke = (f' stroke="{outline}" stroke-width="{f(width)}" stroke-linejoin="round" '
                  f'paint-order="stroke"')
    return (f'<text x="{f(x)}" y="{f(y)}" {FONT} font-size="{f(size)}" text-anchor="{anchor}" '
            f'fill="{fill}"{stroke}{extra}>{s}</text>')


def fit_size(s, size, max_width):
    """Largest size not above `size` at which `s` fits into max_width."""
    w = text_width(s, size)
    return size if w <= max_width else size * max_width / w


# ---- shapes --------------------------------------------------------------

def rrect(x, y, w, h, r, fill, stroke=NAVY, sw=2.0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{f(sw)}"' if stroke else ""
    return (f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}" '
            f'fill="{fill}"{s}{extra}/>')


def circle(cx, cy, r, fill, stroke=NAVY, sw=2.0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{f(sw)}"' if stroke else ""
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"{s}{extra}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=NAVY, sw=2.0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{f(sw)}"' if stroke else ""
    return (f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" '
            f'fill="{fill}"{s}{extra}/>')


def path(d, fill, stroke=NAVY, sw=2.0, extra=""):
    s = (f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" '
         f'stroke-linecap="round"') if stroke else ""
    return f'<path d="{d}" fill="{fill}"{s}{extra}/>'


def poly(pts, fill, stroke=NAVY, sw=2.0, extra=""):
    p = " ".join(f"{f(x)},{f(y)}" for x, y in pts)
    s = f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round"' if stroke else ""
    return f'<polygon points="{p}" fill="{fill}"{s}{extra}/>'


def star_pts(cx, cy, outer, inner, n=5, turn=0.0):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90 + turn + 180 / n * i)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def cell(body, x, y, w, h, name):
    """One frame of a sheet, clipped to its own cell so no part spills into a neighbour."""
    cid = uid("cell")
    return (f'<g id="{name}"><clipPath id="{cid}"><rect x="{f(x)}" y="{f(y)}" width="{f(w)}" '
            f'height="{f(h)}"/></clipPath>\n<g clip-path="url(#{cid})">\n{body}\n</g></g>')


def group(body, transform=None, extra=""):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t}{extra}>\n{body}\n</g>"


def button_face(x, y, w, h, r, face, light, shade, sw=2.0, cid="b"):
    """A rounded button: face, a lighter band on top, a darker band below, outline.
    `cid` names the clip path, unique within one document."""
    clip = (f'<clipPath id="{cid}"><rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" '
            f'rx="{f(r)}"/></clipPath>')
    body = [f"<defs>{clip}</defs>",
            rrect(x, y, w, h, r, face, None),
            f'<g clip-path="url(#{cid})">',
            f'<rect x="{f(x)}" y="{f(y + h * 0.68)}" width="{f(w)}" height="{f(h)}" fill="{shade}"/>',
            rrect(x + 4, y + 2.5, w - 8, h * 0.3, h * 0.15, light, None, extra=' opacity="0.75"'),
            "</g>",
            rrect(x, y, w, h, r, "none", NAVY, sw)]
    return "\n".join(body)


def coin(cx, cy, r):
    """A gold coin seen face on, with a star stamped in it."""
    return "\n".join([
        circle(cx, cy, r, GOLD_DARK, NAVY, max(1.2, r * 0.14)),
        circle(cx - r * 0.08, cy - r * 0.08, r * 0.86, GOLD, None),
        circle(cx, cy, r * 0.62, "none", GOLD_DARK, max(0.8, r * 0.1)),
        poly(star_pts(cx, cy, r * 0.45, r * 0.2), GOLD_LIGHT, GOLD_DARK, max(0.6, r * 0.06)),
        ellipse(cx - r * 0.45, cy - r * 0.5, r * 0.18, r * 0.28, CREAM, None,
                extra=f' transform="rotate(35 {f(cx - r * 0.45)} {f(cy - r * 0.5)})"'),
    ])


def gold_star(cx, cy, r, dim=False):
    body = star_pts(cx, cy, r, r * 0.45)
    face, shade = (GOLD, GOLD_DARK) if not dim else ("#39406B", "#2A2F55")
    cid = uid("star")
    return "\n".join([
        f'<defs><clipPath id="{cid}"><polygon points="{cx + r * 2},{cy - r * 2} '
        f'{cx + r * 2},{cy + r * 2} {cx - r * 2},{cy + r * 2}"/></clipPath></defs>',
        poly(body, face, None),
        poly(body, shade, None, extra=f' clip-path="url(#{cid})"'),
        "" if dim else ellipse(cx - r * 0.34, cy - r * 0.12, r * 0.22, r * 0.08, CREAM, None,
                               extra=f' transform="rotate(-18 {f(cx - r * 0.34)} {f(cy - r * 0.12)})"'),
        poly(body, "none", NAVY, max(1.5, r * 0.1)),
    ])


# ---- the clown -----------------------------------------------------------

def _limb(x0, y0, length, angle_deg, width, colour, end_r, end_fill):
    """An arm or leg from (x0, y0) pointing at angle_deg (0 = down, positive =
    towards +x), with a round hand or foot at its end. Returns (svg, end point)."""
    a = math.radians(angle_deg)
    x1, y1 = x0 + length * math.sin(a), y0 + length * math.cos(a)
    parts = [f'<line x1="{f(x0)}" y1="{f(y0)}" x2="{f(x1)}" y2="{f(y1)}" stroke="{NAVY}" '
             f'stroke-width="{f(width + 3)}" stroke-linecap="round"/>',
             f'<line x1="{f(x0)}" y1="{f(y0)}" x2="{f(x1)}" y2="{f(y1)}" stroke="{colour}" '
             f'stroke-width="{f(width)}" stroke-linecap="round"/>',
             circle(x1, y1, end_r, end_fill, NAVY, 1.5)]
    return "\n".join(parts), (x1, y1)


def clown(cx, cy, s=1.0, arm_l=20, arm_r=20, leg_l=8, leg_r=8, face="smile",
          tilt=0.0, hand_r_item=""):
    """The clown performer, drawn around its belly centre (cx, cy) at scale s.
    At s = 1 it stands about 76 units tall (hat tip to shoe soles).
    Limb angles are degrees from straight down, positive swinging outwards
    (the left limbs towards -x, the right ones towards +x); 180 points up.
    face: "smile", "wow" (open mouth), "ouch" (singed, squinting).
    hand_r_item is drawn in the right hand's frame (origin at the hand)."""
    p = []
    # legs
    for ang, col, side in ((leg_l, RED, -1), (leg_r, GOLD, 1)):
        leg, (fx, fy) = _limb(side * 5, 10, 16, side * ang, 8, col, 0.1, NAVY)
        p.append(leg)
        p.append(ellipse(fx + side * 3, fy + 2, 7.5, 4, RED, NAVY, 1.6))
        p.append(ellipse(fx + side * 3 - 2, fy + 0.5, 3, 1.3, RED_LIGHT, None))
    # left arm (behind the body when hanging)
    arm, (hx, hy) = _limb(-11, -10, 18, -arm_l, 7, GOLD, 4, WHITE)
    p.append(arm)
    # body: left half red, right half gold
    body = "M -13 -14 Q -17 4 -12 14 Q 0 19 12 14 Q 17 4 13 -14 Q 0 -18 -13 -14 Z"
    cid = uid("clownbody")
    p.append(f'<clipPath id="{cid}"><path d="{body}"/></clipPath>')
    p.append(path(body, RED, None))
    p.append(f'<rect x="0" y="-20" width="20" height="40" fill="{GOLD}" clip-path="url(#{cid})"/>')
    p.append(f'<rect x="-20" y="8" width="40" height="12" fill="{NAVY}" opacity="0.18" '
             f'clip-path="url(#{cid})"/>')
    p.append(path(body, "none", NAVY, 2))
    for by, col in ((-4, GOLD), (4, RED)):
        p.append(circle(0, by, 2.6, col if by < 0 else GOLD, NAVY, 1.2))
    p.append(circle(0, -4, 2.6, CREAM, NAVY, 1.2))
    p.append(circle(0, 4.5, 2.6, CREAM, NAVY, 1.2))
    # right arm
    arm, (hx2, hy2) = _limb(11, -10, 18, arm_r, 7, RED, 4, WHITE)
    p.append(arm)
    if hand_r_item:
        p.append(group(hand_r_item, f"translate({f(hx2)} {f(hy2)})"))
    # ruff collar
    ruff = []
    for i in range(9):
        a = math.radians(180 + 22.5 * i)
        ruff.append(circle(14 * math.cos(a) * 1.0, -15 + 4.5 * math.sin(a) + 2, 4.6, CREAM, NAVY, 1.4))
    p.append("\n".join(ruff))
    p.append(ellipse(0, -14, 12, 3, CREAM, None))
    # head
    hp = []
    hp.append(circle(-11, -27, 5, ORANGE, NAVY, 1.5))
    hp.append(circle(11, -27, 5, ORANGE, NAVY, 1.5))
    hp.append(circle(-13, -22, 4, ORANGE, NAVY, 1.5))
    hp.append(circle(13, -22, 4, ORANGE, NAVY, 1.5))
    hp.append(ellipse(0, -25, 11, 11.5, WHITE, NAVY, 2))
    # eyes
    if face == "ouch":
        hp.append(path("M -7 -30 L -3 -28 L -7 -26", "none", NAVY, 1.6))
        hp.append(path("M 7 -30 L 3 -28 L 7 -26", "none", NAVY, 1.6))
    else:
        for ex in (-4.5, 4.5):
            hp.append(path(f"M {ex - 2.2} -32.5 L {ex} -35 L {ex + 2.2} -32.5", "none", BLUE, 1.3))
            hp.append(ellipse(ex, -28.5, 1.8, 2.4, NAVY, None))
            hp.append(circle(ex + 0.6, -29.3, 0.7, WHITE, None))
    # mouth
    if face == "smile":
        hp.append(path("M -6.5 -21.5 Q 0 -14 6.5 -21.5 Q 0 -18 -6.5 -21.5 Z", RED, NAVY, 1.3))
    elif face == "wow":
        hp.append(ellipse(0, -19.5, 3.2, 3.8, RED_DARK, NAVY, 1.3))
    else:
        hp.append(path("M -5 -18.5 Q -2.5 -21 0 -18.5 Q 2.5 -21 5 -18.5", "none", NAVY, 1.4))
    # nose
    hp.append(circle(0, -24.5, 3.4, RED, NAVY, 1.3))
    hp.append(circle(-1, -25.6, 1, WHITE, None))
    # hat: a small cone with a pompom
    hp.append(poly([(-7, -34.5), (7, -34.5), (1.5, -50)], BLUE, NAVY, 1.6))
    hp.append(path("M -4.5 -39.5 L 4.5 -40.5", "none", GOLD, 2))
    hp.append(circle(1.5, -50.5, 3, GOLD, NAVY, 1.4))
    head = "\n".join(hp)
    if tilt:
        head = group(head, f"rotate({f(tilt)} 0 -16)")
    p.append(head)
    return group("\n".join(p), f"translate({f(cx)} {f(cy)}) scale({f(s)})")


def clown_flying(cx, cy, s=1.0, angle=0.0):
    """The clown in flight, arms stretched forward, turned by `angle`."""
    return group(clown(0, 0, 1.0, arm_l=150, arm_r=150, leg_l=25, leg_r=25, face="wow"),
                 f"translate({f(cx)} {f(cy)}) rotate({f(angle)}) scale({f(s)})")


# ---- rings (as the help pages show them: standing upright) ---------------

def flame_paths(x, y, h, w, lean=0.0, angle=0.0):
    """Outer and inner outline of one flame tongue with its base at (x, y),
    pointing up, turned by angle degrees about its base."""
    def pt(px, py):
        a = math.radians(angle)
        return (f"{f(x + px * math.cos(a) - py * math.sin(a))} "
                f"{f(y + px * math.sin(a) + py * math.cos(a))}")
    outer = (f"M {pt(-w, 0)} Q {pt(-w * 1.15, -h * 0.55)} {pt(lean, -h)} "
             f"Q {pt(w * 1.15, -h * 0.5)} {pt(w, 0)} Z")
    inner = (f"M {pt(-w * 0.5, 0)} Q {pt(-w * 0.6, -h * 0.38)} {pt(lean * 0.6, -h * 0.62)} "
             f"Q {pt(w * 0.6, -h * 0.35)} {pt(w * 0.5, 0)} Z")
    return outer, inner


def flames(tongues, outline=2.6):
    """Draws many tongues as one blaze: a shared outline, then the fills."""
    outers = " ".join(o for o, _ in tongues)
    inners = " ".join(i for _, i in tongues)
    return "\n".join([
        f'<path d="{outers}" fill="{NAVY}" stroke="{NAVY}" stroke-width="{f(outline)}" stroke-linejoin="round"/>',
        f'<path d="{outers}" fill="{ORANGE}"/>',
        f'<path d="{inners}" fill="{GOLD_LIGHT}"/>'])


def flame(x, y, h, w, lean=0.0):
    return flames([flame_paths(x, y, h, w, lean)], 1.6)


def fire_ring(cx, cy, rx, ry, seed=0, n=16):
    """An upright hoop wreathed in flames; the tongues lean upwards as fire does."""
    tongues = []
    for i in range(n):
        a = 2 * math.pi * (i + 0.5 * (seed % 2)) / n
        x, y = cx + rx * math.sin(a), cy - ry * math.cos(a)
        ox, oy = math.sin(a) * ry, -math.cos(a) * rx
        ln = math.hypot(ox, oy)
        ox, oy = ox / ln, oy / ln - 1.0
        ang = math.degrees(math.atan2(ox, -oy))
        top = 0.5 + 0.5 * math.cos(a)  # 1 at the top of the hoop, 0 at the bottom
        h = 10 + 10 * top + 4 * ((i * 7 + seed) % 3)
        tongues.append(flame_paths(x, y + 2, h, 7, ((i + seed) % 3 - 1) * 3, ang))
    p = [flames(tongues),
         ellipse(cx, cy, rx, ry, "none", NAVY, 9),
         ellipse(cx, cy, rx, ry, "none", RED, 5.5),
         ellipse(cx, cy, rx, ry, "none", GOLD, 1.8,
                 extra=f' stroke-dasharray="{f(rx * 0.9)} {f(rx * 5)}" stroke-dashoffset="{f(rx * 2.6)}"')]
    small = []
    for i in range(6):
        a = 2 * math.pi * (i + 0.3) / 6 + seed
        small.append(flame_paths(cx + rx * math.sin(a), cy - ry * math.cos(a) + 1, 8, 3.2))
    p.append(flames(small, 1.6))
    return "\n".join(p)


def zigzag(x0, y0, x1, y1, n, amp, seed):
    pts = [(x0, y0)]
    dx, dy = x1 - x0, y1 - y0
    ln = math.hypot(dx, dy) or 1
    nx, ny = -dy / ln, dx / ln
    for i in range(1, n):
        t = i / n
        k = amp * (1 if (i + seed) % 2 else -1) * (0.6 + 0.4 * ((i * 5 + seed) % 3) / 2)
        pts.append((x0 + dx * t + nx * k, y0 + dy * t + ny * k))
    pts.append((x1, y1))
    return "M " + " L ".join(f"{f(x)} {f(y)}" for x, y in pts)


def spark_bolt(x0, y0, x1, y1, n=5, amp=3.0, seed=0, sw=2.2):
    d = zigzag(x0, y0, x1, y1, n, amp, seed)
    return (path(d, "none", NAVY, sw + 2.2) + "\n" +
            f'<path d="{d}" fill="none" stroke="{CYAN}" stroke-width="{f(sw)}" '
            f'stroke-linejoin="round" stroke-linecap="round"/>\n'
            f'<path d="{d}" fill="none" stroke="{CYAN_LIGHT}" stroke-width="{f(sw * 0.4)}" '
            f'stroke-linejoin="round" stroke-linecap="round"/>')


def electric_ring(cx, cy, rx, ry, seed=0):
    """An upright steel hoop with cyan sparks crackling out of it."""
    p = [ellipse(cx, cy, rx, ry, "none", CYAN, 14, extra=' opacity="0.25"'),
         ellipse(cx, cy, rx, ry, "none", NAVY, 9),
         ellipse(cx, cy, rx, ry, "none", "#8C9BC4", 5.5),
         ellipse(cx, cy, rx, ry, "none", CYAN_LIGHT, 1.4,
                 extra=f' stroke-dasharray="{f(rx * 0.8)} {f(rx * 5)}" stroke-dashoffset="{f(rx * 2.4)}"')]
    for i in range(7):
        a = 2 * math.pi * (i / 7 + 0.05 * seed)
        x0, y0 = cx + rx * math.sin(a), cy - ry * math.cos(a)
        ox, oy = math.sin(a) * ry, -math.cos(a) * rx
        ln = math.hypot(ox, oy)
        ox, oy = ox / ln, oy / ln
        reach = 13 + 4 * ((i + seed) % 2)
        tx, ty = x0 + ox * reach - oy * 5, y0 + oy * reach + ox * 5
        p.append(spark_bolt(x0, y0, tx, ty, 3, 2.6, i + seed, 1.8))
    for i in range(8):
        a = 2 * math.pi * (i + 0.5) / 8
        p.append(circle(cx + rx * math.sin(a), cy - ry * math.cos(a), 2.2, CYAN, NAVY, 1.2))
    return "\n".join(p)


def quad_ring(cx, cy, rx, ry, seed=0):
    """Two electric half-hoops facing each other, arcs jumping between their tips."""
    gap = 7
    p = [ellipse(cx, cy, rx, ry, "none", CYAN, 14, extra=' opacity="0.2"')]
    for side in (-1, 1):
        d = (f"M {f(cx + side * gap)} {f(cy - ry)} A {f(rx)} {f(ry)} 0 0 {0 if side < 0 else 1} "
             f"{f(cx + side * gap)} {f(cy + ry)}")
        p.append(path(d, "none", NAVY, 10))
        p.append(path(d, "none", BLUE_LIGHT, 6.5))
        p.append(path(d, "none", CYAN_LIGHT, 1.5, extra=f' stroke-dasharray="{f(ry * 0.7)} {f(ry * 4)}"'
                                                          f' stroke-dashoffset="{f(-ry * 0.3)}"'))
        for ty in (cy - ry, cy + ry):
            p.append(circle(cx + side * gap, ty, 4, GOLD, NAVY, 1.5))
    p.append(spark_bolt(cx - gap + 3, cy - ry, cx + gap - 3, cy - ry + 0.01, 3, 3.5, seed, 1.8))
    p.append(spark_bolt(cx - gap + 3, cy + ry, cx + gap - 3, cy + ry + 0.01, 3, 3.5, seed + 1, 1.8))
    for i, t in enumerate((0.3, 0.55, 0.8)):
        a = math.pi * t
        x = cx - gap - rx * math.sin(a)
        y = cy - ry * math.cos(a)
        p.append(spark_bolt(x, y, x - 7, y + (i - 1) * 3, 3, 2.5, i + seed, 1.4))
        p.append(spark_bolt(2 * cx - x, y, 2 * cx - x + 7, y - (i - 1) * 3, 3, 2.5, i + seed + 1, 1.4))
    return "\n".join(p)


def square_ring(cx, cy, w, h, seed=0):
    """An upright rectangular frame with sparks running along its bars."""
    p = [rrect(cx - w / 2, cy - h / 2, w, h, 6, "none", NAVY, 10),
         rrect(cx - w / 2, cy - h / 2, w, h, 6, "none", "#8C9BC4", 6),
         rrect(cx - w / 2, cy - h / 2, w, h, 6, "none", CYAN_LIGHT, 1.3,
               extra=f' stroke-dasharray="{f(w * 0.5)} {f(w * 2)}"')]
    for cxx, cyy in ((cx - w / 2, cy - h / 2), (cx + w / 2, cy - h / 2),
                     (cx - w / 2, cy + h / 2), (cx + w / 2, cy + h / 2)):
        p.append(rrect(cxx - 5, cyy - 5, 10, 10, 2.5, GOLD, NAVY, 1.5))
    p.append(spark_bolt(cx - w / 2 + 6, cy - h / 2 - 1, cx + w / 2 - 6, cy - h / 2 + 1, 6, 3, seed, 1.6))
    p.append(spark_bolt(cx - w / 2 + 6, cy + h / 2 + 1, cx + w / 2 - 6, cy + h / 2 - 1, 6, 3, seed + 1, 1.6))
    p.append(spark_bolt(cx - w / 2, cy - h / 2 + 9, cx - w / 2, cy + h / 2 - 9, 7, 3, seed, 1.6))
    p.append(spark_bolt(cx + w / 2, cy - h / 2 + 9, cx + w / 2, cy + h / 2 - 9, 7, 3, seed + 1, 1.6))
    return "\n".join(p)
