"""Byte forms of ID3v2 that the fixture scripts build by hand."""


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def unsynchronise(data):
    """Inserts a zero byte after every FF that a reader could take for the start of a sync (E0 and above, 00, or
    the end)."""
    out = bytearray()
    for i, b in enumerate(data):
        out.append(b)
        nxt = data[i + 1] if i + 1 < len(data) else 0
        if b == 0xFF and (nxt >= 0xE0 or nxt == 0 or i + 1 == len(data)):
            out.append(0)
    return bytes(out)
