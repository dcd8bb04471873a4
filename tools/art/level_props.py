#!/usr/bin/env python3
"""Writes the level props: the spinning coin, the spring, the cannon and its monkey,
the barrel and the launch stand's post (assets/images/coin, spring, cannon, barrel,
stand). Run it after changing it; the build renders the SVGs it writes."""
import math

from stagekit import *  # noqa: F401,F403


# ---- coin: one turn in 8 frames, 19 by 19, 3 by 3 (the ninth cell stays empty) ----

def coin_sheet():
    frames = [coin_face(9.5, 9.5, 8.2, 45 * i, outline=1.3) for i in range(8)]
    return svg(57, 57, sheet(19, 19, 3, frames),
               comment="Coin turning once about its upright axis; frames of 19x19, rows first.")


# ---- spring ------------------------------------------------------------------------

def spring():
    cx = 24
    p = []
    # coil: a helix from the base plate up under the pad, back strands first
    turns, y_bot, y_top, ax, ay = 4.5, 57.0, 17.0, 15.0, 3.2

    def at(t):
        return (cx + ax * math.cos(2 * math.pi * t),
                y_bot - (y_bot - y_top) * t / turns + ay * math.sin(2 * math.pi * t))

    steps = 240
    back, front = [], []
    cur, cur_front = [], None
    for i in range(steps + 1):
        t = turns * i / steps
        is_front = math.sin(2 * math.pi * t) > 0
        if cur_front is None or is_front == cur_front:
            cur.append(at(t))
        else:
            cur.append(at(t))
            (front if cur_front else back).append(cur)
            cur = [at(t)]
        cur_front = is_front
    (front if cur_front else back).append(cur)
    for seg in back:
        p.append(polyline(seg, NAVY, 5.2))
        p.append(polyline(seg, STEEL_SHADE, 2.4))
    # base plate
    p.append(rect(3, 57.5, 42, 9.5, BLUE, NAVY, 1.6, r=3))
    p.append(rect(5.5, 59, 37, 2.2, BLUE_LIGHT, None, r=1.1))
    p.append(rect(4.2, 63.3, 39.6, 2.9, BLUE_SHADE, None, r=1.4))
    for x in (9, 39):
        p.append(circle(x, 62, 1.7, GOLD, NAVY, 0.9))
    for seg in front:
        p.append(polyline(seg, NAVY, 5.6))
        p.append(polyline(seg, STEEL, 3.2))
        p.append(polyline([(x - 0.6, y - 0.7) for x, y in seg], STEEL_LIGHT, 1.0))
    # plate the pad sits on
    p.append(rect(7, 13, 34, 5, GOLD, NAVY, 1.5, r=2))
    p.append(rect(9, 14, 20, 1.4, GOLD_LIGHT, None, r=0.7))
    # padded top: a puffy red cushion with two tufts
    pad = "M 5 8.5 Q 5 2 12 2 L 36 2 Q 43 2 43 8.5 Q 43 14 36 14 L 12 14 Q 5 14 5 8.5 Z"
    p.append(path(pad, RED, None))
    p.append(path("M 5.4 10 Q 7 14 12 14 L 36 14 Q 41 14 42.6 10 Q 30 12.5 5.4 10 Z", RED_SHADE, None))
    p.append(path("M 10 4.6 Q 24 3.2 38 4.6", "none", RED_LIGHT, 1.8))
    p.append(path("M 11.5 5 Q 14 4.3 17 4.4", "none", CREAM, 1.2))
    for x in (17, 31):
        p.append(path(f"M {x - 2.5} 8.3 L {x} 9 L {x + 2.5} 8.3", "none", RED_SHADE, 0.9))
        p.append(circle(x, 8.7, 1.2, GOLD, NAVY, 0.7))
    p.append(path(pad, "none", NAVY, 1.6))
    return svg(48, 68, "\n".join(p), comment="Spring; its base is the bottom edge (y 68).")


# ---- cannon ------------------------------------------------------------------------

SMOKE, SMOKE_SHADE = "#EDE7F6", "#B9B3D6"


def puff(circles, opacity=1.0):
    """A smoke cloud from (x, y, r) circles: one outline round the lot, a shade, a glint."""
    o = f' opacity="{fmt(opacity)}"' if opacity < 1 else ""
    p = ["<g" + o + ">"]
    for x, y, r in circles:
        p.append(circle(x, y, r + 0.8, NAVY, None))
    for x, y, r in circles:
        p.append(circle(x, y, r, SMOKE_SHADE, None))
    for x, y, r in circles:
        p.append(circle(x - r * 0.15, y - r * 0.2, r * 0.82, SMOKE, None))
    for x, y, r in circles[:2]:
        p.append(circle(x - r * 0.4, y - r * 0.4, r * 0.22, "#FFFFFF", None))
    p.append("</g>")
    return "\n".join(p)


def flash(cx, cy, r):
    spikes = star_points(cx, cy, r, r * 0.5, n=7, turn=10)
    inner = star_points(cx, cy, r * 0.6, r * 0.3, n=7, turn=10)
    return poly(spikes, ORANGE, NAVY, 1.2) + "\n" + poly(inner, GOLD_LIGHT, None)


_frames_drawn = [0]


def cannon_frame(sx=1.0, sy=1.0, smoke=None, bang=0.0, wheel_sq=1.0):
    cx, base = 34, 72        # the barrel squashes and stretches about its breech
    p = []
    # wheels behind the carriage
    for wx in (13, 55):
        w = []
        w.append(circle(wx, 67, 10.5, WOOD, NAVY, 1.6))
        w.append(circle(wx, 67, 7.8, "none", WOOD_SHADE, 1.4))
        for k in range(6):
            a = math.radians(30 * k)
            w.append(line(wx - 7.6 * math.cos(a), 67 - 7.6 * math.sin(a),
                          wx + 7.6 * math.cos(a), 67 + 7.6 * math.sin(a), WOOD_SHADE, 1.5))
        w.append(path(f"M {wx - 8} 62.2 A 9 9 0 0 1 {wx + 2} 58.2", "none", WOOD_LIGHT, 1.4))
        w.append(circle(wx, 67, 3, GOLD, NAVY, 1.2))
        w.append(circle(wx - 0.8, 66.2, 0.9, GOLD_LIGHT, None))
        p.append(group("\n".join(w), f"translate(0 67) scale(1 {fmt(wheel_sq)}) translate(0 -67)"))
    # carriage: a blue cradle the breech sits in
    car = []
    shape = "M 12.5 77 L 17 61 L 51 61 L 55.5 77 Q 34 80 12.5 77 Z"
    car.append(path(shape, BLUE, None))
    car.append(path("M 14.2 71 L 53.8 71 L 55.5 77 Q 34 80 12.5 77 Z", BLUE_SHADE, None))
    car.append(path("M 18.5 63.6 L 49.5 63.6", "none", BLUE_LIGHT, 1.5))
    car.append(path(shape, "none", NAVY, 1.6))
    p.append(group("\n".join(car), f"translate(0 78) scale(1 {fmt(wheel_sq)}) translate(0 -78)"))
    # barrel: a round breech and a tube narrowing to a flared muzzle
    b = []
    body = ("M 25 24 L 43 24 L 45.5 46 Q 49 50 48.5 58 Q 48 72 34 72 Q 20 72 19.5 58 "
            "Q 19 50 22.5 46 Z")
    _frames_drawn[0] += 1
    cid = f"barrel{_frames_drawn[0]}"
    b.append(f'<clipPath id="{cid}"><path d="{body}"/></clipPath>')
    b.append(path(body, RED, None))
    b.append(f'<g clip-path="url(#{cid})">')
    b.append(path("M 38 20 L 52 20 L 52 74 L 36 74 Q 44 68 44 58 Q 44 50 40 46 Z", RED_SHADE, None))
    b.append(rect(26.2, 27, 3.2, 17, RED_LIGHT, None, r=1.6))
    b.append(circle(27, 55, 3, RED_LIGHT, None))
    b.append("</g>")
    b.append(path(body, "none", NAVY, 1.7))
    # gold bands round the tube
    for y0, y1 in ((31, 34.5), (41, 45)):
        k0, k1 = 2.5 * (y0 - 24) / 22, 2.5 * (y1 - 24) / 22
        b.append(poly([(24.2 - k0, y0), (43.8 + k0, y0), (44 + k1, y1), (24 - k1, y1)], GOLD, NAVY, 1.2))
        b.append(line(26 - k0, y0 + 1.2, 30 - k0, y0 + 1.2, GOLD_LIGHT, 0.9))
    b.append(poly(star_points(34, 58.5, 6, 2.6), GOLD, NAVY, 1.1))
    # trunnions resting on the carriage
    for tx in (19.8, 48.2):
        b.append(circle(tx, 56, 2.4, GOLD, NAVY, 1.1))
    # muzzle lip and the dark bore
    b.append(rect(21.5, 18, 25, 7.5, GOLD, NAVY, 1.6, r=2.6))
    b.append(rect(23.5, 22.6, 21, 1.8, GOLD_SHADE, None, r=0.9))
    b.append(ellipse(34, 19.6, 9.6, 2.6, NAVY, None))
    b.append(ellipse(34, 20.2, 7.4, 1.4, "#0E1024", None))
    b.append(line(23.6, 21.6, 26.6, 21.6, GOLD_LIGHT, 0.9))
    p.append(group("\n".join(b), f"translate({cx} {base}) scale({fmt(sx)} {fmt(sy)}) translate({-cx} {-base})"))
    muzzle_y = base - (base - 18) * sy
    if bang:
        p.append(flash(34, muzzle_y - 1.5, 9.5 * bang))
    if smoke:
        p.append(smoke(muzzle_y))
    return "\n".join(p)


def cannon_sheet():
    frames = [
        cannon_frame(),                                            # 1 rest
        cannon_frame(1.03, 0.95, wheel_sq=0.99),                   # 2 settling
        cannon_frame(1.06, 0.9, wheel_sq=0.97),                    # 3 squash
        cannon_frame(1.12, 0.8, wheel_sq=0.94),                    # 4 full squash
        cannon_frame(0.94, 1.1, bang=1.0,                          # 5 bang
                     smoke=lambda y: puff([(24, y - 1, 4), (44, y - 1, 4)])),
        cannon_frame(0.97, 1.05,                                   # 6 puff swells
                     smoke=lambda y: puff([(34, y - 7, 6.5), (24, y - 3, 5), (44, y - 3, 5),
                                           (28.5, y - 10, 4), (39.5, y - 10, 4)])),
        cannon_frame(1.0, 1.02,                                    # 7 puff drifts apart
                     smoke=lambda y: puff([(20, y - 6, 4.6), (25.5, y - 9.5, 3.6), (48, y - 6.5, 4.3),
                                           (42.5, y - 10, 3.4), (34, y - 12.5, 3.6)], 0.92)),
        cannon_frame(1.0, 1.0,                                     # 8 last wisps
                     smoke=lambda y: puff([(16, y - 10, 3.2), (19.5, y - 13, 2.4), (52, y - 11, 3),
                                           (34, y - 14.5, 2.3)], 0.7)),
    ]
    return svg(204, 240, sheet(68, 80, 3, frames),
               comment="Cannon pointing up; frames 68x80, rows first. The bore runs down the centre line.")


# ---- monkey ------------------------------------------------------------------------

FUR, FUR_LIGHT, FUR_SHADE = "#8A5A33", "#A8764A", "#63401F"
SKIN = "#F2CFA0"


def monkey_frame(arms_up):
    p = []
    cx = 17
    # tail: a curl off the lower right
    tail = "M 20 27 Q 28 30 29 23 Q 30 17 25.5 18.5 Q 23 19.8 25 22"
    p.append(path(tail, "none", NAVY, 4.4))
    p.append(path(tail, "none", FUR, 2.2))
    # legs
    legs = [((14, 28), (11, 33.2)), ((20, 28), (23, 33.2))] if arms_up else \
        [((14, 28), (9, 33)), ((20, 28), (25, 33))]
    for (x0, y0), (x1, y1) in legs:
        p.append(line(x0, y0, x1, y1, NAVY, 5.6))
        p.append(line(x0, y0, x1, y1, FUR, 3.4))
        p.append(ellipse(x1, y1 + 0.3, 2.6, 1.8, SKIN, NAVY, 1.1))
    # arms
    if arms_up:
        arms = [((12.5, 21), (6, 7)), ((21.5, 21), (28, 7))]
    else:
        arms = [((12.5, 21), (3.5, 18)), ((21.5, 21), (30.5, 18))]
    for (x0, y0), (x1, y1) in arms:
        mx, my = (x0 + x1) / 2 + (-1.5 if x1 < cx else 1.5), (y0 + y1) / 2 + (1 if arms_up else 2.5)
        d = f"M {x0} {y0} Q {fmt(mx)} {fmt(my)} {x1} {y1}"
        p.append(path(d, "none", NAVY, 5.4))
        p.append(path(d, "none", FUR, 3.2))
        p.append(circle(x1, y1, 2.3, SKIN, NAVY, 1.1))
    # body in a little red vest
    p.append(ellipse(cx, 24.5, 6.2, 6.5, FUR, NAVY, 1.5))
    p.append(path("M 11.6 21 Q 17 19 22.4 21 L 21.8 28 Q 17 30.5 12.2 28 Z", RED, None))
    p.append(path("M 15 21 L 17 28.5 L 19 21", "none", GOLD, 1.2))
    p.append(ellipse(cx, 24.5, 6.2, 6.5, "none", NAVY, 1.5))
    p.append(ellipse(cx, 26.2, 2.4, 2.8, SKIN, None))
    # head
    for ex in (8, 26):
        p.append(circle(ex, 12, 3.6, FUR, NAVY, 1.3))
        p.append(circle(ex, 12, 1.9, SKIN, None))
    p.append(circle(cx, 12, 7.6, FUR, NAVY, 1.5))
    p.append(path("M 11 12.5 Q 11 7.5 14.5 8 Q 17 8.6 19.5 8 Q 23 7.5 23 12.5 "
                  "Q 23.5 18.5 17 18.6 Q 10.5 18.5 11 12.5 Z", SKIN, NAVY, 1.1))
    for ex in (14.6, 19.4):
        p.append(ellipse(ex, 11.6, 1.5, 1.9, NAVY, None))
        p.append(circle(ex + 0.5, 11, 0.55, "#FFFFFF", None))
    p.append(circle(16.2, 14.3, 0.45, NAVY, None))
    p.append(circle(17.8, 14.3, 0.45, NAVY, None))
    if arms_up:
        p.append(path("M 14.3 15.6 Q 17 18.2 19.7 15.6", "none", NAVY, 1.0))
    else:
        p.append(ellipse(17, 16.3, 1.5, 1.3, RED_SHADE, NAVY, 0.8))
    p.append(circle(12.6, 14.8, 1.0, "#F2A08C", None, extra=' opacity="0.8"'))
    p.append(circle(21.4, 14.8, 1.0, "#F2A08C", None, extra=' opacity="0.8"'))
    # fez
    p.append(poly([(12.8, 6.3), (21.2, 6.3), (20, 0.8), (14, 0.8)], RED, NAVY, 1.2))
    p.append(line(13.5, 5, 20.5, 5, RED_SHADE, 1.2))
    p.append(path("M 17 1 Q 22 0.8 23 4", "none", GOLD, 1.0))
    p.append(circle(23, 4.4, 1.1, GOLD, NAVY, 0.6))
    return "\n".join(p)


def monkey_sheet():
    frames = [monkey_frame(True), monkey_frame(False)]
    return svg(34, 72, sheet(34, 36, 1, frames),
               comment="Flying monkey, arms up then arms out; frames 34x36 in one column.")


# ---- barrel ------------------------------------------------------------------------

def barrel():
    p = []
    body = "M 10 7 L 44 7 Q 49 29.5 44 52 L 10 52 Q 5 29.5 10 7 Z"
    p.append('<clipPath id="barrelBody"><path d="' + body + '"/></clipPath>')
    p.append(path(body, WOOD, None))
    p.append('<g clip-path="url(#barrelBody)">')
    p.append(rect(34, 0, 20, 60, WOOD_SHADE, None, extra=' opacity="0.8"'))
    # staves bow with the belly
    for sx in (-12, -4, 4, 12):
        x0, xm = 27 + sx, 27 + sx * 1.22
        p.append(path(f"M {fmt(x0)} 7 Q {fmt(xm)} 29.5 {fmt(x0)} 52", "none", WOOD_SHADE, 1.1))
    p.append(path("M 14.5 9 Q 11.5 29.5 14.5 50", "none", WOOD_LIGHT, 3))
    p.append("</g>")
    # painted red band with a gold star
    band = "M 7.4 22 Q 27 24.6 46.6 22 Q 47.6 29.5 46.6 37 Q 27 39.6 7.4 37 Q 6.4 29.5 7.4 22 Z"
    p.append(path(band, RED, NAVY, 1.2))
    p.append(path("M 36 23.6 Q 42 23.2 46.6 22 Q 47.6 29.5 46.6 37 Q 42 38.2 36 38.6 Z", RED_SHADE, None))
    p.append(path("M 10 25 Q 14 25.6 18 25.9", "none", RED_LIGHT, 1.3))
    p.append(poly(star_points(27, 30.6, 6, 2.6), GOLD, NAVY, 1.1))
    # iron hoops
    for y in (12.5, 46.5):
        xl = 27 - 17 - 2.6 * (1 - abs(y - 29.5) / 22.5) - 0.4
        d = f"M {fmt(xl)} {y} Q 27 {y + 2.6} {fmt(54 - xl)} {y}"
        p.append(path(d, "none", NAVY, 5))
        p.append(path(d, "none", STEEL_SHADE, 3))
        p.append(path(f"M {fmt(xl + 2)} {y - 0.7} Q 20 {y + 0.6} 26 {y + 0.9}", "none", STEEL_LIGHT, 0.9))
        for rx in (-9, 9):
            p.append(circle(27 + rx, y + 1.6 - abs(rx) * 0.1, 0.8, STEEL_LIGHT, None))
    p.append(path(body, "none", NAVY, 1.7))
    # the lid seen a little from above
    p.append(ellipse(27, 7, 17, 3.4, WOOD_SHADE, NAVY, 1.6))
    p.append(ellipse(27, 7.5, 14, 2.2, WOOD, None))
    p.append(line(17, 7.4, 37, 7.4, WOOD_SHADE, 0.8))
    p.append(path("M 13 6 Q 18 4.4 24 4.2", "none", WOOD_LIGHT, 1.0))
    return svg(54, 60, "\n".join(p), comment="Barrel; the solid body spans about x 9..45, y 6..52.")


# ---- stand post --------------------------------------------------------------------

def stand_post():
    cx, w, top = 7, 8, 12
    p = []
    clip = f'<clipPath id="pole"><rect x="{cx - w / 2}" y="{top}" width="{w}" height="{252 - top + 2}"/></clipPath>'
    p.append(clip)
    p.append(rect(cx - w / 2, top, w, 260 - top, CREAM, None))
    p.append('<g clip-path="url(#pole)">')
    y = top - 10
    while y < 262:
        p.append(poly([(cx - w / 2, y), (cx + w / 2, y - 5), (cx + w / 2, y + 1), (cx - w / 2, y + 6)], RED, None))
        y += 12
    p.append(rect(cx + 1.2, top, 2.8, 260, NAVY, None, extra=' opacity="0.22"'))
    p.append(rect(cx - 2.8, top, 1.4, 260, "#FFFFFF", None, extra=' opacity="0.35"'))
    p.append("</g>")
    p.append(line(cx - w / 2, top, cx - w / 2, 254, NAVY, 1.5))
    p.append(line(cx + w / 2, top, cx + w / 2, 254, NAVY, 1.5))
    # knob on top
    p.append(rect(cx - 5, 9.5, 10, 4, GOLD, NAVY, 1.3, r=1.5))
    p.append(circle(cx, 5.6, 4.6, GOLD, NAVY, 1.4))
    p.append(circle(cx - 1.5, 4.2, 1.3, GOLD_LIGHT, None))
    # collar with the eye the band is tied to, 24.2 below the top
    eye = 24.2
    p.append(rect(cx - 6, eye - 4.2, 12, 8.4, GOLD, NAVY, 1.4, r=2))
    p.append(rect(cx - 4.6, eye - 3.1, 4, 1.4, GOLD_LIGHT, None, r=0.7))
    p.append(rect(cx - 5.3, eye + 1.6, 10.6, 1.6, GOLD_SHADE, None, r=0.8))
    p.append(circle(cx, eye, 2.3, GOLD_SHADE, NAVY, 1.2))
    p.append(circle(cx, eye, 0.9, NAVY, None))
    return svg(14, 252, "\n".join(p),
               comment="Stand post; the band is tied at the eye on the centre line, 24.2 below the top.")


def main():
    write("images/coin/coin.svg", coin_sheet())
    write("images/spring/spring.svg", spring())
    write("images/cannon/cannon_sprite.svg", cannon_sheet())
    write("images/cannon/monkey.svg", monkey_sheet())
    write("images/barrel/barrel.svg", barrel())
    write("images/stand/stand.svg", stand_post())


if __name__ == "__main__":
    main()
