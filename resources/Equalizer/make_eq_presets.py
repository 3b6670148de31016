#!/usr/bin/env python3
"""Writes the built-in equalizer presets as a Winamp EQ library file.

Usage: make_eq_presets.py OUTPUT

The file is a 31-byte header followed by one 268-byte entry per preset: the name in 257 bytes padded with
zeros, then eleven bytes, bands 0 to 9 and the preamp, each 0 (top, +15 dB) to 63 (bottom, -15 dB).
"""
import os
import sys

PRESETS = [
    ("Classical", [31, 31, 31, 31, 31, 31, 44, 44, 44, 48, 31]),
    ("Club", [31, 31, 26, 22, 22, 22, 26, 31, 31, 31, 31]),
    ("Dance", [16, 20, 28, 32, 32, 42, 44, 44, 32, 32, 31]),
    ("Laptop speakers/headphones", [24, 14, 23, 38, 36, 29, 24, 16, 11, 8, 31]),
    ("Large hall", [15, 15, 22, 22, 31, 40, 40, 40, 31, 31, 31]),
    ("Party", [20, 20, 31, 31, 31, 31, 31, 31, 20, 20, 31]),
    ("Pop", [35, 24, 20, 19, 23, 34, 36, 36, 35, 35, 31]),
    ("Reggae", [31, 31, 33, 42, 31, 21, 21, 31, 31, 31, 31]),
    ("Rock", [19, 24, 41, 45, 38, 25, 17, 14, 14, 14, 31]),
    ("Soft", [24, 29, 34, 36, 34, 25, 18, 16, 14, 12, 31]),
    ("Ska", [36, 40, 39, 33, 25, 22, 17, 16, 14, 16, 31]),
    ("Full Bass", [16, 16, 16, 22, 29, 39, 46, 49, 50, 50, 31]),
    ("Soft Rock", [25, 25, 28, 33, 39, 41, 38, 33, 27, 17, 31]),
    ("Full Treble", [48, 48, 48, 39, 27, 14, 6, 6, 6, 4, 31]),
    ("Full Bass & Treble", [20, 22, 31, 44, 40, 29, 18, 14, 12, 12, 31]),
    ("Live", [40, 31, 25, 23, 22, 22, 25, 27, 27, 28, 31]),
    ("Techno", [19, 22, 31, 41, 40, 31, 19, 16, 16, 17, 31]),
]

HEADER = b"Winamp EQ library file v1.1\x1a!--"


def library(presets):
    data = bytearray(HEADER)
    for name, values in presets:
        data += name.encode("latin-1").ljust(257, b"\0")
        data += bytes(values)
    return bytes(data)


def main():
    out = sys.argv[1]
    with open(out + ".tmp", "wb") as f:
        f.write(library(PRESETS))
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
