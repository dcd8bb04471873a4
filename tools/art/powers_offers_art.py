#!/usr/bin/env python3
"""Writes the pictures of the powers and of the results boards' offers:
the HUD's three power buttons (assets/images/power1..3.svg, with a badge for the
count at their lower left), the pack badges
(assets/level_complete_gameover/x1.svg, x3.svg) and the offer cards for the
performers, the sceneries and the power packs (level_complete_gameover/char1..4,
scene1..3, power1..3). The BUY and USE buttons and the IN USE mark the offers
share with the shop come from shop_art.py. The performer and scenery cards show the game's own
pictures of them, read from assets/, so run this after changing those.
Run it after changing it; the build renders the SVGs it writes."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artkit import *  # noqa: E402,F401,F403

CARD = "#2A1A3C"
CARD_LIGHT = "#3E2A58"


def note(s):
    return f"<!-- {s} -->"


def doc(w, h, body, comment=""):
    out = svg(w, h, body)
    if comment:
        out = out.replace(">\n", f">\n{note(comment)}\n", 1)
    return out


def drop(x, y, w, h, r, dy=2.0):
    return rrect(x, y + dy, w, h, r, NAVY, None, extra=' opacity="0.4"')


# ---- symbols -------------------------------------------------------------------

def heart(cx, cy, s, fill=RED, sw=1.6):
    d = (f"M {f(cx)} {f(cy + s * 0.42)} "
         f"C {f(cx - s * 0.9)} {f(cy - s * 0.1)} {f(cx - s * 0.55)} {f(cy - s * 0.7)} {f(cx)} {f(cy - s * 0.3)} "
         f"C {f(cx + s * 0.55)} {f(cy - s * 0.7)} {f(cx + s * 0.9)} {f(cy - s * 0.1)} {f(cx)} {f(cy + s * 0.42)} Z")
    shine = ellipse(cx - s * 0.3, cy - s * 0.25, s * 0.1, s * 0.15, CREAM, None,
                    extra=f' transform="rotate(-30 {f(cx - s * 0.3)} {f(cy - s * 0.25)})"')
    return path(d, fill, NAVY, sw) + "\n" + shine


def plus(cx, cy, s, fill=CREAM, sw=1.2):
    a, b = s * 0.5, s * 0.17
    pts = [(cx - b, cy - a), (cx + b, cy - a), (cx + b, cy - b), (cx + a, cy - b), (cx + a, cy + b),
           (cx + b, cy + b), (cx + b, cy + a), (cx - b, cy + a), (cx - b, cy + b), (cx - a, cy + b),
           (cx - a, cy - b), (cx - b, cy - b)]
    return poly(pts, fill, NAVY, sw)


def skip_arrows(cx, cy, s, fill=CREAM, sw=1.4):
    """Two chevrons running into a bar: past this level, on to the next."""
    h = s * 0.5
    out = []
    for dx in (-s * 0.55, -s * 0.1):
        x0 = cx + dx
        out.append(poly([(x0, cy - h), (x0 + s * 0.45, cy), (x0, cy + h)], fill, NAVY, sw))
    out.append(rrect(cx + s * 0.38, cy - h, s * 0.16, 2 * h, 1, fill, NAVY, sw))
    return "\n".join(out)


def flight_path(x0, y0, x1, y1, lift, n, r=1.3, fill=CYAN):
    """The navigator's dotted arc, as the preview draws it in play."""
    out = []
    for i in range(n):
        t = i / (n - 1)
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t - lift * 4 * t * (1 - t)
        out.append(circle(x, y, r * (1 - 0.35 * t), fill, NAVY, 0.7))
    return "\n".join(out)


def navigator(cx, cy, s):
    """Dotted flight arc landing in a small ring."""
    return "\n".join([
        flight_path(cx - s * 0.6, cy + s * 0.42, cx + s * 0.22, cy - s * 0.02, s * 0.75, 6, r=s * 0.1,
                    fill=CREAM),
        ellipse(cx + s * 0.42, cy + s * 0.08, s * 0.15, s * 0.34, "none", NAVY, s * 0.16),
        ellipse(cx + s * 0.42, cy + s * 0.08, s * 0.15, s * 0.34, "none", GOLD, s * 0.08),
    ])


# ---- the HUD's power buttons -------------------------------------------------------

POWER_FACES = {
    1: (RED, RED_LIGHT, RED_DARK),
    2: (ORANGE, ORANGE_LIGHT, "#C85C00"),
    3: (BLUE, BLUE_LIGHT, BLUE_DARK),
}
POWER_NAMES = {1: "EXTRA LIFE", 2: "SKIP", 3: "NAVIGATOR"}


def power_symbol(k, cx, cy, s):
    if k == 1:
        return heart(cx, cy, s, CREAM) + "\n" + plus(cx + s * 0.42, cy - s * 0.32, s * 0.42, GOLD)
    if k == 2:
        return skip_arrows(cx, cy, s)
    return navigator(cx, cy, s)


def power_button(k):
    W, H = 46, 44
    face, light, shade = POWER_FACES[k]
    p = [drop(2, 2, 42, 38, 10),
         rrect(2, 2, 42, 38, 10, GOLD, NAVY, 2),
         path("M 8 4.2 H 38", "none", GOLD_LIGHT, 1.4),
         button_face(5, 5, 36, 32, 8, face, light, shade, 1.6, cid=uid("pw")),
         power_symbol(k, 26, 19, 17),
         # the count badge: the HUD writes the number over it
         circle(10, 34, 8.5, NAVY, GOLD, 1.6),
         circle(10, 34, 6.4, "#2B3262", None)]
    return doc(W, H, "\n".join(p),
               f"{POWER_NAMES[k].title()} power button. Count badge centred at (10, 34), "
               "that is (-13, +12) from the button's centre.")


# ---- pack badges ---------------------------------------------------------------

def pack_badge(n):
    W, H = 38, 24
    p = [rrect(2, 3, 34, 19, 9.5, NAVY, None, extra=' opacity="0.4"'),
         rrect(2, 2, 34, 19, 9.5, RED, NAVY, 1.8),
         path("M 9 5 H 29", "none", RED_LIGHT, 1.6),
         text(19, 16.6, f"x{n}", 14, CREAM, NAVY, 2.6)]
    return doc(W, H, "\n".join(p), f"Pack size badge: {n} in the pack.")


# ---- offer cards -------------------------------------------------------------------

def embed(rel, x, y, w, h, prefix):
    """Another of our pictures inside this one, scaled into the box (x, y, w, h);
    its ids get a prefix so they stay its own."""
    src = open(os.path.join(ASSETS, rel)).read()
    src = re.sub(r"<\?xml[^>]*>", "", src)
    src = re.sub(r"<!--.*?-->", "", src, flags=re.S)
    src = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', src)
    src = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{prefix}{m.group(1)})", src)
    src = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{prefix}{m.group(1)}"', src)
    src = re.sub(r"<svg\b[^>]*?\b(viewBox=\"[^\"]*\")[^>]*>",
                 lambda m: f'<svg x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" {m.group(1)} '
                           f'preserveAspectRatio="xMidYMid meet" overflow="hidden">', src, count=1)
    return src.strip()


def card(h, body, title, subtitle, accent):
    """A dark card with a gold edge; the picture on the left, the words to its right."""
    W = 230
    cid = uid("card")
    p = [f'<defs><clipPath id="{cid}"><rect x="1.5" y="1.5" width="227" height="{f(h - 3)}" rx="8"/>'
         f"</clipPath></defs>",
         rrect(1.5, 1.5, 227, h - 3, 8, CARD, None),
         f'<g clip-path="url(#{cid})">',
         f'<rect x="1.5" y="1.5" width="227" height="{f((h - 3) * 0.42)}" fill="{CARD_LIGHT}" opacity="0.6"/>',
         body,
         "</g>",
         rrect(1.5, 1.5, 227, h - 3, 8, "none", GOLD, 1.8),
         rrect(4, 4, 222, h - 8, 6, "none", NAVY, 1)]
    tx = 172
    size = fit_size(title, 15, 104)
    p.append(text(tx, h / 2 + 1, title, size, CREAM, NAVY, 2.8))
    p.append(rrect(tx - 42, h / 2 + 6, 84, 13, 6.5, accent, NAVY, 1.3))
    p.append(text(tx, h / 2 + 15.8, subtitle, 9, CREAM, NAVY, 1.8))
    return doc(W, h, "\n".join(p))


CHARACTERS = {
    1: ("images/newClown/newClown.svg", "NEW CLOWN"),
    2: ("images/magician/magician.svg", "MAGICIAN"),
    3: ("images/stuntMan/stuntManImage.svg", "STUNT MAN"),
    4: ("images/clown/clown.svg", "CLOWN"),
}
SCENERIES = {
    1: ("images/theme1.svg", "FAIRGROUND"),
    2: ("images/theme2.svg", "CITY STAGE"),
    3: ("images/background.svg", "BIG TOP"),
}


def char_card(n):
    rel, name = CHARACTERS[n]
    H = 74
    body = [ellipse(62, 58, 46, 30, GOLD_LIGHT, None, extra=' opacity="0.18"'),
            ellipse(62, 66, 26, 5, NAVY, None, extra=' opacity="0.5"'),
            embed(rel, 36, 5, 52, 64, f"c{n}_")]
    for sx, sy, r in ((16, 16, 3.2), (104, 22, 2.6), (22, 52, 2.2)):
        body.append(poly(star_pts(sx, sy, r, r * 0.45), GOLD, None))
    out = card(H, "\n".join(body), name, "PERFORMER", RED)
    return out.replace(">\n", f">\n{note(f'Offer card of character {n}, {name.lower()}.')}\n", 1)


def scene_card(n):
    rel, name = SCENERIES[n]
    H = 74
    body = [rrect(9, 6, 104, 62, 5, NAVY, None),
            embed(rel, 11, 8, 100, 58, f"s{n}_"),
            rrect(9, 6, 104, 62, 5, "none", GOLD_DARK, 1.6)]
    out = card(H, "\n".join(body), name, "SCENERY", BLUE)
    return out.replace(">\n", f">\n{note(f'Offer card of scenery {n}, {name.lower()}.')}\n", 1)


def power_card(k):
    H = 64
    face, light, shade = POWER_FACES[k]
    body = [circle(48, 32, 27, face, NAVY, 1.8),
            circle(48, 32, 22, "none", light, 1.4),
            power_symbol(k, 48, 32, 26)]
    for sx, sy, r in ((14, 14, 3), (86, 12, 2.4), (88, 50, 2.8)):
        body.append(poly(star_pts(sx, sy, r, r * 0.45), GOLD, None))
    sub = {1: "ONE MORE TRY", 2: "NEXT LEVEL", 3: "SEE THE PATH"}[k]
    out = card(H, "\n".join(body), POWER_NAMES[k], sub, face)
    return out.replace(">\n", f">\n{note(f'Offer card of power pack {k}.')}\n", 1)


def main():
    for k in (1, 2, 3):
        write(f"images/power{k}.svg", power_button(k))
        write(f"level_complete_gameover/power{k}.svg", power_card(k))
    for n in (1, 3):
        write(f"level_complete_gameover/x{n}.svg", pack_badge(n))
    for n in CHARACTERS:
        write(f"level_complete_gameover/char{n}.svg", char_card(n))
    for n in SCENERIES:
        write(f"level_complete_gameover/scene{n}.svg", scene_card(n))


if __name__ == "__main__":
    main()
