#!/usr/bin/python3
"""Builds a music tree to add to the library and writes manifest.json beside it.

  make_add_tree.py OUT            the test tree: albums in the eight formats, pictures, broken files
  make_add_tree.py OUT --bench N  N files in album folders of ten tracks, the eight formats in turn, a cover each
  make_add_tree.py OUT --mixed    per format a tagged file, then one without any tag of the format's kind (a FLAC
                                  file without comment block, an MP4 file without "udta", an Ogg file whose comment
                                  header is damaged, the encoders' own output for the rest), in turn

Audio is a short tone encoded once per format by the formats' own tools; every file is a copy of its format's
tone given tags of its own by mutagen, so no two files are alike. Pictures are made by ffmpeg."""
import json, os, shutil, struct, subprocess, sys

from mutagen.apev2 import APEv2
from mutagen.asf import ASF
from mutagen.flac import FLAC, Picture
from mutagen.id3 import APIC, COMM, ID3, TALB, TCON, TIT2, TPE1, TPE2, TRCK, TXXX, USLT
from mutagen.mp4 import MP4, MP4Cover
from mutagen.oggvorbis import OggVorbis

out = sys.argv[1]
bench = len(sys.argv) > 3 and sys.argv[2] == "--bench"
mixed = len(sys.argv) > 2 and sys.argv[2] == "--mixed"
os.makedirs(out, exist_ok=True)
work = os.path.join(out, ".work")
os.makedirs(work, exist_ok=True)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def picture(path, w, h, colour):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    run("ffmpeg", "-y", "-f", "lavfi", "-i", "color=c=%s:s=%dx%d" % (colour, w, h), "-frames:v", "1", path)


tone = os.path.join(work, "tone.wav")
run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", tone, "synth", "1.5", "sine", "440")
sources = {}
for ext, cmd in (("mp3", ["lame", "--quiet", "-b", "128", tone]), ("flac", ["flac", "-s", "-f", "-o", None, tone]),
                 ("ogg", ["oggenc", "-Q", "-o", None, tone]), ("m4a", ["ffmpeg", "-y", "-i", tone, "-c:a", "aac", "-b:a", "64k"]),
                 ("wma", ["ffmpeg", "-y", "-i", tone, "-c:a", "wmav2", "-b:a", "64k"]),
                 ("wav", ["sox", tone]),
                 ("mpc", ["mpcenc", "--silent", "--overwrite", tone]), ("wv", ["wavpack", "-q", "-y", tone, "-o"])):
    target = os.path.join(work, "src." + ext)
    args = [target if a is None else a for a in cmd]
    if None not in cmd:
        args.append(target)
    run(*args)
    sources[ext] = target
cover_bytes = None


def tagged(path, ext, title, artist, album, track, albumartist="", extra=None):
    """A copy of the format's tone with these tags; extra: ID3 frames (MP3) or an embedded cover (others)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    shutil.copyfile(sources[ext], path)
    if ext == "mp3":
        t = ID3()
        for f in [TIT2(encoding=3, text=title), TPE1(encoding=3, text=artist), TALB(encoding=3, text=album),
                  TRCK(encoding=3, text=str(track)), TCON(encoding=3, text="Rock")] + (extra or []):
            t.add(f)
        if albumartist:
            t.add(TPE2(encoding=3, text=albumartist))
        t.save(path, v2_version=3)
    elif ext in ("flac", "ogg"):
        f = FLAC(path) if ext == "flac" else OggVorbis(path)
        f["TITLE"], f["ARTIST"], f["ALBUM"], f["TRACKNUMBER"], f["GENRE"] = title, artist, album, str(track), "Pop"
        if extra and ext == "flac":
            p = Picture()
            p.type, p.mime, p.data = 3, "image/jpeg", extra
            f.add_picture(p)
        f.save()
    elif ext == "m4a":
        m = MP4(path)
        m["\xa9nam"], m["\xa9ART"], m["\xa9alb"], m["trkn"], m["\xa9gen"] = title, artist, album, [(track, 0)], "Jazz"
        if extra:
            m["covr"] = [MP4Cover(extra, imageformat=MP4Cover.FORMAT_JPEG)]
        m.save()
    elif ext == "wma":
        a = ASF(path)
        a["Title"], a["Author"], a["WM/AlbumTitle"], a["WM/TrackNumber"], a["WM/Genre"] = title, artist, album, str(track), "Jazz"
        a.save()
    elif ext == "wav":
        riff_info(path, {b"INAM": title, b"IART": artist, b"IPRD": album, b"IGNR": "Blues"})
    else:
        ape = APEv2()
        ape["Title"], ape["Artist"], ape["Album"], ape["Track"], ape["Genre"] = title, artist, album, str(track), "Blues"
        ape.save(path)


def riff_info(path, fields):
    """Appends a LIST INFO chunk to a RIFF WAVE file (the layout of the RIFF standard) and fixes the RIFF size."""
    body = b"INFO"
    for key, text in fields.items():
        data = text.encode("latin-1", "replace") + b"\0"
        body += key + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    with open(path, "r+b") as f:
        f.seek(0, 2)
        f.write(b"LIST" + struct.pack("<I", len(body)) + body)
        size = f.tell()
        f.seek(4)
        f.write(struct.pack("<I", size - 8))


base_pictures = {}


def bench_picture(path, number):
    """One of a few pictures made by ffmpeg, made a file of its own by a JPEG comment segment."""
    key = number % 5
    if key not in base_pictures:
        base = os.path.join(work, "base%d.jpg" % key)
        picture(base, 300 + 40 * key, 300, ["red", "green", "blue", "orange", "gray"][key])
        base_pictures[key] = open(base, "rb").read()
    data = base_pictures[key]
    comment = ("album %d" % number).encode()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data[:2] + b"\xff\xfe" + struct.pack(">H", len(comment) + 2) + comment + data[2:])


manifest = {"files": [], "unreadable": [], "albums": []}


def add(rel, ext, title, artist, album, track, **kw):
    tagged(os.path.join(out, rel), ext, title, artist, album, track, **kw)
    manifest["files"].append({"path": rel, "title": title, "artist": artist, "album": album})


if bench:
    n = int(sys.argv[3])
    formats = ["mp3", "flac", "ogg", "m4a", "wma", "wav", "mpc", "wv"]
    for i in range(n):
        album_no, track = divmod(i, 10)
        ext = formats[album_no % len(formats)]
        folder = "Artist %03d/Album %04d" % (album_no // 7, album_no)
        if track == 0:
            bench_picture(os.path.join(out, folder, "cover.jpg"), album_no)
        tagged(os.path.join(out, folder, "%02d Track.%s" % (track + 1, ext)), ext, "Track %d of %d" % (track + 1, album_no),
               "Artist %03d" % (album_no // 7), "Album %04d" % album_no, track + 1)
    shutil.rmtree(work)
    sys.exit(0)

def ogg_crc(page):
    crc = 0
    for byte in page:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7 if crc & 0x80000000 else crc << 1) & 0xFFFFFFFF
    return crc


def bare(path, ext):
    """A copy of the format's tone that holds no tag of the format's own kind."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    shutil.copyfile(sources[ext], path)
    if ext == "flac":
        run("metaflac", "--remove", "--block-type=VORBIS_COMMENT", path)
    elif ext == "m4a":
        data = bytearray(open(path, "rb").read())
        at = data.find(b"udta")
        assert at > 0
        data[at:at + 4] = b"free"
        open(path, "wb").write(bytes(data))
    elif ext == "ogg":
        # The second page starts with the comment header: its packet type made another, the checksum made anew.
        data = bytearray(open(path, "rb").read())
        second = data.find(b"OggS", 4)
        segments = data[second + 26]
        body = second + 27 + segments
        assert data[body:body + 7] == b"\x03vorbis"
        data[body + 1:body + 7] = b"VORBIS"
        end = body + sum(data[second + 27:body])
        data[second + 22:second + 26] = b"\0\0\0\0"
        data[second + 22:second + 26] = struct.pack("<I", ogg_crc(bytes(data[second:end])))
        open(path, "wb").write(bytes(data))


if mixed:
    for i, ext in enumerate(["mp3", "flac", "ogg", "m4a", "wma", "wav", "mpc", "wv"]):
        for n in range(2):
            rel = "Mixed/%02d %s.%s" % (i * 4 + n * 2 + 1, "tagged", ext)
            add(rel, ext, "Tagged %s %d" % (ext, n), "Artist %s" % ext, "Album %s" % ext, n + 1)
            rel = "Mixed/%02d %s.%s" % (i * 4 + n * 2 + 2, "bare", ext)
            bare(os.path.join(out, rel), ext)
            manifest["files"].append({"path": rel, "title": "", "artist": "", "album": "", "bare": True})
    shutil.rmtree(work)
    with open(os.path.join(out, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=1)
    sys.exit(0)

cover = os.path.join(work, "embedded.jpg")
picture(cover, 200, 160, "green")
cover_bytes = open(cover, "rb").read()

# One album of three MP3 files beside three pictures: "Artist - Album" names the album's picture.
for i, t in enumerate(["Morning", "Noon", "Night"]):
    extra = []
    if i == 0:
        extra = [USLT(encoding=3, lang="eng", desc="", text="la la la")]
    if i == 1:
        extra = [COMM(encoding=3, lang="eng", desc="#Tavrin Note", text="first note"),
                 COMM(encoding=3, lang="eng", desc="#Tavrin Other", text="second note")]
    add("Rock/Alpha/First/%02d %s.mp3" % (i + 1, t), "mp3", t, "Alpha", "First", i + 1, extra=extra)
for name, size, colour in (("a.jpg", (150, 150), "blue"), ("Alpha - First.jpg", (400, 300), "red"), ("cover.jpg", (300, 300), "yellow")):
    picture(os.path.join(out, "Rock/Alpha/First", name), size[0], size[1], colour)
manifest["albums"].append({"name": "First", "path": "Rock/Alpha/First", "artist": "Alpha", "tracks": 3,
                           "picture": "Rock/Alpha/First/Alpha - First.jpg"})

# Two disc folders of one album and its cover in the folder above them.
for disc in (1, 2):
    for i in range(2):
        add("Rock/Beta/Best/CD%d/%02d.flac" % (disc, i + 1), "flac", "Best %d-%d" % (disc, i + 1), "Beta", "Best", i + 1)
picture(os.path.join(out, "Rock/Beta/Best/cover.jpg"), 500, 500, "white")
manifest["albums"].append({"name": "Best", "path": "Rock/Beta/Best", "artist": "Beta", "tracks": 4,
                           "picture": "Rock/Beta/Best/cover.jpg"})

# Ogg Vorbis with its picture one folder down.
for i in range(2):
    add("Pop/Gamma/Waves/%02d.ogg" % (i + 1), "ogg", "Wave %d" % (i + 1), "Gamma", "Waves", i + 1)
picture(os.path.join(out, "Pop/Gamma/Waves/scans/front.jpg"), 640, 480, "purple")
manifest["albums"].append({"name": "Waves", "path": "Pop/Gamma/Waves", "artist": "Gamma", "tracks": 2,
                           "picture": "Pop/Gamma/Waves/scans/front.jpg"})

# MP4 with an embedded cover and no picture file.
for i in range(2):
    add("Pop/Delta/Inside/%02d.m4a" % (i + 1), "m4a", "Inside %d" % (i + 1), "Delta", "Inside", i + 1, extra=cover_bytes)
manifest["albums"].append({"name": "Inside", "path": "Pop/Delta/Inside", "artist": "Delta", "tracks": 2, "picture": "tags"})

# A sampler of several artists.
for i, artist in enumerate(["Eta", "Theta", "Iota"]):
    add("Misc/Sampler/%02d.mp3" % (i + 1), "mp3", "Sample %d" % (i + 1), artist, "Sampler", i + 1)
manifest["albums"].append({"name": "Sampler", "path": "Misc/Sampler", "artist": "Various Artists", "tracks": 3, "picture": ""})

# The other four formats in one album; "a.mp3" beside "A.mp3" are two files.
for i, ext in enumerate(["wma", "wav", "mpc", "wv"]):
    add("Misc/Formats/%02d.%s" % (i + 1, ext), ext, "Format %s" % ext, "Kappa", "Formats", i + 1)
add("Misc/Formats/a.mp3", "mp3", "Lower", "Kappa", "Formats", 5)
add("Misc/Formats/A.mp3", "mp3", "Upper", "Kappa", "Formats", 6)
manifest["albums"].append({"name": "Formats", "path": "Misc/Formats", "artist": "Kappa", "tracks": 6, "picture": ""})

# A mix with subtracks.
mix = ('<?xml version="1.0" encoding="UTF-8"?><Tracks><Track><Artist>Mixer</Artist><Title>One</Title>'
       '<Rating>204</Rating><SongLength>60</SongLength></Track><Track><Artist>Mixer</Artist><Title>Two</Title>'
       '<Rating>153</Rating><SongLength>60</SongLength></Track></Tracks>')
add("Misc/Mix/mix.mp3", "mp3", "The Mix", "Mixer", "Mixes", 1, extra=[TXXX(encoding=3, desc="#Tavrin2 MixTag", text=mix)])
# An album counts each subtrack of a mix as a track.
manifest["albums"].append({"name": "Mixes", "path": "Misc/Mix", "artist": "Mixer", "tracks": 2, "picture": ""})

# Files that cannot be added.
broken = os.path.join(out, "Broken")
os.makedirs(broken, exist_ok=True)
with open(sources["flac"], "rb") as f:
    head = f.read(30)
with open(os.path.join(broken, "truncated.flac"), "wb") as f:
    f.write(head)
with open(os.path.join(broken, "garbage.m4a"), "wb") as f:
    f.write(bytes((i * 37 + 11) % 256 for i in range(4096)))
open(os.path.join(broken, "empty.mp3"), "wb").close()
shutil.copyfile(sources["mp3"], os.path.join(broken, "gone.mp3"))
manifest["unreadable"] = ["Broken/truncated.flac", "Broken/garbage.m4a"]
manifest["deleted"] = "Broken/gone.mp3"
# What a scan passes over: a hidden folder, a FIFO, a link loop.
tagged(os.path.join(out, "Misc/.hidden/h.mp3"), "mp3", "Hidden", "Nobody", "Hidden", 1)
os.mkfifo(os.path.join(broken, "x.mp3"))
os.symlink("..", os.path.join(out, "Misc/loop"))

shutil.rmtree(work)
with open(os.path.join(out, "manifest.json"), "w", encoding="utf-8") as f:
    json.dump(manifest, f, ensure_ascii=False, indent=1)
