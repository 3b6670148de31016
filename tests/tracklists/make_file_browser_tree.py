#!/usr/bin/python3
# Makes the file browser's test folder: audio files of each kind tagged by mutagen, a text and a cue file, a
# file that is no audio file though named so, a FLAC with three subtracks, awkward characters in a name, a
# 4000-second MP3, a subfolder, and "rockabilly" beside "rock". Prints what mutagen reads of each audio file
# as JSON (name -> artist, track, total, rate, length, pics, bitrate, vbr, size, mtime).
import json
import os
import subprocess
import sys

from mutagen.flac import FLAC, Picture
from mutagen.id3 import APIC, ID3, TPE1, TRCK, TALB
from mutagen.mp4 import MP4, MP4Cover
from mutagen.oggvorbis import OggVorbis
import mutagen

base = sys.argv[1]
subtracks = open(sys.argv[2], encoding="utf-8").read() if len(sys.argv) > 2 else ""
rock = os.path.join(base, "m", "rock")
for d in ("m/rock/sub", "m/rockabilly", "m/other"):
    os.makedirs(os.path.join(base, d), exist_ok=True)

png = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415408d763f8cfc0000003010100c9fe92ef0000000049454e44ae426082")


def ff(out, seconds=2, extra=()):
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
                    "-t", str(seconds), *extra, out], check=True)


def mp3(path, artist, track, pics=0, seconds=2, extra=("-b:a", "128k")):
    ff(path, seconds, extra)
    tags = ID3()
    tags.add(TPE1(encoding=3, text=artist))
    tags.add(TALB(encoding=3, text="Blue"))
    tags.add(TRCK(encoding=3, text=track))
    for i in range(pics):
        tags.add(APIC(encoding=3, mime="image/png", type=3 + i, desc="p%d" % i, data=png))
    tags.save(path)


mp3(os.path.join(rock, "a.mp3"), "Ann", "3/12", pics=2)
mp3(os.path.join(rock, "it's 100% _x_ \\ name.mp3"), "Odd", "1/1")
mp3(os.path.join(rock, "long.mp3"), "Long", "1/1", seconds=4000,
    extra=("-ar", "8000", "-ac", "1", "-b:a", "8k"))
mp3(os.path.join(rock, "vbr.mp3"), "Vee", "2/2", extra=("-q:a", "4"))
mp3(os.path.join(rock, "01 - Intro.mp3"), "Intro", "1/9")
mp3(os.path.join(base, "m", "other", "01 - Intro.mp3"), "Intro", "1/9")
mp3(os.path.join(rock, "sub", "g.mp3"), "Gee", "1/1")
mp3(os.path.join(base, "m", "rockabilly", "h.mp3"), "Aitch", "1/1")

flac = os.path.join(rock, "b.flac")
ff(flac)
f = FLAC(flac)
f["ARTIST"] = "Bob"
f["TRACKNUMBER"] = "1"
f["TRACKTOTAL"] = "4"
if subtracks:
    f["Z9_SUBTRACKS"] = subtracks
p = Picture()
p.type = 3
p.mime = "image/png"
p.data = png
f.add_picture(p)
f.save()

ogg = os.path.join(rock, "c.ogg")
ff(ogg, extra=("-c:a", "libvorbis"))
o = OggVorbis(ogg)
o["ARTIST"] = "Cy"
o["TRACKNUMBER"] = "2/6"
o.save()

m4a = os.path.join(rock, "d.m4a")
ff(m4a, extra=("-c:a", "aac", "-b:a", "96k"))
m = MP4(m4a)
m["\xa9ART"] = ["Di"]
m["trkn"] = [(2, 5)]
m["covr"] = [MP4Cover(png, imageformat=MP4Cover.FORMAT_PNG)]
m.save()

ff(os.path.join(rock, "e.wma"), extra=("-c:a", "wmav2", "-metadata", "artist=Ed", "-metadata", "track=7"))
ff(os.path.join(rock, "f.wav"))

open(os.path.join(rock, "notes.txt"), "w").write("notes\n")
open(os.path.join(rock, "disc.cue"), "w").write('FILE "a.mp3" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n')
open(os.path.join(rock, "broken.mp3"), "wb").write(b"this is no audio at all" * 10)

expected = {}
for name in sorted(os.listdir(rock)):
    path = os.path.join(rock, name)
    if not os.path.isfile(path) or name in ("broken.mp3", "notes.txt", "disc.cue"):
        continue
    f = mutagen.File(path)
    tags = f.tags
    artist, track, total, pics = "", 0, 0, 0
    if isinstance(tags, ID3):
        artist = str(tags["TPE1"].text[0]) if "TPE1" in tags else ""
        t = str(tags["TRCK"].text[0]).split("/") if "TRCK" in tags else ["0"]
        track, total = int(t[0]), int(t[1]) if len(t) > 1 else 0
        pics = len(tags.getall("APIC"))
    elif name.endswith(".m4a"):
        artist = tags["\xa9ART"][0]
        track, total = tags["trkn"][0]
        pics = len(tags.get("covr", []))
    elif name.endswith(".flac"):
        artist = tags["ARTIST"][0]
        track, total = int(tags["TRACKNUMBER"][0]), int(tags["TRACKTOTAL"][0])
        pics = len(f.pictures)
    elif name.endswith(".ogg"):
        artist = tags["ARTIST"][0]
        t = tags["TRACKNUMBER"][0].split("/")
        track, total = int(t[0]), int(t[1])
    elif name.endswith(".wma"):
        artist = str(tags["Author"][0]) if "Author" in tags else ""
        track = int(str(tags["WM/TrackNumber"][0])) if "WM/TrackNumber" in tags else 0
    info = f.info
    vbr = False
    if name.endswith(".mp3"):
        from mutagen.mp3 import BitrateMode
        vbr = info.bitrate_mode == BitrateMode.VBR
    expected[name] = {"artist": artist, "track": track, "total": total, "rate": info.sample_rate,
                      "length": info.length, "pics": pics, "bitrate": int(getattr(info, "bitrate", 0) or 0),
                      "vbr": vbr, "size": os.path.getsize(path), "mtime": int(os.stat(path).st_mtime)}
print(json.dumps(expected))
