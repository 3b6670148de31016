#!/usr/bin/python3
"""Files tagged the way other programs tag them, and what mutagen reads of them.

save_keeps_tools.py make OUTDIR          one file per kind (keep.flac, keep.ogg, keep.m4a, keep.mp3, keep.wma),
                                          each with the common fields, an artist sort order equal to the artist,
                                          a number beside its total, a field no program knows and two pictures
                                          (a front cover described "Front", a back cover) where the kind holds any
save_keeps_tools.py lost BEFORE AFTER    every field and picture of BEFORE that AFTER lacks or holds otherwise,
                                          and every field AFTER gained that holds a value of one BEFORE had, one a
                                          line (the title left out: it is the edit); nothing when all stayed
"""
import base64, hashlib, os, struct, subprocess, sys

import mutagen
from mutagen.flac import Picture

JPEG = b"\xff\xd8\xff\xe0" + bytes(range(256)) * 16 + b"\xff\xd9"
PNG = b"\x89PNG\r\n\x1a\n" + bytes(range(255, -1, -1)) * 12
TITLE_KEYS = {"TITLE", "TIT2", "\xa9nam", "Title"}

VORBIS = {
    "TITLE": "Old Title", "ARTIST": "Aurora Lines", "ARTISTSORT": "Aurora Lines", "ALBUM": "Northern Static",
    "ALBUMARTIST": "Aurora Lines", "GENRE": "Ambient", "DATE": "2004", "TRACKNUMBER": "3", "TRACKTOTAL": "5",
    "DISCNUMBER": "1", "DISCTOTAL": "2", "COMPOSER": "Composer", "ORGANIZATION": "Label",
    "REPLAYGAIN_TRACK_GAIN": "-3.10 dB", "MYFIELD": "my own",
}


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def flac_picture(kind, desc, mime, data):
    p = Picture()
    p.type, p.desc, p.mime, p.data = kind, desc, mime, data
    p.width, p.height, p.depth = 16, 16, 24
    return p


def make(out):
    os.makedirs(out, exist_ok=True)
    tone = os.path.join(out, "tone.wav")
    run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", tone, "synth", "1", "sine", "440")
    path = lambda name: os.path.join(out, name)
    run("flac", "-s", "-f", "-o", path("keep.flac"), tone)
    run("oggenc", "-Q", "-o", path("keep.ogg"), tone)
    run("ffmpeg", "-v", "error", "-y", "-i", tone, "-c:a", "aac", "-b:a", "96k", path("keep.m4a"))
    run("ffmpeg", "-v", "error", "-y", "-i", tone, "-c:a", "wmav2", "-b:a", "96k", path("keep.wma"))
    run("lame", "--quiet", "-V", "4", tone, path("keep.mp3"))
    pictures = [flac_picture(3, "Front", "image/jpeg", JPEG), flac_picture(4, "Back", "image/png", PNG)]

    from mutagen.flac import FLAC
    f = FLAC(path("keep.flac"))
    for k, v in VORBIS.items():
        f[k] = v
    for p in pictures:
        f.add_picture(p)
    f.save()

    from mutagen.oggvorbis import OggVorbis
    o = OggVorbis(path("keep.ogg"))
    for k, v in VORBIS.items():
        o[k] = v
    o["METADATA_BLOCK_PICTURE"] = [base64.b64encode(p.write()).decode("ascii") for p in pictures]
    o.save()

    from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm
    m = MP4(path("keep.m4a"))
    m["\xa9nam"], m["\xa9ART"], m["\xa9alb"], m["aART"] = "Old Title", "Aurora Lines", "Northern Static", "Aurora Lines"
    m["\xa9gen"], m["\xa9day"], m["\xa9wrt"], m["\xa9cmt"] = "Ambient", "2004", "Composer", "A comment"
    m["trkn"], m["disk"] = [(3, 5)], [(1, 2)]
    m["----:com.apple.iTunes:replaygain_track_gain"] = [MP4FreeForm(b"-3.10 dB")]
    m["----:com.apple.iTunes:MYFIELD"] = [MP4FreeForm(b"my own")]
    m["covr"] = [MP4Cover(JPEG, MP4Cover.FORMAT_JPEG), MP4Cover(PNG, MP4Cover.FORMAT_PNG)]
    m.save()

    from mutagen import id3
    t = id3.ID3()
    for frame in (id3.TIT2(encoding=3, text="Old Title"), id3.TPE1(encoding=3, text="Aurora Lines"),
                  id3.TSOP(encoding=3, text="Aurora Lines"), id3.TALB(encoding=3, text="Northern Static"),
                  id3.TPE2(encoding=3, text="Aurora Lines"), id3.TCON(encoding=3, text="Ambient"),
                  id3.TDRC(encoding=3, text="2004"), id3.TRCK(encoding=3, text="3/5"),
                  id3.TPOS(encoding=3, text="1/2"), id3.TCOM(encoding=3, text="Composer"),
                  id3.TPUB(encoding=3, text="Label"), id3.COMM(encoding=3, lang="eng", desc="", text="A comment"),
                  id3.USLT(encoding=3, lang="eng", desc="", text="la la la"),
                  id3.TXXX(encoding=3, desc="MYFIELD", text="my own"),
                  id3.APIC(encoding=3, mime="image/jpeg", type=3, desc="Front", data=JPEG),
                  id3.APIC(encoding=3, mime="image/png", type=4, desc="Back", data=PNG)):
        t.add(frame)
    t.save(path("keep.mp3"), v2_version=4)

    from mutagen.asf import ASF, ASFByteArrayAttribute

    def wm_picture(kind, mime, desc, data):
        return ASFByteArrayAttribute(struct.pack("<bI", kind, len(data)) + (mime + "\0").encode("utf-16-le") +
                                     (desc + "\0").encode("utf-16-le") + data)

    a = ASF(path("keep.wma"))
    a["Title"], a["Author"], a["WM/AlbumTitle"], a["WM/AlbumArtist"] = "Old Title", "Aurora Lines", "Northern Static", "Aurora Lines"
    a["WM/Genre"], a["WM/Year"], a["WM/TrackNumber"], a["WM/Composer"] = "Ambient", "2004", "3", "Composer"
    a["WM/ArtistSortOrder"], a["MYFIELD"] = "Aurora Lines", "my own"
    a["WM/Picture"] = [wm_picture(3, "image/jpeg", "Front", JPEG), wm_picture(4, "image/png", "Back", PNG)]
    a.save()


def digest(data):
    return hashlib.md5(bytes(data)).hexdigest()


def read(file):
    """What the file holds, as key -> list of texts."""
    f = mutagen.File(file)
    held = {}
    add = lambda k, v: held.setdefault(k, []).append(v)
    if f.tags is not None:
        if isinstance(f.tags, mutagen.id3.ID3):
            for frame in f.tags.values():
                if frame.FrameID == "APIC":
                    add("APIC", "%d %s %s %s" % (frame.type, frame.desc, frame.mime, digest(frame.data)))
                elif frame.FrameID in ("COMM", "USLT"):
                    add("%s:%s" % (frame.FrameID, frame.desc), str(frame.text))
                elif hasattr(frame, "text"):
                    add(frame.HashKey, "/".join(str(x) for x in frame.text))
        elif isinstance(f.tags, mutagen.mp4.MP4Tags):
            for k, values in f.tags.items():
                for v in values:
                    add(k, "%d %s" % (v.imageformat, digest(v)) if k == "covr"
                        else bytes(v).decode("utf-8", "replace") if isinstance(v, bytes) else str(v))
        elif isinstance(f.tags, mutagen.asf.ASFTags):
            for k, values in f.tags.items():
                for v in values:
                    add(k, digest(v.value) if isinstance(v.value, bytes) else str(v.value))
        else:
            for k, v in f.tags:
                if k.upper() == "METADATA_BLOCK_PICTURE":
                    p = Picture(base64.b64decode(v))
                    add("PICTURE", "%d %s %s %s" % (p.type, p.desc, p.mime, digest(p.data)))
                else:
                    add(k.upper(), v)
    for p in getattr(f, "pictures", []):
        add("PICTURE", "%d %s %s %s" % (p.type, p.desc, p.mime, digest(p.data)))
    return held


def lost(before, after):
    old, new = read(before), read(after)
    for k, values in sorted(old.items()):
        if k in TITLE_KEYS:
            continue
        if sorted(new.get(k, [])) != sorted(values):
            print("%s: %s became %s" % (k, values, new.get(k)))
    # A value the file had under one name does not come back under a second one beside it.
    for k in sorted(set(new) - set(old)):
        if new[k] and any(sorted(new[k]) == sorted(v) for v in old.values()):
            print("%s: a twin of a field the file had" % k)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        lost(sys.argv[2], sys.argv[3])
