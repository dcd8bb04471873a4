#!/usr/bin/env python3
"""Writes the level map's pictures into assets/level_selection/: backdrop, frame, title
sheet, back button, hats and their covers, both digit styles, page dots and the unlock
panel (banner, key sheet, price plate, buy button).
Run it after changing it; the build renders the SVGs it writes."""
import math
import os

NAVY = "#1B1F3B"
RED, RED_LIGHT, RED_SHADE = "#D7263D", "#EE5A6C", "#A51B2F"
GOLD, GOLD_LIGHT, GOLD_SHADE, GOLD_DEEP = "#F4B400", "#FFD54A", "#C98A00", "#9A6A00"
CREAM = "#FFF3D6"
BLUE, BLUE_LIGHT, BLUE_SHADE = "#2E5EAA", "#4F7FCC", "#234A88"
CYAN, ORANGE = "#5CE1E6", "#FF7A00"
FONT = 'font-family="Liberation Sans" font-weight="bold"'

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "level_selection")


def svg(w, h, body, comment=""):
    note = f"  <!-- {comment} -->\n" if comment else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'{note}{body}\n</svg>\n')


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def pts(points):
    return " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)


def star_points(cx, cy, outer, inner=None, n=5):
    inner = outer * 0.45 if inner is None else inner
    out = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90 + 180 / n * i)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def outlined_text(x, y, text, size, fill, stroke=NAVY, width=None, anchor="middle", extra=""):
    """Text with a dark outline behind the fill, so the outline never eats the letters."""
    width = size * 0.16 if width is None else width
    common = f'x="{fmt(x)}" y="{fmt(y)}" {FONT} font-size="{fmt(size)}" text-anchor="{anchor}" {extra}'
    return (f'<text {common} fill="{stroke}" stroke="{stroke}" stroke-width="{fmt(width)}" '
            f'stroke-linejoin="round">{text}</text>\n'
            f'<text {common} fill="{fill}">{text}</text>')


def gold_star(cx, cy, r, uid):
    """A gold star: lower right in shade, one cream glint."""
    body = pts(star_points(cx, cy, r))
    return f"""<clipPath id="{uid}"><polygon points="{body}"/></clipPath>
<polygon points="{body}" fill="{GOLD}"/>
<g clip-path="url(#{uid})">
  <polygon points="{pts([(cx + r, cy - r), (cx + r, cy + r), (cx - r, cy + r)])}" fill="{GOLD_SHADE}"/>
  <circle cx="{fmt(cx - r * 0.28)}" cy="{fmt(cy - r * 0.2)}" r="{fmt(r * 0.17)}" fill="{CREAM}"/>
</g>
<polygon points="{body}" fill="none" stroke="{NAVY}" stroke-width="1.5" stroke-linejoin="round"/>"""


# --- Backdrop and frame ---------------------------------------------------------------

def background():
    # Inside the big top at night: dim canvas stripes fanning from the peak, a scalloped
    # valance, two faint spotlights and the ring's far curb at the bottom. Kept dark and
    # low in contrast so the red hats carry the screen.
    apex = (240, -90)
    stripes = []
    n = 24
    for i in range(n):
        if i % 2:
            continue
        x0 = -320 + 1120 / n * i
        x1 = x0 + 1120 / n
        stripes.append(f'<polygon points="{pts([apex, (x0, 330), (x1, 330)])}"/>')
    scallops = []
    for i in range(17):
        x = i * 30
        fill = "#6A1B31" if i % 2 == 0 else "#4E4A63"
        scallops.append(f'<path d="M {x - 15} 8 A 15 13 0 0 0 {x + 15} 8 Z" fill="{fill}" '
                        f'stroke="#8A6A1E" stroke-width="1.2"/>')
    lamps = "".join(f'<circle cx="{i * 30 + 15}" cy="9" r="1.6" fill="#C9A24A"/>' for i in range(16))
    sparkles = []
    for (x, y, r) in [(96, 40, 1.1), (150, 128, 0.9), (318, 70, 1.0), (402, 150, 0.9), (28, 170, 0.8),
                      (452, 96, 1.0), (250, 172, 0.8), (190, 230, 0.8), (365, 230, 0.9), (60, 120, 0.7)]:
        sparkles.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{CREAM}" opacity="0.35"/>')
    body = f"""<defs>
  <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#141830"/>
    <stop offset="0.55" stop-color="#20264C"/>
    <stop offset="1" stop-color="#1B1F3B"/>
  </linearGradient>
  <radialGradient id="vignette" cx="0.5" cy="0.45" r="0.75">
    <stop offset="0.55" stop-color="#0E1024" stop-opacity="0"/>
    <stop offset="1" stop-color="#0E1024" stop-opacity="0.7"/>
  </radialGradient>
  <linearGradient id="beam" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="{CREAM}" stop-opacity="0.13"/>
    <stop offset="1" stop-color="{CREAM}" stop-opacity="0.02"/>
  </linearGradient>
  <radialGradient id="pool" cx="0.5" cy="0.5" r="0.5">
    <stop offset="0" stop-color="#FFE3A3" stop-opacity="0.22"/>
    <stop offset="1" stop-color="#FFE3A3" stop-opacity="0"/>
  </radialGradient>
  <linearGradient id="floor" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#4A3026"/>
    <stop offset="1" stop-color="#2E1E22"/>
  </linearGradient>
</defs>
<rect width="480" height="320" fill="url(#sky)"/>
<g fill="#2A3468" opacity="0.45">
  {"".join(stripes)}
</g>
<polygon points="40,0 100,0 300,330 120,330" fill="url(#beam)"/>
<polygon points="380,0 440,0 360,330 180,330" fill="url(#beam)"/>
{"".join(sparkles)}
<ellipse cx="240" cy="360" rx="330" ry="100" fill="url(#floor)"/>
<ellipse cx="210" cy="300" rx="170" ry="34" fill="url(#pool)"/>
<path d="M -90 360 A 330 100 0 0 1 570 360 L 560 360 A 320 92 0 0 0 -80 360 Z" fill="#8E1A2C"
      stroke="{NAVY}" stroke-width="1.5"/>
<path d="M -90 360 A 330 100 0 0 1 570 360" fill="none" stroke="#B98A1C" stroke-width="2"/>
<rect width="480" height="320" fill="url(#vignette)"/>
<rect x="-10" y="0" width="500" height="8" fill="#4A1626"/>
{"".join(scallops)}
{lamps}"""
    return svg(480, 320, body, "Big top at night; the ring's curb runs under the unlock panel.")


def border():
    # A marquee frame 6 units wide with a row of bulbs and a rosette in each corner.
    # It lies over the hats, the panel and the page dots, so it stays at the very edge.
    bulbs = []
    step = 16
    for x in range(24, 460, step):
        bulbs += [(x, 3), (x, 317)]
    for y in range(28, 300, step):
        bulbs += [(3, y), (477, y)]
    bulb_svg = "".join(f'<circle cx="{x}" cy="{y}" r="1.7" fill="{CREAM}" stroke="{GOLD_SHADE}" '
                       f'stroke-width="0.6"/>' for x, y in bulbs)
    rosettes = []
    for i, (cx, cy) in enumerate([(9, 9), (471, 9), (9, 311), (471, 311)]):
        rosettes.append(f"""<circle cx="{cx}" cy="{cy}" r="9.5" fill="{RED}" stroke="{NAVY}" stroke-width="1.6"/>
<circle cx="{cx}" cy="{cy}" r="6.8" fill="none" stroke="{GOLD}" stroke-width="1.2"/>
{gold_star(cx, cy + 0.4, 5.2, f"rosette{i}")}""")
    body = f"""<path fill-rule="evenodd" fill="{RED}" stroke="{NAVY}" stroke-width="1.5"
      d="M 0 0 H 480 V 320 H 0 Z M 18 6 H 462 A 12 12 0 0 1 474 18 V 302 A 12 12 0 0 1 462 314 H 18 A 12 12 0 0 1 6 302 V 18 A 12 12 0 0 1 18 6 Z"/>
<path fill="none" stroke="{GOLD}" stroke-width="1.4"
      d="M 18 5 H 462 A 13 13 0 0 1 475 18 V 302 A 13 13 0 0 1 462 315 H 18 A 13 13 0 0 1 5 302 V 18 A 13 13 0 0 1 18 5 Z"/>
<path fill="none" stroke="{NAVY}" stroke-width="1.5"
      d="M 18 6 H 462 A 12 12 0 0 1 474 18 V 302 A 12 12 0 0 1 462 314 H 18 A 12 12 0 0 1 6 302 V 18 A 12 12 0 0 1 18 6 Z"/>
{bulb_svg}
{"".join(rosettes)}"""
    return svg(480, 320, body, "Frame at the screen edge; everything inside 6..474 x 6..314 is clear.")


# --- Title and back button --------------------------------------------------------------

def title_frame(ox, lit, glow, uid):
    x0, y0, w, h = ox + 12, 8, 174, 42
    bulbs = []
    # Bulbs run round the rim; the two frames light alternate ones, so the sign chases.
    for i in range(12):
        bulbs.append((x0 + 9 + i * (w - 18) / 11, y0 + 3.2))
        bulbs.append((x0 + 9 + i * (w - 18) / 11, y0 + h - 3.2))
    for j in range(1, 3):
        bulbs.append((x0 + 3.2, y0 + j * h / 3))
        bulbs.append((x0 + w - 3.2, y0 + j * h / 3))
    bulb_svg = []
    for k, (bx, by) in enumerate(bulbs):
        on = (k // 2 + (1 if k >= 24 else 0)) % 2 == lit
        if on:
            if glow:
                bulb_svg.append(f'<circle cx="{fmt(bx)}" cy="{fmt(by)}" r="3.4" fill="{GOLD_LIGHT}" opacity="0.55"/>')
            bulb_svg.append(f'<circle cx="{fmt(bx)}" cy="{fmt(by)}" r="1.9" fill="#FFFFFF" stroke="{GOLD}" stroke-width="0.8"/>')
        else:
            bulb_svg.append(f'<circle cx="{fmt(bx)}" cy="{fmt(by)}" r="1.7" fill="{GOLD_DEEP}" stroke="{NAVY}" stroke-width="0.5"/>')

    def tail(side):
        # A blue ribbon end folding out from behind the sign, notched at its tip.
        s = 1 if side == "right" else -1
        edge = ox + (186 if s > 0 else 12)
        out = edge + s * 10
        tip = ox + (198 if s > 0 else 0)
        body = pts([(edge - s * 10, 20), (out, 26), (tip, 26), (tip - s * 7, 37), (tip, 48), (out, 48),
                    (edge - s * 10, 42)])
        fold = pts([(edge - s * 2, 42), (out, 48), (out, 40)])
        return (f'<polygon points="{body}" fill="{BLUE}" stroke="{NAVY}" stroke-width="1.6" stroke-linejoin="round"/>'
                f'<polygon points="{fold}" fill="{BLUE_SHADE}" stroke="{NAVY}" stroke-width="1.2" stroke-linejoin="round"/>'
                f'<line x1="{fmt(out)}" y1="30" x2="{fmt(tip - s * 2)}" y2="30" stroke="{BLUE_LIGHT}" stroke-width="1.6"/>')

    halo = ""
    if glow:
        halo = (f'<rect x="{x0 - 3}" y="{y0 - 3}" width="{w + 6}" height="{h + 6}" rx="15" fill="{GOLD_LIGHT}" '
                f'opacity="0.75" filter="url(#blur)"/>')
    text_fill = "#FFFFFF" if glow else CREAM
    text_glow = ""
    if glow:
        text_glow = (f'<text x="{ox + 99}" y="36.3" {FONT} font-size="20" text-anchor="middle" fill="{GOLD_LIGHT}" '
                     f'stroke="{GOLD_LIGHT}" stroke-width="5" stroke-linejoin="round" opacity="0.8" '
                     f'filter="url(#blurSmall)">SELECT LEVEL</text>')
    return f"""<g clip-path="url(#{uid})">
{halo}
{tail("left")}
{tail("right")}
<rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="12" fill="{GOLD}" stroke="{NAVY}" stroke-width="2"/>
<rect x="{x0 + 6}" y="{y0 + 6}" width="{w - 12}" height="{h - 12}" rx="7" fill="{RED}" stroke="{NAVY}" stroke-width="1.5"/>
<rect x="{x0 + 7}" y="{y0 + 7}" width="{w - 14}" height="9" rx="5" fill="{RED_LIGHT}" opacity="0.7"/>
<rect x="{x0 + 7}" y="{y0 + h - 13}" width="{w - 14}" height="6" rx="3" fill="{RED_SHADE}"/>
{"".join(bulb_svg)}
{text_glow}
{outlined_text(ox + 99, 36.3, "SELECT LEVEL", 20, text_fill, width=3.2)}
</g>"""


def title_sprite():
    body = f"""<defs>
  <clipPath id="f1"><rect x="0" y="0" width="198" height="86"/></clipPath>
  <clipPath id="f2"><rect x="198" y="0" width="198" height="86"/></clipPath>
  <filter id="blur" x="-20%" y="-40%" width="140%" height="180%"><feGaussianBlur stdDeviation="3.5"/></filter>
  <filter id="blurSmall" x="-10%" y="-40%" width="120%" height="180%"><feGaussianBlur stdDeviation="1.6"/></filter>
</defs>
{title_frame(0, 0, False, "f1")}
{title_frame(198, 1, True, "f2")}"""
    return svg(396, 86, body, "Two frames of 198 by 86; the sign fills y 5..55, the rest is clear for the hats.")


def back_button():
    cx, cy = 32, 28
    arrow = pts([(15, 28), (29, 15), (29, 22.5), (46, 22.5), (46, 33.5), (29, 33.5), (29, 41)])
    body = f"""<defs><clipPath id="face"><circle cx="{cx}" cy="{cy}" r="20"/></clipPath></defs>
<circle cx="{cx}" cy="{cy}" r="26" fill="{GOLD}" stroke="{NAVY}" stroke-width="2"/>
<path d="M 12 24 A 21 21 0 0 1 40 7.5" fill="none" stroke="{GOLD_LIGHT}" stroke-width="2.4" stroke-linecap="round"/>
<path d="M 52 33 A 21 21 0 0 1 24 48.5" fill="none" stroke="{GOLD_SHADE}" stroke-width="2.4" stroke-linecap="round"/>
<circle cx="{cx}" cy="{cy}" r="20" fill="{BLUE}" stroke="{NAVY}" stroke-width="1.6"/>
<g clip-path="url(#face)">
  <circle cx="{cx + 9}" cy="{cy + 10}" r="20" fill="{BLUE_SHADE}"/>
  <circle cx="{cx - 3}" cy="{cy - 3}" r="19" fill="{BLUE}"/>
  <ellipse cx="{cx - 8}" cy="{cy - 12}" rx="8" ry="3.6" fill="{BLUE_LIGHT}" transform="rotate(-30 {cx - 8} {cy - 12})"/>
</g>
<polygon points="{arrow}" fill="{NAVY}" stroke="{NAVY}" stroke-width="4.4" stroke-linejoin="round" transform="translate(0.8 1.6)" opacity="0.5"/>
<polygon points="{arrow}" fill="{CREAM}" stroke="{NAVY}" stroke-width="2" stroke-linejoin="round"/>"""
    return svg(64, 56, body, "Round button, circle of radius 26 centred in the picture.")


# --- Hats ---------------------------------------------------------------------------------

OPEN = dict(crown=RED, light=RED_LIGHT, shade=RED_SHADE, top="#8E1628", band=GOLD, band_light=GOLD_LIGHT,
            band_shade=GOLD_SHADE, brim="#B21E34", brim_light="#E04A5C", slot="#3A4170", slot_line="#5A6196")
LOCKED = dict(crown="#5F6480", light="#767B97", shade="#4A4E68", top="#3F4259", band="#8A8C9A",
              band_light="#A3A5B1", band_shade="#6E7080", brim="#50546C", brim_light="#6C7090",
              slot="#353950", slot_line="#4B4F68")

# Where the stars sit under the brim: (x, y, outer radius).
STAR_SLOTS = [(17, 84, 7), (35, 85.5, 8), (53, 84, 7)]


def hat(stars=0, locked=False, played=True):
    """The top hat drawn for a 70 by 94 picture. The level number is laid on the flat
    red of the crown, centred on the picture's centre (35, 47); the digits cover x 18..51,
    y 36..58, and nothing in that area but flat crown colour. A level played shows its
    row of three stars, won or empty; one not yet played (and a locked one) has none."""
    c = LOCKED if locked else OPEN
    crown = "M 13 12 L 15.5 64 A 19.5 4.5 0 0 0 54.5 64 L 57 12 A 22 5 0 0 1 13 12 Z"
    band = "M 15.12 56 A 19.88 4.5 0 0 0 54.88 56 L 54.5 64 A 19.5 4.5 0 0 1 15.5 64 Z"
    parts = [f'<defs><clipPath id="crown"><path d="{crown}"/></clipPath>'
             f'<clipPath id="band"><path d="{band}"/></clipPath></defs>']
    # Brim behind the crown, its front edge lit.
    parts.append(f'<ellipse cx="35" cy="67" rx="33" ry="9.5" fill="{c["brim"]}" stroke="{NAVY}" stroke-width="2"/>')
    parts.append(f'<path d="M 5 69.5 A 30.5 7 0 0 0 65 69.5" fill="none" stroke="{c["brim_light"]}" '
                 f'stroke-width="1.6" stroke-linecap="round"/>')
    parts.append(f'<path d="{crown}" fill="{c["crown"]}"/>')
    parts.append(f'<g clip-path="url(#crown)">'
                 f'<polygon points="16.2,8 19.8,8 22.3,70 18.7,70" fill="{c["light"]}"/>'
                 f'<polygon points="51,8 60,8 60,70 49.5,70" fill="{c["shade"]}"/></g>')
    parts.append(f'<path d="{crown}" fill="none" stroke="{NAVY}" stroke-width="2" stroke-linejoin="round"/>')
    parts.append(f'<path d="{band}" fill="{c["band"]}"/>')
    parts.append(f'<g clip-path="url(#band)">'
                 f'<path d="M 14 57.6 A 21 4.5 0 0 0 56 57.6" fill="none" stroke="{c["band_light"]}" stroke-width="1.6"/>'
                 f'<polygon points="50,50 60,50 60,72 49,72" fill="{c["band_shade"]}"/></g>')
    parts.append(f'<path d="{band}" fill="none" stroke="{NAVY}" stroke-width="1.5" stroke-linejoin="round"/>')
    parts.append(f'<ellipse cx="35" cy="12" rx="22" ry="5" fill="{c["top"]}" stroke="{NAVY}" stroke-width="2"/>')
    parts.append(f'<path d="M 17 13.8 A 19 3.6 0 0 0 44 16.4" fill="none" stroke="{c["shade"]}" stroke-width="1.2"/>')
    for i, (x, y, r) in enumerate(STAR_SLOTS if played and not locked else []):
        if i < stars:
            parts.append(gold_star(x, y, r, f"star{i}"))
        else:
            parts.append(f'<polygon points="{pts(star_points(x, y, r))}" fill="{c["slot"]}" stroke="{NAVY}" '
                         f'stroke-width="1.5" stroke-linejoin="round"/>')
            parts.append(f'<polygon points="{pts(star_points(x, y, r * 0.55))}" fill="none" '
                         f'stroke="{c["slot_line"]}" stroke-width="0.9" stroke-linejoin="round"/>')
    if locked:
        parts.append(padlock(35, 47))
    if locked:
        note = "Cover for a locked level: the plain hat in grey with a padlock; no number."
    elif played:
        note = f"Cover: the plain hat with {stars} of its 3 stars won; the number area stays clear."
    else:
        note = ("Plain hat, no stars: a level not yet played; the level number is laid centred "
                "on (35, 47), over x 18..51, y 36..58.")
    return svg(70, 94, "\n".join(parts), note)


def padlock(cx, cy):
    return f"""<path d="M {cx - 6.5} {cy - 1} V {cy - 6} A 6.5 6.5 0 0 1 {cx + 6.5} {cy - 6} V {cy - 1}" fill="none"
      stroke="{NAVY}" stroke-width="6" stroke-linecap="round"/>
<path d="M {cx - 6.5} {cy - 1} V {cy - 6} A 6.5 6.5 0 0 1 {cx + 6.5} {cy - 6} V {cy - 1}" fill="none"
      stroke="#C9CCD8" stroke-width="2.8" stroke-linecap="round"/>
<rect x="{cx - 10.5}" y="{cy - 2}" width="21" height="17" rx="3.5" fill="{GOLD}" stroke="{NAVY}" stroke-width="2"/>
<rect x="{cx + 3.5}" y="{cy - 1}" width="6" height="15" rx="2.5" fill="{GOLD_SHADE}"/>
<rect x="{cx - 8.5}" y="{cy}" width="3" height="11" rx="1.5" fill="{GOLD_LIGHT}"/>
<circle cx="{cx}" cy="{cy + 4.8}" r="2.6" fill="{NAVY}"/>
<polygon points="{pts([(cx - 1.4, cy + 5.5), (cx + 1.4, cy + 5.5), (cx + 1.9, cy + 11), (cx - 1.9, cy + 11)])}" fill="{NAVY}"/>"""


# --- Digits and page dots --------------------------------------------------------------------

def digit(d, fresh):
    # Played levels: gold numbers. Levels opened but never started: cream ones.
    if fresh:
        stops = [("0", "#FFFFFF"), ("0.5", CREAM), ("1", "#E3CFA8")]
    else:
        stops = [("0", "#FFE27A"), ("0.5", GOLD), ("1", "#D08E00")]
    grad = "".join(f'<stop offset="{o}" stop-color="{col}"/>' for o, col in stops)
    body = f"""<defs><linearGradient id="fill" gradientUnits="userSpaceOnUse" x1="0" y1="3" x2="0" y2="20">{grad}</linearGradient></defs>
{outlined_text(8, 19.6, str(d), 24, "url(#fill)", width=2.6)}"""
    style = "cream, for a level never started" if fresh else "gold, for a level played"
    return svg(16, 22, body, f"Digit {d}, {style}.")


def page_dot(active):
    if active:
        body = f"""<circle cx="6" cy="6" r="5" fill="{GOLD}" stroke="{NAVY}" stroke-width="1.5"/>
<path d="M 9.2 4.4 A 3.6 3.6 0 0 1 4.6 9.4" fill="none" stroke="{GOLD_SHADE}" stroke-width="1.4" stroke-linecap="round"/>
<circle cx="4.4" cy="4.3" r="1.3" fill="{CREAM}"/>"""
    else:
        body = f"""<circle cx="6" cy="6" r="4.6" fill="#6C7299" stroke="{NAVY}" stroke-width="1.5"/>
<circle cx="4.7" cy="4.6" r="1.1" fill="#A9AECB"/>"""
    return svg(12, 12, body)


# --- Unlock panel ------------------------------------------------------------------------------

# Where the parts laid over the banner sit, relative to the banner's centre (130, 28).
KEY_AT = (-100, -2)
PLATE_AT = (90, -13)
BUY_AT = (90, 12)


def banner():
    kx, ky = 130 + KEY_AT[0], 28 + KEY_AT[1]
    well_x = 130 + PLATE_AT[0] - 37
    text_cx = (kx + 26 + well_x) / 2
    body = f"""<defs><clipPath id="panel"><rect x="1" y="1" width="258" height="54" rx="14"/></clipPath></defs>
<rect x="1" y="1" width="258" height="54" rx="14" fill="{BLUE}"/>
<g clip-path="url(#panel)">
  <rect x="0" y="0" width="260" height="17" fill="{BLUE_LIGHT}"/>
  <rect x="0" y="42" width="260" height="14" fill="{BLUE_SHADE}"/>
</g>
<rect x="1" y="1" width="258" height="54" rx="14" fill="none" stroke="{NAVY}" stroke-width="2"/>
<rect x="4" y="4" width="252" height="48" rx="11" fill="none" stroke="{GOLD}" stroke-width="1.5"/>
<circle cx="{kx}" cy="{ky + 2}" r="22" fill="#1E2349" stroke="{NAVY}" stroke-width="1.5"/>
<circle cx="{kx}" cy="{ky + 2}" r="19" fill="none" stroke="{GOLD_SHADE}" stroke-width="1.2" stroke-dasharray="2.2 2.6"/>
<rect x="{well_x}" y="4" width="{256 - well_x}" height="48" rx="10" fill="#1E2349" stroke="{NAVY}" stroke-width="1.5"/>
{outlined_text(text_cx, 25, "UNLOCK", 18, CREAM, width=3)}
{outlined_text(text_cx, 43, "ALL LEVELS", 13, GOLD_LIGHT, width=2.6)}"""
    return svg(260, 56, body, "Key socket centred at (30, 26); the right well (183..256) holds the price plate "
               "centred at (220, 15) and the buy button at (220, 40).")


def key_frame(i, ox, oy):
    """One frame of the key turning about its shaft, as it would in a lock."""
    theta = 2 * math.pi * i / 12
    c, s = math.cos(theta), math.sin(theta)
    tilt = math.radians(32)
    eu = (math.cos(tilt), math.sin(tilt))
    ev = (-math.sin(tilt), math.cos(tilt))
    cx, cy, uc = ox + 33, oy + 28, -2.5

    def at(u, v):
        return (cx + (u - uc) * eu[0] + v * ev[0], cy + (u - uc) * eu[1] + v * ev[1])

    def proj(u, v, w=0.0):
        # v lies in the key's flat plane, w across it; the turn mixes them.
        return at(u, v * c - w * s)

    # Faces are brightest square on; the rim catches the light when the key is edge-on.
    face = _mix(GOLD_SHADE, GOLD, 0.35 + 0.65 * abs(c))
    edge = _mix(GOLD_DEEP, GOLD_SHADE, 0.3 + 0.7 * abs(s))
    thick = 1.4
    parts = []

    def flat(poly, fill, stroke_w=1.5):
        return (f'<polygon points="{pts(poly)}" fill="{fill}" stroke="{NAVY}" stroke-width="{stroke_w}" '
                f'stroke-linejoin="round"/>')

    # The bit: a flat plate on the +v side with one notch, built of three convex pieces
    # so each can be given its thickness as the hull of its front and back faces.
    bit = [(12, 2), (12, 11), (15, 11), (15, 7.5), (18.5, 7.5), (18.5, 11), (22, 11), (22, 2)]
    bit_pieces = [[(12, 2), (12, 7.6), (22, 7.6), (22, 2)], [(12, 7.4), (12, 11), (15, 11), (15, 7.4)],
                  [(18.5, 7.4), (18.5, 11), (22, 11), (22, 7.4)]]
    front_w = thick if s * c >= 0 else -thick

    def slab(faces):
        # Outline of the union first, then the fills over it, so inner seams never show.
        under = "".join(f'<polygon points="{pts(h)}" fill="{NAVY}" stroke="{NAVY}" stroke-width="3" '
                        f'stroke-linejoin="round"/>' for h in faces)
        over = "".join(f'<polygon points="{pts(h)}" fill="{edge}"/>' for h in faces)
        return under + over

    def bit_svg():
        hulls = [hull([proj(u, v, -front_w) for u, v in piece] + [proj(u, v, front_w) for u, v in piece])
                 for piece in bit_pieces]
        return slab(hulls) + flat([proj(u, v, front_w) for u, v in bit], face)

    # The bow: a ring of radius 11 round u = -17, seen flattened as it turns.
    def ring(u0, r, w, steps=32):
        return [proj(u0 + r * math.cos(2 * math.pi * k / steps), r * math.sin(2 * math.pi * k / steps), w)
                for k in range(steps)]

    def path(points):
        return "M " + " L ".join(f"{fmt(x)} {fmt(y)}" for x, y in points) + " Z"

    def bow_svg():
        out = [slab([hull(ring(-17, 11, -front_w) + ring(-17, 11, front_w))])]
        hole = abs(c) > 0.3
        d = path(ring(-17, 11, front_w))
        if hole:
            # Only where the front and back holes overlap does the key let the light through.
            mid = f"hole{i}"
            out.insert(0, f'<defs><clipPath id="{mid}b"><path d="{path(ring(-17, 4.6, -front_w))}"/></clipPath>'
                          f'<mask id="{mid}" maskUnits="userSpaceOnUse" x="{ox}" y="{oy}" width="66" height="56">'
                          f'<rect x="{ox}" y="{oy}" width="66" height="56" fill="#FFFFFF"/>'
                          f'<path d="{path(ring(-17, 4.6, front_w))}" fill="#000000" clip-path="url(#{mid}b)"/>'
                          f'</mask></defs>')
            out[1] = f'<g mask="url(#{mid})">{out[1]}</g>'
            d += " " + path(ring(-17, 4.6, front_w))
        out.append(f'<path d="{d}" fill="{face}" fill-rule="evenodd" stroke="{NAVY}" stroke-width="1.5" '
                   f'stroke-linejoin="round"/>')
        if abs(c) > 0.45:
            # One highlight on the lit side of the ring.
            sign = 1 if c > 0 else -1
            arc = [proj(-17 + 8.2 * math.cos(a), 8.2 * math.sin(a) * sign, front_w)
                   for a in [math.radians(t) for t in range(200, 290, 10)]]
            out.append(f'<polyline points="{pts(arc)}" fill="none" stroke="{GOLD_LIGHT}" stroke-width="1.8" '
                       f'stroke-linecap="round"/>')
        return "".join(out)

    def shaft_svg():
        # A round shaft looks the same from every side; its collar and tip turn with it.
        a, b = at(-7, 0), at(24, 0)
        out = [f'<line x1="{fmt(a[0])}" y1="{fmt(a[1])}" x2="{fmt(b[0])}" y2="{fmt(b[1])}" stroke="{NAVY}" '
               f'stroke-width="7.2" stroke-linecap="round"/>',
               f'<line x1="{fmt(a[0])}" y1="{fmt(a[1])}" x2="{fmt(b[0])}" y2="{fmt(b[1])}" stroke="{GOLD}" '
               f'stroke-width="4.2" stroke-linecap="round"/>']
        la, lb = at(-5, -1.1), at(22, -1.1)
        out.append(f'<line x1="{fmt(la[0])}" y1="{fmt(la[1])}" x2="{fmt(lb[0])}" y2="{fmt(lb[1])}" '
                   f'stroke="{GOLD_LIGHT}" stroke-width="1.2" stroke-linecap="round"/>')
        for u in (-6.2, -3.2):
            p, q = at(u, -4.2), at(u, 4.2)
            out.append(f'<line x1="{fmt(p[0])}" y1="{fmt(p[1])}" x2="{fmt(q[0])}" y2="{fmt(q[1])}" '
                       f'stroke="{NAVY}" stroke-width="3.6" stroke-linecap="round"/>')
            out.append(f'<line x1="{fmt(p[0])}" y1="{fmt(p[1])}" x2="{fmt(q[0])}" y2="{fmt(q[1])}" '
                       f'stroke="{GOLD_SHADE}" stroke-width="1.4" stroke-linecap="round"/>')
        return "".join(out)

    bit_in_front = s > 0
    parts.append(bow_svg())
    if not bit_in_front:
        parts.append(bit_svg())
    parts.append(shaft_svg())
    if bit_in_front:
        parts.append(bit_svg())
    # A glint flashes on the ring when it faces us, and runs down the shaft after.
    glints = {0: (-17 - 7, -7, 5.5), 1: (-17 - 5, -5, 3.5), 6: (-8, -3, 4.5), 7: (4, -3, 5.5), 8: (16, -3, 3.5)}
    if i in glints:
        u, v, r = glints[i]
        gx, gy = at(u, v)
        parts.append(sparkle(gx, gy, r))
    return "".join(parts)


def sparkle(x, y, r):
    p = [(x, y - r), (x + r * 0.22, y - r * 0.22), (x + r, y), (x + r * 0.22, y + r * 0.22), (x, y + r),
         (x - r * 0.22, y + r * 0.22), (x - r, y), (x - r * 0.22, y - r * 0.22)]
    return (f'<polygon points="{pts(p)}" fill="#FFFFFF" stroke="{GOLD_SHADE}" stroke-width="0.7" '
            f'stroke-linejoin="round"/>')


def hull(points):
    """Convex hull, counter-clockwise (monotone chain)."""
    p = sorted(set((round(x, 3), round(y, 3)) for x, y in points))
    if len(p) < 3:
        return p

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for q in p:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], q) <= 0:
            lower.pop()
        lower.append(q)
    for q in reversed(p):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], q) <= 0:
            upper.pop()
        upper.append(q)
    return lower[:-1] + upper[:-1]


def _mix(a, b, t):
    ca = [int(a[k:k + 2], 16) for k in (1, 3, 5)]
    cb = [int(b[k:k + 2], 16) for k in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(ca, cb))


def key_sprite():
    frames = []
    for i in range(12):
        ox, oy = 66 * (i % 3), 56 * (i // 3)
        frames.append(f'<g id="frame{i + 1}">{key_frame(i, ox, oy)}</g>')
    return svg(198, 224, "\n".join(frames),
               "A golden key turning once about its shaft: 12 frames of 66 by 56, 3 columns, rows from the top.")


def coin_amount():
    body = f"""<rect x="1" y="1.5" width="66" height="15" rx="7.5" fill="#2B3262" stroke="{NAVY}" stroke-width="1.5"/>
<rect x="3" y="3.3" width="62" height="11.4" rx="5.7" fill="none" stroke="{GOLD_SHADE}" stroke-width="1"/>
<circle cx="9" cy="9" r="7.6" fill="{GOLD}" stroke="{NAVY}" stroke-width="1.4"/>
<path d="M 13.4 6.2 A 5.2 5.2 0 0 1 6.2 13.4" fill="none" stroke="{GOLD_SHADE}" stroke-width="1.3" stroke-linecap="round"/>
<polygon points="{pts(star_points(9, 9.3, 4.2, 1.8))}" fill="{GOLD_LIGHT}" stroke="{GOLD_SHADE}" stroke-width="0.8" stroke-linejoin="round"/>
<circle cx="6" cy="5.6" r="1.1" fill="{CREAM}"/>"""
    return svg(68, 18, body, "Price plate: coin at x 1..17; the price goes over x 19..65, centred at (41, 9).")


def buy_button():
    body = f"""<defs><clipPath id="pill"><rect x="1" y="1" width="60" height="24" rx="12"/></clipPath></defs>
<rect x="1" y="1" width="60" height="24" rx="12" fill="{RED}"/>
<g clip-path="url(#pill)">
  <rect x="0" y="17" width="62" height="9" fill="{RED_SHADE}"/>
  <rect x="8" y="3.2" width="46" height="5" rx="2.5" fill="{RED_LIGHT}"/>
</g>
<rect x="1" y="1" width="60" height="24" rx="12" fill="none" stroke="{NAVY}" stroke-width="2"/>
<rect x="3.2" y="3.2" width="55.6" height="19.6" rx="9.8" fill="none" stroke="{GOLD}" stroke-width="1.3"/>
{outlined_text(31, 18.6, "BUY", 15, CREAM, width=3)}"""
    return svg(62, 26, body)


def main():
    os.makedirs(ROOT, exist_ok=True)
    files = {
        "background.svg": background(),
        "border.svg": border(),
        "title-sprite.svg": title_sprite(),
        "back-button.svg": back_button(),
        "hat-simple.svg": hat(played=False),
        "hat-0-stars.svg": hat(0),
        "hat-1-stars.svg": hat(1),
        "hat-2-stars.svg": hat(2),
        "hat-3-stars.svg": hat(3),
        "hat-locked.svg": hat(locked=True),
        "page-disable.svg": page_dot(False),
        "page-active.svg": page_dot(True),
        "banner.svg": banner(),
        "keySprite.svg": key_sprite(),
        "coinAmount.svg": coin_amount(),
        "buy.svg": buy_button(),
    }
    for d in range(10):
        files[f"{d}.svg"] = digit(d, False)
        files[f"{d}w.svg"] = digit(d, True)
    for name, text in files.items():
        with open(os.path.join(ROOT, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
