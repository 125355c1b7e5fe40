#!/usr/bin/env python3
"""Writes the interface icons (resources/images/*.svg).

Line icons on a 48 x 48 grid for the dark theme. The looks recolour some icons by replacing
exact colours, so the palette below is fixed: greys 0xFF9398B7 / 0xFF9397B7 / 0xFF9499B8 /
0xFF8388A9 for idle states, cyans 0xFF59EDFD / 0xFF62DAFF / 0xFF62D9FF / 0xFF94CDFA for active
ones. No element is both filled and stroked, so every icon's outline is its visible shape
(some icons are drawn as one-colour silhouettes from their outline).

    /usr/bin/python3 resources/tools/make_icons.py resources/images
"""

import math
import os
import sys

GREY = "#9398B7"
GREY2 = "#9397B7"
GREY3 = "#9499B8"
DIM = "#8388A9"
CYAN = "#59EDFD"
CYAN2 = "#62DAFF"
CYAN3 = "#62D9FF"
BLUE = "#94CDFA"
WHITE = "#FFFFFF"
LIGHT = "#EEEEEE"
TEXT = "#C9CCDB"
EDIT = "#C8CCDB"
BLACK = "#000000"
PLUSRING = "#656393"
PINK = "#FF707F"
PANEL = "#2F3241"
TRACK = "#373B4E"
RIFFS = ["#59EDFD", "#84F5B3", "#D5F2A3", "#FF9AC1", "#C1A7ED", "#92ABFF"]

SW = 3.5  # stroke width of the line icons


def f(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


# --- primitives -------------------------------------------------------------------------------

def line_path(d, colour, width=SW):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (d, colour, f(width)))


def fill_path(d, colour):
    return '<path d="%s" fill="%s"/>' % (d, colour)


def poly(points, closed=False):
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in points)
    return d + (" Z" if closed else "")


def circle_line(cx, cy, r, colour, width=SW):
    return ('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"/>'
            % (f(cx), f(cy), f(r), colour, f(width)))


def circle_fill(cx, cy, r, colour):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(cx), f(cy), f(r), colour)


def rect_line(x, y, w, h, r, colour, width=SW):
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="none" stroke="%s" '
            'stroke-width="%s"/>' % (f(x), f(y), f(w), f(h), f(r), colour, f(width)))


def rect_fill(x, y, w, h, r, colour):
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>'
            % (f(x), f(y), f(w), f(h), f(r), colour))


def arc_d(cx, cy, r, a0, a1):
    """An arc from angle a0 to a1 (degrees, clockwise on screen, 0 = east) as path data."""
    x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
    x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
    large = 1 if abs(a1 - a0) > 180 else 0
    sweep = 1 if a1 > a0 else 0
    return "M%s %s A%s %s 0 %d %d %s %s" % (f(x0), f(y0), f(r), f(r), large, sweep, f(x1), f(y1))


def arrow_head(x, y, angle, colour, size=7.0, width=SW):
    """An open arrow head at (x, y) pointing along angle (degrees)."""
    a = math.radians(angle)
    pts = []
    for s in (-1, 1):
        b = a + math.pi + s * math.radians(40)
        pts.append((x + size * math.cos(b), y + size * math.sin(b)))
    return line_path(poly([pts[0], (x, y), pts[1]]), colour, width)


def svg(elements, w=48, h=48):
    body = "\n  ".join(elements)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n'
            '  %s\n</svg>\n' % (f(w), f(h), f(w), f(h), body))


# --- glyphs -----------------------------------------------------------------------------------

def chevron(direction, c, width=SW + 0.5):
    pts = {"down": [(12, 18), (24, 30), (36, 18)],
           "up": [(12, 30), (24, 18), (36, 30)],
           "left": [(30, 12), (18, 24), (30, 36)],
           "right": [(18, 12), (30, 24), (18, 36)]}[direction]
    return [line_path(poly(pts), c, width)]


def triangle(direction, c, size=1.0):
    s = size
    pts = {"down": [(24 - 14 * s, 24 - 8 * s), (24 + 14 * s, 24 - 8 * s), (24, 24 + 10 * s)],
           "up": [(24 - 14 * s, 24 + 8 * s), (24 + 14 * s, 24 + 8 * s), (24, 24 - 10 * s)],
           "left": [(24 + 8 * s, 24 - 14 * s), (24 + 8 * s, 24 + 14 * s), (24 - 10 * s, 24)],
           "right": [(24 - 8 * s, 24 - 14 * s), (24 - 8 * s, 24 + 14 * s), (24 + 10 * s, 24)]}[direction]
    return [fill_path(poly(pts, True), c)]


def cross(c, inset=12, width=SW + 0.5):
    a, b = inset, 48 - inset
    return [line_path("M%s %s L%s %s M%s %s L%s %s" % (a, a, b, b, b, a, a, b), c, width)]


def plus_glyph(c, inset=13, width=SW + 0.5):
    a, b = inset, 48 - inset
    return [line_path("M24 %s L24 %s M%s 24 L%s 24" % (a, b, a, b), c, width)]


def minus_glyph(c, inset=13, width=SW + 0.5):
    return [line_path("M%s 24 L%s 24" % (inset, 48 - inset), c, width)]


def dice(c, pip_colour=None, pips=(1, 3, 5, 7, 9), x=7, y=7, s=34, body_fill=None):
    """A die: a rounded square outline (or a filled body) with pips in a 3 x 3 layout."""
    out = []
    if body_fill:
        out.append(rect_fill(x, y, s, s, s * 0.22, body_fill))
    else:
        out.append(rect_line(x, y, s, s, s * 0.22, c))
    pc = pip_colour or c
    for p in pips:
        col, row = (p - 1) % 3, (p - 1) // 3
        out.append(circle_fill(x + s * (0.27 + 0.23 * col), y + s * (0.27 + 0.23 * row), s * 0.075, pc))
    return out


def padlock(c, closed=True, c2=None):
    shackle = "M16 22 V15 A8 8 0 0 1 32 15 V22" if closed else "M16 22 V15 A8 8 0 0 1 32 15 V12"
    out = [line_path(shackle, c2 or c), rect_line(10, 22, 28, 20, 4, c)]
    out.append(line_path("M24 30 V34", c2 or c))
    return out


def heart_d():
    return ("M24 40 C20 36 8 29 8 19 C8 13 12.5 9 17.5 9 C20.5 9 23 10.8 24 13.5 "
            "C25 10.8 27.5 9 30.5 9 C35.5 9 40 13 40 19 C40 29 28 36 24 40 Z")


def gear(c, c2=None):
    out = []
    teeth = 8
    d = ""
    for i in range(teeth):
        a = 360.0 / teeth * i
        r0, r1 = 14.5, 19.5
        pts = []
        for da, r in ((-11, r0), (-7, r1), (7, r1), (11, r0)):
            ang = math.radians(a + da)
            pts.append((24 + r * math.cos(ang), 24 + r * math.sin(ang)))
        d += poly(pts) + " "
    out.append(line_path(d.strip(), c, 3))
    out.append(circle_line(24, 24, 12.5, c, 3))
    out.append(circle_line(24, 24, 5, c2 or c, 3))
    return out


def curved_arrow(c, clockwise=True):
    if clockwise:  # redo: arc over the top, head on the right pointing down-right
        return [line_path(arc_d(24, 27, 13, 190, 350), c), arrow_head(36.8, 24.7, 80, c, 8)]
    return [line_path(arc_d(24, 27, 13, 190, 350), c), arrow_head(11.2, 24.7, 100, c, 8)]


def cycle_arrows(c, c2=None):
    """Two arcs chasing each other: remix."""
    c2 = c2 or c
    return [line_path(arc_d(24, 24, 14, 200, 330), c), arrow_head(36.1, 17, 60, c, 7),
            line_path(arc_d(24, 24, 14, 20, 150), c2), arrow_head(11.9, 31, 240, c2, 7)]


def refresh(c):
    return [line_path(arc_d(24, 25, 15, -60, 240), c), arrow_head(16.5, 12, 335, c, 7)]


def infinity_d(cx=24, cy=24, a=17.0, n=64):
    pts = []
    for i in range(n + 1):
        t = 2 * math.pi * i / n
        den = 1 + math.sin(t) ** 2
        pts.append((cx + a * math.cos(t) / den, cy + a * math.sin(t) * math.cos(t) / den * 1.25))
    return poly(pts, True)


def infinity(c, c2=None):
    out = [line_path(infinity_d(), c, 4)]
    if c2:
        out.append(circle_fill(24, 24, 3, c2))
    return out


def disintegration(c, c2=None):
    """The infinity sign whose right loop crumbles into ever smaller dots."""
    def point(t):
        den = 1 + math.sin(t) ** 2
        return 24 + 17 * math.cos(t) / den, 24 + 17 * math.sin(t) * math.cos(t) / den * 1.25

    # The left loop runs from the crossing (t = pi/2) round to the crossing again (t = 3 pi/2).
    solid = [point(math.pi / 2 + math.pi * i / 40) for i in range(41)]
    out = [line_path(poly(solid), c, 4)]
    c2 = c2 or c
    for i in range(7):
        t = -math.pi / 2 + math.pi * (i + 0.5) / 7
        x, y = point(t)
        out.append(circle_fill(x + 0.6 * i, y - 0.4 * i, 2.3 - 0.22 * i, c if i < 3 else c2))
    return out


def grow(c, c2=None):
    c2 = c2 or c
    return [line_path("M24 41 V20", c),
            line_path("M24 28 C16 28 11 23 11 15 C19 15 24 20 24 28", c, 3),
            line_path("M24 22 C24 14 29 8 37 8 C37 16 32 21 24 22", c2, 3),
            line_path("M15 41 H33", c)]


def export_glyph(c, c2=None):
    c2 = c2 or c
    return [line_path("M16 20 H12 V39 H36 V20 H32", c), line_path("M24 30 V7", c2),
            line_path(poly([(17, 14), (24, 7), (31, 14)]), c2)]


def download_glyph(c, c2=None):
    c2 = c2 or c
    return [line_path("M10 31 V39 H38 V31", c), line_path("M24 8 V30", c2),
            line_path(poly([(16, 22), (24, 30), (32, 22)]), c2)]


def trash(c):
    return [line_path("M9 13 H39 M19 13 V9 H29 V13", c), line_path("M13 13 L15 40 H33 L35 13", c),
            line_path("M21 20 V33 M27 20 V33", c, 3)]


def pencil(c):
    return [line_path("M10 38 L12 29 L31 10 L38 17 L19 36 Z", c), line_path("M27 14 L34 21", c, 3)]


def envelope(c):
    return [rect_line(7, 12, 34, 24, 4, c), line_path("M9 15 L24 26 L39 15", c)]


def bubbles(c):
    return [line_path("M8 10 H30 V26 H17 L11 31 V26 H8 Z", c, 3),
            line_path("M34 18 H40 V34 H37 V39 L31 34 H20 V30", c, 3)]


def book(c):
    return [line_path("M24 13 C19 9 12 9 7 11 V38 C12 36 19 36 24 40 C29 36 36 36 41 38 V11 "
                      "C36 9 29 9 24 13 Z", c, 3), line_path("M24 13 V39", c, 3)]


def lifebuoy(c):
    out = [circle_line(24, 24, 16, c), circle_line(24, 24, 7, c)]
    out.append(line_path("M12.7 12.7 L19 19 M35.3 12.7 L29 19 M12.7 35.3 L19 29 M35.3 35.3 L29 29", c, 3))
    return out


def globe(c):
    return [circle_line(24, 24, 16, c, 3), line_path("M8 24 H40", c, 3),
            line_path("M24 8 C17 14 17 34 24 40 C31 34 31 14 24 8", c, 3)]


def play_circle(c):
    # A plain play symbol in a ring: the videos link shows no service's logo.
    return [circle_line(24, 24, 17, c), fill_path(poly([(20, 16), (20, 32), (33, 24)], True), c)]


def headphones(c):
    return [line_path("M9 30 V24 A15 15 0 0 1 39 24 V30", c),
            rect_fill(7, 27, 9, 14, 3, c), rect_fill(32, 27, 9, 14, 3, c)]


def info_glyph(c):
    return [circle_line(24, 24, 17, c), line_path("M24 22 V33", c, 4), circle_fill(24, 15.5, 2.5, c)]


def midi_din(c, c2=None):
    c2 = c2 or c
    out = [circle_line(24, 24, 17, c), rect_fill(21, 8.5, 6, 4, 1, c)]
    for a in (180, 225, 270, 315, 360):
        r = 9.5
        out.append(circle_fill(24 + r * math.cos(math.radians(a)), 26 + r * math.sin(math.radians(a)), 2.3, c2))
    return out


def sparkle_d(cx, cy, r, k=0.28):
    pts = []
    for i in range(8):
        a = math.radians(-90 + 45 * i)
        rr = r if i % 2 == 0 else r * k
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts, True)


def sparkles(c, c2=None):
    return [fill_path(sparkle_d(20, 26, 16), c), fill_path(sparkle_d(36, 11, 7), c2 or c)]


def bolt(c):
    return [fill_path(poly([(27, 5), (11, 27), (22, 27), (19, 43), (37, 19), (26, 19), (29, 5)], True), c)]


def bulb(c, c2=None):
    return [line_path("M18 33 C18 28 12 25 12 18 A12 12 0 0 1 36 18 C36 25 30 28 30 33 Z", c, 3),
            line_path("M19 38 H29 M21 43 H27", c2 or c, 3)]


def keys(c, c2=None):
    out = [rect_line(6, 10, 36, 28, 3, c, 3)]
    out.append(line_path("M15 24 V38 M24 24 V38 M33 24 V38", c, 2.5))
    for x in (12.5, 21.5, 30.5):
        out.append(rect_fill(x - 0.5, 11.5, 6, 12.5, 1, c2 or c))
    return out


def grid_blocks(c, c2=None):
    out = []
    for row in range(2):
        for col in range(3):
            colour = c2 if (c2 and (row + col) % 2 == 0) else c
            out.append(rect_fill(6 + col * 13, 12 + row * 13, 10, 10, 2.5, colour))
    return out


def warning(c, c2=None):
    return [line_path(poly([(24, 7), (42, 39), (6, 39)], True), c),
            line_path("M24 19 V28", c2 or c, 4), circle_fill(24, 33.5, 2.4, c2 or c)]


def power(c):
    return [line_path(arc_d(24, 26, 14, -60, 240), c), line_path("M24 7 V24", c)]


def package(c, c2=None):
    return [line_path("M24 6 L40 14 V34 L24 42 L8 34 V14 Z", c, 3),
            line_path("M8 14 L24 22 L40 14 M24 22 V42", c, 3),
            line_path("M16 10 L32 18", c2 or c, 3)]


def wave(c):
    pts = [(6 + i * 0.5, 24 - 12 * math.sin(i * 0.5 / 36 * 4 * math.pi)) for i in range(73)]
    return [line_path(poly(pts), c)]


def person(c):
    return [circle_line(24, 16, 8, c), line_path("M9 41 C9 31 16 27 24 27 C32 27 39 31 39 41", c)]


def sliders(c, c2=None):
    c2 = c2 or c
    return [line_path("M8 14 H40 M8 24 H40 M8 34 H40", c, 3), circle_fill(16, 14, 4.5, c2),
            circle_fill(31, 24, 4.5, c2), circle_fill(21, 34, 4.5, c2)]


def play(c):
    return [fill_path(poly([(12, 7), (40, 24), (12, 41)], True), c)]


def stop(c):
    return [rect_fill(9, 9, 30, 30, 5, c)]


def eraser(c):
    return [line_path("M17 39 L8 30 L28 10 L40 22 L23 39 Z", c, 3), line_path("M18 20 L30 32", c, 3),
            line_path("M23 39 H40", c, 3)]


def grip(c, c2=None):
    out = []
    for row in range(3):
        for col in range(2):
            out.append(circle_fill(18 + col * 12, 12 + row * 12, 3, c))
    if c2:
        out.append(line_path("M40 20 V28", c2, 3))
    return out


def motion(direction, c):
    if direction == "forward":
        return [line_path("M8 24 H38", c), line_path(poly([(30, 16), (38, 24), (30, 32)]), c)]
    if direction == "backwards":
        return [line_path("M10 24 H40", c), line_path(poly([(18, 16), (10, 24), (18, 32)]), c)]
    return [line_path("M9 24 H39", c), line_path(poly([(16, 17), (9, 24), (16, 31)]), c),
            line_path(poly([(32, 17), (39, 24), (32, 31)]), c)]


def step_bars(c, c2=None):
    heights = (14, 24, 10, 30, 18, 22)
    out = []
    for i, hgt in enumerate(heights):
        colour = c2 if (c2 and i in (1, 3)) else c
        out.append(rect_fill(6 + i * 6.4, 40 - hgt, 4.2, hgt, 1.5, colour))
    return out


def copy_glyph(c):
    return [rect_line(16, 16, 24, 24, 4, c, 3), line_path("M11 31 H10 A2 2 0 0 1 8 29 V10 A2 2 0 0 1 10 8 "
                                                          "H29 A2 2 0 0 1 31 10 V11", c, 3)]


def piano_roll(c):
    """Notes on a roll with a pencil: the riff editor."""
    return [rect_fill(6, 10, 14, 5, 1.5, c), rect_fill(14, 21, 10, 5, 1.5, c), rect_fill(6, 32, 8, 5, 1.5, c),
            line_path("M24 40 L25.5 33 L37 21.5 L42.5 27 L31 38.5 Z", c, 3)]


def riff_badge(c, number=None):
    """The riff icon: a small looped sequence (three notes over a loop line)."""
    out = [line_path("M8 36 H40", c, 3), rect_fill(8, 14, 9, 6, 2, c), rect_fill(20, 22, 9, 6, 2, c),
           rect_fill(31, 10, 9, 6, 2, c)]
    return out


def midi_file(c, c2=None):
    c2 = c2 or c
    return [line_path("M12 6 H29 L37 14 V42 H12 Z", c, 3), line_path("M29 6 V14 H37", c, 3),
            rect_fill(17, 30, 4, 7, 1, c2), rect_fill(23, 25, 4, 12, 1, c2), rect_fill(29, 28, 4, 9, 1, c2)]


def drop_midi(c):
    return [line_path("M10 27 V39 H38 V27", c), line_path("M24 6 V29", c),
            line_path(poly([(16, 21), (24, 29), (32, 21)]), c),
            rect_fill(17, 33, 14, 2.5, 1.2, c)]


def reset_glyph(c):
    return [line_path(arc_d(24, 25, 14, 200, 500), c), arrow_head(10.8, 20.2, 240, c, 7)]


def collapse(c, inward=True):
    if inward:
        return [line_path(poly([(14, 8), (24, 18), (34, 8)]), c), line_path(poly([(14, 40), (24, 30), (34, 40)]), c)]
    return [line_path(poly([(14, 18), (24, 8), (34, 18)]), c), line_path(poly([(14, 30), (24, 40), (34, 30)]), c)]


def bag(c):
    return [line_path("M10 17 H38 L36 41 H12 Z", c, 3), line_path("M18 21 V14 A6 6 0 0 1 30 14 V21", c, 3)]


def stepper(direction, c):
    return triangle(direction, c, 0.8)


# --- stroke lettering for the two wordmarks ---------------------------------------------------

LETTERS = {
    "K": ["M0 0 V14", "M8 0 L1 7 L8 14"],
    "E": ["M8 0 H0 V14 H8", "M0 7 H6"],
    "S": ["M8 1.5 C6 -0.5 0 -0.5 0 3.5 C0 7 8 6.5 8 10.5 C8 14.5 2 14.5 0 12.5"],
    "T": ["M0 0 H9", "M4.5 0 V14"],
    "R": ["M0 14 V0 H5 A3.5 3.5 0 0 1 5 7 H0", "M4 7 L8 14"],
    "O": ["M4.5 0 C-1.5 0 -1.5 14 4.5 14 C10.5 14 10.5 0 4.5 0 Z"],
    "4": ["M6 14 V0 L0 9.5 H9"],
    "Z": ["M0 0 H8 L0 14 H8"],
    "P": ["M0 14 V0 H5 A3.5 3.5 0 0 1 5 7 H0"],
    "H": ["M0 0 V14", "M8 0 V14", "M0 7 H8"],
    "L": ["M0 0 V14 H7"],
    "V": ["M0 0 L4.5 14 L9 0"],
    "A": ["M0 14 L4.5 0 L9 14", "M2 8.5 H7"],
    "N": ["M0 14 V0 L8 14 V0"],
    " ": [],
}
ADVANCE = {"T": 9, "O": 9, "V": 9, "A": 9, "4": 9, " ": 5}


def lettering(text, x, y, scale, colour, width, spacing=4.5):
    out = []
    for ch in text:
        for d in LETTERS[ch]:
            out.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                       'stroke-linejoin="round" transform="translate(%s %s) scale(%s)"/>'
                       % (d, colour, f(width / scale), f(x), f(y), f(scale)))
        x += (ADVANCE.get(ch, 8) + spacing) * scale
    return out, x


def kestro_logo():
    # A stylised kestrel wing beside the word.
    mark = [fill_path("M6 40 C14 20 30 10 52 8 C40 14 32 20 28 28 C24 24 16 28 6 40 Z", CYAN),
            fill_path("M14 42 C22 34 30 32 38 34 C32 36 26 40 24 46 C22 42 18 41 14 42 Z", CYAN2)]
    text, end = lettering("KESTRO", 66, 13, 2.0, LIGHT, 4.2)
    four, end2 = lettering("4", end + 6, 13, 2.0, CYAN, 4.2)
    return svg(mark + text + four, end2 - 8, 48)


def maker_logo():
    text, end = lettering("ZEPHLORVANE", 4, 4, 1.4, GREY, 2.6, 6)
    return svg(text, end - 4, 28)


# --- the set ----------------------------------------------------------------------------------

def icons():
    I = {}

    I["arrowDownActive"] = svg(chevron("down", TEXT))
    I["arrowUpActive"] = svg(chevron("up", TEXT))
    I["arrowDownInactive"] = svg(triangle("down", GREY, 0.9))
    I["arrowdullleft"] = svg(triangle("left", DIM))
    I["arrowdullright"] = svg(triangle("right", DIM))
    I["arrowwhiteleft"] = svg(triangle("left", WHITE))
    I["arrowwhiteright"] = svg(triangle("right", WHITE))
    for d in ("Down", "Left", "Right", "Up"):
        # Idle: an open chevron; pressed: the chevron as a solid arrow. Both in recolourable greys.
        I["ArrowLight%sInactive" % d] = svg(chevron(d.lower(), GREY))
        I["ArrowLight%sActive" % d] = svg(triangle(d.lower(), GREY2, 0.9))

    I["bulkDragInactive"] = svg(grip(GREY))
    I["bulkDragActive"] = svg(grip(CYAN))
    I["clearoff"] = svg(eraser(GREY))
    I["clearon"] = svg(eraser(CYAN))

    I["close"] = svg(cross(GREY))
    I["closedown"] = svg(cross(LIGHT))
    I["close1"] = svg(cross(TEXT, 13))
    I["close2"] = svg(cross(WHITE, 13))
    I["closeGrey"] = svg(cross(DIM, 14, 3.5))
    I["removemapping"] = svg([circle_fill(24, 24, 18, "#FF707F")] + cross(WHITE, 17, 4))

    I["collapseactive"] = svg(collapse(CYAN))
    I["collapseinactive"] = svg(collapse(GREY))
    I["combobutton"] = svg(triangle("down", GREY, 0.7))
    I["complexitySliderTrackActive"] = svg([rect_fill(2, 4, 196, 8, 4, CYAN)], 200, 16)
    I["complexitySliderTrackInactive"] = svg([rect_fill(2, 4, 196, 8, 4, TRACK)], 200, 16)

    I["copyRegionBackground"] = svg([rect_fill(2, 2, 44, 44, 9, PANEL)])
    I["copyRegion"] = svg(copy_glyph(GREY))
    I["copyRegionActiveBlack"] = svg(copy_glyph(BLACK))

    I["createDefault"] = svg(sparkles(GREY))
    I["createSelected"] = svg(sparkles(CYAN, CYAN2))

    I["diceInactive"] = svg(dice(GREY))
    I["diceActive"] = svg(dice(CYAN))
    I["dicedecinactive"] = svg(dice(GREY, pips=(3, 5, 7), x=4, y=4, s=28) + [line_path("M32 40 H44", GREY)])
    I["dicedecactive"] = svg(dice(CYAN, pips=(3, 5, 7), x=4, y=4, s=28) + [line_path("M32 40 H44", CYAN)])
    I["diceincinactive"] = svg(dice(GREY, pips=(3, 5, 7), x=4, y=4, s=28)
                               + [line_path("M32 40 H44 M38 34 V46", GREY)])
    I["diceincactive"] = svg(dice(CYAN, pips=(3, 5, 7), x=4, y=4, s=28) + [line_path("M32 40 H44 M38 34 V46", CYAN)])
    I["OCT_DICE"] = svg(dice(GREY))
    I["presetNameDiceDefault"] = svg(dice(GREY, pips=(1, 3, 5, 7, 9)))
    I["presetNameDiceClicked"] = svg(dice(CYAN, pips=(1, 3, 5, 7, 9)))

    # Infinity controller icons: active in cyans, idle in greys (both recoloured by their looks).
    I["infinityInactive"] = svg(infinity(GREY, DIM))
    I["infinityActive"] = svg(infinity(CYAN, CYAN2))
    I["infinityActivePitch"] = svg(infinity(CYAN, CYAN3))
    I["infinityActiveVol"] = svg(infinity(CYAN3, CYAN))
    I["infinityActiveBend"] = svg([line_path(infinity_d(), CYAN, 4), circle_fill(24, 24, 3, CYAN3)])
    I["disintegrationInactive"] = svg(disintegration(GREY, DIM))
    I["disintegrationActive"] = svg(disintegration(CYAN, CYAN2))
    I["growInactive"] = svg(grow(GREY, DIM))
    I["growActive"] = svg(grow(CYAN, CYAN2))

    I["downloadinactive"] = svg(download_glyph(GREY))
    I["downloadactive"] = svg(download_glyph(CYAN))

    for i, c in enumerate(RIFFS):
        I["dropMidiSequencer%d" % (i + 1)] = svg(drop_midi(c))
        I["exportMidiSequencer%d" % (i + 1)] = svg(midi_file(c))
        I["sequencer%d" % (i + 1)] = svg(riff_badge(c))
    I["dropMidiSequencerGeneral"] = svg(drop_midi(LIGHT))
    I["exportMidiSequencerAll"] = svg(midi_file(LIGHT, CYAN))

    I["editinactive"] = svg(pencil(GREY))
    I["editactive"] = svg(pencil(CYAN))
    I["eraseinactive"] = svg(trash(GREY))
    I["eraseactive"] = svg(trash(CYAN))

    # "export" is recoloured in the sequencer rows, so greys only; its pressed image is not.
    I["export"] = svg(export_glyph(GREY, GREY3))
    I["exportActive"] = svg(export_glyph(WHITE, CYAN))
    I["exportinactive"] = svg(export_glyph(GREY))
    I["exportactive"] = svg(export_glyph(CYAN))
    I["exportAll"] = svg(export_glyph(GREY, GREY3) + [line_path("M5 26 V43 H43 V26", GREY3, 2.5)])
    I["exportAllActive"] = svg(export_glyph(WHITE, CYAN) + [line_path("M5 26 V43 H43 V26", CYAN, 2.5)])

    # Link icons: greys idle, cyans on hover (the link look recolours both to its state colour).
    links = {"email": envelope, "forum": bubbles, "manual": book, "support": lifebuoy,
             "website": globe, "youtube": play_circle}
    for name, glyph in links.items():
        I[name] = svg(glyph(GREY))
        I[name + "hover"] = svg(glyph(CYAN))

    I["fillSliderTrack"] = svg([fill_path("M4 13 Q4 11 6 11 L194 2 Q198 2 198 6 V14 Q198 18 194 18 "
                                           "L6 15 Q4 15 4 13 Z", TRACK)], 200, 20)

    I["generationModeAIActive"] = svg(sparkles(CYAN, CYAN2))
    I["generationModeAIInactive"] = svg(sparkles(GREY, GREY2))
    I["generationModeUserActive"] = svg(person(CYAN))
    I["generationModeUserInactive"] = svg(person(GREY))

    I["grid"] = svg(grid_blocks(GREY, GREY2))
    I["headphones"] = svg(headphones(GREY))
    I["info"] = svg(info_glyph(GREY))
    I["infoactive"] = svg(info_glyph(CYAN))

    I["KESTRO_4_New_Logo"] = kestro_logo()
    I["ZephlorvaneLogoLicense"] = maker_logo()

    I["keyboardHeaderTrigger"] = svg(keys(GREY, GREY2))
    I["keyboardHeaderRemixes"] = svg(cycle_arrows(GREY))
    I["keyboardHeaderTranspose"] = svg([line_path("M16 40 V10", GREY), arrow_head(16, 9, -90, GREY),
                                        line_path("M32 8 V38", GREY), arrow_head(32, 39, 90, GREY)])
    I["keyboardHeaderFX"] = svg(sliders(GREY))
    I["performanceKeyboardInfo"] = svg(keys(GREY, GREY2))

    I["lock"] = svg(padlock(GREY))
    I["lockGenreActive"] = svg(padlock(CYAN, True))
    I["lockGenreInactive"] = svg(padlock(GREY, False))
    I["lockKeyActive"] = svg(padlock(CYAN, True, CYAN2))
    I["lockKeyInactive"] = svg(padlock(GREY, False, GREY2))
    I["sequencerLockInactive"] = svg(padlock(GREY, False))
    I["sequencerLockActive"] = svg(padlock(CYAN, True))

    I["loveInactive"] = svg([line_path(heart_d(), GREY)])
    I["loveActive"] = svg([fill_path(heart_d(), PINK)])

    I["menu"] = svg(chevron("down", GREY))
    I["menudown"] = svg(chevron("up", LIGHT))

    I["midilearn"] = svg(midi_din(GREY))
    I["midilearnclicked"] = svg(midi_din(CYAN, CYAN2))

    # Plus and minus: the pack header recolours 0xFF9398B7, 0xFF656393, 0xFFEEEEEE and white.
    I["plus"] = svg([circle_line(24, 24, 19, PLUSRING, 3)] + plus_glyph(GREY, 15))
    I["plusdown"] = svg([circle_line(24, 24, 19, PLUSRING, 3)] + plus_glyph(WHITE, 15))
    I["plus_v1"] = svg(plus_glyph(GREY))
    I["plusdown_v1"] = svg(plus_glyph(LIGHT))
    I["minus"] = svg([circle_line(24, 24, 19, PLUSRING, 3)] + minus_glyph(GREY, 15))
    I["minusdown"] = svg([circle_line(24, 24, 19, PLUSRING, 3)] + minus_glyph(WHITE, 15))

    I["modeActive"] = svg(sliders(CYAN, CYAN2))
    I["modeInactive"] = svg(sliders(GREY))
    I["modeRandomOff"] = svg(dice(GREY))
    I["modeRandomOn"] = svg(dice(CYAN))
    I["modeRemixOff"] = svg(cycle_arrows(GREY))
    I["modeRemixOn"] = svg(cycle_arrows(CYAN, CYAN2))
    I["modeRemixOffDark"] = svg(cycle_arrows(GREY, GREY2))
    I["remixes"] = svg(cycle_arrows(GREY, GREY2))
    I["modeSmartOff"] = svg(bulb(GREY))
    I["modeSmartOn"] = svg(bulb(CYAN, CYAN2))
    I["modeTempRandomOff"] = svg(bolt(GREY))
    I["modeTempRandomOn"] = svg(bolt(CYAN))

    for d in ("Forward", "Backwards", "Pingpong"):
        I["motion" + d] = svg(motion(d.lower(), GREY))
        I["motion" + d + "Down"] = svg(motion(d.lower(), CYAN))

    I["newriffedit"] = svg(piano_roll(EDIT))
    I["pack"] = svg(package(LIGHT))

    I["playinactive"] = svg(play(GREY))
    I["playactive"] = svg(play(CYAN))
    I["PlayV2"] = svg(play(TEXT))
    I["StopV2"] = svg(stop(CYAN))

    I["power"] = svg(power(GREY))
    I["powerDown"] = svg(power(CYAN))

    # Row regenerate: recoloured to the row colour, so greys only.
    I["randomizeSeq"] = svg(refresh(GREY) + [circle_fill(24, 24, 3.5, GREY2)])
    I["randomizeSeqDown"] = svg(refresh(CYAN) + [circle_fill(24, 24, 3.5, CYAN2)])
    I["randomPianoOff"] = svg(dice(GREY))
    I["randomPianoOn"] = svg(dice(GREY2, DIM))
    I["remixPianoOff"] = svg(cycle_arrows(GREY))
    I["remixPianoOn"] = svg(cycle_arrows(GREY2, DIM))

    I["redoOff"] = svg(curved_arrow(GREY, True))
    I["redoOn"] = svg(curved_arrow(CYAN, True))
    I["undoOff"] = svg(curved_arrow(GREY, False))
    I["undoOn"] = svg(curved_arrow(CYAN, False))

    I["reset"] = svg(reset_glyph(GREY))
    I["resetDown"] = svg(reset_glyph(CYAN))
    I["riffEmpty"] = svg([line_path("M8 36 H40", GREY, 3)] +
                         [rect_line(x, y, 9, 6, 2, DIM, 2) for x, y in ((8, 14), (20, 22), (31, 10))])

    I["sequence"] = svg(step_bars(GREY, GREY2))
    I["sequenceDown"] = svg(step_bars(CYAN, CYAN2))

    I["sequencerClearInactive"] = svg(eraser(GREY))
    I["sequencerClearActive"] = svg(eraser(CYAN))

    I["sequencerModePlaybackOff"] = svg(play(GREY))
    I["sequencerModePlaybackOn"] = svg(play(CYAN))
    I["sequencerModeKeyboardOff"] = svg(keys(GREY, GREY2))
    I["sequencerModeKeyboardOn"] = svg(keys(CYAN, CYAN2))
    I["sequencerModePerformanceOff"] = svg(step_bars(GREY, GREY2))
    I["sequencerModePerformanceOn"] = svg(step_bars(CYAN, CYAN2))

    I["settings"] = svg(gear(GREY))
    I["settingsdown"] = svg(gear(CYAN, CYAN2))
    I["smartpresetinactive"] = svg(sparkles(GREY))
    I["smartpresetactive"] = svg(sparkles(CYAN, CYAN2))

    I["stepperdec"] = svg(stepper("down", GREY))
    I["stepperdecdown"] = svg(stepper("down", LIGHT))
    I["stepperinc"] = svg(stepper("up", GREY))
    I["stepperincdown"] = svg(stepper("up", LIGHT))
    I["stepperhdec"] = svg(stepper("left", GREY))
    I["stepperhdecdown"] = svg(stepper("left", LIGHT))
    I["stepperhinc"] = svg(stepper("right", GREY))
    I["stepperhincdown"] = svg(stepper("right", LIGHT))

    I["store"] = svg(bag(GREY))
    I["synthinactive"] = svg(wave(GREY))
    I["synthactive"] = svg(wave(CYAN))
    I["warning"] = svg(warning("#FFC66B", "#FFC66B"))
    return I


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "images")
    os.makedirs(out, exist_ok=True)
    for name, text in sorted(icons().items()):
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8") as fh:
            fh.write(text)


if __name__ == "__main__":
    main()
