#!/usr/bin/env python3
"""Writes the in-level HUD pictures: the strip along the top, the life heart, the coin
icon and the pause button (assets/images/). Run it after changing it; the build renders
the SVGs it writes."""
from stagekit import *  # noqa: F401,F403


def score_board():
    # A dark valance along the top: the texts sit on plain navy between y 4 and 30, a
    # gold cord runs along its foot and red and blue scallops hang below it.
    w, foot = 480, 30
    defs = f"""<linearGradient id="boardFace" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#2A3060"/>
  <stop offset="1" stop-color="#1E2246"/>
</linearGradient>
<clipPath id="boardClip"><path d="M 0 0 H {w} V {foot - 6} Q {w} {foot} {w - 6} {foot} H 6 Q 0 {foot} 0 {foot - 6} Z"/></clipPath>"""
    p = []
    # scallops first, so the cord covers their tops
    n = 20
    step = w / n
    for i in range(n):
        x0 = i * step
        fill, shade = (RED, RED_SHADE) if i % 2 == 0 else (BLUE, BLUE_SHADE)
        d = f"M {fmt(x0 + 0.6)} {foot - 2} A {fmt(step / 2 - 0.6)} 7 0 0 0 {fmt(x0 + step - 0.6)} {foot - 2} Z"
        p.append(path(d, fill, NAVY, 1.3))
        p.append(path(f"M {fmt(x0 + 4)} {foot + 1.5} Q {fmt(x0 + step / 2)} {foot + 5.2} {fmt(x0 + step - 4)} {foot + 1.5}",
                      "none", shade, 1.4))
        p.append(circle(x0 + step / 2, foot + 4.2, 1.1, GOLD, NAVY, 0.6))
    shape = f"M 0 0 H {w} V {foot - 6} Q {w} {foot} {w - 6} {foot} H 6 Q 0 {foot} 0 {foot - 6} Z"
    p.append(path(shape, "url(#boardFace)", None))
    p.append('<g clip-path="url(#boardClip)">')
    # faint tent stripes in the navy, and a light edge along the top
    for i in range(0, 40):
        x = i * 24
        p.append(poly([(x, 0), (x + 12, 0), (x + 8, foot), (x - 4, foot)], "#FFFFFF", None,
                      extra=' opacity="0.025"'))
    p.append(rect(0, 0, w, 2.2, "#3B4280", None))
    p.append(rect(0, foot - 5.5, w, 5.5, "#161A36", None))
    p.append("</g>")
    # gold cord with a navy outline under it
    cord = f"M 0 {foot - 3} H {w}"
    p.append(path(cord, "none", NAVY, 5.2))
    p.append(path(cord, "none", GOLD, 3))
    p.append(path(f"M 0 {foot - 3.8} H {w}", "none", GOLD_LIGHT, 0.8))
    for i in range(48):
        x = 5 + i * 10
        p.append(line(x, foot - 1.8, x + 3, foot - 4.2, GOLD_SHADE, 0.7))
    return svg(480, 37, "\n".join(p), defs,
               comment="HUD strip: navy face y 0..27, gold cord at y 27, scallops to y 37.")


def life():
    heart = "M 11 15 C 6 11.5 1.2 8.6 1.2 5 C 1.2 2.2 3.4 0.8 5.8 0.8 C 8 0.8 9.7 2 11 4 " \
            "C 12.3 2 14 0.8 16.2 0.8 C 18.6 0.8 20.8 2.2 20.8 5 C 20.8 8.6 16 11.5 11 15 Z"
    defs = f'<clipPath id="heart"><path d="{heart}"/></clipPath>'
    p = [path(heart, RED, None),
         '<g clip-path="url(#heart)">',
         path("M 22 3 C 22 10 16 13.5 10 17 L 22 17 Z", RED_SHADE, None),
         "</g>",
         path("M 4 5.6 C 4 3.9 5.2 3 6.6 3.1", "none", CREAM, 1.5),
         path(heart, "none", NAVY, 1.5)]
    return svg(22, 16, "\n".join(p), defs, comment="Life heart.")


def coin_icon():
    p = [coin_face(22, 20, 13, 0, outline=1.8),
         sparkle(35.5, 7.5, 4.2, CREAM),
         sparkle(8.5, 31.5, 2.6, CREAM, extra=' opacity="0.85"')]
    return svg(44, 40, "\n".join(p), comment="Coin icon: the coin face on, centred at (22, 20), radius 13.")


def pause_button():
    cx, cy = 24, 19
    defs = f'<clipPath id="pauseFace"><circle cx="{cx}" cy="{cy}" r="13.2"/></clipPath>'
    p = [circle(cx, cy, 17, GOLD, NAVY, 1.8),
         path(f"M {cx - 14.5} {cy + 4} A 15 15 0 0 0 {cx + 14.5} {cy + 4}", "none", GOLD_SHADE, 2.2),
         path(f"M {cx - 11} {cy - 10} A 14 14 0 0 1 {cx + 2} {cy - 15}", "none", GOLD_LIGHT, 1.6),
         circle(cx, cy, 13.2, RED, None),
         '<g clip-path="url(#pauseFace)">',
         rect(cx - 14, cy + 5, 28, 10, RED_SHADE, None),
         ellipse(cx - 3, cy - 9, 8, 3, RED_LIGHT, None, extra=' opacity="0.9"'),
         "</g>",
         circle(cx, cy, 13.2, "none", NAVY, 1.5)]
    for bx in (cx - 5.6, cx + 1.6):
        p.append(rect(bx, cy - 7, 4.2, 14, CREAM, NAVY, 1.4, r=1.4))
        p.append(rect(bx + 0.8, cy + 3.2, 2.6, 2.6, CREAM_SHADE, None, r=0.8))
    return svg(48, 38, "\n".join(p), defs, comment="Pause button: round, centred at (24, 19), radius 17.9 with its outline.")


def main():
    write("images/score-board-bg.svg", score_board())
    write("images/life.svg", life())
    write("images/coin.svg", coin_icon())
    write("images/pause-button.svg", pause_button())


if __name__ == "__main__":
    main()
