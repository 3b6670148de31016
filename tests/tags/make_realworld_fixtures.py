#!/usr/bin/python3
"""Makes files shaped as they come from real encoders and taggers, with the quirks that readers get wrong,
into a folder, and prints as JSON what mutagen and ffprobe read from each (the oracle of RealWorldFilesTest).
Usage: make_realworld_fixtures.py FOLDER"""
import json, os, shutil, struct, subprocess, sys

import mutagen
from mutagen.apev2 import APEv2
from mutagen.asf import ASF
from mutagen.flac import FLAC, Picture
from mutagen.id3 import APIC, CHAP, CTOC, ID3, TALB, TIT2, TPE1, TRCK, CTOCFlags
from mutagen.mp3 import MP3
from mutagen.mp4 import MP4
from mutagen.musepack import Musepack
from mutagen.oggvorbis import OggVorbis
from mutagen.wave import WAVE
from mutagen.wavpack import WavPack
import base64

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def path(name):
    return os.path.join(out, name)


def probe(name):
    data = json.loads(subprocess.run(["ffprobe", "-v", "quiet", "-print_format", "json", "-show_format",
                                      "-show_streams", path(name)], check=True, capture_output=True).stdout)
    audio = [s for s in data.get("streams", []) if s.get("codec_type") == "audio"]
    return data, audio


result = {}
run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path("tone.wav"), "synth", "3.2", "sine", "440")

# Vorbis comments, APEv2 items and ASF attributes whose names are written in another case than the usual one.
run("flac", "-s", "-f", "-o", path("case.flac"), path("tone.wav"))
run("oggenc", "-Q", "-q", "1", "-o", path("case.ogg"), path("tone.wav"))
for name, kind in (("case.flac", FLAC), ("case.ogg", OggVorbis)):
    f = kind(path(name))
    f.tags.clear()
    # mutagen keeps the names as given in the comment list
    f.tags.extend([("title", "Lower Title"), ("Artist", "Mixed Artist"), ("aLbUm", "Odd Album"),
                   ("tracknumber", "4"), ("date", "1999"), ("genre", "Ska")])
    f.save()
    result[name] = {"tags": {k.lower(): v for k, v in f.tags}}
run("wavpack", "-q", "-y", path("tone.wav"), "-o", path("case.wv"))
ape = APEv2()
for key, value in (("TITLE", "Upper Title"), ("artist", "Lower Artist"), ("ALBUM", "Upper Album"),
                   ("track", "6/9"), ("YEAR", "2003"), ("genre", "Dub")):
    ape[key] = value
ape.save(path("case.wv"))
result["case.wv"] = {"tags": {k.lower(): str(v) for k, v in APEv2(path("case.wv")).items()}}
run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "wmav2", "-b:a", "64k", path("case.wma"))
a = ASF(path("case.wma"))
a.clear()
a["wm/albumtitle"] = "Lower Album"
a["WM/ALBUMARTIST"] = "Upper Band"
a["wm/genre"] = "Reggae"
a.save()
result["case.wma"] = {"tags": {k.lower(): str(v[0]) for k, v in ASF(path("case.wma")).items()}}

# WavPack made from a stream: the encoder did not know the number of samples.
wav = open(path("tone.wav"), "rb").read()
stream = bytearray(wav)
stream[4:8] = b"\xff\xff\xff\xff"
data = stream.find(b"data")
stream[data + 4:data + 8] = b"\xff\xff\xff\xff"
# both ends are pipes, so the encoder cannot go back and write the count it learnt
encoded = subprocess.run(["wavpack", "-q", "-y", "-i", "-", "-o", "-"], input=bytes(stream), check=True,
                         capture_output=True).stdout
open(path("stream.wv"), "wb").write(encoded)
head = open(path("stream.wv"), "rb").read(32)
assert struct.unpack("<I", head[12:16])[0] == 0xFFFFFFFF, "wavpack wrote a sample count"
result["stream.wv"] = {"length": WavPack(path("stream.wv")).info.length}

# Musepack stream versions 4 and 6: header word 1 carries bit rate, version (bits 11 to 20) and flags, word 2
# the frame count (its upper half for version 4). The byte where later versions keep their sample-rate index
# says 32 kHz.
for version, frames, word2 in ((6, 300, 300), (4, 700, 700 << 16)):
    name = "sv%d.mpc" % version
    word1 = (160 << 23) | (version << 11) | (3 << 9)
    header = bytearray(struct.pack("<II", word1, word2) + bytes(24))
    header[10] = 3
    open(path(name), "wb").write(bytes(header) + b"\x55" * 4096)
    m = Musepack(path(name))
    result[name] = {"sample_rate": m.info.sample_rate, "length": m.info.length, "version": m.info.version}

# A RIFF chunk of size zero before the format chunk.
riff = bytearray(wav)
fmt = riff.find(b"fmt ")
riff[fmt:fmt] = b"junk" + struct.pack("<I", 0)
riff[4:8] = struct.pack("<I", len(riff) - 8)
open(path("zerochunk.wav"), "wb").write(bytes(riff))
# WavPack keeps the RIFF header of its source, the chunk of size zero with it.
run("wavpack", "-q", "-y", path("zerochunk.wav"), "-o", path("zerochunk.wv"))
for name in ("zerochunk.wav", "zerochunk.wv"):
    _, streams = probe(name)
    result[name] = {"sample_rate": int(streams[0]["sample_rate"]), "channels": streams[0]["channels"]}

# An MP3 whose ID3v2 tag holds chapters and a table of contents, large enough to run past the first windows.
run("lame", "--quiet", "-b", "128", path("tone.wav"), path("chapters.mp3"))
tags = ID3()
tags.add(TIT2(encoding=3, text="Chaptered"))
tags.add(TPE1(encoding=3, text="Podcaster"))
ids = []
for i in range(40):
    ident = "chp%d" % i
    ids.append(ident)
    tags.add(CHAP(element_id=ident, start_time=i * 80, end_time=(i + 1) * 80, start_offset=0xFFFFFFFF,
                  end_offset=0xFFFFFFFF, sub_frames=[TIT2(encoding=3, text="Chapter %d %s" % (i, "x" * 2000))]))
tags.add(CTOC(element_id="toc", flags=CTOCFlags.TOP_LEVEL | CTOCFlags.ORDERED, child_element_ids=ids,
              sub_frames=[TIT2(encoding=3, text="Contents")]))
tags.save(path("chapters.mp3"), v2_version=4, padding=lambda info: 0)
data, streams = probe("chapters.mp3")
result["chapters.mp3"] = {"duration": float(data["format"]["duration"]), "length": MP3(path("chapters.mp3")).info.length,
                          "tag_size": ID3(path("chapters.mp3")).size, "sample_rate": int(streams[0]["sample_rate"])}

# A short constant-bit-rate MP3: its LAME "Info" frame counts the frames, and an APEv2 tag with a cover behind
# the audio makes the file much longer than its audio.
run("lame", "--quiet", "-b", "128", path("tone.wav"), path("info.mp3"))
ape = APEv2()
ape["Title"] = "Short"
ape["Cover Art (Front)"] = b"cover.jpg\0" + b"\xff\xd8" + b"\x11" * 300000
ape.save(path("info.mp3"))
data, streams = probe("info.mp3")
result["info.mp3"] = {"duration": float(data["format"]["duration"]), "length": MP3(path("info.mp3")).info.length,
                      "bitrate": MP3(path("info.mp3")).info.bitrate}

# Ogg files with a Vorbis stream beside an Opus stream: grouped (Opus first) and with a Theora video.
run("ffmpeg", "-y", "-f", "lavfi", "-i", "sine=frequency=300:duration=5", "-i", path("tone.wav"),
    "-map", "0:a", "-map", "1:a", "-c:a:0", "libopus", "-c:a:1", "libvorbis", "-metadata:s:a:1",
    "title=Second Stream", "-metadata:s:a:1", "artist=Vorbis Artist", path("multi.ogg"))
run("ffmpeg", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=5", "-i", path("tone.wav"),
    "-map", "0:v", "-map", "1:a", "-c:v", "libtheora", "-c:a", "libvorbis", "-metadata:s:a:0",
    "title=Beside Video", path("video.ogg"))
for name in ("multi.ogg", "video.ogg"):
    o = OggVorbis(path(name))
    data, streams = probe(name)
    vorbis = next(s for s in streams if s["codec_name"] == "vorbis")
    result[name] = {"length": o.info.length, "sample_rate": o.info.sample_rate, "channels": o.info.channels,
                    "tags": {k.lower(): v for k, v in o.tags}, "vorbis_duration": float(vorbis.get("duration", 0))}

# A FLAC file whose comment block states a length shorter than the comments it holds (the last comment runs
# past it), followed by padding.
run("flac", "-s", "-f", "-o", path("short.flac"), path("tone.wav"))
f = FLAC(path("short.flac"))
f.tags.clear()
f.tags.extend([("TITLE", "Kept Title"), ("ARTIST", "Kept Artist"), ("ALBUM", "Kept Album"), ("COMMENT", "c" * 40)])
f.save(padding=lambda info: 1024)
# what mutagen reads of the comments that lie inside the stated length, before the length is cut
kept = {k.lower(): v for k, v in FLAC(path("short.flac")).tags if k != "COMMENT"}
rate = FLAC(path("short.flac")).info.sample_rate
raw = bytearray(open(path("short.flac"), "rb").read())
pos = 4
while True:
    kind, length = raw[pos] & 0x7F, int.from_bytes(raw[pos + 1:pos + 4], "big")
    if kind == 4:
        break
    pos += 4 + length
raw[pos + 1:pos + 4] = (length - 20).to_bytes(3, "big")
open(path("short.flac"), "wb").write(bytes(raw))
result["short.flac"] = {"tags": kept, "sample_rate": rate}

# A WAV file tagged only in an "id3 " chunk, as mutagen and several other programs tag WAV files.
shutil.copyfile(path("tone.wav"), path("id3.wav"))
w = WAVE(path("id3.wav"))
w.add_tags()
w.tags.add(TIT2(encoding=3, text="Chunk Title"))
w.tags.add(TPE1(encoding=3, text="Chunk Artist"))
w.tags.add(TALB(encoding=3, text="Chunk Album"))
w.tags.add(TRCK(encoding=3, text="7/9"))
w.save()
w = WAVE(path("id3.wav"))
result["id3.wav"] = {"tags": {"title": str(w.tags["TIT2"]), "artist": str(w.tags["TPE1"]),
                              "album": str(w.tags["TALB"]), "track": str(w.tags["TRCK"])}}

# A WAV file whose RIFF size was written before the audio was known: it says 8.
riff = bytearray(wav)
riff[4:8] = struct.pack("<I", 8)
open(path("shortriff.wav"), "wb").write(bytes(riff))
_, streams = probe("shortriff.wav")
result["shortriff.wav"] = {"sample_rate": int(streams[0]["sample_rate"]), "channels": streams[0]["channels"],
                           "duration": float(streams[0]["duration"])}

# Ogg Vorbis with lower-case field names and a small lower-case picture comment: mutagen lays the comment
# packet so that it ends on the page where the setup packet starts.
small = Picture()
small.type, small.mime, small.data = 3, "image/png", b"\x89PNG\r\n\x1a\n" + b"p" * 60
run("oggenc", "-Q", "-q", "1", "-o", path("lower.ogg"), path("tone.wav"))
o = OggVorbis(path("lower.ogg"))
o.tags.clear()
o.tags.extend([("title", "Small Title"), ("artist", "Small Artist"), ("album", "Small Album"),
               ("metadata_block_picture", base64.b64encode(small.write()).decode("ascii"))])
o.save()
o = OggVorbis(path("lower.ogg"))
result["lower.ogg"] = {"tags": {k: v for k, v in o.tags}, "pictures": 1}
# A front cover in "METADATA_BLOCK_PICTURE", as mutagen's documentation writes it.
run("ffmpeg", "-y", "-f", "lavfi", "-i", "color=c=red:s=32x24", "-frames:v", "1", path("cover.jpg"))
cover = Picture()
cover.type, cover.mime, cover.width, cover.height, cover.depth = 3, "image/jpeg", 32, 24, 24
cover.data = open(path("cover.jpg"), "rb").read()
run("oggenc", "-Q", "-q", "1", "-o", path("cover.ogg"), path("tone.wav"))
o = OggVorbis(path("cover.ogg"))
o["TITLE"] = "Covered"
o["METADATA_BLOCK_PICTURE"] = [base64.b64encode(cover.write()).decode("ascii")]
o.save()
result["cover.ogg"] = {"tags": {k.lower(): v for k, v in OggVorbis(path("cover.ogg")).tags}, "pictures": 1}

# A FLAC file whose comment block, the last one, declares 48 bytes while its comments run to several hundred
# (an old encoder's fault); mutagen reads the comments by their own lengths.
run("flac", "-s", "-f", "-o", path("last48.flac"), path("tone.wav"))
f = FLAC(path("last48.flac"))
f.tags.clear()
f.tags.extend([("TITLE", "Long Title"), ("ARTIST", "Long Artist"), ("ALBUM", "Long Album"),
               ("COMMENT", "n" * 300)])
f.save(padding=lambda info: 0)
raw = bytearray(open(path("last48.flac"), "rb").read())
blocks, pos = [], 4
while True:
    head = raw[pos]
    length = int.from_bytes(raw[pos + 1:pos + 4], "big")
    blocks.append((head & 0x7F, bytes(raw[pos + 4:pos + 4 + length])))
    pos += 4 + length
    if head & 0x80:
        break
frames = bytes(raw[pos:])
kept = [b for b in blocks if b[0] not in (1, 4)]
comment = next(b for b in blocks if b[0] == 4)[1]
assert len(comment) > 300
out_bytes = b"fLaC"
for kind, data in kept:
    out_bytes += bytes([kind]) + len(data).to_bytes(3, "big") + data
out_bytes += bytes([0x84]) + (48).to_bytes(3, "big") + comment + frames
open(path("last48.flac"), "wb").write(out_bytes)
f = FLAC(path("last48.flac"))
result["last48.flac"] = {"tags": {k.lower(): v for k, v in f.tags}, "sample_rate": f.info.sample_rate}

# FLAC files that give the track total a field of its own.
for name, key in (("tracktotal.flac", "TRACKTOTAL"), ("totaltracks.flac", "TOTALTRACKS")):
    run("flac", "-s", "-f", "-o", path(name), path("tone.wav"))
    f = FLAC(path(name))
    f["TRACKNUMBER"], f[key], f["DISCNUMBER"], f["DISCTOTAL" if key == "TRACKTOTAL" else "TOTALDISCS"] = "3", "5", "1", "2"
    f.save()
    result[name] = {"tags": {k.lower(): v for k, v in FLAC(path(name)).tags}}

# DSD audio in WavPack: a DSF file of DSD64 (2,822,400 one-bit samples a second), encoded by wavpack.
blocks, block_size, channels = 173, 4096, 2
per_channel = blocks * block_size
body = bytes([0x69]) * (per_channel * channels)
fmt = struct.pack("<IIIIIIQII", 1, 0, 2, channels, 2822400, 1, per_channel * 8, block_size, 0)
fmt_chunk = b"fmt " + struct.pack("<Q", 12 + len(fmt)) + fmt
data_chunk = b"data" + struct.pack("<Q", 12 + len(body)) + body
open(path("dsd.dsf"), "wb").write(b"DSD " + struct.pack("<QQQ", 28, 28 + len(fmt_chunk) + len(data_chunk), 0) +
                                  fmt_chunk + data_chunk)
run("wavpack", "-q", "-y", path("dsd.dsf"), "-o", path("dsd.wv"))
info = WavPack(path("dsd.wv")).info
result["dsd.wv"] = {"sample_rate": info.sample_rate, "length": info.length, "channels": info.channels}

json.dump(result, sys.stdout, indent=1)
