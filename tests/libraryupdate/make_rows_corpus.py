#!/usr/bin/python3
"""Builds the track-row corpus in a folder and writes cases.json beside it: per file, the tblDetail columns it
must give, worked out here from what mutagen reads back and ffprobe reports, with the row rules applied (texts
cut by code points, NULL rules). Audio is a short tone; tags are written by mutagen (ffmpeg for RIFF INFO)."""
import base64, json, os, shutil, struct, subprocess, sys

import mutagen

from mutagen.apev2 import APEv2
from mutagen.asf import ASF
from mutagen.flac import FLAC, Picture
from mutagen.id3 import (COMM, ID3, POPM, TALB, TBPM, TCOM, TCON, TCOP, TDRC, TIT1, TIT2, TMOO, TPE1,
                         TPOS, TPUB, TRCK, TSOP, TSRC, TXXX, USLT)
from mutagen.mp4 import MP4
from mutagen.oggvorbis import OggVorbis

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def path(name):
    return os.path.join(out, name)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def probe(name):
    """Length as mutagen reads it (ffprobe guesses the length of some Musepack streams), rate as ffprobe does."""
    r = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=sample_rate", "-of", "json", path(name)],
                       check=True, capture_output=True, text=True)
    return mutagen.File(path(name)).info.length, int(json.loads(r.stdout)["streams"][0]["sample_rate"])


run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path("tone.wav"), "synth", "3.2", "sine", "440")
# One encode serves every MP3: each is a copy tagged on its own.
run("lame", "--quiet", "-b", "128", path("tone.wav"), path("tone.mp3"))

CJK = "\u97f3\u697d" * 70  # 140 characters of a non-Latin script
EMOJI = "\U0001F3B5" * 130  # characters outside the Basic Multilingual Plane: 2 UTF-16 units each

cases = []


def case(name, file, tags, audio=True, **extra):
    """tags: the facade's values as mutagen wrote them; the expected columns follow from them."""
    title = tags.get("title", "")
    artist = tags.get("artist", "")
    album = tags.get("album", "")
    bpm = tags.get("bpm", "")
    rating = tags.get("rating", 0)
    puid = tags.get("puid", "").strip()
    expect = {
        "title": title[:128],
        "album": album[:128],
        "artist": artist[:255],
        "genre": tags.get("genre", "")[:255],
        "composer": tags.get("composer", "")[:128],
        "AlbumArtist": tags.get("albumartist", "")[:128],
        "copyright": tags.get("copyright", "")[:64],
        "publisher": tags.get("publisher", "")[:64],
        "mood": tags.get("mood", "")[:64],
        "isrc": tags.get("isrc", "")[:12],
        "grouping": tags.get("grouping", "")[:255],
        "Current_Track": tags.get("track", -1),
        "Total_Tracks": tags.get("tracks", -1),
        # A file with one date has it stand for both years; "relyear" is a release date of its own.
        "recyear": tags.get("year", tags.get("relyear", -1)),
        "relyear": tags.get("relyear", tags.get("year", -1)),
        "artistsortorder": (tags.get("artistsort") or artist)[:128],
        "titlesortorder": title[:128],
        "albumsortorder": album[:128],
        "bpm": int(bpm) if bpm.isdigit() else None,
        "rating": rating if 1 <= rating <= 255 else None,
        "PUID": puid[:36] if puid else None,
        "PUIDChecked": 1 if puid else 0,
        "haslyrics": 1 if tags.get("lyrics") else 0,
        "comment": tags.get("comment", "")[:255],
        "TotalArtists": 1 if artist else 0,
    }
    if audio:
        duration, rate = probe(file)
        expect["frequency"] = rate
        extra["duration"] = duration
    cases.append({"name": name, "file": path(file), "expect": expect, **extra})


# --- MP3, ID3v2.4: the row rules' edge cases -------------------------------------------------------------
def mp3(name, tags, frames):
    shutil.copyfile(path("tone.mp3"), path(name))
    t = ID3()
    for f in frames:
        t.add(f)
    t.save(path(name), v2_version=4)
    case(name, name, tags)


base = dict(title="Plain Title", artist="Plain Artist", album="Plain Album", genre="Jazz", track=3, tracks=12,
            year=2001)
base_frames = [TIT2(encoding=3, text="Plain Title"), TPE1(encoding=3, text="Plain Artist"),
               TALB(encoding=3, text="Plain Album"), TCON(encoding=3, text="Jazz"), TRCK(encoding=3, text="3/12"),
               TDRC(encoding=3, text="2001")]
mp3("full.mp3", dict(base, composer="Some Composer", albumartist="The Band", copyright="(c) Someone",
                     publisher="Label", mood="Calm", isrc="USABC0123456", grouping="Group", bpm="128",
                     rating=255, puid="  0123456789abcdef0123456789abcdef0123  ", lyrics="la la",
                     comment="A comment", artistsort="Artist, Plain"),
    base_frames + [TCOM(encoding=3, text="Some Composer"), TXXX(encoding=3, desc="#Tavrin2 AlbumArtist", text="The Band"),
                   TCOP(encoding=3, text="(c) Someone"), TPUB(encoding=3, text="Label"),
                   TMOO(encoding=3, text="Calm"), TSRC(encoding=3, text="USABC0123456XYZ"),
                   TIT1(encoding=3, text="Group"), TBPM(encoding=3, text="128"),
                   POPM(email="x", rating=255, count=0),
                   TXXX(encoding=3, desc="MusicIP PUID", text="  0123456789abcdef0123456789abcdef0123  "),
                   USLT(encoding=3, lang="eng", desc="", text="la la"),
                   COMM(encoding=3, lang="eng", desc="", text="A comment"),
                   TSOP(encoding=3, text="Artist, Plain")])
# An ID3v1 tag alone, its year the only date (ID3v1 layout: "TAG", title, artist, album, year, comment, genre).
shutil.copyfile(path("tone.mp3"), path("v1.mp3"))
with open(path("v1.mp3"), "ab") as f:
    f.write(b"TAG" + b"Old Title".ljust(30, b"\0") + b"Old Artist".ljust(30, b"\0") + b"Old Album".ljust(30, b"\0") +
            b"1987" + b"".ljust(30, b"\0") + struct.pack("B", 17))
case("v1.mp3", "v1.mp3", dict(title="Old Title", artist="Old Artist", album="Old Album", genre="Rock",
                              year=int(ID3(path("v1.mp3"))["TDRC"].text[0].year)))
long_title = "T" * 200
mp3("long.mp3", dict(base, title=long_title, album=CJK, composer=EMOJI, isrc="ABCDEFGHIJKL"),
    [f for f in base_frames if not isinstance(f, (TIT2, TALB))] +
    [TIT2(encoding=3, text=long_title), TALB(encoding=3, text=CJK), TCOM(encoding=3, text=EMOJI),
     TSRC(encoding=3, text="ABCDEFGHIJKLMNO")])
mp3("blanks.mp3", dict(base, puid="   ", rating=0),
    base_frames + [TXXX(encoding=3, desc="MusicIP PUID", text="   "), POPM(email="x", rating=0, count=0)])
mp3("quote's [100%_\\].mp3", dict(base, title="O'Brien [100%_\\]"),
    [f for f in base_frames if not isinstance(f, TIT2)] + [TIT2(encoding=3, text="O'Brien [100%_\\]")])

# --- The other formats, the common fields ----------------------------------------------------------------
common = dict(title="Other Title", artist="Other Artist", album="Other Album", genre="Rock", track=5,
              composer="Other Composer", year=1999)


def vorbis(tag):
    tag["TITLE"], tag["ARTIST"], tag["ALBUM"] = "Other Title", "Other Artist", "Other Album"
    tag["GENRE"], tag["TRACKNUMBER"], tag["COMPOSER"], tag["DATE"] = "Rock", "5", "Other Composer", "1999"
    tag.save()


run("flac", "-s", "-f", "-o", path("t.flac"), path("tone.wav"))
vorbis(FLAC(path("t.flac")))
case("t.flac", "t.flac", common)
run("oggenc", "-Q", "-o", path("t.ogg"), path("tone.wav"))
# The Ogg file's covers are FLAC picture blocks in base64 comments: a front and a back one.
ogg = OggVorbis(path("t.ogg"))
blocks = []
for kind, colour in ((3, b"front"), (4, b"back")):
    p = Picture()
    p.type, p.mime, p.data = kind, "image/png", b"\x89PNG\r\n\x1a\n" + colour
    blocks.append(base64.b64encode(p.write()).decode())
ogg["METADATA_BLOCK_PICTURE"] = blocks
vorbis(ogg)
case("t.ogg", "t.ogg", common, pics=len(OggVorbis(path("t.ogg"))["metadata_block_picture"]))
# Two dates set apart stay apart.
shutil.copyfile(path("t.flac"), path("apart.flac"))
apart = FLAC(path("apart.flac"))
apart["RELEASEYEAR"] = "2003"
apart.save()
case("apart.flac", "apart.flac", dict(common, relyear=int(FLAC(path("apart.flac"))["RELEASEYEAR"][0])))

run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "aac", "-b:a", "64k", path("t.m4a"))
m = MP4(path("t.m4a"))
m["\xa9nam"], m["\xa9ART"], m["\xa9alb"], m["\xa9gen"] = "Other Title", "Other Artist", "Other Album", "Rock"
m["trkn"], m["\xa9wrt"], m["\xa9day"] = [(5, 0)], "Other Composer", "1999"
m.save()
case("t.m4a", "t.m4a", dict(common, tracks=0))  # an MP4 track item always holds a total

run("ffmpeg", "-y", "-i", path("tone.wav"), "-c:a", "wmav2", "-b:a", "64k", path("t.wma"))
a = ASF(path("t.wma"))
a["Title"], a["Author"], a["WM/AlbumTitle"], a["WM/Genre"] = "Other Title", "Other Artist", "Other Album", "Rock"
a["WM/TrackNumber"], a["WM/Composer"], a["Z9/RecordingYear"] = "5", "Other Composer", "1999"
a.save()
case("t.wma", "t.wma", common)

run("ffmpeg", "-y", "-i", path("tone.wav"), "-metadata", "title=Other Title", "-metadata", "artist=Other Artist",
    "-metadata", "album=Other Album", "-metadata", "genre=Rock", "-metadata", "track=5",
    "-metadata", "composer=Other Composer", "-c:a", "pcm_s16le", path("t.wav"))
# ffmpeg writes the track as IPRT and drops the composer: neither is a field of the INFO chunk as we read it.
case("t.wav", "t.wav", dict(title="Other Title", artist="Other Artist", album="Other Album", genre="Rock"))

for name, cmd in (("t.mpc", ["mpcenc", "--silent", "--overwrite", path("tone.wav"), path("t.mpc")]),
                  ("t.wv", ["wavpack", "-q", "-y", path("tone.wav"), "-o", path("t.wv")])):
    run(*cmd)
    ape = APEv2()
    ape["Title"], ape["Artist"], ape["Album"], ape["Genre"] = "Other Title", "Other Artist", "Other Album", "Rock"
    ape["Track"], ape["Composer"], ape["Year"] = "5", "Other Composer", "1999"
    ape.save(path(name))
    case(name, name, common)

# --- An ID3v2 tag cache file: a bare tag, no audio -------------------------------------------------------
open(path("cache.ID32"), "wb").close()
t = ID3()
for f in base_frames + [TCOM(encoding=3, text="Cache Composer"), TBPM(encoding=3, text="90")]:
    t.add(f)
t.save(path("cache.ID32"), v2_version=3)
case("cache.ID32", "cache.ID32", dict(base, composer="Cache Composer", bpm="090"), audio=False, cache=True)

# --- Files for the subtrack and artist cases (not rows of the column table) --------------------------------
def tagged(name, frames):
    shutil.copyfile(path("tone.mp3"), path(name))
    t = ID3()
    for f in base_frames + frames:
        t.add(f)
    t.save(path(name), v2_version=4)


def track(title, rating):
    return "<Track><Artist>Mixer</Artist><Title>%s</Title><Rating>%d</Rating><SongLength>60</SongLength></Track>" % (
        title, rating)


mix = '<?xml version="1.0" encoding="UTF-8"?><Tracks>%s%s%s</Tracks>' % (
    track("One", 0), track("Two &amp; a half", 204), track("L" * 200, 153))
tagged("mix.mp3", [TXXX(encoding=3, desc="#Tavrin2 MixTag", text=mix)])
tagged("plain.mp3", [])
tagged("feat-b.mp3", [TXXX(encoding=3, desc="#Tavrin Multiple Artists", text="|Plain Artist|feat.|Bea|")])
tagged("feat-c.mp3", [TXXX(encoding=3, desc="#Tavrin Multiple Artists", text="|Plain Artist|feat.|Cid|")])

with open(path("cases.json"), "w", encoding="utf-8") as f:
    json.dump(cases, f, ensure_ascii=False, indent=1)
