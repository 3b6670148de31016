#!/usr/bin/python3
"""Builds the tag-reading corpus in a folder and writes expected.json beside it: for every file what mutagen
reads back and what ffprobe reports. Audio is a second of tone; tags are written by mutagen (and ffmpeg for
RIFF INFO, which mutagen does not write)."""
import base64, json, os, struct, subprocess, sys

import mutagen
from mutagen.flac import FLAC, Picture
from mutagen.oggvorbis import OggVorbis
from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm
from mutagen.asf import ASF, ASFByteArrayAttribute, ASFBoolAttribute, ASFDWordAttribute
from mutagen.apev2 import APEv2

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def path(name):
    return os.path.join(out, name)


# A tiny valid PNG (1x1) padded with a text chunk so that it is more than a stub.
def png(size):
    def chunk(kind, data):
        import zlib
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    import zlib
    body = chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
    body += chunk(b"tEXt", b"pad\0" + b"x" * size)
    body += chunk(b"IDAT", zlib.compress(b"\0\0\0\0"))
    body += chunk(b"IEND", b"")
    return b"\x89PNG\r\n\x1a\n" + body


COVER = png(200)
BIG_COVER = png(90000)  # makes a Vorbis comment packet run over several Ogg pages

run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path("tone.wav"), "synth", "2.3", "sine", "440")
run("sox", "-n", "-r", "22050", "-c", "1", "-b", "16", path("mono.wav"), "synth", "3.4", "sine", "330")
run("sox", "-n", "-r", "8000", "-c", "1", "-b", "8", path("odd.wav"), "synth", "0.0001", "sine", "330")

# WAV with RIFF INFO written by ffmpeg.
run("ffmpeg", "-y", "-i", path("mono.wav"), "-metadata", "title=Wave Title", "-metadata", "artist=Wave Artist",
    "-metadata", "album=Wave Album", "-metadata", "genre=Ambient", "-metadata", "date=1999",
    "-metadata", "comment=Some words", "-metadata", "track=4", "-c:a", "pcm_s16le", path("info.wav"))

# FLAC: several values per key, ReplayGain, a picture.
run("flac", "-s", "-f", "-o", path("t.flac"), path("tone.wav"))
f = FLAC(path("t.flac"))
f["TITLE"] = "Flac Title"
f["ARTIST"] = ["First Artist", "Second Artist"]
f["ALBUM"] = "Flac Album"
f["ALBUMARTIST"] = "Flac Band"
f["TRACKNUMBER"] = "3"
f["TRACKTOTAL"] = "12"
f["DISCNUMBER"] = "1"
f["DATE"] = "2001-05-06"
f["GENRE"] = "Rock"
f["COMMENT"] = "Flac comment"
f["REPLAYGAIN_TRACK_GAIN"] = "-6.50 dB"
f["REPLAYGAIN_TRACK_PEAK"] = "0.988"
p = Picture()
p.type = 3
p.mime = "image/png"
p.desc = "front"
p.data = COVER
f.add_picture(p)
f.save()

# Ogg Vorbis: the same, picture as METADATA_BLOCK_PICTURE; one with a comment over several pages.
for name, cover in (("t.ogg", COVER), ("big.ogg", BIG_COVER)):
    run("oggenc", "-Q", "-q", "1", "-o", path(name), path("tone.wav"))
    o = OggVorbis(path(name))
    o["TITLE"] = "Ogg Title"
    o["ARTIST"] = ["Ogg Artist", "Ogg Guest"]
    o["ALBUM"] = "Ogg Album"
    o["TRACKNUMBER"] = "5/9"
    o["DATE"] = "1987"
    o["GENRE"] = "Jazz"
    o["REPLAYGAIN_ALBUM_GAIN"] = "+1.20 dB"
    p = Picture()
    p.type = 3
    p.mime = "image/png"
    p.desc = "cover"
    p.data = cover
    o["METADATA_BLOCK_PICTURE"] = [base64.b64encode(p.write()).decode("ascii")]
    o.save()

# MP4 (AAC): text atoms, trkn, disk, covr, freeform items.
run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "aac", "-b:a", "64k", path("t.m4a"))
m = MP4(path("t.m4a"))
m["\xa9nam"] = "Mp4 Title"
m["\xa9ART"] = "Mp4 Artist"
m["\xa9alb"] = "Mp4 Album"
m["aART"] = "Mp4 Band"
m["\xa9day"] = "2010-02-03"
m["\xa9gen"] = "Pop"
m["trkn"] = [(7, 11)]
m["disk"] = [(2, 3)]
m["tmpo"] = [120]
m["covr"] = [MP4Cover(COVER, imageformat=MP4Cover.FORMAT_PNG), MP4Cover(b"\xff\xd8" + b"j" * 300,
                                                                        imageformat=MP4Cover.FORMAT_JPEG)]
m["----:com.apple.iTunes:replaygain_track_gain"] = [MP4FreeForm(b"-3.10 dB")]
m.save()

# WMA: content description, extended attributes, a DWORD track number, a Boolean, pictures.
run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "wmav2", "-b:a", "64k", path("t.wma"))
a = ASF(path("t.wma"))
a["Title"] = "Wma Title"
a["Author"] = "Wma Artist"
a["WM/AlbumTitle"] = "Wma Album"
a["WM/AlbumArtist"] = "Wma Band"
a["WM/Year"] = "2004"
a["WM/Genre"] = "Blues"
a["WM/TrackNumber"] = [ASFDWordAttribute(9)]
a["Is_Protected"] = [ASFBoolAttribute(True)]
a["replaygain_track_gain"] = "-2.00 dB"
def wm_picture(kind, mime, desc, data):
    return ASFByteArrayAttribute(struct.pack("<BI", kind, len(data)) + mime.encode("utf-16-le") + b"\0\0"
                                 + desc.encode("utf-16-le") + b"\0\0" + data)
a["WM/Picture"] = [wm_picture(4, "image/png", "back", COVER), wm_picture(3, "image/png", "front", COVER)]
a.save()

# Musepack (stream version 8) and WavPack with APEv2 tags.
run("mpcenc", "--silent", "--overwrite", path("tone.wav"), path("t.mpc"))
run("wavpack", "-q", "-y", path("tone.wav"), "-o", path("t.wv"))
run("wavpack", "-q", "-y", "-b256", path("mono.wav"), "-o", path("hybrid.wv"))
for name in ("t.mpc", "t.wv"):
    t = APEv2()
    t["Title"] = "Ape Title " + name
    t["Artist"] = "Ape Artist"
    t["Album"] = "Ape Album"
    t["Track"] = "2/8"
    t["Year"] = "1975"
    t["REPLAYGAIN_TRACK_GAIN"] = "+0.50 dB"
    t.save(path(name))

expected = {}
for name in sorted(os.listdir(out)):
    if name.endswith(".json"):
        continue
    probe = json.loads(subprocess.run(["ffprobe", "-v", "quiet", "-print_format", "json", "-show_format",
                                       "-show_streams", path(name)], check=True, capture_output=True).stdout)
    stream = next((s for s in probe.get("streams", []) if s.get("codec_type") == "audio"), {})
    entry = {
        "duration": float(probe["format"].get("duration", 0)),
        "sample_rate": int(stream.get("sample_rate", 0)),
        "channels": int(stream.get("channels", 0)),
        "bit_rate": int(probe["format"].get("bit_rate", 0) or 0),
        "stream_bit_rate": int(stream.get("bit_rate", 0) or 0),
        "size": os.path.getsize(path(name)),
        "probe_tags": probe["format"].get("tags", {}),
        "tags": {},
    }
    try:
        mf = mutagen.File(path(name))
    except Exception:
        mf = None
    if mf is not None and mf.tags is not None:
        tags = {}
        for key, value in mf.tags.items():
            values = value if isinstance(value, list) else [value]
            texts = []
            for v in values:
                if isinstance(v, MP4Cover) or isinstance(v, bytes):
                    texts.append("<%d bytes>" % len(v))
                elif isinstance(v, tuple):
                    texts.append("%d/%d" % v)
                elif hasattr(v, "value") and isinstance(v.value, bytes):
                    texts.append("<%d bytes>" % len(v.value))
                elif hasattr(v, "value"):
                    texts.append(str(v.value))
                else:
                    texts.append(str(v))
            tags[key] = [t if len(t) <= 200 else "<%d chars>" % len(t) for t in texts]
        entry["tags"] = tags
        if hasattr(mf, "pictures"):
            entry["pictures"] = [{"type": p.type, "mime": p.mime, "desc": p.desc, "size": len(p.data)}
                                 for p in mf.pictures]
        if hasattr(mf.tags, "vendor"):
            entry["vendor"] = mf.tags.vendor
        info = mf.info
        entry["mutagen_info"] = {"length": getattr(info, "length", 0), "sample_rate": getattr(info, "sample_rate", 0),
                                 "channels": getattr(info, "channels", 0), "bitrate": getattr(info, "bitrate", 0)}
    expected[name] = entry
with open(path("expected.json"), "w") as fh:
    json.dump(expected, fh, indent=1)
