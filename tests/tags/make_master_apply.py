#!/usr/bin/python3
"""Makes the master-cache fixtures: master.ID32 (an ID3v2.4 tag alone, every common field and two pictures,
written by mutagen) and one small audio file per writable format. Usage: make_master_apply.py outdir."""
import os, subprocess, sys

from mutagen.id3 import (APIC, COMM, ID3, TALB, TBPM, TCOM, TCON, TDRC, TIT2, TPE1, TPE2, TPOS, TRCK, TPUB,
                         TCOP, TENC, TSRC, TIT3)

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def path(name):
    return os.path.join(out, name)


run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path("tone.wav"), "synth", "1", "sine", "440")
run("flac", "-s", "-f", "-o", path("a.flac"), path("tone.wav"))
run("oggenc", "-Q", "-o", path("a.ogg"), path("tone.wav"))
run("ffmpeg", "-v", "error", "-y", "-i", path("tone.wav"), "-c:a", "aac", "-b:a", "96k", path("a.m4a"))
run("ffmpeg", "-v", "error", "-y", "-i", path("tone.wav"), "-c:a", "wmav2", "-b:a", "96k", path("a.wma"))
run("cp", path("tone.wav"), path("a.wav"))
# A WAV file tagged in an "id3 " chunk only, as mutagen and several other programs tag WAV files.
run("cp", path("tone.wav"), path("id3.wav"))
run("lame", "--quiet", "-V", "4", path("tone.wav"), path("a.mp3"))
run("mpcenc", "--silent", path("tone.wav"), path("a.mpc"))
run("wavpack", "-q", path("tone.wav"), "-o", path("a.wv"))

jpeg = b"\xff\xd8\xff\xe0" + bytes(range(256)) * 8 + b"\xff\xd9"
png = b"\x89PNG\r\n\x1a\n" + bytes(range(255, -1, -1)) * 8
tag = ID3()
tag.add(TIT2(encoding=3, text="Title \u00e9 \u65e5\u672c"))
tag.add(TIT3(encoding=3, text="Sub"))
tag.add(TPE1(encoding=3, text="Artist \u00d8"))
tag.add(TPE2(encoding=3, text="Album Artist"))
tag.add(TALB(encoding=3, text="Album; with semicolon"))
tag.add(TCON(encoding=3, text="Jazz"))
tag.add(TCOM(encoding=3, text="Composer"))
tag.add(TPUB(encoding=3, text="Label"))
tag.add(TCOP(encoding=3, text="2001 Someone"))
tag.add(TENC(encoding=3, text="Encoder"))
tag.add(TSRC(encoding=3, text="USABC0100001"))
tag.add(TBPM(encoding=3, text="120"))
tag.add(TRCK(encoding=3, text="3/12"))
tag.add(TPOS(encoding=3, text="1/2"))
tag.add(TDRC(encoding=3, text="2001-02-03"))
tag.add(COMM(encoding=3, lang="eng", desc="", text="A comment"))
tag.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="front", data=jpeg))
tag.add(APIC(encoding=3, mime="image/png", type=4, desc="back", data=png))
tag.save(path("master.ID32"), v2_version=4)

from mutagen.wave import WAVE
wave = WAVE(path("id3.wav"))
wave.add_tags()
wave.tags.add(TIT2(encoding=3, text="Old chunk title"))
wave.tags.add(TPE1(encoding=3, text="Old chunk artist"))
wave.save()
