#!/usr/bin/python3
"""Fixtures for the facade's derived values and the XML export, tagged by mutagen and metaflac.
Usage: make_derived_fixtures.py outdir"""
import os, struct, subprocess, sys, zlib

from mutagen.asf import ASF
from mutagen.flac import FLAC, Picture
from mutagen.id3 import APIC, COMM, ID3, TDRC, TDRL, TIT2, TPE1, TRCK, TXXX
from mutagen.mp4 import MP4, MP4Cover

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def path(name):
    return os.path.join(out, name)


def png(fill):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    body = chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
    body += chunk(b"tEXt", b"pad\0" + fill * 300)
    body += chunk(b"IDAT", zlib.compress(b"\0\0\0\0"))
    body += chunk(b"IEND", b"")
    return b"\x89PNG\r\n\x1a\n" + body


open(path("front.png"), "wb").write(png(b"f"))
open(path("back.png"), "wb").write(png(b"b"))
open(path("leaflet.png"), "wb").write(png(b"l"))

# Two tones of different loudness: metaflac computes track and album gains over both.
run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path("loud.wav"), "synth", "1", "sine", "440", "vol", "0.9")
run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path("soft.wav"), "synth", "1", "sine", "440", "vol", "0.1")
run("flac", "-s", "-f", "-o", path("loud.flac"), path("loud.wav"))
run("flac", "-s", "-f", "-o", path("soft.flac"), path("soft.wav"))
run("metaflac", "--add-replay-gain", path("loud.flac"), path("soft.flac"))

run("sox", "-n", "-r", "44100", "-c", "1", "-b", "16", path("tone.wav"), "synth", "0.3", "sine", "440")
run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "libmp3lame", "-b:a", "64k", "-id3v2_version", "0",
    "-write_xing", "0", path("plain.mp3"))
plain = open(path("plain.mp3"), "rb").read()


def mp3(name, frames, version=3):
    open(path(name), "wb").write(plain)
    tag = ID3()
    for frame in frames:
        tag.add(frame)
    tag.save(path(name), v2_version=version)


# Gains and peaks as other programs write them, including texts that are no numbers.
mp3("gains1.mp3", [TXXX(encoding=3, desc="REPLAYGAIN_TRACK_GAIN", text="-6.48 dB"),
                   TXXX(encoding=3, desc="replaygain_track_peak", text="0.988"),
                   TXXX(encoding=3, desc="REPLAYGAIN_ALBUM_GAIN", text="abc dB"),
                   TXXX(encoding=3, desc="REPLAYGAIN_ALBUM_PEAK", text="")])
mp3("gains2.mp3", [TXXX(encoding=3, desc="REPLAYGAIN_TRACK_GAIN", text="150 dB"),
                   TXXX(encoding=3, desc="REPLAYGAIN_TRACK_PEAK", text="1,5"),
                   TXXX(encoding=3, desc="REPLAYGAIN_ALBUM_GAIN", text="+2.25 dB"),
                   TXXX(encoding=3, desc="REPLAYGAIN_ALBUM_PEAK", text="x1")])

# Custom fields, PUID, obscure level, another program's custom comment, pictures of types 3, 9 and 4.
mp3("fields.mp3", [TIT2(encoding=3, text="Song"), TPE1(encoding=3, text="Singer"),
                   TXXX(encoding=3, desc="#Tavrin Custom Field 1", text="One"),
                   TXXX(encoding=3, desc="#Tavrin Obscure", text="300"),
                   TXXX(encoding=3, desc="MusicIP PUID", text="puid-1"),
                   COMM(encoding=3, lang="eng", desc="Songs-DB_Custom2", text="Old two"),
                   COMM(encoding=3, lang="eng", desc="", text="Line one\r\nline two"),
                   APIC(encoding=3, mime="image/png", type=4, desc="back", data=png(b"b")),
                   APIC(encoding=3, mime="image/png", type=9, desc="band", data=png(b"9")),
                   APIC(encoding=3, mime="image/png", type=3, desc="front", data=png(b"f"))])
mp3("track300.mp3", [TIT2(encoding=3, text="Long album song"), TRCK(encoding=3, text="300/400"),
                     TDRL(encoding=3, text="2001")], 4)
mp3("track12.mp3", [TIT2(encoding=3, text="Short"), TRCK(encoding=3, text="12"), TDRL(encoding=3, text="1999")], 4)
mp3("leaflet.mp3", [APIC(encoding=3, mime="image/png", type=5, desc="leaflet", data=png(b"l"))])

# Hostile values for the export: markup in a title and a comment, subtrack XML that declares entities, and
# subtrack text that is not XML.
hostile = "<b>&amp;\"quoted\" 'single' ]]> \u00e9\u4e2d"
laughs = ('<?xml version="1.0"?><!DOCTYPE s [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;">'
          '<!ENTITY x SYSTEM "file:///etc/passwd">]><subtracks><t n="1">&b;&x;</t><t n="2">\u00e9</t></subtracks>')
mp3("hostile.mp3", [TIT2(encoding=3, text=hostile), COMM(encoding=3, lang="eng", desc="", text=hostile),
                    TXXX(encoding=3, desc="#Tavrin2 MixTag", text=laughs),
                    TXXX(encoding=3, desc=hostile, text=hostile)])
mp3("broken.mp3", [TXXX(encoding=3, desc="#Tavrin2 MixTag", text="<subtracks><t>1</subtracks> & <!--")])

# FLAC pictures: back, then front; a FLAC with a leaflet only.
for name, kinds in (("pictures.flac", [(4, b"b"), (3, b"f")]), ("leaflet.flac", [(5, b"l")])):
    run("flac", "-s", "-f", "-o", path(name), path("tone.wav"))
    f = FLAC(path(name))
    for kind, fill in kinds:
        p = Picture()
        p.type = kind
        p.mime = "image/png"
        p.desc = "p%d" % kind
        p.data = png(fill)
        f.add_picture(p)
    f.save()

# MP4: the first cover is taken whatever it shows.
run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "aac", "-b:a", "32k", path("cover.m4a"))
m = MP4(path("cover.m4a"))
m["covr"] = [MP4Cover(png(b"l"), imageformat=MP4Cover.FORMAT_PNG), MP4Cover(png(b"f"), imageformat=MP4Cover.FORMAT_PNG)]
m.save()

# WMA with content identifiers that the export leaves out.
run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "wmav2", "-b:a", "32k", path("ids.wma"))
w = ASF(path("ids.wma"))
w["Title"] = ["Wma <title>"]
w["WM/WMContentID"] = ["content-id-1"]
w["WM/UniqueFileIdentifier"] = ["unique-2"]
w["WM/Mood"] = ["Calm"]
w.save()

# Ogg Vorbis pictures: FLAC picture blocks in base64 comments (back, then front), and the older COVERART form.
import base64
from mutagen.oggvorbis import OggVorbis
run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "libvorbis", path("tone.ogg"))
for name in ("pictures.ogg", "coverart.ogg", "both.ogg"):
    open(path(name), "wb").write(open(path("tone.ogg"), "rb").read())
o = OggVorbis(path("pictures.ogg"))
blocks = []
for kind, fill in ((4, b"b"), (3, b"f")):
    p = Picture()
    p.type, p.mime, p.desc, p.data = kind, "image/png", "p%d" % kind, png(fill)
    blocks.append(base64.b64encode(p.write()).decode("ascii"))
o["METADATA_BLOCK_PICTURE"] = blocks
o.save()
o = OggVorbis(path("coverart.ogg"))
o["COVERART"] = [base64.b64encode(png(b"f")).decode("ascii")]
o["COVERARTMIME"] = ["image/png"]
o.save()
# Both forms, as a conversion leaves them: the picture block is the picture.
o = OggVorbis(path("both.ogg"))
o["METADATA_BLOCK_PICTURE"] = [blocks[1]]
o["COVERART"] = [base64.b64encode(png(b"b")).decode("ascii")]
o.save()

# Dates as taggers write them: one date only (ffmpeg's "date", an ID3v1 year), or two set apart.
for name, codec in (("date.mp3", "libmp3lame"), ("date.flac", "flac"), ("date.ogg", "libvorbis"), ("date.m4a", "aac")):
    run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", codec, "-metadata", "date=2004", path(name))
run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "libmp3lame", "-id3v2_version", "3", "-metadata", "date=2005",
    path("date23.mp3"))
with open(path("v1year.mp3"), "wb") as f:
    f.write(plain + b"TAG" + b"Old".ljust(90, b"\0") + b"1987" + b"".ljust(30, b"\0") + b"\x11")
run("flac", "-s", "-f", "-o", path("apart.flac"), path("tone.wav"))
f = FLAC(path("apart.flac"))
f["DATE"], f["RELEASEYEAR"] = "1999", "2003"
f.save()
mp3("apart.mp3", [TDRC(encoding=3, text="1999"), TDRL(encoding=3, text="2003")], 4)
