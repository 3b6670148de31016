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
    'C': (214, 218, 224, 255),    # empty album: case
    'D': (160, 166, 176, 255),    # empty album: disc
    'E': (236, 238, 242, 255),    # empty album: disc shine
    'G': (110, 116, 126, 255),    # empty album: outline
    'P': (92, 178, 74, 255),      # add: plus
    'p': (36, 104, 30, 255),      # add: plus outline
    'R': (214, 64, 56, 255),      # remove: cross
    'r': (128, 26, 22, 255),      # remove: cross outline
    'U': (72, 118, 196, 255),     # arrows, disc body
    'u': (30, 58, 120, 255),      # arrow outline
    'W': (250, 250, 250, 255),    # disc label
    'M': (176, 182, 190, 255),    # disc shutter
    'O': (236, 160, 52, 255),     # pencil body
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

# Sort glyphs of list headers, 8 x 8: the two arrows and the positions of a multi-column sort.
SORT_ASCENDING = [
    "........",
    "........",
    "...A....",
    "..AAA...",
    ".AAAAA..",
    "AAAAAAA.",
    "........",
    "........",
]

SORT_DESCENDING = [
    "........",
    "........",
    "AAAAAAA.",
    ".AAAAA..",
    "..AAA...",
    "...A....",
    "........",
    "........",
]

DIGITS = {
    1: ["..A..", ".AA..", "..A..", "..A..", "..A..", "..A..", ".AAA."],
    2: [".AAA.", "A...A", "....A", "...A.", "..A..", ".A...", "AAAAA"],
    3: [".AAA.", "A...A", "....A", "..AA.", "....A", "A...A", ".AAA."],
    4: ["...A.", "..AA.", ".A.A.", "A..A.", "AAAAA", "...A.", "...A."],
    5: ["AAAAA", "A....", "AAAA.", "....A", "....A", "A...A", ".AAA."],
    6: ["..AA.", ".A...", "A....", "AAAA.", "A...A", "A...A", ".AAA."],
    7: ["AAAAA", "....A", "...A.", "..A..", ".A...", ".A...", ".A..."],
    8: [".AAA.", "A...A", "A...A", ".AAA.", "A...A", "A...A", ".AAA."],
    9: [".AAA.", "A...A", "A...A", ".AAAA", "....A", "...A.", ".AA.."],
}


def sort_position(digit):
    return ["." * 8] + ["." + row + ".." for row in DIGITS[digit]]


def empty_album(size=96):
    """An album case with a disc and no cover: shown for albums without a picture."""
    c = (size - 1) / 2.0
    outer, shine, hole = size * 0.36, size * 0.22, size * 0.07
    rows = []
    for y in range(size):
        row = ''
        for x in range(size):
            if x in (1, size - 2) and 1 <= y <= size - 2 or y in (1, size - 2) and 1 <= x <= size - 2:
                row += 'G'
                continue
            if not (1 < x < size - 2 and 1 < y < size - 2):
                row += '.'
                continue
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if d < hole:
                row += 'C'
            elif d < hole + 1.2 or outer - 1.2 <= d < outer:
                row += 'G'
            elif d < shine and x < c and y < c:
                row += 'E'
            elif d < outer:
                row += 'D'
            else:
                row += 'C'
        rows.append(row)
    return rows


def empty_artist(size=128):
    """A head and shoulders on a pale ground: shown for artists without a picture."""
    c = (size - 1) / 2.0
    head_y, head_r = size * 0.38, size * 0.17
    body_y, body_r = size * 0.98, size * 0.36
    rows = []
    for y in range(size):
        row = ''
        for x in range(size):
            if x in (0, size - 1) or y in (0, size - 1):
                row += 'G'
                continue
            dh = ((x - c) ** 2 + (y - head_y) ** 2) ** 0.5
            db = ((x - c) ** 2 + ((y - body_y) * 1.1) ** 2) ** 0.5
            if dh < head_r or (db < body_r and y > head_y + head_r * 0.6):
                row += 'D'
            else:
                row += 'C'
        rows.append(row)
    return rows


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


# The list commands of the editing windows: add, edit, remove, move up and down, load and save.
LIST_ADD = [
    "................",
    "................",
    "......pppp......",
    "......pPPp......",
    "......pPPp......",
    "......pPPp......",
    "..pppppPPppppp..",
    "..pPPPPPPPPPPp..",
    "..pPPPPPPPPPPp..",
    "..pppppPPppppp..",
    "......pPPp......",
    "......pPPp......",
    "......pPPp......",
    "......pppp......",
    "................",
    "................",
]


def outlined(inside, fill, edge):
    """A 16 x 16 map: fill where inside(x, y) holds, edge on the pixels around it."""
    on = [[inside(x, y) for x in range(16)] for y in range(16)]
    rows = []
    for y in range(16):
        row = ''
        for x in range(16):
            if on[y][x]:
                row += fill
            elif any(0 <= y + dy < 16 and 0 <= x + dx < 16 and on[y + dy][x + dx]
                     for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                row += edge
            else:
                row += '.'
        rows.append(row)
    return rows


def list_remove():
    return outlined(lambda x, y: 3 <= x <= 12 and 3 <= y <= 12 and (abs(x - y) <= 1 or abs(x + y - 15) <= 1), 'R', 'r')


def arrow_up(x, y):
    head = 2 <= y <= 8 and abs(x - 7.5) <= (y - 2) + 0.5
    shaft = 9 <= y <= 13 and abs(x - 7.5) <= 1.5
    return head or shaft


def list_edit():
    rows = [list(r) for r in outlined(lambda x, y: 3 <= x <= 12 and 14 <= x + y <= 16, 'O', 'K')]
    # The lead at the lower left, the eraser at the upper right.
    for x, y in ((2, 13), (3, 12), (2, 12), (3, 13)):
        rows[y][x] = 'K'
    for x in range(11, 14):
        for y in range(16):
            if rows[y][x] == 'O':
                rows[y][x] = 'R'
    return [''.join(r) for r in rows]


FOLDER_OPEN = [
    "................",
    "................",
    "..KKKKK.........",
    ".KLLLLLK........",
    ".KYYYYYKKKKKKKK.",
    ".KLLLLLLLLLLLLK.",
    ".KYYYYYYYYYYYBK.",
    ".KYYYYYYYYYYYBK.",
    ".KYYYYYYYYYYYBK.",
    ".KYYYYYYYYYYYBK.",
    ".KYYYYYYYYYYYBK.",
    ".KYYYYYYYYYYYBK.",
    ".KYYYYYYYYYYYBK.",
    ".KBBBBBBBBBBBBK.",
    ".KKKKKKKKKKKKKK.",
    "................",
]

DISC_SAVE = [
    "................",
    ".KKKKKKKKKKKKKK.",
    ".KUUMMMMMMMUUUK.",
    ".KUUMMMMKKMUUUK.",
    ".KUUMMMMKKMUUUK.",
    ".KUUMMMMMMMUUUK.",
    ".KUUUUUUUUUUUUK.",
    ".KUWWWWWWWWWWUK.",
    ".KUWHHHHHHHHWUK.",
    ".KUWWWWWWWWWWUK.",
    ".KUWHHHHHHHHWUK.",
    ".KUWWWWWWWWWWUK.",
    ".KUWWWWWWWWWWUK.",
    ".KUUUUUUUUUUUUK.",
    ".KKKKKKKKKKKKKK.",
    "................",
]


def side_panel(shown):
    """A window with the settings panel at its right, shown (filled) or hidden (the window whole)."""
    body = ".KWWWWWWWKUUUUK." if shown else ".KWWWWWWWWWWWWK."
    return ["................", ".KKKKKKKKKKKKKK.", ".KHHHHHHHHHHHHK.", ".KKKKKKKKKKKKKK."] + [body] * 10 + \
        [".KKKKKKKKKKKKKK.", "................"]


def in_rounded(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def alert_background(top, bottom, width=353, height=107):
    """The desktop alert's background: a rounded rectangle with a one-pixel edge around a gradient from top to
    bottom, as the alert window drew it before it had pictures; the corners keep their coverage as alpha."""
    edge = (20, 30, 36)
    samples = [(i + 0.5) / 4 for i in range(4)]
    rows = []
    for y in range(height):
        t = (y + 0.5) / height
        fill = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        row = []
        for x in range(width):
            if 7 <= x < width - 7 and 1 <= y < height - 1 or 1 <= x < width - 1 and 7 <= y < height - 7:
                row.append(fill + (255,))
                continue
            inner = outer = 0
            for sy in samples:
                for sx in samples:
                    px, py = x + sx, y + sy
                    if in_rounded(px, py, 1, 1, width - 1, height - 1, 5.5):
                        inner += 1
                    elif in_rounded(px, py, 0, 0, width, height, 6.5):
                        outer += 1
            covered = inner + outer
            if covered == 0:
                row.append((0, 0, 0, 0))
                continue
            colour = tuple(round((f * inner + e * outer) / covered) for f, e in zip(fill, edge))
            row.append(colour + (round(255 * covered / 16),))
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
write_png('IDI_EMPTYALBUM', empty_album())
write_png('IDI_EMPTYARTIST', empty_artist())
write_png('SortAscending', SORT_ASCENDING)
write_png('SortDescending', SORT_DESCENDING)
for d in DIGITS:
    write_png('SortPosition%d' % d, sort_position(d))
write_png('415', CELL_BUTTON)
# By their places in the small picture list.
write_png('22', LIST_ADD)
write_png('14', list_edit())
write_png('41', list_remove())
write_png('110', outlined(arrow_up, 'U', 'u'))
write_png('109', list(reversed(outlined(arrow_up, 'U', 'u'))))
write_png('66', FOLDER_OPEN)
write_png('67', DISC_SAVE)
write_png('SidePanelShown', side_panel(True))
write_png('SidePanelHidden', side_panel(False))
# The desktop alert's backgrounds: now playing and information windows.
write_png('IDI_NOWPLAYING_BKG', alert_background((60, 72, 80), (18, 24, 28)))
write_png('IDI_NOTIFIER_BKG', alert_background((40, 110, 135), (8, 48, 61)))
