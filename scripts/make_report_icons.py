#!/usr/bin/env python3
"""Draws the report wizard's icon sets as small GIF files: Rating/rating0..10.gif (five stars in half steps),
Quality/quality0..5.gif, ReleaseType/rt0..15.gif, Tags/ (the tag kinds and the file formats) and
no_album_image.gif. Usage: make_report_icons.py "resources/Templates/Report Wizard Resources"."""
import os
import struct
import sys

PALETTE = [(255, 255, 255), (0, 0, 0), (240, 180, 0), (200, 200, 200), (40, 90, 170), (170, 40, 40),
           (40, 140, 60), (120, 120, 120)]


def lzw(pixels, bits=8):
    # Codes of 9 bits throughout: a clear code before the table would grow past them.
    clear, end = 1 << bits, (1 << bits) + 1
    out, acc, n = bytearray(), 0, 0

    def put(code):
        nonlocal acc, n
        acc |= code << n
        n += 9
        while n >= 8:
            out.append(acc & 255)
            acc >>= 8
            n -= 8
    for i, p in enumerate(pixels):
        if i % 254 == 0:
            put(clear)
        put(p)
    put(end)
    if n:
        out.append(acc & 255)
    return bytes(out)


def gif(path, width, height, pixels):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    palette = b"".join(bytes(c) for c in PALETTE) + bytes(3 * (256 - len(PALETTE)))
    data = lzw(pixels)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    with open(path, "wb") as f:
        f.write(b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0) + palette)
        f.write(b"\x21\xF9\x04\x01\x00\x00\x00\x00")  # colour 0 transparent
        f.write(b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08" + blocks + b"\x00\x3B")


def canvas(width, height):
    return [[0] * width for _ in range(height)]


def box(c, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            c[y][x] = colour


def flat(c):
    return [p for row in c for p in row]


def star_strip(halves):
    c = canvas(80, 16)
    for s in range(5):
        x = s * 16
        box(c, x + 3, 3, x + 13, 13, 3)
        filled = min(max(halves - 2 * s, 0), 2)
        if filled:
            box(c, x + 3, 3, x + 3 + 5 * filled, 13, 2)
    return flat(c)


def badge(colour, marks):
    c = canvas(16, 16)
    box(c, 1, 1, 15, 15, colour)
    for m in range(marks):
        box(c, 3 + 2 * (m % 5), 11 - 4 * (m // 5), 4 + 2 * (m % 5), 13 - 4 * (m // 5), 0)
    return flat(c)


def main(root):
    for r in range(11):
        gif(os.path.join(root, "Rating", "rating%d.gif" % r), 80, 16, star_strip(r))
    for q in range(6):
        gif(os.path.join(root, "Quality", "quality%d.gif" % q), 16, 16, badge(6, q))
    for t in range(16):
        gif(os.path.join(root, "ReleaseType", "rt%d.gif" % t), 16, 16, badge(4, t))
    kinds = {"id3v1_16": 4, "id3v2_16": 5, "monkey16": 7, "lyrics3_16": 6, "ogg16": 6, "m4a16": 5, "wma16": 4,
             "wav16": 7, "wavpack16": 6, "mp3": 4, "flac": 5, "mpc16": 7, "monkey16": 7, "m4a": 5, "cda": 3,
             "wav": 7, "wavpack": 6}
    for name, colour in sorted(kinds.items()):
        gif(os.path.join(root, "Tags", name + ".gif"), 16, 16, badge(colour, 0))
    gif(os.path.join(root, "Tags", "transp.gif"), 16, 16, [0] * 256)
    c = canvas(100, 100)
    box(c, 0, 0, 100, 100, 3)
    box(c, 30, 30, 70, 70, 7)
    box(c, 42, 42, 58, 58, 1)
    gif(os.path.join(root, "no_album_image.gif"), 100, 100, flat(c))


if __name__ == "__main__":
    main(sys.argv[1])
