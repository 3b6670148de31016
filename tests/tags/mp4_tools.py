#!/usr/bin/python3
"""Helpers of the MP4 writer tests, independent of the program's own atom code.

  mp4_tools.py co64 IN OUT   rewrites every 32-bit chunk-offset table ("stco") as a 64-bit one ("co64"),
                             correcting the sizes of the enclosing atoms and, when the movie comes before
                             the media data, every offset
  mp4_tools.py nochpl FILE   turns the Nero chapter list ("chpl") into a "free" atom, so that readers take the
                             chapters from the chapter track
  mp4_tools.py dump FILE...  prints each file's items as mutagen reads them, as JSON keyed by file name
"""
import json
import struct
import sys

CONTAINERS = {b"moov", b"trak", b"mdia", b"minf", b"stbl", b"udta", b"dinf", b"edts"}


def atoms(data, start, end):
    pos = start
    while pos + 8 <= end:
        size, name = struct.unpack(">I4s", data[pos:pos + 8])
        if size == 0:
            size = end - pos
        yield pos, size, name
        pos += size


def rebuild(data, start, end, shift):
    """The bytes of [start, end) with stco turned into co64 and every offset moved by shift."""
    out = b""
    for pos, size, name in atoms(data, start, end):
        if name == b"stco":
            count = struct.unpack(">I", data[pos + 12:pos + 16])[0]
            offsets = struct.unpack(">%dI" % count, data[pos + 16:pos + 16 + 4 * count])
            body = data[pos + 8:pos + 16] + b"".join(struct.pack(">Q", o + shift) for o in offsets)
            out += struct.pack(">I4s", 8 + len(body), b"co64") + body
        elif name == b"co64":
            count = struct.unpack(">I", data[pos + 12:pos + 16])[0]
            offsets = struct.unpack(">%dQ" % count, data[pos + 16:pos + 16 + 8 * count])
            out += data[pos:pos + 16] + b"".join(struct.pack(">Q", o + shift) for o in offsets)
        elif name in CONTAINERS:
            body = rebuild(data, pos + 8, pos + size, shift)
            out += struct.pack(">I4s", 8 + len(body), name) + body
        else:
            out += data[pos:pos + size]
    return out


def co64(src, dst):
    data = open(src, "rb").read()
    moov = next(p for p in atoms(data, 0, len(data)) if p[2] == b"moov")
    mdat = next(p for p in atoms(data, 0, len(data)) if p[2] == b"mdat")
    # First pass without shifting gives the growth; offsets behind the movie move by it.
    grown = len(rebuild(data, moov[0], moov[0] + moov[1], 0)) - moov[1]
    shift = grown if moov[0] < mdat[0] else 0
    new_moov = rebuild(data, moov[0], moov[0] + moov[1], shift)
    open(dst, "wb").write(data[:moov[0]] + new_moov + data[moov[0] + moov[1]:])


def nochpl(path):
    data = bytearray(open(path, "rb").read())
    at = data.find(b"chpl")
    if at < 4:
        sys.exit("no chpl atom")
    data[at:at + 4] = b"free"
    open(path, "wb").write(bytes(data))


def items(path):
    from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm
    tags = MP4(path).tags or {}
    out = {}
    for key, values in tags.items():
        items = []
        for v in values if isinstance(values, list) else [values]:
            if isinstance(v, MP4Cover):
                items.append({"format": int(v.imageformat), "bytes": bytes(v).hex()})
            elif isinstance(v, MP4FreeForm):
                items.append(bytes(v).decode("utf-8", "replace"))
            elif isinstance(v, tuple):
                items.append(list(v))
            elif isinstance(v, bool):
                items.append(v)
            elif isinstance(v, bytes):
                items.append(v.hex())
            else:
                items.append(v)
        out[key] = items
    # Items mutagen has no reader for (our own text items among them) come back raw.
    raw = {}
    for atom in getattr(tags, "_failed_atoms", {}) or {}:
        values = []
        for item in tags._failed_atoms[atom]:
            # The item's body: one "data" atom of size, name, type, locale and value.
            size, name, kind = struct.unpack(">I4sI", item[:12]) if len(item) >= 16 else (0, b"", 0)
            values.append({"type": kind, "text": item[16:size].decode("utf-8")} if name == b"data"
                          else item.hex())
        raw[atom] = values
    return {"tags": out, "raw": raw}


if __name__ == "__main__":
    if sys.argv[1] == "co64":
        co64(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "nochpl":
        nochpl(sys.argv[2])
    elif sys.argv[1] == "dump":
        json.dump({path: items(path) for path in sys.argv[2:]}, sys.stdout, ensure_ascii=True, sort_keys=True)
