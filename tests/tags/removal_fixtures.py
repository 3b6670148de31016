"""Fixtures for removing tag kinds, and what mutagen and ffprobe see in a file.

make DIR MONKEY: tags the plain files in DIR (base.mp3, base.flac, base.ogg, base.m4a, base.wma, tagged.wav,
    base.wv, base.mpc, made by the formats' own tools) and a copy of the Monkey's Audio file MONKEY into tagged
    fixtures, each kind with a key of its own.
describe [--no-probe] FILE...: prints, as JSON, for each file what mutagen reads per tag kind (None when the kind is
    absent), the raw ID3v1 and Lyrics3v2 tags, and the tag keys ffprobe reports.
"""
import hashlib
import json
import shutil
import struct
import subprocess
import sys

from mutagen.apev2 import APEv2, APENoHeaderError, APEValue, BINARY
from mutagen.asf import ASF
from mutagen.flac import FLAC, Picture
from mutagen.id3 import APIC, COMM, ID3, ID3NoHeaderError, TALB, TIT2, TPE1, TXXX
from mutagen.mp4 import MP4
from mutagen.oggvorbis import OggVorbis
from mutagen.wave import WAVE

JPEG = b"\xff\xd8\xff\xe0" + bytes(range(256)) * 4 + b"\xff\xd9"
COMMENTS = [("TITLE", "Vorbis title"), ("ARTIST", "Someone"), ("REPLAYGAIN_TRACK_GAIN", "-3.00 dB"),
            ("REPLAYGAIN_TRACK_PEAK", "0.9"), ("MYFIELD", "first"), ("MYFIELD", "second")]


def id3v2(path, version=4):
    tag = ID3()
    tag.add(TIT2(encoding=3, text="Caf\u00e9 v2"))
    tag.add(TPE1(encoding=1, text="Artist v2"))
    tag.add(TALB(encoding=0, text="Album"))
    tag.add(COMM(encoding=3, lang="eng", desc="", text="a comment"))
    tag.add(TXXX(encoding=3, desc="V2ONLY", text="yes"))
    tag.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="front", data=JPEG))
    tag.save(path, v2_version=version, v1=0, padding=lambda info: 300)


def ape(path):
    tag = APEv2()
    tag["Title"] = "Ape title"
    tag["APEONLY"] = "yes"
    tag["Cover Art (Front)"] = APEValue(b"cover.jpg\x00" + JPEG, BINARY)
    tag.save(path)


def lyrics3(path):
    field = lambda key, data: key + b"%05d" % len(data) + data
    body = b"LYRICSBEGIN" + field(b"IND", b"10") + field(b"LYR", "[00:01]Zeile \u00e4".encode("utf-8"))
    with open(path, "ab") as f:
        f.write(body + b"%06d" % len(body) + b"LYRICS200")


def id3v1(path):
    pad = lambda s, n: s.encode("latin-1").ljust(n, b"\x00")
    with open(path, "ab") as f:
        f.write(b"TAG" + pad("v1 title", 30) + pad("v1 artist", 30) + pad("", 30) + pad("2001", 4) +
                pad("", 28) + b"\x00\x05" + bytes([17]))


def copy(folder, source, name):
    shutil.copyfile(f"{folder}/{source}", f"{folder}/{name}")
    return f"{folder}/{name}"


def make(folder, monkey):
    path = copy(folder, "base.mp3", "all.mp3")
    id3v2(path)
    ape(path)
    lyrics3(path)
    id3v1(path)
    shutil.copyfile(path, f"{folder}/all.bin")
    id3v2(copy(folder, "base.mp3", "v2only.mp3"), 3)

    # Musepack with a leading ID3v2 tag that its readers pass over, WavPack and Monkey's Audio with APEv2
    # and ID3v1.
    path = copy(folder, "base.mpc", "tagged.mpc")
    id3v2(path)
    ape(path)
    id3v1(path)
    path = copy(folder, "base.wv", "tagged.wv")
    ape(path)
    id3v1(path)
    shutil.copyfile(monkey, f"{folder}/tagged.ape")
    ape(f"{folder}/tagged.ape")
    id3v1(f"{folder}/tagged.ape")

    path = copy(folder, "base.flac", "tagged.flac")
    flac = FLAC(path)
    for key, value in COMMENTS:
        flac.tags.append((key, value))
    picture = Picture()
    picture.type, picture.mime, picture.data = 3, "image/jpeg", JPEG
    flac.add_picture(picture)
    flac.save()
    id3v2(path)
    id3v1(path)

    path = copy(folder, "base.ogg", "tagged.ogg")
    ogg = OggVorbis(path)
    for key, value in COMMENTS:
        ogg.tags.append((key, value))
    ogg.save()

    path = copy(folder, "base.m4a", "tagged.m4a")
    mp4 = MP4(path)
    mp4["\xa9nam"] = ["MP4 title"]
    mp4["\xa9ART"] = ["Someone"]
    mp4["----:com.apple.iTunes:MYFIELD"] = [b"mine"]
    mp4.save()

    path = copy(folder, "base.wma", "tagged.wma")
    asf = ASF(path)
    asf["Title"] = ["WMA title"]
    asf["WM/AlbumTitle"] = ["Album"]
    asf["MYFIELD"] = ["mine"]
    asf.save()

    # A WAV file with an INFO list (ffmpeg's) and an "id3 " chunk (mutagen's) beside it.
    path = copy(folder, "tagged.wav", "both.wav")
    wave = WAVE(path)
    wave.add_tags()
    wave.tags.add(TIT2(encoding=3, text="Chunk title"))
    wave.tags.add(TPE1(encoding=3, text="Chunk artist"))
    wave.save()


def raw_trailing(data):
    v1 = data[-128:] if len(data) >= 128 and data[-128:-125] == b"TAG" else None
    end = len(data) - (128 if v1 else 0)
    lyrics = None
    if data[end - 9:end] == b"LYRICS200":
        size = int(data[end - 15:end - 9])
        lyrics = data[end - 15 - size:end]
    return (v1.hex() if v1 else None), (lyrics.hex() if lyrics else None)


def regions(data):
    """Where the leading ID3v2 tag and the trailing APEv2, Lyrics3v2 and ID3v1 tags lie: [offset, length]."""
    found = {}
    if data[:3] == b"ID3":
        size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
        found["id3v2"] = [0, size + (20 if data[5] & 0x10 else 10)]
    end = len(data)
    if end >= 128 and data[-128:-125] == b"TAG":
        found["id3v1"] = [end - 128, 128]
        end -= 128
    if data[end - 9:end] == b"LYRICS200":
        size = int(data[end - 15:end - 9]) + 15
        found["lyrics3"] = [end - size, size]
        end -= size
    if data[end - 32:end - 24] == b"APETAGEX":
        size, flags = struct.unpack("<I4xI", data[end - 20:end - 8])
        size += 32 if flags & 0x80000000 else 0
        found["ape"] = [end - size, size]
    return found


def probe_keys(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format_tags:stream_tags", "-of", "json", path],
                         capture_output=True, check=True).stdout
    info = json.loads(out)
    keys = set(info.get("format", {}).get("tags", {}))
    for stream in info.get("streams", []):
        keys |= set(stream.get("tags", {}))
    return sorted(k.upper() for k in keys)


def value(v):
    """A value as text; bytes as their length and digest."""
    data = getattr(v, "value", v)
    return f"{len(data)} bytes {hashlib.sha1(data).hexdigest()}" if isinstance(data, bytes) else str(v)


def attempt(read):
    try:
        return read()
    except (ID3NoHeaderError, APENoHeaderError):
        return None


def describe(path, probe):
    data = open(path, "rb").read()
    result = {"size": len(data), "regions": regions(data)}
    result["id3v1"], result["lyrics3"] = raw_trailing(data)
    if data[:3] == b"ID3":
        tag = ID3(path, translate=False, load_v1=False)
        result["id3v2"] = {"version": list(tag.version), "frames": sorted(f.pprint() for f in tag.values())}
    else:
        result["id3v2"] = None
    result["ape"] = attempt(lambda: sorted(f"{k}={value(v)}" for k, v in APEv2(path).items()))
    kind = path.rsplit(".", 1)[-1]
    if kind in ("flac", "ogg"):
        file = FLAC(path) if kind == "flac" else OggVorbis(path)
        result["vorbis"] = {"vendor": file.tags.vendor if file.tags is not None else None,
                            "comments": [f"{k}={v}" for k, v in (file.tags or [])]}
        if kind == "flac":
            result["vorbis"]["pictures"] = len(file.pictures)
    elif kind == "m4a":
        result["mp4"] = sorted(f"{k}={[value(x) for x in v]}" for k, v in (MP4(path).tags or {}).items())
    elif kind == "wma":
        result["asf"] = sorted(f"{k}={[value(x) for x in v]}" for k, v in ASF(path).tags.items())
    elif kind == "wav":
        tags = WAVE(path).tags
        result["id3v2"] = sorted(f.pprint() for f in tags.values()) if tags else None
    if probe:
        result["probe"] = probe_keys(path)
    return result


if sys.argv[1] == "make":
    make(sys.argv[2], sys.argv[3])
else:
    probe = sys.argv[2] != "--no-probe"
    json.dump({path: describe(path, probe) for path in sys.argv[(2 if probe else 3):]}, sys.stdout)
