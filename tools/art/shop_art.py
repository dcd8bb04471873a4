#!/usr/bin/env python3
"""Writes the shop's pictures (assets/shop/, assets/images/buy.svg), the free coins
overlay's (assets/freecoins/, shop/background, border, backButton), the share screen's
(tarvo_menu/share_background, social_media_sprite, facebook, twitter, mail, close) and
the menu's share, free coins and shop buttons.
Run it after changing it; the build renders the SVGs it writes.

The characters and sceneries on the shop's pages are the game's own pictures, read from
assets/images/ and drawn in place, so the shop always shows what the player will get.

Where things go (screen units, centres unless said):
shop: balance plate (99, 22); title (258, 30); free coins (374, 29); close (456, 22);
  tabs (47, 92), (47, 137), (47, 182); pages: top left corner (94, 60).
free coins overlay: border top; title (240, 32); back (38, 290); footer (240, 256);
  shop sprite (424, 290); rows of buttons and badges: see FREE_LAYOUT.
menu: share (26, 106) under the settings button; free coins (436, 196) above the shop sign.
share screen: board (240, 160); title (240, 88); facebook (180, 170), twitter (240, 170),
  mail (300, 170); close (337, 225)."""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artkit import *  # noqa: E402,F401,F403
import overlays_art as ov  # noqa: E402

GREEN_DARK = "#2A7736"
GREEN_LIGHT = "#6FD07A"
PANEL = "#252B55"
PANEL_LIGHT = "#343C72"
PANEL_DARK = "#1E2347"
TWITTER = ("#3D9BE0", "#7CC0F0", "#2A72B0")
FB = (BLUE, BLUE_LIGHT, BLUE_DARK)
MAIL = (RED, RED_LIGHT, RED_DARK)

doc = ov.doc
drop = ov.drop
rim_button = ov.rim_button
sparkle = ov.sparkle


# ---- the game's own pictures, drawn inside ours --------------------------------

def inline(rel, x, y, w, h, flip=False):
    """The picture assets/<rel> drawn into the box (x, y, w, h); its ids get a prefix
    so two copies in one document do not clash."""
    src = open(os.path.join(ASSETS, rel)).read()
    vb = re.search(r'viewBox="([^"]*)"', src).group(1)
    inner = src[src.index(">", src.index("<svg")) + 1:src.rindex("</svg>")]
    inner = re.sub(r"<!--.*?-->", "", inner, flags=re.S)
    pre = uid("in") + "-"
    inner = re.sub(r'id="([^"]+)"', lambda m: f'id="{pre}{m.group(1)}"', inner)
    inner = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{pre}{m.group(1)})", inner)
    inner = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{pre}{m.group(1)}"', inner)
    body = (f'<svg x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" viewBox="{vb}" '
            f'overflow="hidden">{inner}</svg>')
    if flip:
        body = f'<g transform="translate({f(2 * x + w)} 0) scale(-1 1)">{body}</g>'
    return body


def body_of(document):
    """The drawing inside one of our own generated documents."""
    inner = document[document.index(">", document.index("<svg")) + 1:document.rindex("</svg>")]
    return re.sub(r"<!--.*?-->", "", inner, flags=re.S)


# ---- small symbols ----------------------------------------------------------------

def cross(cx, cy, s, fill=CREAM):
    """An X of two rounded bars, about s across."""
    d = s / 2
    bars = f"M {f(cx - d)} {f(cy - d)} L {f(cx + d)} {f(cy + d)} M {f(cx + d)} {f(cy - d)} L {f(cx - d)} {f(cy + d)}"
    return path(bars, "none", NAVY, s * 0.42 + 2.6) + "\n" + path(bars, "none", fill, s * 0.42)


def check(cx, cy, s, fill=CREAM, mirror=False):
    """A tick about s wide; mirrored it reads right once the picture is flipped."""
    m = -1 if mirror else 1
    pts = [(-0.5, 0.02), (-0.16, 0.36), (0.5, -0.34)]
    d = "M " + " L ".join(f"{f(cx + m * x * s)} {f(cy + y * s)}" for x, y in pts)
    return path(d, "none", NAVY, s * 0.22 + 2.6) + "\n" + path(d, "none", fill, s * 0.22)


def coin_stack(x, base, r, n):
    """Coins lying on each other, seen a little from above, the top one face on."""
    out = []
    for i in range(n):
        y = base - i * r * 0.42
        out.append(ellipse(x, y, r, r * 0.42, GOLD_DARK, NAVY, 1.4))
        out.append(ellipse(x, y - 1, r * 0.86, r * 0.3, GOLD, None))
    out.append(coin(x + r * 0.1, base - n * r * 0.42 - r * 0.5, r * 0.9))
    return "\n".join(out)


def heart(cx, cy, s, fill=RED, light=RED_LIGHT):
    u = s / 2
    d = (f"M {f(cx)} {f(cy + u * 0.9)} C {f(cx - u * 1.4)} {f(cy)} {f(cx - u * 1.05)} {f(cy - u * 1.05)} "
         f"{f(cx - u * 0.5)} {f(cy - u * 0.95)} C {f(cx - u * 0.2)} {f(cy - u * 0.9)} {f(cx)} {f(cy - u * 0.7)} "
         f"{f(cx)} {f(cy - u * 0.5)} C {f(cx)} {f(cy - u * 0.7)} {f(cx + u * 0.2)} {f(cy - u * 0.9)} "
         f"{f(cx + u * 0.5)} {f(cy - u * 0.95)} C {f(cx + u * 1.05)} {f(cy - u * 1.05)} {f(cx + u * 1.4)} {f(cy)} "
         f"{f(cx)} {f(cy + u * 0.9)} Z")
    return "\n".join([path(d, fill, NAVY, 2),
                      ellipse(cx - u * 0.55, cy - u * 0.45, u * 0.22, u * 0.14, light, None,
                              extra=f' transform="rotate(-35 {f(cx - u * 0.55)} {f(cy - u * 0.45)})"')])


def skip_symbol(cx, cy, s, fill=GOLD):
    """Two chevrons: skip ahead."""
    u = s / 24
    out = []
    for dx in (-5, 4):
        pts = [(-5, -10), (0, -10), (8, 0), (0, 10), (-5, 10), (3, 0)]
        out.append(poly([(cx + (x + dx) * u, cy + y * u) for x, y in pts], fill, NAVY, 1.8))
    return "\n".join(out)


def navigator_symbol(cx, cy, s):
    """A dotted flight arc falling onto a target."""
    u = s / 40
    out = []
    for i in range(8):
        t = i / 8
        x = cx + (-16 + 26 * t) * u
        y = cy + (10 - 70 * t * (1 - t) + 6 * t) * u
        out.append(circle(x, y, (1.6 + 0.5 * t) * u + 0.4, WHITE, NAVY, 1))
    tx, ty = cx + 11 * u, cy + 9 * u
    out += [circle(tx, ty, 7.5 * u, WHITE, NAVY, 1.4), circle(tx, ty, 5 * u, RED, None),
            circle(tx, ty, 2.8 * u, WHITE, None), circle(tx, ty, 1.3 * u, RED, None)]
    return "\n".join(out)


def share_symbol(cx, cy, s, fill=CREAM):
    """Three joined dots: the share sign."""
    u = s / 24
    a, b, c = (cx + 7 * u, cy - 7 * u), (cx - 7 * u, cy), (cx + 7 * u, cy + 7 * u)
    d = f"M {f(a[0])} {f(a[1])} L {f(b[0])} {f(b[1])} L {f(c[0])} {f(c[1])}"
    out = [path(d, "none", NAVY, 5.2), path(d, "none", fill, 2.6)]
    for p in (a, b, c):
        out.append(circle(p[0], p[1], 4.6 * u, fill, NAVY, 1.6))
    return "\n".join(out)


def fb_f(cx, cy, size):
    return text(cx + size * 0.05, cy + size * 0.36, "f", size, WHITE, NAVY, size * 0.12)


def bird(cx, cy, s):
    """The little round songbird of the game's twitter buttons, about s wide."""
    u = s / 22
    def P(x, y):
        return f"{f(cx + (x - 15) * u)} {f(cy + (y - 15) * u)}"
    return "\n".join([
        path(f"M {P(7.5, 16.5)} Q {P(5, 18)} {P(4.6, 20.5)} Q {P(7.6, 20)} {P(9.6, 18.2)} Z", WHITE, NAVY, 1.2),
        ellipse(cx - 1 * u, cy + 0.6 * u, 7 * u, 5.4 * u, WHITE, NAVY, 1.4),
        circle(cx + 4.6 * u, cy - 3.8 * u, 3.8 * u, WHITE, NAVY, 1.4),
        ellipse(cx - 1 * u, cy + 0.6 * u, 6.2 * u, 4.6 * u, WHITE, None),
        poly([(cx + 7.8 * u, cy - 4.8 * u), (cx + 11.2 * u, cy - 3.6 * u), (cx + 7.8 * u, cy - 2.2 * u)], GOLD, NAVY, 1.1),
        circle(cx + 5.5 * u, cy - 4.6 * u, 0.9 * u, NAVY, None),
        path(f"M {P(9.6, 14)} Q {P(12.4, 9.4)} {P(16.2, 12.4)} Q {P(13.6, 16)} {P(9.6, 14)} Z", "#DDEEFA", NAVY, 1.2),
    ])


def envelope(cx, cy, w):
    h = w * 0.7
    x, y = cx - w / 2, cy - h / 2
    return "\n".join([
        rrect(x, y, w, h, w * 0.11, CREAM, NAVY, 1.5),
        path(f"M {f(x + w * 0.04)} {f(y + h * 0.07)} L {f(cx)} {f(y + h * 0.58)} L {f(x + w * 0.96)} {f(y + h * 0.07)}",
             "none", NAVY, 1.5),
        path(f"M {f(x + w * 0.04)} {f(y + h * 0.93)} L {f(cx - w * 0.16)} {f(y + h * 0.48)} "
             f"M {f(x + w * 0.96)} {f(y + h * 0.93)} L {f(cx + w * 0.16)} {f(y + h * 0.48)}", "none", CREAM_DARK, 1.1),
    ])


def thumb_up(cx, cy, s):
    """A white gloved thumbs-up, about s tall."""
    u = s / 24
    def P(x, y):
        return f"{f(cx + x * u)} {f(cy + y * u)}"
    hand = (f"M {P(-4, -1)} L {P(0, -9)} Q {P(1.5, -12.5)} {P(4, -11)} Q {P(5.5, -9.5)} {P(4.5, -6)} "
            f"L {P(3.5, -3)} L {P(9.5, -3)} Q {P(12, -2.5)} {P(11.2, 0.5)} Q {P(12.4, 2.6)} {P(10.6, 4.2)} "
            f"Q {P(11.6, 6.4)} {P(9.4, 7.6)} Q {P(10, 10.4)} {P(7.2, 10.8)} L {P(-4, 10.8)} Z")
    return "\n".join([
        rrect(cx - 10 * u, cy - 2 * u, 6 * u, 14 * u, 1.5 * u, BLUE_DARK, NAVY, 1.5),
        path(hand, WHITE, NAVY, 1.5),
        path(f"M {P(4, 1.6)} L {P(10, 1.6)} M {P(4, 5.4)} L {P(9.6, 5.4)} M {P(4, 8.8)} L {P(8, 8.8)}",
             "none", CREAM_DARK, 1.1),
    ])


def clown_face(cx, cy, r):
    """The clown's head in small: white face, red nose, orange tufts."""
    return "\n".join([
        circle(cx - r * 0.95, cy - r * 0.2, r * 0.45, ORANGE, NAVY, 1.3),
        circle(cx + r * 0.95, cy - r * 0.2, r * 0.45, ORANGE, NAVY, 1.3),
        circle(cx, cy, r, WHITE, NAVY, 1.5),
        circle(cx - r * 0.36, cy - r * 0.22, r * 0.12, NAVY, None),
        circle(cx + r * 0.36, cy - r * 0.22, r * 0.12, NAVY, None),
        path(f"M {f(cx - r * 0.5)} {f(cy + r * 0.35)} Q {f(cx)} {f(cy + r * 0.8)} {f(cx + r * 0.5)} {f(cy + r * 0.35)}",
             "none", RED, 1.4),
        circle(cx, cy + r * 0.08, r * 0.24, RED, NAVY, 1),
    ])


def bolt(cx, cy, s):
    u = s / 24
    pts = [(2, -12), (-7, 2), (-1, 2), (-3, 12), (7, -3), (1, -3), (4, -12)]
    return poly([(cx + x * u, cy + y * u) for x, y in pts], GOLD, NAVY, 1.6)


def tent_icon(cx, cy, s):
    u = s / 24
    def P(x, y):
        return (cx + x * u, cy + y * u)
    roof = [P(-11, 2), P(0, -9), P(11, 2)]
    return "\n".join([
        rrect(cx - 9 * u, cy + 1 * u, 18 * u, 9 * u, 0.8, CREAM, NAVY, 1.4),
        poly([P(-3, 10), P(0, 3), P(3, 10)], NAVY, None),
        poly(roof, RED, NAVY, 1.5),
        path(f"M {f(P(0, -9)[0])} {f(P(0, -9)[1])} L {f(P(-4, 2)[0])} {f(P(-4, 2)[1])} "
             f"M {f(P(0, -9)[0])} {f(P(0, -9)[1])} L {f(P(4, 2)[0])} {f(P(4, 2)[1])}", "none", CREAM, 1.2),
        path(f"M {f(P(0, -9)[0])} {f(P(0, -9)[1])} L {f(P(0, -13)[0])} {f(P(0, -13)[1])}", "none", NAVY, 1.2),
        poly([P(0, -13), P(4, -11.8), P(0, -10.6)], GOLD, NAVY, 0.8),
    ])


# ---- buttons -------------------------------------------------------------------------

def word_button(W, H, word, face, light, shade, size, rim=GOLD, note_=""):
    """A small rimmed button with one word (BUY, USE); face from y 1 to H - 3."""
    p = [rim_button(1, 1, W - 2, H - 4, 8, face, light, shade, rim=rim, rim_w=2.5),
         text(W / 2, 1 + (H - 4) / 2 + size * 0.36, word, size, CREAM, NAVY, 2.4)]
    return doc(W, H, "\n".join(p), note_)


def buy_button():
    return word_button(62, 26, "BUY", RED, RED_LIGHT, RED_DARK, 13,
                       note_="BUY button; face y 1..23, a soft shadow below.")


def use_button():
    return word_button(62, 26, "USE", BLUE, BLUE_LIGHT, BLUE_DARK, 13,
                       note_="USE button (owned, not in use); face y 1..23.")


def in_use_badge():
    W, H = 62, 26
    p = [rrect(1.5, 2.5, 59, 21, 10.5, GREEN_DARK, NAVY, 1.8),
         rrect(4, 4.5, 54, 7, 3.5, GREEN_LIGHT, None, extra=' opacity="0.6"'),
         check(10.5, 13, 8),
         text(37.5, 17, "IN USE", fit_size("IN USE", 11, 38), CREAM, NAVY, 2.2)]
    return doc(W, H, "\n".join(p), "IN USE badge: flat, not a button; it lies where the BUY and USE buttons lie.")


def close_button(W, H):
    p = [rim_button(2, 2, W - 4, H - 6, 9, RED, RED_LIGHT, RED_DARK, rim_w=3),
         cross(W / 2, 2 + (H - 6) / 2, min(W, H) * 0.34)]
    return doc(W, H, "\n".join(p), f"Close button, face y 2..{H - 4}.")


def back_button():
    W, H = 64, 56
    p = [rim_button(3, 3, 58, 48, 14, BLUE, BLUE_LIGHT, BLUE_DARK, rim_w=4),
         f'<g transform="translate(64 0) scale(-1 1)">{ov.arrow_right(32, 27, 30, CREAM, 2)}</g>']
    return doc(W, H, "\n".join(p), "Back button: an arrow pointing left; face y 3..51.")


def free_coins_button():
    W, H = 120, 58
    p = [rim_button(6, 12, 110, 40, 13, GREEN, GREEN_LIGHT, GREEN_DARK, rim_w=3.5),
         coin_stack(22, 46, 11, 3),
         coin(40, 18, 8),
         sparkle(12, 12, 4.5), sparkle(50, 8, 3.5),
         text(81, 29.5, "FREE", 14, GOLD_LIGHT, NAVY, 2.8),
         text(81, 45, "COINS", 14, CREAM, NAVY, 2.8)]
    return doc(W, H, "\n".join(p),
               "Free coins button: face x 6..116, y 12..52; coins stand above it at the left.")


def menu_free_coins():
    W, H = 76, 40
    p = [rim_button(2, 5, 72, 31, 10, GREEN, GREEN_LIGHT, GREEN_DARK, rim_w=3),
         coin_stack(15, 31, 8, 2),
         sparkle(6, 7, 3.2),
         text(46, 18.6, "FREE", 11, GOLD_LIGHT, NAVY, 2.4),
         text(46, 30.4, "COINS", 11, CREAM, NAVY, 2.4)]
    return doc(W, H, "\n".join(p), "Free coins button: face y 5..36.")


def menu_share():
    W, H = 50, 40
    p = [rim_button(2, 3, 46, 32, 10, BLUE, BLUE_LIGHT, BLUE_DARK, rim_w=3),
         share_symbol(25, 19, 22)]
    return doc(W, H, "\n".join(p), "Share button: face y 3..35.")


def sign_frame(ox, W, H, word, size, lit, shine=None, icon=None):
    """A marquee sign: red board, gold rim, bulbs round the edge; `lit` picks which
    half of the bulbs glows; `shine` (0..1) places a light sweep across the face."""
    x, y, w, h = ox + 3, 3, W - 6, H - 7
    p = [drop(x, y, w, h, 10),
         rrect(x, y, w, h, 10, GOLD, NAVY, 2),
         button_face(x + 4, y + 4, w - 8, h - 8, 7, RED, RED_LIGHT, RED_DARK, 1.6, cid=uid("sg"))]
    n = 0
    bx0, bx1 = x + 6, x + w - 6
    cols = max(4, int((bx1 - bx0) / 9))
    pts = [(bx0 + (bx1 - bx0) * i / cols, y + 2) for i in range(cols + 1)]
    pts += [(bx0 + (bx1 - bx0) * i / cols, y + h - 2) for i in range(cols + 1)]
    for px, py in pts:
        on = (n % 2 == 0) == (lit is None or lit)
        if lit is None:
            on = True
        if on:
            p.append(circle(px, py, 3.4, GOLD_LIGHT, None, extra=' opacity="0.35"'))
        p.append(circle(px, py, 1.8, "#FFF6B0" if on else "#8A5E00", NAVY, 0.8))
        if on:
            p.append(circle(px - 0.4, py - 0.5, 0.6, WHITE, None))
        n += 1
    tx = ox + W / 2
    if icon:
        tx += icon[1]
        p.append(icon[0])
    p.append(text(tx, y + h / 2 + size * 0.36, word, size, GOLD_LIGHT, NAVY, size * 0.16))
    if shine is not None:
        cid = uid("shine")
        fx = x + 4 + (w - 8 + 40) * shine - 20
        p.append(f'<clipPath id="{cid}"><rect x="{f(x + 4)}" y="{f(y + 4)}" width="{f(w - 8)}" '
                 f'height="{f(h - 8)}" rx="7"/></clipPath>')
        p.append(f'<g clip-path="url(#{cid})">'
                 + poly([(fx, y + h), (fx + 8, y + h), (fx + 20, y), (fx + 12, y)], WHITE, None,
                        extra=' opacity="0.7"')
                 + poly([(fx + 11, y + h), (fx + 14, y + h), (fx + 26, y), (fx + 23, y)], WHITE, None,
                        extra=' opacity="0.4"')
                 + "</g>")
    return "\n".join(p)


def cart(cx, cy, s):
    """A little shopping trolley."""
    u = s / 24
    def P(x, y):
        return f"{f(cx + x * u)} {f(cy + y * u)}"
    return "\n".join([
        path(f"M {P(-12, -9)} L {P(-8, -9)} L {P(-5, 5)} L {P(9, 5)}", "none", NAVY, 4.2),
        path(f"M {P(-12, -9)} L {P(-8, -9)} L {P(-5, 5)} L {P(9, 5)}", "none", CREAM, 2),
        path(f"M {P(-7.4, -5.5)} L {P(11.5, -5.5)} L {P(9.5, 2)} L {P(-5.8, 2)} Z", GOLD, NAVY, 1.4),
        circle(cx - 3 * u, cy + 9 * u, 2.4 * u, CREAM, NAVY, 1.2),
        circle(cx + 7 * u, cy + 9 * u, 2.4 * u, CREAM, NAVY, 1.2),
    ])


def shop_button_sheet():
    W, H = 106, 42
    frames = []
    for i in range(9):
        shine = None if i in (0, 8) else (i - 1) / 6
        body = sign_frame(i * W, W, H, "SHOP", 19, None, shine, (cart(i * W + 24, 18.5, 20), 11))
        if i == 8:
            body += "\n" + sparkle(i * W + 96, 9, 5.5, WHITE) + "\n" + sparkle(i * W + 10, 30, 3.5, WHITE)
        frames.append(cell(body, i * W, 0, W, H, f"frame{i + 1}"))
    return doc(W * 9, H, "\n".join(frames),
               "Shop sign, 9 frames of 106x42: frame 1 at rest, 2..8 a shine sweeps across, "
               "9 a last twinkle. Board x 3..103, y 3..38 in each frame.")


def title_sheet(W, H, word, size, what):
    frames = [cell(sign_frame(i * W, W, H, word, size, i == 0), i * W, 0, W, H, f"frame{i + 1}")
              for i in range(2)]
    return doc(W * 2, H, "\n".join(frames), f"{what} sign, 2 frames of {W}x{H}: the bulbs take turns.")


def shop_title():
    W, H = 124, 72
    frames = []
    for i in range(2):
        ox = i * W
        p = [sign_frame(ox, W, 64, "SHOP", 27, i == 0, icon=(cart(ox + 24, 31, 24), 14))]
        # a star at each top corner that flashes with the bulbs
        for sx, lit in ((ox + 10, i == 0), (ox + W - 10, i == 1)):
            p.append(gold_star(sx, 60, 6.5 if lit else 5, dim=not lit))
        frames.append(cell("\n".join(p), ox, 0, W, H, f"frame{i + 1}"))
    return doc(W * 2, H, "\n".join(frames),
               "Shop title, 2 frames of 124x72: marquee board y 3..60, bulbs take turns.")


# ---- tabs -----------------------------------------------------------------------------

TAB_WORDS = {1: "CHARACTERS", 2: "POWERS", 3: "SCENES"}


def tab_icon(i, cx, cy):
    if i == 1:
        return clown_face(cx, cy, 8)
    if i == 2:
        return bolt(cx, cy, 20)
    return tent_icon(cx, cy, 21)


def tab(i, on):
    W, H = 94, 46
    if on:
        p = [drop(2, 1, 92, 43, 10),
             rrect(2, 1, 100, 43, 10, GOLD, NAVY, 2),
             button_face(5, 4, 96, 37, 8, RED, RED_LIGHT, RED_DARK, 1.6, cid=uid("tab"))]
        word_fill = GOLD_LIGHT
    else:
        p = [drop(5, 3, 84, 39, 10),
             rrect(5, 3, 84, 39, 10, BLUE_DARK, NAVY, 2),
             button_face(8, 6, 78, 33, 7, BLUE, BLUE_LIGHT, BLUE_DARK, 1.4, cid=uid("tab"))]
        word_fill = CREAM
    cx = 48 if on else 47
    p.append(tab_icon(i, cx, 15.5))
    size = fit_size(TAB_WORDS[i], 12, 76 if on else 70)
    p.append(text(cx, 36, TAB_WORDS[i], max(size, 9), word_fill, NAVY, 2.4))
    # the selected face runs past the right edge, so the tab joins the page
    return doc(W, H, "\n".join(p), ("Selected" if on else "Unselected") + f" tab {i}: "
               + ("runs on into the page at the right edge." if on else "face x 5..89, y 3..42."))


# ---- pages -----------------------------------------------------------------------------

PW, PH = 384, 258


def page_board(comment):
    """The page panel: gold rim, dark blue inside with a soft light at the top."""
    gid = uid("pg")
    defs = (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{PANEL_LIGHT}"/><stop offset="1" stop-color="{PANEL_DARK}"/>'
            f'</linearGradient>')
    p = [rrect(1, 1, PW - 2, PH - 2, 14, GOLD, NAVY, 2),
         rrect(5, 5, PW - 10, PH - 10, 11, f"url(#{gid})", NAVY, 1.6),
         path(f"M 14 3 H {PW - 14}", "none", GOLD_LIGHT, 1.4)]
    return p, defs, comment


def slot(x, y, w, h, r=10):
    """A lighter bay inside a page, where one item stands."""
    return "\n".join([
        rrect(x, y, w, h, r, "#2F3873", NAVY, 1.6),
        rrect(x + 3, y + 3, w - 6, 5, 2.5, "#3E4990", None, extra=' opacity="0.8"'),
    ])


def price_plate(cx, cy, w=88):
    """Dark pill with a coin at its left; the price text goes in its right part."""
    x = cx - w / 2
    return "\n".join([
        rrect(x, cy - 10, w, 20, 10, NAVY, GOLD_DARK, 1.4),
        coin(x + 10, cy, 9),
    ])


def name_plate(cx, cy, word, w=96):
    size = fit_size(word, 11, w - 14)
    return "\n".join([
        rrect(cx - w / 2, cy - 8, w, 16, 8, RED, NAVY, 1.5),
        rrect(cx - w / 2 + 4, cy - 6, w - 8, 4, 2, RED_LIGHT, None, extra=' opacity="0.6"'),
        text(cx, cy + size * 0.36, word, max(9, size), CREAM, NAVY, 2),
    ])


def spotlight(cx, top, bottom, rx):
    return "\n".join([
        poly([(cx - 6, top), (cx + 6, top), (cx + rx, bottom), (cx - rx, bottom)], CREAM, None,
             extra=' opacity="0.12"'),
        ellipse(cx, bottom, rx, rx * 0.22, CREAM, None, extra=' opacity="0.2"'),
        ellipse(cx, bottom, rx * 0.7, rx * 0.16, NAVY, None, extra=' opacity="0.4"'),
    ])


CHARS = [  # key order: buyChar1..4
    ("NEW CLOWN", "images/newClown/newClown.svg", 50, 64),
    ("MAGICIAN", "images/magician/magician.svg", 48, 68),
    ("STUNT MAN", "images/stuntMan/stuntManImage.svg", 48, 68),
    ("CLOWN", "images/clown/clown.svg", 48, 68),
]


def characters_page():
    p, defs, _ = page_board("")
    slots = []
    cw, ch = 178, 116
    for i, (name, src, w, h) in enumerate(CHARS):
        x = 11 + (i % 2) * (cw + 6)
        y = 10 + (i // 2) * (ch + 6)
        p.append(slot(x, y, cw, ch))
        fx = x + 44
        p.append(spotlight(fx, y + 8, y + ch - 12, 32))
        s = 1.4 if h == 68 else 1.45
        p.append(inline(src, fx - w * s / 2, y + ch - 12 - h * s + 4, w * s, h * s))
        rx = x + 130
        p.append(name_plate(rx, y + 22, name, 84))
        p.append(price_plate(rx, y + 52, 84))
        p.append(rrect(rx - 33, y + 72, 66, 30, 9, PANEL_DARK, None, extra=' opacity="0.7"'))
        slots.append(f"{i + 1}: price text ({f(rx + 8)}, {f(y + 52)}) in x {f(rx - 30)}..{f(rx + 42)}, "
                     f"control ({f(rx)}, {f(y + 87)})")
    comment = ("Characters page 384x258, key order newClown, magician, stuntMan, clown. Centres in page "
               "units: " + "; ".join(slots) + ". Price plate is navy: light text.")
    return doc(PW, PH, "\n".join(p), comment, defs)


SCENES = [  # key order: buyScene1..3
    ("FAIRGROUND", "images/theme1.svg", None),
    ("NIGHT CITY", "images/theme2.svg", "images/theme2Border.svg"),
    ("BIG TOP", "images/background.svg", None),
]


def scene_page():
    p, defs, _ = page_board("")
    slots = []
    cw = 116
    for j, (name, src, border) in enumerate(SCENES):
        x = 11 + j * (cw + 8)
        y = 10
        p.append(slot(x, y, cw, 238))
        cx = x + cw / 2
        p.append(name_plate(cx, y + 26, name, 100))
        tw, th = 102, 68
        tx, ty = cx - tw / 2, y + 46
        p.append(rrect(tx - 4, ty - 4, tw + 8, th + 8, 6, GOLD, NAVY, 1.8))
        cid = uid("th")
        p.append(f'<clipPath id="{cid}"><rect x="{f(tx)}" y="{f(ty)}" width="{tw}" height="{th}" rx="3"/></clipPath>')
        pic = inline(src, tx, ty, tw, th)
        if border:
            pic += inline(border, tx, ty + th - th * 40 / 320, tw, th * 40 / 320)
        p.append(f'<g clip-path="url(#{cid})">{pic}</g>')
        p.append(rrect(tx, ty, tw, th, 3, "none", NAVY, 1.4))
        for bx in (tx + 4, tx + tw - 4):
            for by in (ty - 2, ty + th + 2):
                p.append(circle(bx, by, 1.6, GOLD_LIGHT, NAVY, 0.7))
        p.append(price_plate(cx, y + 148, 92))
        p.append(rrect(cx - 33, y + 176, 66, 30, 9, PANEL_DARK, None, extra=' opacity="0.7"'))
        # footlights along the bay's bottom edge
        for b in range(5):
            bx = cx - 40 + b * 20
            p.append(circle(bx, y + 226, 5, GOLD_LIGHT, None, extra=' opacity="0.25"'))
            p.append(circle(bx, y + 226, 2.6, GOLD_LIGHT if b % 2 == 0 else CREAM, NAVY, 1))
        slots.append(f"{j + 1}: price text ({f(cx + 8)}, {f(y + 148)}), control ({f(cx)}, {f(y + 191)})")
    comment = ("Sceneries page 384x258, key order theme1, theme2, background. Centres in page units: "
               + "; ".join(slots) + ". Price plate is navy: light text.")
    return doc(PW, PH, "\n".join(p), comment, defs)


POWERS = ["life", "skip", "navigator"]


def powers_page():
    p, defs, _ = page_board("")
    slots = []
    rh = 74
    for j, kind in enumerate(POWERS):
        y = 12 + j * (rh + 5)
        p.append(slot(11, y, 362, rh))
        cy = y + rh / 2
        # the power's own picture in a round frame
        face = {"life": (RED_DARK,), "skip": (BLUE_DARK,), "navigator": ("#3B2A75",)}[kind][0]
        p.append(circle(48, cy, 27, GOLD, NAVY, 2))
        p.append(circle(48, cy, 22.5, face, NAVY, 1.5))
        p.append(ellipse(48, cy - 13, 13, 5, WHITE, None, extra=' opacity="0.15"'))
        if kind == "life":
            p.append(heart(48, cy + 1, 26))
        elif kind == "skip":
            p.append(skip_symbol(48, cy, 30))
        else:
            p.append(navigator_symbol(49, cy, 40))
        # label and pack size lie on this dark strip
        p.append(rrect(88, y + 10, 130, rh - 20, 10, PANEL_DARK, None, extra=' opacity="0.7"'))
        p.append(price_plate(268, cy, 76))
        slots.append(f"{j + 1}: label ({f(134)}, {f(cy - 12)}), pack ({f(134)}, {f(cy + 14)}) "
                     f"[or pack ({f(196)}, {f(cy)}) beside the label], coin ({f(240)}, {f(cy)}) over the "
                     f"plate's own coin, price text ({f(276)}, {f(cy)}), buy ({f(338)}, {f(cy)})")
    comment = ("Powers page 384x258, rows extra life, skip, navigator. Centres in page units: "
               + "; ".join(slots) + ".")
    return doc(PW, PH, "\n".join(p), comment, defs)


# ---- the shop's backdrop -----------------------------------------------------------------

def tent_stripes(W, H, top_y, n, c1, c2):
    """The tent's wall: stripes fanning down from a point above the screen."""
    out = []
    apex = (W / 2, top_y)
    for i in range(n):
        x0 = -W * 0.6 + i * (W * 2.2 / n)
        x1 = -W * 0.6 + (i + 1) * (W * 2.2 / n)
        out.append(poly([apex, (x0, H), (x1, H)], c1 if i % 2 else c2, None))
    return "\n".join(out)


def bulb_string(x0, x1, y, sag, n, seed=0):
    out = [path(f"M {f(x0)} {f(y)} Q {f((x0 + x1) / 2)} {f(y + sag * 2)} {f(x1)} {f(y)}", "none", NAVY, 1.4)]
    for i in range(1, n):
        t = i / n
        x = x0 + (x1 - x0) * t
        yy = y + sag * 4 * t * (1 - t)
        col = [GOLD_LIGHT, RED_LIGHT, CYAN, ORANGE_LIGHT][(i + seed) % 4]
        out.append(circle(x, yy + 3, 4.5, col, None, extra=' opacity="0.25"'))
        out.append(circle(x, yy + 3, 2.2, col, NAVY, 0.9))
    return "\n".join(out)


def chest(x, y):
    """An open treasure chest full of coins, for the corner under the tabs."""
    w, h = 76, 40
    out = [ellipse(x + w / 2, y + h + 2, 44, 6, NAVY, None, extra=' opacity="0.5"'),
           # lid, thrown open behind
           path(f"M {f(x + 2)} {f(y - 2)} L {f(x + 8)} {f(y - 26)} Q {f(x + w / 2)} {f(y - 38)} "
                f"{f(x + w - 8)} {f(y - 26)} L {f(x + w - 2)} {f(y - 2)} Z", "#7A3E1E", NAVY, 2),
           path(f"M {f(x + 12)} {f(y - 6)} L {f(x + 16)} {f(y - 24)} Q {f(x + w / 2)} {f(y - 32)} "
                f"{f(x + w - 16)} {f(y - 24)} L {f(x + w - 12)} {f(y - 6)} Z", "#4A230F", None),
           ]
    # the heap of coins
    for i, (dx, dy, r) in enumerate([(14, -2, 7), (26, -8, 7.5), (40, -11, 8), (54, -8, 7.5),
                                     (64, -2, 7), (20, -14, 6.5), (34, -19, 7), (48, -18, 7),
                                     (40, -27, 6.5)]):
        out.append(coin(x + dx, y + dy, r))
    out += [rrect(x, y - 2, w, h, 5, "#8C4A22", NAVY, 2),
            rrect(x + 3, y + 1, w - 6, 6, 3, "#B0683A", None, extra=' opacity="0.8"'),
            rrect(x, y + 14, w, 7, 1, GOLD, NAVY, 1.5),
            rrect(x + w / 2 - 7, y + 10, 14, 15, 3, GOLD, NAVY, 1.6),
            circle(x + w / 2, y + 16, 2.2, NAVY, None),
            rrect(x + 10, y - 2, 6, h, 1, GOLD_DARK, NAVY, 1.2),
            rrect(x + w - 16, y - 2, 6, h, 1, GOLD_DARK, NAVY, 1.2),
            sparkle(x + 6, y - 30, 5, WHITE), sparkle(x + w - 2, y - 36, 4, WHITE),
            sparkle(x + w / 2 + 14, y - 40, 3.5, CREAM)]
    return "\n".join(out)


def shop_bg():
    W, H = 480, 320
    gid, vid = uid("sky"), uid("vig")
    defs = (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#0F1230"/><stop offset="1" stop-color="#1B1F3B"/></linearGradient>'
            f'<radialGradient id="{vid}" cx="0.5" cy="0.45" r="0.75">'
            f'<stop offset="0.5" stop-color="#1B1F3B" stop-opacity="0"/>'
            f'<stop offset="1" stop-color="#0B0D22" stop-opacity="0.75"/></radialGradient>')
    p = [f'<rect width="{W}" height="{H}" fill="url(#{gid})"/>',
         f'<g opacity="0.9">{tent_stripes(W, H, -260, 22, "#7E1526", "#5A0F1D")}</g>',
         # the big top's inner ring and the light falling from it
         poly([(190, 0), (290, 0), (400, H), (80, H)], CREAM, None, extra=' opacity="0.05"'),
         rrect(-10, 268, 110, 60, 0, "#3A2418", None),
         path("M -10 268 H 100", "none", "#5C3A24", 3),
         ]
    for y in range(276, 320, 12):
        p.append(path(f"M 0 {y} H 96", "none", "#2A1A10", 1.2))
    # scalloped valance along the top
    val = ["M 0 0 H 480 V 12"]
    for i in range(24, -1, -1):
        x = i * 20
        val.append(f"Q {f(x + 10)} 26 {f(x)} 12")
    p.append(path(" ".join(val) + " Z", RED, NAVY, 2))
    p.append(path("M 0 6 H 480", "none", GOLD, 2.4))
    for i in range(25):
        p.append(circle(i * 20 + 10, 20, 2, GOLD_LIGHT, NAVY, 0.8))
    p.append(bulb_string(0, 96, 58, 9, 6))
    p.append(chest(10, 262))
    p.append(f'<rect width="{W}" height="{H}" fill="url(#{vid})"/>')
    return doc(W, H, "\n".join(p),
               "Shop backdrop (opaque). Seen only above y 60 and left of x 94; a coin chest "
               "sits under the tabs (x 8..88, y 226..306).", defs)


# ---- free coins overlay ------------------------------------------------------------------

# Screen centres of the four actions and their badges; the upper row's badges are the
# mirrored ones, on the left of their buttons.
FREE_LAYOUT = {
    "like": ((149, 106), (48, 112)),
    "mail": ((389, 110), (288, 112)),
    "post": ((91, 190), (192, 192)),
    "tweet": ((331, 190), (432, 192)),
}


def free_background():
    W, H = 480, 320
    gid = uid("fb")
    defs = (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{PANEL_LIGHT}"/><stop offset="1" stop-color="{PANEL_DARK}"/>'
            f'</linearGradient>')
    p = [rrect(3, 8, 474, 309, 16, GOLD, NAVY, 2),
         rrect(7, 12, 466, 301, 13, f"url(#{gid})", NAVY, 1.6)]
    # light from above and two rows of stage boards behind the buttons
    p.append(poly([(180, 12), (300, 12), (420, 313), (60, 313)], CREAM, None, extra=' opacity="0.05"'))
    for y in (80, 160):
        p.append(rrect(14, y, 452, 60, 12, "#2F3873", NAVY, 1.4, extra=' opacity="0.75"'))
    for x, y, r in ((40, 52, 9), (66, 44, 7), (92, 58, 6), (440, 52, 9), (414, 44, 7), (388, 58, 6)):
        p.append(coin(x, y, r))
    for x, y, r in ((54, 30, 4), (110, 42, 3.5), (372, 40, 3.5), (428, 28, 4)):
        p.append(sparkle(x, y, r, CREAM))
    p.append(path("M 60 236 H 420", "none", GOLD_DARK, 1.2))
    for x in range(60, 421, 30):
        p.append(circle(x, 236, 1.8, GOLD_LIGHT, NAVY, 0.7))
    return doc(W, H, "\n".join(p),
               "Free coins board: panel x 3..477, y 8..317; the action rows lie on the bays "
               "y 80..140 and 160..220.", defs)


def free_border():
    W, H = 480, 38
    val = ["M 0 0 H 480 V 22"]
    for i in range(16, -1, -1):
        x = i * 30
        val.append(f"Q {f(x + 15)} 40 {f(x)} 22")
    p = [path(" ".join(val) + " Z", RED, NAVY, 2),
         rrect(-2, -2, 484, 18, 0, RED_DARK, None),
         path("M 0 16 H 480", "none", GOLD, 3),
         path("M 0 13.6 H 480", "none", GOLD_LIGHT, 1)]
    for i in range(16):
        p.append(circle(i * 30 + 15, 27, 2.2, GOLD_LIGHT, NAVY, 0.8))
    p.append(path("M 0 1 H 480", "none", NAVY, 2))
    return doc(W, H, "\n".join(p), "Top border: red valance with gold trim, scallops down to y 36.")


def free_coin_title():
    W, H = 154, 68
    frames = []
    for i in range(2):
        ox = i * W
        body = sign_frame(ox, W, 60, "FREE COINS", 20, i == 0)
        body += "\n" + coin(ox + 14, 52, 9 if i == 0 else 8) + "\n" + coin(ox + W - 14, 52, 8 if i == 0 else 9)
        body += "\n" + sparkle(ox + (26 if i == 0 else W - 26), 60, 4.5, WHITE)
        frames.append(cell(body, ox, 0, W, H, f"frame{i + 1}"))
    return doc(W * 2, H, "\n".join(frames),
               "FREE COINS title, 2 frames of 154x68: board y 3..56, bulbs and coins take turns.")


def action_button(kind):
    """Wide action button; its words stay clear of the end its badge covers."""
    W = 178
    H = 74 if kind == "like" else 64
    face = {"like": FB, "mail": MAIL, "post": FB, "tweet": TWITTER}[kind]
    words = {"like": ("LIKE US", "ON FACEBOOK"), "mail": ("E-MAIL", "AND SHARE"),
             "post": ("POST ON", "FACEBOOK"), "tweet": ("TWEET", "ABOUT US")}[kind]
    top = H - 58
    p = [rim_button(2, top, W - 4, 52, 14, face[0], face[1], face[2], rim_w=3.5)]
    # the badge covers the first 36 units of the upper row and the last 36 of the lower row
    left, right = (40, W - 6) if kind in ("like", "mail") else (6, W - 40)
    icx = left + 24
    icy = top + 26
    if kind == "like":
        # the like button is taller: its thumb medallion rises out of the top
        icy = top + 18
        p.append(circle(icx, icy, 23, CREAM, NAVY, 2))
        p.append(circle(icx, icy, 19, face[2], None))
        p.append(thumb_up(icx, icy - 1, 32))
        p.append(sparkle(icx + 30, 8, 4.5, WHITE))
        p.append(sparkle(right - 8, top + 8, 3.6, GOLD_LIGHT))
        icy = top + 26
    else:
        p.append(circle(icx, icy, 19, CREAM, NAVY, 2))
        p.append(circle(icx, icy, 15.5, face[2], None))
    if kind == "mail":
        p.append(envelope(icx, icy, 24))
    elif kind == "post":
        p.append(fb_f(icx, icy, 28))
    elif kind == "tweet":
        p.append(bird(icx, icy, 24))
    tx = (icx + 22 + right) / 2
    avail = right - icx - 26
    s1 = fit_size(words[0], 17, avail)
    s2 = fit_size(words[1], 12, avail)
    p.append(text(tx, icy - 1, words[0], s1, CREAM, NAVY, 3))
    p.append(text(tx, icy + 14, words[1], max(9, s2), GOLD_LIGHT, NAVY, 2.4))
    side = "left" if kind in ("like", "mail") else "right"
    return doc(W, H, "\n".join(p),
               f"{words[0]} {words[1]}: button y {top}..{top + 52}; its {side} 36 units stay plain "
               f"for the reward badge laid over them.")


def badge(state, mirrored_look=False):
    """Reward tag, pointing left (towards a button on its left); the label, the coin
    count, is written by the game into the window centred at (53, 29)."""
    W, H = 94, 56
    pressed = state == "pressed"
    dy = 2 if pressed else 0
    if state in ("open", "pressed"):
        face, light, shade = (GOLD, GOLD_LIGHT, GOLD_DARK) if not pressed else (GOLD_DARK, GOLD, "#9E6C00")
    else:
        face, light, shade = GREEN, GREEN_LIGHT, GREEN_DARK
    tag = [(4, 29 + dy), (18, 9 + dy), (86, 9 + dy), (91, 14 + dy), (91, 44 + dy), (86, 49 + dy), (18, 49 + dy)]
    p = []
    if not pressed:
        p.append(poly([(x, y + 2.5) for x, y in tag], NAVY, None, extra=' opacity="0.4"'))
    p.append(poly(tag, face, NAVY, 2))
    p.append(poly([(12, 20 + dy), (19, 12 + dy), (84, 12 + dy), (88, 16 + dy), (88, 20 + dy)], light, None,
                  extra=' opacity="0.7"'))
    p.append(poly([(12, 38 + dy), (88, 38 + dy), (88, 42 + dy), (85, 46 + dy), (19, 46 + dy)], shade, None))
    p.append(circle(12, 29 + dy, 3, NAVY, None))
    p.append(circle(12, 29 + dy, 1.4, CREAM, None))
    if state in ("open", "pressed"):
        p.append(rrect(20, 18 + dy, 66, 22, 11, NAVY if not pressed else "#2B3262", CREAM_DARK, 1.2))
        p.append(coin(80, 8 + dy, 7.5))
        note_ = ("Reward tag" + (" held down" if pressed else "") + ": the count goes in the navy window "
                 "x 20..86, y 18..40, centred at (53, 29), 6 right of the middle (6 left when "
                 "mirrored); light text. Points left; flipped it points right.")
    else:
        p.append(check(53, 29, 22, CREAM, mirror=mirrored_look))
        note_ = ("Reward taken: green tag with a tick. " + (
            "The tick is drawn backwards so it reads right when the tag is shown mirrored."
            if mirrored_look else "Shown as drawn (pointing left)."))
    return doc(W, H, "\n".join(p), note_)


def footer():
    W, H = 248, 16
    s = "Every reward is paid once only"
    size = fit_size(s, 12, W - 6)
    return doc(W, H, text(W / 2, 8 + size * 0.36, s, size, CREAM, NAVY, 2.2),
               "Footer of the free coins board: one line of cream text.")


# ---- share screen ---------------------------------------------------------------------------

def share_board():
    W, H = 258, 187
    gid = uid("sb")
    defs = (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{PANEL_LIGHT}"/><stop offset="1" stop-color="{PANEL_DARK}"/>'
            f'</linearGradient>')
    p = [drop(3, 14, 252, 170, 16, 3),
         rrect(3, 14, 252, 168, 16, GOLD, NAVY, 2),
         rrect(8, 19, 242, 158, 12, f"url(#{gid})", NAVY, 1.6),
         path("M 18 16.4 H 240", "none", GOLD_LIGHT, 1.4)]
    p.append(text(129, 64, "TELL YOUR FRIENDS!", 13, GOLD_LIGHT, NAVY, 2.6))
    # three round plates under the share buttons
    for cx in (69, 129, 189):
        p.append(circle(cx, 104, 29, "#2F3873", NAVY, 1.5))
        p.append(circle(cx, 104, 26, "none", GOLD_DARK, 1))
    for x in range(24, 235, 21):
        p.append(circle(x, 179.5, 1.7, GOLD_LIGHT, NAVY, 0.7))
    return doc(W, H, "\n".join(p),
               "Share board: panel y 14..182; title sign centred at (129, 22) over the top edge; "
               "button plates centred at (69, 104), (129, 104), (189, 104); close at (226, 159).", defs)


def big_share(kind):
    """The results screen's share buttons, drawn again at 48 units."""
    small = body_of(ov.share_button(kind))
    return doc(48, 48, f'<g transform="scale(1.6)">{small}</g>',
               f"{kind} share button, face 3..45.")


# ---- writing ------------------------------------------------------------------------------

PICTURES = [
    ("images/buy.svg", buy_button),
    ("shop/owened.svg", use_button),
    ("shop/in_use.svg", in_use_badge),
    ("shop/close_button.svg", lambda: close_button(48, 38)),
    ("shop/backButton.svg", back_button),
    ("shop/free_coins.svg", free_coins_button),
    ("shop/shop_sprite.svg", shop_title),
] + [(f"shop/{'on' if on else 'off'}_{i}.svg", (lambda i=i, on=on: tab(i, on)))
     for i in (1, 2, 3) for on in (True, False)] + [
    ("shop/characters_page.svg", characters_page),
    ("shop/scene_page.svg", scene_page),
    ("shop/powers_page.svg", powers_page),
    ("shop/BG.jpg.svg", shop_bg),
    ("shop/background.svg", free_background),
    ("shop/border.svg", free_border),
    ("freecoins/freeCoinSprite.svg", free_coin_title),
    ("freecoins/like-us-fb.svg", lambda: action_button("like")),
    ("freecoins/email-and-share.svg", lambda: action_button("mail")),
    ("freecoins/post-on-fb.svg", lambda: action_button("post")),
    ("freecoins/tweet-us.svg", lambda: action_button("tweet")),
    ("freecoins/commonButton.svg", lambda: badge("open")),
    ("freecoins/commonButton-1.svg", lambda: badge("pressed")),
    ("freecoins/checked-free-coin-button.svg", lambda: badge("done", mirrored_look=True)),
    ("freecoins/checked-free-coin-button-1.svg", lambda: badge("done")),
    ("freecoins/belo-text.svg", footer),
    ("tarvo_menu/share_background.svg", share_board),
    ("tarvo_menu/social_media_sprite.svg", lambda: title_sheet(120, 54, "SHARE", 22, "SHARE")),
    ("tarvo_menu/facebook.svg", lambda: big_share("fb")),
    ("tarvo_menu/twitter.svg", lambda: big_share("twitter")),
    ("tarvo_menu/mail.svg", lambda: big_share("mail")),
    ("tarvo_menu/close.svg", lambda: close_button(40, 32)),
    ("tarvo_menu/share.svg", menu_share),
    ("tarvo_menu/free-coins.svg", menu_free_coins),
    ("tarvo_menu/shop-button-sprite.svg", shop_button_sheet),
]


def main():
    import artkit
    for rel, draw in PICTURES:
        # ids count from zero in every picture, so one change does not renumber the rest
        artkit._uid[0] = 0
        write(rel, draw())


if __name__ == "__main__":
    main()
