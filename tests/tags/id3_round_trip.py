"""ID3v2 tags written by other tools, and what other tools read back from the program's tags.

make BASE OUT: copies of the untagged MP3 BASE in OUT, tagged by mutagen and eyeD3 (2.3 and 2.4, several
comments and pictures) and by hand where no tool writes the form (2.2, unsynchronised 2.3, 2.4 with an extended
header and unsynchronised frames with data-length fields). Prints the names made.
dump FILE...: prints, as JSON, for each file the frames mutagen reads as stored (translate=False), what eyeD3
reads, one line per frame in a form the test builds from its own tag too."""
import hashlib
import json
import shutil
import struct
import sys

from id3_bytes import syncsafe, unsynchronise
from mutagen.id3 import (APIC, COMM, ID3, PCNT, POPM, PRIV, TALB, TBPM, TCON, TDRC, TIPL, TIT2, TMCL, TPE1, TPE2, TSOP,
                         TRCK, TXXX, USLT, WOAR, WXXX, TextFrame, UrlFrame)

PNG = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 2          # FF bytes followed by E0.. and 00
JPEG = b"\xff\xd8\xff\xe0" + b"\xff\x00\xff\xe5" * 40 + b"\xff\xd9"
CJK = "\u6771\u4eac\u306e\u591c"


def md5(data):
    return hashlib.md5(data).hexdigest()


def audio_of(path):
    raw = open(path, "rb").read()
    if raw[:3] == b"ID3":
        size = (raw[6] << 21) | (raw[7] << 14) | (raw[8] << 7) | raw[9]
        return raw[10 + size:]
    return raw


def mutagen_tag():
    tag = ID3()
    tag.add(TIT2(encoding=3, text="Caf\u00e9 " + CJK))
    tag.add(TPE1(encoding=1, text="Bj\u00f6rk"))
    tag.add(TALB(encoding=0, text="Album \u00e9"))
    tag.add(TPE2(encoding=0, text="Various"))
    tag.add(TSOP(encoding=0, text="Bjork"))
    tag.add(TRCK(encoding=0, text="3/12"))
    tag.add(TDRC(encoding=0, text="2009-05-17"))
    tag.add(TCON(encoding=0, text="Rock"))
    tag.add(TBPM(encoding=0, text="120"))
    tag.add(COMM(encoding=1, lang="eng", desc="", text="First comment"))
    tag.add(COMM(encoding=3, lang="deu", desc="Zweiter", text="Gr\u00fc\u00dfe"))
    tag.add(COMM(encoding=1, lang="jpn", desc="third", text=CJK))
    tag.add(APIC(encoding=0, mime="image/png", type=3, desc="front", data=PNG))
    tag.add(APIC(encoding=1, mime="image/jpeg", type=4, desc="R\u00fcckseite", data=JPEG))
    tag.add(APIC(encoding=0, mime="image/jpeg", type=0, desc="other", data=JPEG + b"x"))
    tag.add(POPM(email="someone@example.org", rating=153, count=5))
    tag.add(PCNT(count=1000))
    tag.add(TXXX(encoding=3, desc="Custom", text="own \u00e9"))
    tag.add(TXXX(encoding=1, desc="CJK", text=CJK))
    tag.add(USLT(encoding=3, lang="eng", desc="lyr", text="Zeile \u00e4\r\nzwei"))
    tag.add(WOAR(url="http://example.org/artist"))
    tag.add(WXXX(encoding=0, desc="home", url="http://example.org/"))
    tag.add(PRIV(owner="example.org", data=b"\x00\x01\xff\x00"))
    return tag


def make(base, out):
    made = []

    def copy(name):
        path = f"{out}/{name}"
        shutil.copyfile(base, path)
        made.append(name)
        return path

    tag = mutagen_tag()
    tag.add(TMCL(encoding=1, people=[["guitar", "Ann"], ["drums", "Bo"]]))
    tag.add(TIPL(encoding=0, people=[["producer", "Cy"]]))
    tag.save(copy("mutagen24.mp3"), v2_version=4, padding=lambda info: 100)
    mutagen_tag().save(copy("mutagen23.mp3"), v2_version=3, padding=lambda info: 0)

    import eyed3
    import eyed3.id3
    for version, name in ((eyed3.id3.ID3_V2_4, "eyed3_24.mp3"), (eyed3.id3.ID3_V2_3, "eyed3_23.mp3")):
        path = copy(name)
        t = eyed3.id3.Tag()
        t.title = "Nacht " + CJK
        t.artist = "K\u00fcnstler"
        t.album = "Platte"
        t.track_num = (4, 10)
        t.comments.set("erster", "", b"eng")
        t.comments.set(CJK, "zweiter", b"jpn")
        t.images.set(3, PNG, "image/png", "vorne")
        t.images.set(8, JPEG, "image/jpeg", "K\u00fcnstler")
        t.user_text_frames.set("Wert", "Schl\u00fcssel")
        t.save(path, version=version)

    # Version 2.2, which the tools read but do not write.
    def v22(key, data):
        return key + struct.pack(">I", len(data))[1:] + data
    body = (v22(b"TT2", b"\x00Old Title") + v22(b"TP1", b"\x01\xff\xfeA\x00\xe9\x00") + v22(b"TAL", b"\x00Alb") +
            v22(b"TRK", b"\x007/9") + v22(b"COM", b"\x00engd\x00v22 comment") +
            v22(b"COM", b"\x01eng\xff\xfes\x00\x00\x00\xff\xfe" + CJK.encode("utf-16-le")) +
            v22(b"PIC", b"\x00PNG\x03cover\x00" + PNG) + v22(b"PIC", b"\x00JPG\x04back\x00" + JPEG) +
            b"\x00" * 32)
    path = copy("v22.mp3")
    raw = open(path, "rb").read()
    open(path, "wb").write(b"ID3\x02\x00\x00" + syncsafe(len(body)) + body + raw)

    # 2.3, unsynchronised as a whole, with an extended header (size 6 without itself, flags, padding size).
    path = copy("v23_unsync_ext.mp3")
    mutagen_tag().save(path, v2_version=3, padding=lambda info: 0)
    raw = open(path, "rb").read()
    size = (raw[6] << 21) | (raw[7] << 14) | (raw[8] << 7) | raw[9]
    body = unsynchronise(struct.pack(">I", 6) + b"\x00\x00" + struct.pack(">I", 0) + raw[10:10 + size])
    open(path, "wb").write(b"ID3\x03\x00\xc0" + syncsafe(len(body)) + body + raw[10 + size:])

    # 2.4 with an extended header and every frame unsynchronised with a data-length field.
    path = copy("v24_unsync_ext.mp3")
    mutagen_tag().save(path, v2_version=4, padding=lambda info: 0)
    raw = open(path, "rb").read()
    size = (raw[6] << 21) | (raw[7] << 14) | (raw[8] << 7) | raw[9]
    frames, pos, body = raw[10:10 + size], 0, b""
    while pos + 10 <= len(frames) and frames[pos] != 0:
        n = (frames[pos + 4] << 21) | (frames[pos + 5] << 14) | (frames[pos + 6] << 7) | frames[pos + 7]
        data = frames[pos + 10:pos + 10 + n]
        stored = syncsafe(len(data)) + unsynchronise(data)
        body += frames[pos:pos + 4] + syncsafe(len(stored)) + b"\x00\x03" + stored
        pos += 10 + n
    body = syncsafe(6) + b"\x01\x00" + body
    open(path, "wb").write(b"ID3\x04\x00\x40" + syncsafe(len(body)) + body + raw[10 + size:])
    return made


def text_of(frame):
    if isinstance(frame, (TIPL, TMCL)):
        return "\0".join(x for pair in frame.people for x in pair)
    return "\0".join(str(t) for t in frame.text)


def mutagen_lines(path):
    tag = ID3(path, translate=False)
    lines = []
    for frame in tag.values():
        fid = frame.FrameID
        if fid in ("COMM", "USLT"):
            line = [fid, frame.lang, frame.desc, int(frame.encoding), text_of(frame) if fid == "COMM" else frame.text]
        elif fid == "TXXX":
            line = [fid, frame.desc, int(frame.encoding), text_of(frame)]
        elif isinstance(frame, (TextFrame, TIPL, TMCL)):
            line = [fid, int(frame.encoding), text_of(frame)]
        elif fid == "APIC":
            line = [fid, frame.mime, int(frame.type), frame.desc, md5(frame.data)]
        elif fid == "POPM":
            line = [fid, frame.email, frame.rating, getattr(frame, "count", 0)]
        elif fid == "PCNT":
            line = [fid, frame.count]
        elif fid == "WXXX":
            line = [fid, frame.desc, frame.url]
        elif isinstance(frame, UrlFrame):
            line = [fid, frame.url]
        elif fid == "PRIV":
            line = [fid, md5(frame.owner.encode("latin-1") + b"\0" + frame.data)]
        else:
            line = [fid, "unexpected"]
        lines.append(line)
    return {"version": tag.version[1], "frames": lines}


def eyed3_view(path):
    import eyed3
    tag = eyed3.load(path).tag
    return {
        "title": tag.title or "", "artist": tag.artist or "", "album": tag.album or "",
        "comments": [[c.lang.decode("latin-1").rstrip("\0"), c.description, c.text] for c in tag.comments],
        "images": [[i.picture_type, i.description, md5(i.image_data)] for i in tag.images],
        "user_text": [[u.description, u.text] for u in tag.user_text_frames],
    }


if __name__ == "__main__":
    if sys.argv[1] == "make":
        print(json.dumps(make(sys.argv[2], sys.argv[3])))
    else:
        import logging
        logging.disable(logging.CRITICAL)
        print(json.dumps({p: {"mutagen": mutagen_lines(p), "eyed3": eyed3_view(p)} for p in sys.argv[2:]},
                         ensure_ascii=False))
