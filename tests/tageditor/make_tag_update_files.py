#!/usr/bin/python3
"""Makes one short file per format in the folder given, each tagged by mutagen (or ffmpeg for RIFF INFO) with the
title "Original", the genre "Old", a comment and a release year: tone.mp3, tone.flac, tone.ogg, tone.m4a, tone.wma,
tone.wav, tone.mpc. The formats' own encoders make the audio."""
import os, subprocess, sys

import mutagen
from mutagen.apev2 import APEv2
from mutagen.asf import ASF
from mutagen.flac import FLAC
from mutagen.id3 import COMM, ID3, TCON, TDRC, TIT2, TPE1
from mutagen.mp4 import MP4
from mutagen.oggvorbis import OggVorbis

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def path(name):
    return os.path.join(out, name)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path("src.wav"), "synth", "1.5", "sine", "440")
run("lame", "--quiet", "-b", "128", path("src.wav"), path("tone.mp3"))
run("flac", "--silent", "-f", "-o", path("tone.flac"), path("src.wav"))
run("oggenc", "--quiet", "-o", path("tone.ogg"), path("src.wav"))
run("ffmpeg", "-v", "error", "-y", "-i", path("src.wav"), "-c:a", "aac", "-b:a", "96k", path("tone.m4a"))
run("ffmpeg", "-v", "error", "-y", "-i", path("src.wav"), "-c:a", "wmav2", "-b:a", "96k", path("tone.wma"))
run("ffmpeg", "-v", "error", "-y", "-i", path("src.wav"), "-metadata", "title=Original", "-metadata", "genre=Old",
    "-metadata", "comment=a comment", "-metadata", "date=1999", "-c:a", "copy", path("tone.wav"))
run("mpcenc", "--silent", "--overwrite", path("src.wav"), path("tone.mpc"))
os.remove(path("src.wav"))

t = ID3()
t.add(TIT2(encoding=3, text="Original"))
t.add(TPE1(encoding=3, text="Artist"))
t.add(TCON(encoding=3, text="Old"))
t.add(TDRC(encoding=3, text="1999"))
t.add(COMM(encoding=3, lang="eng", desc="", text="a comment"))
t.save(path("tone.mp3"), v2_version=3)

for cls, name in ((FLAC, "tone.flac"), (OggVorbis, "tone.ogg")):
    f = cls(path(name))
    f["TITLE"] = "Original"
    f["ARTIST"] = "Artist"
    f["GENRE"] = "Old"
    f["DATE"] = "1999"
    f["COMMENT"] = "a comment"
    f.save()

m = MP4(path("tone.m4a"))
m["\xa9nam"] = "Original"
m["\xa9ART"] = "Artist"
m["\xa9gen"] = "Old"
m["\xa9day"] = "1999"
m["\xa9cmt"] = "a comment"
m.save()

a = ASF(path("tone.wma"))
a["Title"] = "Original"
a["Author"] = "Artist"
a["WM/Genre"] = "Old"
a["WM/Year"] = "1999"
a["Description"] = "a comment"
a.save()

p = APEv2()
p["Title"] = "Original"
p["Artist"] = "Artist"
p["Genre"] = "Old"
p["Year"] = "1999"
p["Comment"] = "a comment"
p.save(path("tone.mpc"))
