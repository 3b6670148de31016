#!/usr/bin/python3
"""Builds the reading benchmark's corpus: N distinct files of each of MP3, FLAC, Ogg Vorbis, MP4, WMA, WAV,
Musepack and WavPack, as a collection holds them: different lengths, bit rates and channel counts, tags that
differ from file to file, a 500x500 cover in a third of them, ID3v2.3 and 2.4 with varying padding and an
ID3v1 tag behind half of the MP3s, VBR and CBR. A few encodes per format are made by the real encoders and
every file gets its own tags through mutagen (RIFF INFO is written here, mutagen does not write it).
Usage: make_bench_corpus.py FOLDER [FILES_PER_FORMAT]"""
import os, random, shutil, struct, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

from mutagen.apev2 import APEv2
from mutagen.asf import ASF, ASFByteArrayAttribute, ASFDWordAttribute
from mutagen.flac import FLAC, Picture
from mutagen.id3 import APIC, COMM, ID3, TALB, TCON, TDRC, TIT2, TPE1, TPE2, TRCK, TXXX
from mutagen.mp4 import MP4, MP4Cover
from mutagen.oggvorbis import OggVorbis
import base64

out = sys.argv[1]
per_format = int(sys.argv[2]) if len(sys.argv) > 2 else 500
work = os.path.join(out, ".base")
os.makedirs(work, exist_ok=True)
rnd = random.Random(20261217)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def base(name):
    return os.path.join(work, name)


# Source audio: a few lengths, rates and channel counts.
SOURCES = [(2.0 + i * 1.7, 44100 if i % 3 else 48000, 1 if i % 4 == 3 else 2) for i in range(8)]


def make_source(i):
    seconds, rate, channels = SOURCES[i]
    run("sox", "-n", "-r", str(rate), "-c", str(channels), "-b", "16", base("src%d.wav" % i), "synth",
        "%.2f" % seconds, "pinknoise", "vol", "0.3")


def encodes(i):
    src = base("src%d.wav" % i)
    jobs = [
        ("lame", "--quiet", "-b", str((128, 192, 320, 96)[i % 4]), src, base("b%d.mp3" % i)),
        ("lame", "--quiet", "-V", str(i % 7), src, base("v%d.mp3" % i)),
        ("flac", "-s", "-f", "-%d" % (i % 9), "-o", base("b%d.flac" % i), src),
        ("oggenc", "-Q", "-q", str(i % 8), "-o", base("b%d.ogg" % i), src),
        ("ffmpeg", "-y", "-i", src, "-c:a", "aac", "-b:a", "%dk" % (64 + 32 * (i % 4)), base("b%d.m4a" % i)),
        ("ffmpeg", "-y", "-i", src, "-c:a", "wmav2", "-b:a", "%dk" % (64 + 32 * (i % 4)), base("b%d.wma" % i)),
        ("wavpack", "-q", "-y", src, "-o", base("b%d.wv" % i)),
    ]
    if SOURCES[i][1] == 44100:
        jobs.append(("mpcenc", "--silent", "--overwrite", src, base("b%d.mpc" % i)))
    for job in jobs:
        run(*job)
    shutil.copy(src, base("b%d.wav" % i))


with ThreadPoolExecutor(3) as pool:
    list(pool.map(make_source, range(len(SOURCES))))
    list(pool.map(encodes, range(len(SOURCES))))
run("ffmpeg", "-y", "-f", "lavfi", "-i", "testsrc=size=500x500", "-frames:v", "1", "-q:v", "3",
    base("cover.jpg"))
COVER = open(base("cover.jpg"), "rb").read()

ARTISTS = ["Ana Moura", "Björk", "The Clash", "Nina Simone", "Кино", "坂本龍一", "Miles Davis", "Radiohead",
           "Ennio Morricone", "Daft Punk", "Fela Kuti", "Sigur Rós"]
GENRES = ["Rock", "Jazz", "Pop", "Classical", "Electronic", "Fado", "Afrobeat", "Soundtrack"]
WORDS = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt".split()


def text(n):
    return " ".join(rnd.choice(WORDS) for _ in range(n))


def values(i):
    return {
        "title": "%s %d" % (text(rnd.randint(1, 6)).title(), i),
        "artist": rnd.choice(ARTISTS),
        "album": "%s (%d)" % (text(rnd.randint(1, 4)).title(), i // 12),
        "albumartist": rnd.choice(ARTISTS),
        "track": i % 12 + 1,
        "total": 12,
        "year": str(1960 + i % 60),
        "genre": rnd.choice(GENRES),
        "comment": text(rnd.randint(0, 40)),
        "cover": i % 3 == 0,
    }


def bases(ext):
    names = sorted(n for n in os.listdir(work) if n.endswith("." + ext) and not n.startswith("src"))
    return [base(n) for n in names]


def tag_mp3(path, v, i):
    tags = ID3()
    tags.add(TIT2(encoding=3, text=v["title"]))
    tags.add(TPE1(encoding=3, text=v["artist"]))
    tags.add(TALB(encoding=3, text=v["album"]))
    tags.add(TPE2(encoding=3, text=v["albumartist"]))
    tags.add(TRCK(encoding=3, text="%d/%d" % (v["track"], v["total"])))
    tags.add(TDRC(encoding=3, text=v["year"]))
    tags.add(TCON(encoding=3, text=v["genre"]))
    if v["comment"]:
        tags.add(COMM(encoding=3, lang="eng", desc="", text=v["comment"]))
    tags.add(TXXX(encoding=3, desc="REPLAYGAIN_TRACK_GAIN", text="%+.2f dB" % rnd.uniform(-9, 3)))
    if v["cover"]:
        tags.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="front", data=COVER))
    pad = rnd.choice([0, 256, 1024, 4096, 20000])
    tags.save(path, v2_version=3 if i % 2 else 4, v1=2 if i % 4 < 2 else 0, padding=lambda info: pad)


def tag_vorbis(f, v):
    f["TITLE"] = v["title"]
    f["ARTIST"] = v["artist"]
    f["ALBUM"] = v["album"]
    f["ALBUMARTIST"] = v["albumartist"]
    f["TRACKNUMBER"] = str(v["track"])
    f["TRACKTOTAL"] = str(v["total"])
    f["DATE"] = v["year"]
    f["GENRE"] = v["genre"]
    if v["comment"]:
        f["COMMENT"] = v["comment"]


def picture():
    p = Picture()
    p.type = 3
    p.mime = "image/jpeg"
    p.desc = "front"
    p.width = p.height = 500
    p.data = COVER
    return p


def tag_flac(path, v, i):
    f = FLAC(path)
    tag_vorbis(f, v)
    if v["cover"]:
        f.add_picture(picture())
    f.save()


def tag_ogg(path, v, i):
    f = OggVorbis(path)
    tag_vorbis(f, v)
    if v["cover"]:
        f["METADATA_BLOCK_PICTURE"] = [base64.b64encode(picture().write()).decode("ascii")]
    f.save()


def tag_m4a(path, v, i):
    m = MP4(path)
    m["\xa9nam"] = v["title"]
    m["\xa9ART"] = v["artist"]
    m["\xa9alb"] = v["album"]
    m["aART"] = v["albumartist"]
    m["trkn"] = [(v["track"], v["total"])]
    m["\xa9day"] = v["year"]
    m["\xa9gen"] = v["genre"]
    if v["comment"]:
        m["\xa9cmt"] = v["comment"]
    if v["cover"]:
        m["covr"] = [MP4Cover(COVER, imageformat=MP4Cover.FORMAT_JPEG)]
    m.save()


def tag_wma(path, v, i):
    a = ASF(path)
    a["Title"] = v["title"]
    a["Author"] = v["artist"]
    a["WM/AlbumTitle"] = v["album"]
    a["WM/AlbumArtist"] = v["albumartist"]
    a["WM/TrackNumber"] = [ASFDWordAttribute(v["track"])]
    a["WM/Year"] = v["year"]
    a["WM/Genre"] = v["genre"]
    if v["comment"]:
        a["Description"] = v["comment"]
    if v["cover"]:
        data = COVER
        a["WM/Picture"] = [ASFByteArrayAttribute(struct.pack("<BI", 3, len(data)) + "image/jpeg".encode("utf-16-le")
                                                 + b"\0\0" + "front".encode("utf-16-le") + b"\0\0" + data)]
    a.save()


def tag_ape(path, v, i):
    t = APEv2()
    t["Title"] = v["title"]
    t["Artist"] = v["artist"]
    t["Album"] = v["album"]
    t["Album Artist"] = v["albumartist"]
    t["Track"] = "%d/%d" % (v["track"], v["total"])
    t["Year"] = v["year"]
    t["Genre"] = v["genre"]
    if v["comment"]:
        t["Comment"] = v["comment"]
    if v["cover"]:
        t["Cover Art (Front)"] = b"front.jpg\0" + COVER
    t.save(path)
    if i % 4 == 0:  # an ID3v1 tag behind the APEv2 tag
        with open(path, "ab") as fh:
            fh.write(b"TAG" + v["title"].encode("latin-1", "replace")[:30].ljust(30, b"\0") + b"\0" * 94 + b"\xff")


def tag_wav(path, v, i):
    def sub(key, value):
        data = value.encode("utf-8") + b"\0"
        return key + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    info = b"INFO" + sub(b"INAM", v["title"]) + sub(b"IART", v["artist"]) + sub(b"IPRD", v["album"]) + \
        sub(b"ITRK", str(v["track"])) + sub(b"ICRD", v["year"]) + sub(b"IGNR", v["genre"])
    if v["comment"]:
        info += sub(b"ICMT", v["comment"])
    with open(path, "r+b") as fh:
        fh.seek(0, 2)
        fh.write(b"LIST" + struct.pack("<I", len(info)) + info)
        size = fh.tell()
        fh.seek(4)
        fh.write(struct.pack("<I", size - 8))


FORMATS = [("mp3", tag_mp3), ("flac", tag_flac), ("ogg", tag_ogg), ("m4a", tag_m4a), ("wma", tag_wma),
           ("wav", tag_wav), ("mpc", tag_ape), ("wv", tag_ape)]
for ext, tagger in FORMATS:
    folder = os.path.join(out, ext)
    os.makedirs(folder, exist_ok=True)
    sources = bases(ext)
    for i in range(per_format):
        target = os.path.join(folder, "%04d.%s" % (i, ext))
        shutil.copy(sources[i % len(sources)], target)
        tagger(target, values(i), i)
shutil.rmtree(work)
