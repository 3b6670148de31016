"""Mutagen's side of the MPEG and APEv2 writer tests.

  make OUT      writes the tags the tests lay into files, each a file of its own in OUT:
                ID3v2 tags (name.id3) and an APEv2 tag with a binary item (ape.bin)
  read FILE...  prints, as JSON, what mutagen reads from each file: the ID3v2 text frames as stored
                (translate=False), the ID3v2 tag's size, the APEv2 items and whether an ID3v1 tag is there
"""
import json
import os
import sys

from mutagen.apev2 import APEv2, APEValue, BINARY
from mutagen.id3 import ID3, TIT2, TPE1, TALB, COMM, APIC, ID3NoHeaderError


def id3(path, title, version=3, padding=0, picture=0):
    open(path, "wb").close()
    tag = ID3()
    tag.add(TIT2(encoding=1 if version == 3 else 3, text=title))
    tag.add(TPE1(encoding=0, text="Artist"))
    tag.add(COMM(encoding=1, lang="eng", desc="", text="A comment"))
    if picture:
        tag.add(APIC(encoding=0, mime="image/png", type=3, desc="", data=bytes(range(256)) * (picture // 256)))
    tag.save(path, v2_version=version, padding=lambda info: padding)


def make(out):
    id3(f"{out}/small.id3", "Old")
    id3(f"{out}/padded.id3", "Old", padding=1024)
    id3(f"{out}/big.id3", "New title " * 150, padding=100)
    id3(f"{out}/fits.id3", "New", version=4, padding=64)
    id3(f"{out}/fits23.id3", "New 2.3", version=3, padding=300)
    id3(f"{out}/cover.id3", "With cover", padding=256, picture=65536)
    open(f"{out}/ape.bin", "wb").close()
    ape = APEv2()
    ape["Title"] = "APE title"
    ape["Cover Art (Front)"] = APEValue(b"front.png\x00" + bytes(range(256)), BINARY)
    ape.save(f"{out}/ape.bin")


def read(path):
    result = {"id3v2": None, "id3v2_size": 0, "ape": None, "id3v1": False}
    with open(path, "rb") as f:
        leading = f.read(3) == b"ID3"
    try:
        tag = ID3(path, translate=False)
        if not leading:  # mutagen falls back to the ID3v1 tag
            raise ID3NoHeaderError()
        result["id3v2"] = {f.FrameID: str(f) for f in tag.values() if f.FrameID.startswith("T")}
        result["id3v2_size"] = tag.size
    except ID3NoHeaderError:
        pass
    try:
        ape = APEv2(path)
        result["ape"] = {k: (str(v) if v.kind == 0 else "binary:%d" % len(v.value)) for k, v in ape.items()}
    except Exception:
        pass
    with open(path, "rb") as f:
        f.seek(-128, os.SEEK_END)
        result["id3v1"] = f.read(3) == b"TAG"
    return result


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        print(json.dumps({p: read(p) for p in sys.argv[2:]}))
