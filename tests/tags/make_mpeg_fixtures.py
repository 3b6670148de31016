"""Tags copies of a small MP3 in every form the readers must handle and prints, as JSON, what mutagen reads
back from each file (or, for forms mutagen does not read, what was written)."""
import json
import shutil
import struct
import sys

from id3_bytes import syncsafe, unsynchronise
from mutagen.apev2 import APEv2, APEValue, BINARY
from mutagen.id3 import (APIC, COMM, ID3, PCNT, POPM, TALB, TCON, TDRC, TIT2, TPE1, TPOS, TRCK, TXXX, USLT,
                         WOAR, ID3NoHeaderError)

base, out = sys.argv[1], sys.argv[2]
PNG = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 2          # holds FF E0.. and FF 00 pairs
JPEG = b"\xff\xd8\xff\xe0" + b"\xff\x00\xff\xe5" * 40 + b"\xff\xd9"


def copy(name):
    path = f"{out}/{name}"
    shutil.copyfile(base, path)
    return path


def full_tag():
    tag = ID3()
    tag.add(TIT2(encoding=3, text="Caf\u00e9 \u0416\u0443\u043a"))
    tag.add(TPE1(encoding=1, text="Bj\u00f6rk & \u65e5\u672c"))
    tag.add(TALB(encoding=0, text="Album \u00e9"))
    tag.add(TRCK(encoding=0, text="3/12"))
    tag.add(TPOS(encoding=0, text="1/2"))
    tag.add(TDRC(encoding=0, text="2009-05-17"))
    tag.add(TCON(encoding=0, text="(17)"))
    tag.add(COMM(encoding=1, lang="eng", desc="", text="First comment"))
    tag.add(COMM(encoding=3, lang="deu", desc="Zweiter", text="Gr\u00fc\u00dfe"))
    tag.add(APIC(encoding=0, mime="image/png", type=3, desc="front", data=PNG))
    tag.add(APIC(encoding=1, mime="image/jpeg", type=4, desc="R\u00fcckseite", data=JPEG))
    tag.add(POPM(email="Tavrin", rating=204, count=5))
    tag.add(PCNT(count=1000))
    tag.add(TXXX(encoding=3, desc="#Tavrin Comment", text="own \u00e9"))
    tag.add(USLT(encoding=3, lang="eng", desc="lyr", text="Zeile \u00e4\r\nzwei"))
    tag.add(WOAR(url="http://example.org/artist"))
    return tag


def describe_id3(path):
    try:
        tag = ID3(path)
    except ID3NoHeaderError:
        return None
    frames = {}
    for key in ("TIT2", "TPE1", "TALB", "TRCK", "TPOS", "TCON"):
        if key in tag:
            frames[key] = str(tag[key].text[0])
    date = tag.getall("TDRC")
    return {
        "version": f"{tag.version[0]}.{tag.version[1]}",
        "size": tag.size,
        "text": frames,
        "date": str(date[0].text[0]) if date else "",
        "comments": [{"lang": c.lang, "desc": c.desc, "text": c.text[0]} for c in tag.getall("COMM")],
        "pictures": [{"mime": p.mime, "type": int(p.type), "desc": p.desc, "size": len(p.data),
                      "head": p.data[:8].hex()} for p in tag.getall("APIC")],
        "popm": [{"email": p.email, "rating": p.rating, "count": getattr(p, "count", 0)}
                 for p in tag.getall("POPM")],
        "pcnt": tag.getall("PCNT")[0].count if tag.getall("PCNT") else 0,
        "txxx": {t.desc: t.text[0] for t in tag.getall("TXXX")},
        "uslt": [u.text for u in tag.getall("USLT")],
        "woar": tag.getall("WOAR")[0].url if tag.getall("WOAR") else "",
    }


def rewrite_tag(path, transform):
    raw = open(path, "rb").read()
    size = (raw[6] << 21) | (raw[7] << 14) | (raw[8] << 7) | raw[9]
    head, body, audio = raw[:10], raw[10:10 + size], raw[10 + size:]
    flags, body = transform(head, body)
    open(path, "wb").write(b"ID3" + head[3:5] + bytes([flags]) + syncsafe(len(body)) + body + audio)


def v22_frame(key, data):
    return key + struct.pack(">I", len(data))[1:] + data


result = {}

path = copy("v24.mp3")
full_tag().save(path, v2_version=4, padding=lambda info: 256)
result["v24"] = describe_id3(path)

path = copy("v23.mp3")
full_tag().save(path, v2_version=3, v23_sep="/", padding=lambda info: 0)
result["v23"] = describe_id3(path)

# Tag-level unsynchronisation of a 2.3 tag: the whole body is unsynchronised.
path = copy("v23unsync.mp3")
full_tag().save(path, v2_version=3, padding=lambda info: 0)
rewrite_tag(path, lambda head, body: (0x80, unsynchronise(body)))
result["v23unsync"] = describe_id3(path)

# A 2.4 tag with an extended header (size 6 counting itself, one flag byte, no flags set).
path = copy("v24ext.mp3")
full_tag().save(path, v2_version=4, padding=lambda info: 0)
rewrite_tag(path, lambda head, body: (0x40, syncsafe(6) + b"\x01\x00" + body))
result["v24ext"] = describe_id3(path)

# Version 2.2, which mutagen reads but does not write.
path = copy("v22.mp3")
body = (v22_frame(b"TT2", b"\x00Old Title") + v22_frame(b"TP1", b"\x01\xff\xfeA\x00\xe9\x00") +
        v22_frame(b"TRK", b"\x007/9") + v22_frame(b"COM", b"\x00engd\x00v22 comment") +
        v22_frame(b"PIC", b"\x00PNG\x03cover\x00" + PNG) + b"\x00" * 32)
raw = open(path, "rb").read()
open(path, "wb").write(b"ID3\x02\x00\x00" + syncsafe(len(body)) + body + raw)
result["v22"] = describe_id3(path)

# ID3v1.0 (30-byte comment) and ID3v1.1 (track), hand-made after the documented layout.
def v1_block(title, artist, album, year, comment, track, genre):
    pad = lambda s, n: s.encode("latin-1")[:n].ljust(n, b"\x00")
    block = b"TAG" + pad(title, 30) + pad(artist, 30) + pad(album, 30) + pad(year, 4)
    if track is None:
        block += pad(comment, 30)
    else:
        block += pad(comment, 28) + b"\x00" + bytes([track])
    return block + bytes([genre])

v1_cases = {
    "v10": ("Title \u00e9", "Artist", "Album", "2007", "A comment of full thirty chars", None, 17),
    "v11": ("T" * 30, "Art", "Alb", "1999", "short", 7, 200),
}
for name, fields in v1_cases.items():
    path = copy(f"{name}.mp3")
    with open(path, "ab") as f:
        f.write(v1_block(*fields))
    result[name] = {"title": fields[0], "artist": fields[1], "album": fields[2], "year": int(fields[3]),
                    "comment": fields[4], "track": fields[5] if fields[5] is not None else -1, "genre": fields[6]}

# APEv2 with text and a binary cover, then an ID3v1 tag behind it.
path = copy("ape.mp3")
ape = APEv2()
ape["Title"] = "Ape \u00e9"
ape["Artist"] = "Someone"
ape["Track"] = "3/12"
ape["Z9_Rating"] = "3"
ape["Cover Art (Front)"] = APEValue(b"cover.jpg\x00" + JPEG, BINARY)
ape.save(path)
with open(path, "ab") as f:
    f.write(v1_block("v1 title", "", "", "", "", 1, 255))
ape = APEv2(path)
result["ape"] = {k: (str(v) if v.kind == 0 else {"binary": len(v.value)}) for k, v in ape.items()}

# Lyrics3 v2.00 between the audio and an ID3v1 tag.
path = copy("lyrics3.mp3")
lyr = "[00:12]Hello \u00e9\r\nWorld".encode("utf-8")
field = lambda key, data: key + b"%05d" % len(data) + data
fields = field(b"IND", b"110") + field(b"LYR", lyr) + field(b"ETT", b"Title") + field(b"IMG", b"a.jpg||Front||[00:10]")
tag = b"LYRICSBEGIN" + fields
with open(path, "ab") as f:
    f.write(tag + b"%06d" % len(tag) + b"LYRICS200")
    f.write(v1_block("v1", "", "", "", "", 1, 255))
result["lyrics3"] = {"LYR": lyr.decode("utf-8"), "ETT": "Title", "IMG": "a.jpg||Front||[00:10]",
                     "size": len(tag) + 15}

json.dump(result, sys.stdout)
