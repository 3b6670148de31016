#!/usr/bin/env python3
"""Draws the program's small control pictures as pixel maps and writes them as PNG files.

Run from this folder after changing a map: python3 make_pictures.py
"""
import struct
import zlib

PALETTE = {
    '.': (0, 0, 0, 0),
    'K': (64, 64, 64, 255),       # outline
    'B': (150, 110, 20, 255),     # body shade
    'Y': (226, 180, 48, 255),     # body
    'L': (250, 224, 130, 255),    # body light
    'S': (120, 120, 120, 255),    # shackle
    'H': (190, 190, 190, 255),    # shackle light
    'A': (40, 40, 40, 255),       # arrow
}

LOCKED = [
    "................",
    ".....KKKKKK.....",
    "....KSHHHHSK....",
    "...KSK....KSK...",
    "...KS......SK...",
    "...KS......SK...",
    "...KS......SK...",
    "..KKKKKKKKKKKK..",
    "..KLLLLLLLLLYK..",
    "..KLYYYYYYYYBK..",
    "..KLYYYKKYYYBK..",
    "..KLYYYKKYYYBK..",
    "..KLYYYYKYYYBK..",
    "..KLYYYYYYYYBK..",
    "..KBBBBBBBBBBK..",
    "..KKKKKKKKKKKK..",
]

UNLOCKED = [
    ".........KKKKKK.",
    "........KSHHHHSK",
    ".......KSK....KS",
    ".......KS......S",
    ".......KS......K",
    ".......KS.......",
    ".......KS.......",
    "..KKKKKKKKKKKK..",
    "..KLLLLLLLLLYK..",
    "..KLYYYYYYYYBK..",
    "..KLYYYKKYYYBK..",
    "..KLYYYKKYYYBK..",
    "..KLYYYYKYYYBK..",
    "..KLYYYYYYYYBK..",
    "..KBBBBBBBBBBK..",
    "..KKKKKKKKKKKK..",
]

SPIN_UP = [
    ".......",
    "...A...",
    "..AAA..",
    ".AAAAA.",
    "AAAAAAA",
    ".......",
]

SPIN_DOWN = list(reversed(SPIN_UP))


# The cell button's glyph of the button tree: three dots.
CELL_BUTTON = [
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "..AA...AA...AA..",
    "..AA...AA...AA..",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
]


def empty_album(size=96):
    """An album without a picture: a pale sleeve with a grey disc outline, drawn per pixel."""
    import math
    rows = []
    c = (size - 1) / 2.0
    for y in range(size):
        row = []
        for x in range(size):
            if x in (0, size - 1) or y in (0, size - 1):
                px = (180, 180, 180, 255)          # sleeve edge
            else:
                shade = 246 - (y * 14) // size     # faint top-to-bottom shading
                px = (shade, shade, shade, 255)
                d = math.hypot(x - c, y - c)
                for radius, width, tone in ((size * 0.38, 1.6, 170), (size * 0.12, 1.4, 190)):
                    if abs(d - radius) < width:
                        px = (tone, tone, tone, 255)
                if d < size * 0.04:
                    px = (200, 200, 200, 255)
            row.append(px)
        rows.append(row)
    return rows


def write_png(name, rows):
    height = len(rows)
    width = len(rows[0])
    raw = bytearray()
    for row in rows:
        assert len(row) == width, name
        raw.append(0)
        for ch in row:
            raw.extend(PALETTE[ch] if isinstance(ch, str) else ch)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(name + '.png', 'wb') as f:
        f.write(png)


write_png('LOCKED', LOCKED)
write_png('UNLOCKED', UNLOCKED)
write_png('XpSpinUp', SPIN_UP)
write_png('XpSpinDown', SPIN_DOWN)
write_png('415', CELL_BUTTON)
write_png('IDI_EMPTYALBUM', empty_album())
