#!/usr/bin/env python3
"""The skin's 23 colours from six palette colours, computed apart from the program for its test.

Usage: skin_palette.py FACE WINDOW SHADOW HIGHLIGHT BTNTEXT  (each #RRGGBB); prints C0..C22 as #RRGGBB, one a line.
"""
import sys


def parse(s):
    s = s.lstrip('#')
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4))


def blend(a, b, p):
    # p percent of a, the rest of b, rounded as the toolbar library does: (p*A + (100-p)*B + 50) div 100
    return tuple((p * x + (100 - p) * y + 50) // 100 for x, y in zip(a, b))


def main():
    face, window, shadow, highlight, text = (parse(a) for a in sys.argv[1:6])
    c4 = blend(shadow, window, 70)
    c5 = blend(face, window, 62)
    colours = [
        face,
        blend(face, window, 35),
        blend(face, window, 20),
        blend(face, window, 95),
        c4,
        c5,
        blend(face, window, 15),
        blend(face, shadow, 20),
        highlight,
        blend(text, shadow, 15),
        blend(highlight, blend(face, window, 50), 10),
        blend(highlight, blend(face, window, 50), 10),
        blend(highlight, window, 50),
        blend(highlight, window, 50),
        blend(highlight, window, 30),
        blend(highlight, window, 30),
        blend(face, window, 16),
        blend(face, window, 42),
        c4,
        c5,
        blend(shadow, window, 40),
        (255, 255, 255),
        blend(shadow, window, 70),
    ]
    for c in colours:
        print('#%02X%02X%02X' % c)


main()
