#!/usr/bin/env python3
"""Draws the navigation bar's pictures (view icons, arrow, view-mode buttons, search box ends and their mirror
images) from simple shapes, smoothed by 4x4 supersampling, and writes them as PNG files.

Run from this folder after changing a shape: python3 make_navigation_pictures.py
"""
import math
import struct
import zlib

SS = 4  # samples per pixel and axis


def write_png(name, width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixels[y * width + x])

    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(name + '.png', 'wb') as f:
        f.write(png)


class Canvas:
    """RGBA pixels; shapes are tests (x, y) -> bool in pixel units, painted over what is there."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def paint(self, inside, colour, alpha=1.0):
        r, g, b = colour
        for y in range(self.h):
            for x in range(self.w):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                a = alpha * hits / (SS * SS)
                p = self.px[y * self.w + x]
                da = p[3] / 255.0
                oa = a + da * (1 - a)
                for i, c in enumerate((r, g, b)):
                    p[i] = int(round((c * a + p[i] * da * (1 - a)) / oa)) if oa else 0
                p[3] = int(round(oa * 255))

    def pixels(self):
        return [tuple(p) for p in self.px]

    def save(self, name):
        write_png(name, self.w, self.h, self.pixels())


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, t):
    return lambda x, y: (r - t) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def line(x0, y0, x1, y1, t):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        k = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return (x - x0 - k * dx) ** 2 + (y - y0 - k * dy) ** 2 <= (t / 2) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                c = not c
        return c
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


GLYPH = (232, 238, 247)
SHADOW = (0, 0, 0)
ACCENT = (98, 160, 230)


def icon_shapes(k, s):
    """The shape of view icon k (1 library, 2 artists, 3 albums, 4 playlists, 5 music browser, 6 search) in a
    square of side s."""
    u = s / 48.0
    if k == 1:  # two beamed notes
        return union(ellipse(14 * u, 36 * u, 6 * u, 4.5 * u), ellipse(34 * u, 32 * u, 6 * u, 4.5 * u),
                     rect(18.2 * u, 10 * u, 20.6 * u, 36 * u), rect(38.2 * u, 6 * u, 40.6 * u, 32 * u),
                     polygon([(18.2 * u, 10 * u), (40.6 * u, 6 * u), (40.6 * u, 12 * u), (18.2 * u, 16 * u)]))
    if k == 2:  # a person
        return union(circle(24 * u, 15 * u, 8 * u),
                     minus(ellipse(24 * u, 42 * u, 15 * u, 16 * u), rect(0, 42 * u, s, s)))
    if k == 3:  # an album case with its disc
        return union(minus(rounded(5 * u, 9 * u, 33 * u, 39 * u, 2 * u), rounded(8 * u, 12 * u, 30 * u, 36 * u, 1 * u)),
                     minus(circle(32 * u, 24 * u, 13 * u), circle(32 * u, 24 * u, 3 * u)))
    if k == 4:  # a list with a note
        rows = [rect(6 * u, (10 + 8 * i) * u, 28 * u, (13 + 8 * i) * u) for i in range(4)]
        return union(*rows, ellipse(34 * u, 37 * u, 5 * u, 4 * u), rect(37.5 * u, 14 * u, 39.5 * u, 37 * u),
                     polygon([(37.5 * u, 14 * u), (45 * u, 18 * u), (45 * u, 22 * u), (39.5 * u, 19 * u)]))
    if k == 5:  # a globe
        return union(ring(24 * u, 24 * u, 17 * u, 3 * u),
                     lambda x, y: abs(((x - 24 * u) / (8 * u)) ** 2 + ((y - 24 * u) / (17 * u)) ** 2 - 1) < 0.22,
                     rect(8 * u, 22.6 * u, 40 * u, 25.4 * u), rect(22.6 * u, 7 * u, 25.4 * u, 41 * u))
    # 6: a magnifier
    return union(ring(20 * u, 20 * u, 13 * u, 4 * u), line(29 * u, 29 * u, 41 * u, 41 * u, 6 * u))


def icon(k, s, name):
    c = Canvas(s, s)
    shape = icon_shapes(k, s)
    off = max(1, s // 24)
    c.paint(lambda x, y: shape(x - off, y - off), SHADOW, 0.55)
    c.paint(shape, GLYPH)
    if k == 5:
        c.paint(circle(24 * s / 48, 24 * s / 48, 14 * s / 48), ACCENT, 0.25)
    c.save(name)


def arrow():
    c = Canvas(18, 9)
    c.paint(polygon([(0, 9), (9, 0.5), (18, 9)]), (237, 237, 237))
    c.save('PILEN')


BW, BH = 26, 22  # a view-mode button


def button_face(k):
    """The symbol of mode k: 1 track details, 2 album details, 3 thumbnails, 4 carousel."""
    if k == 1:
        return union(*[rect(6, 5 + 4 * i, 20, 6.6 + 4 * i) for i in range(4)])
    if k == 2:
        return union(rect(5, 6, 11, 12), *[rect(13, 6 + 4 * i, 21, 7.6 + 4 * i) for i in range(3)],
                     rect(5, 15, 21, 16.6))
    if k == 3:
        return union(rect(6, 4, 12, 10), rect(14, 4, 20, 10), rect(6, 12, 12, 18), rect(14, 12, 20, 18))
    return union(polygon([(3, 7), (8, 5), (8, 17), (3, 15)]), rect(9, 4, 17, 18),
                 polygon([(18, 5), (23, 7), (23, 15), (18, 17)]))


BUTTON_STATES = [  # background top, background bottom, symbol colour, symbol alpha
    ((52, 52, 52), (40, 40, 40), (150, 150, 150), 0.5),    # disabled
    ((70, 70, 70), (42, 42, 42), (225, 225, 225), 1.0),    # normal
    ((96, 96, 96), (58, 58, 58), (255, 255, 255), 1.0),    # hot
    ((30, 30, 30), (50, 50, 50), (255, 255, 255), 1.0),    # pressed
]


def button_frame(c, top, state):
    (t, b, glyph, alpha), checked = BUTTON_STATES[state % 4], state >= 4
    for y in range(BH):
        f = y / (BH - 1)
        colour = tuple(int(t[i] + (b[i] - t[i]) * f) for i in range(3))
        if checked:
            colour = tuple(int(colour[i] * 0.55 + ACCENT[i] * 0.45) for i in range(3))
        c.paint(lambda x, yy, y=y: top + y <= yy < top + y + 1 and 0 <= x < BW, colour)
    c.paint(lambda x, y: top <= y < top + 1, (20, 20, 20))
    c.paint(lambda x, y: top + BH - 1 <= y < top + BH, (90, 90, 90))
    return glyph, alpha


def button_strip(k):
    c = Canvas(BW, BH * 8)
    face = button_face(k)
    for state in range(8):
        top = state * BH
        glyph, alpha = button_frame(c, top, state)
        c.paint(lambda x, y: face(x, y - top), glyph, alpha)
    c.save('VIEW-BTN-%d' % k)
    return c


def mirror(source, top, height, name, strength):
    """The lower part of a picture upside down, fading out: the reflection under a button or the search box."""
    w = source.w
    out = Canvas(w, height)
    for y in range(height):
        fade = strength * (1 - y / height)
        for x in range(w):
            p = source.px[(top + BH - 1 - y) * w + x] if top + BH - 1 - y >= 0 else [0, 0, 0, 0]
            out.px[y * w + x] = [p[0], p[1], p[2], int(p[3] * fade)]
    out.save(name)


def cap(left, name):
    c = Canvas(6, BH)
    c.paint(rounded(0 if left else -6, 0, 5.99 if left else 5.99, BH - 0.01, 4) if left else
            rounded(-6, 0, 5.99, BH - 0.01, 4), (44, 44, 44))
    c.paint(lambda x, y: (x < 1 if left else x >= 5) and 2 <= y <= BH - 2, (20, 20, 20))
    c.save(name)
    return c


def search_parts():
    start = Canvas(24, BH)
    start.paint(rounded(0, 0, 30, BH - 0.01, 10), (237, 237, 237))
    start.paint(lambda x, y: y < 1 and x > 6, (56, 56, 56))
    start.paint(lambda x, y: BH - 1 <= y and x > 6, (48, 48, 48))
    start.paint(union(ring(10, 10, 5.5, 1.8), line(13.5, 13.5, 17.5, 17.5, 2.2)), (90, 90, 90))
    start.paint(polygon([(19, 9), (23, 9), (21, 12)]), (90, 90, 90))  # the field menu's marker
    start.save('SEARCH-START')
    end = Canvas(8, BH)
    end.paint(rounded(-20, 0, 7.99, BH - 0.01, 10), (237, 237, 237))
    end.paint(lambda x, y: y < 1 and x < 2, (56, 56, 56))
    end.save('SEARCH-END')
    mirror(start, 0, 8, 'SEARCH-REFLECTION', 0.25)


def main():
    big = {1: 'ICO_1_LIB', 2: 'ICO_2_ARTISTS', 3: 'ICO_3_ALBUMS', 4: 'ICO_4_PLAYLISTS', 5: 'ICO_5_MIB', 6: 'ICO_6_SEARCH'}
    for k, name in big.items():
        icon(k, 48, name)
        icon(k, 28, 'ICO%d_SM' % k)
    arrow()
    for k in range(1, 5):
        strip = button_strip(k)
        mirror(strip, BH * 1, 8, 'V%d-R-N' % k, 0.22)
        mirror(strip, BH * 2, 8, 'V%d-R-H' % k, 0.32)
        mirror(strip, BH * 5, 8, 'V%d-R-S' % k, 0.40)
    left, right = cap(True, 'VIEW-LEFT'), cap(False, 'VIEW-RIGHT')
    mirror(left, 0, 8, 'VL-R', 0.22)
    mirror(right, 0, 8, 'VR-R', 0.22)
    search_parts()


main()
