#!/usr/bin/python3
"""Writes one file per native tag kind with the fields given in a JSON file, through mutagen (and a hand-made
LIST/INFO chunk for WAV, which mutagen does not write). Usage: make_native_master.py fields.json outdir.
fields.json: {"Vorbis"|"APEv2"|"WMA"|"MP4"|"RiffInfo": [[key (latin-1 text), "text"|"int"|"pair"|"bool", value]]}"""
import json, os, struct, subprocess, sys

from mutagen.apev2 import APEv2
from mutagen.asf import ASF
from mutagen.flac import FLAC
from mutagen.mp4 import MP4, MP4Tags

fields_by_kind = json.load(open(sys.argv[1]))
out = sys.argv[2]
os.makedirs(out, exist_ok=True)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def path(name):
    return os.path.join(out, name)


run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path("tone.wav"), "synth", "0.5", "sine", "440")

run("flac", "-s", "-f", "-o", path("master.flac"), path("tone.wav"))
f = FLAC(path("master.flac"))
for key, kind, value in fields_by_kind["Vorbis"]:
    f[key] = str(value)
f.save()

run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "libmp3lame", "-b:a", "64k", "-id3v2_version", "0",
    "-write_xing", "0", path("master.mp3"))
a = APEv2()
for key, kind, value in fields_by_kind["APEv2"]:
    a[key] = str(value)
a.save(path("master.mp3"))

run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "wmav2", "-b:a", "64k", path("master.wma"))
w = ASF(path("master.wma"))
for key, kind, value in fields_by_kind["WMA"]:
    w[key] = [str(value)]
w.save()

# Integer items that mutagen does not know are written like "tmpo" (two bytes, big-endian).
atoms = MP4Tags._MP4Tags__atoms
run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "aac", "-b:a", "64k", path("master.m4a"))
m = MP4(path("master.m4a"))
for key, kind, value in fields_by_kind["MP4"]:
    k = key.encode("latin-1")
    if kind == "int" and k not in atoms:
        atoms[k] = atoms[b"tmpo"]
    name = key
    if kind == "int":
        m[name] = [int(value)]
    elif kind == "pair":
        m[name] = [tuple(value)]
    elif kind == "bool":
        m[name] = bool(value)
    else:
        m[name] = [str(value)]
m.save()

# WAV with a LIST/INFO chunk after the data: every value zero-terminated and padded to even length.
wav = open(path("tone.wav"), "rb").read()
info = b"INFO"
for key, kind, value in fields_by_kind["RiffInfo"]:
    data = str(value).encode("utf-8") + b"\0"
    info += key.encode("latin-1") + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
body = wav[12:] + b"LIST" + struct.pack("<I", len(info)) + info
open(path("master.wav"), "wb").write(b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body)
