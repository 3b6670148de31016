"""WMA fixtures for the ASF writer tests, made by ffmpeg and tagged by mutagen, and what mutagen reads back.

asf_fixture.py make OUT KIND   writes OUT (KIND: plain, tagged, legacy, padded-extension, padded-top, picture)
asf_fixture.py dump FILE       prints JSON: the attributes as mutagen reads them, and the header's objects
asf_fixture.py titles FILE...  prints JSON: each file's Title values, or null when mutagen cannot read it
"""
import json
import struct
import subprocess
import sys
import uuid

from mutagen.asf import (ASF, ASFBoolAttribute, ASFByteArrayAttribute, ASFDWordAttribute, ASFQWordAttribute,
                         ASFUnicodeAttribute)

PADDING = uuid.UUID("1806D474-CADF-4509-A4BA-9AABCB96AAE8").bytes_le
EXTENSION = uuid.UUID("5FBF03B5-A92E-11CF-8EE3-00C00C205365").bytes_le


def picture(kind, mime, desc, data):
    return ASFByteArrayAttribute(struct.pack("<BI", kind, len(data)) + mime.encode("utf-16-le") + b"\0\0"
                                 + desc.encode("utf-16-le") + b"\0\0" + data)


def objects(data, start, end):
    out = []
    while start + 24 <= end:
        size, = struct.unpack("<Q", data[start + 16:start + 24])
        out.append((start, str(uuid.UUID(bytes_le=bytes(data[start:start + 16]))).upper(), size))
        if size < 24:
            break
        start += size
    return out


def header(path):
    data = open(path, "rb").read()
    size, count = struct.unpack("<QL", data[16:28])
    top = objects(data, 30, size)
    result = {"size": size, "count": count, "objects": [], "file_size_field": None, "file_size": len(data)}
    for start, guid, osize in top:
        entry = {"guid": guid, "size": osize}
        if guid == "8CABDCA1-A947-11CF-8EE4-00C00C205365":
            result["file_size_field"] = struct.unpack("<Q", data[start + 40:start + 48])[0]
        if guid == "5FBF03B5-A92E-11CF-8EE3-00C00C205365":
            entry["children"] = [{"guid": g, "size": s} for _, g, s in objects(data, start + 46, start + osize)]
        result["objects"].append(entry)
    return result


def move_padding_into_extension(path):
    """mutagen puts its padding at the top of the header; some tools keep it in the Header Extension."""
    data = bytearray(open(path, "rb").read())
    size, count = struct.unpack("<QL", data[16:28])
    top = objects(data, 30, size)
    pad = next(o for o in top if o[1] == "1806D474-CADF-4509-A4BA-9AABCB96AAE8")
    ext = next(o for o in top if o[1] == "5FBF03B5-A92E-11CF-8EE3-00C00C205365")
    assert pad[0] > ext[0]
    block = bytes(data[pad[0]:pad[0] + pad[2]])
    del data[pad[0]:pad[0] + pad[2]]
    insert = ext[0] + ext[2]
    data[insert:insert] = block
    struct.pack_into("<Q", data, ext[0] + 16, ext[2] + pad[2])
    datasize, = struct.unpack("<I", data[ext[0] + 42:ext[0] + 46])
    struct.pack_into("<I", data, ext[0] + 42, datasize + pad[2])
    struct.pack_into("<L", data, 24, count - 1)
    open(path, "wb").write(data)


def make(out, kind):
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=523:duration=3",
                    "-ac", "2", "-c:a", "wmav2", "-b:a", "64k", out], check=True)
    if kind == "plain":
        return
    a = ASF(out)
    a["Title"] = "Old Title"
    a["Author"] = "Old Artist"
    a["WM/AlbumTitle"] = "Old Album"
    a["WM/Genre"] = ["Rock", "Pop"]
    if kind == "legacy":
        a["WM/TrackNumber"] = [ASFDWordAttribute(7)]
        a["WM/Track"] = [ASFDWordAttribute(6)]
        a["WM/Year"] = [ASFDWordAttribute(1999)]
        a["Z9/ReleaseYear"] = "1998"
    a["Is_Protected"] = [ASFBoolAttribute(False)]
    a["WM/EncodingTime"] = [ASFQWordAttribute(123456789012)]
    a["WM/Text"] = [ASFByteArrayAttribute("Mood\0".encode("utf-16-le") + "calm\0".encode("utf-16-le"))]
    if kind == "picture":
        a["WM/Picture"] = [picture(3, "image/png", "front", b"\x89PNG" + bytes(range(256)) * 4)]
    a.save(padding=(lambda info: 0) if kind in ("tagged", "legacy", "picture") else (lambda info: 4096))
    if kind == "padded-extension":
        move_padding_into_extension(out)


def value(v):
    if isinstance(v, ASFUnicodeAttribute):
        return ["text", v.value]
    if isinstance(v, ASFByteArrayAttribute):
        return ["bytes", v.value.hex()]
    if isinstance(v, ASFBoolAttribute):
        return ["bool", bool(v.value)]
    return [type(v).__name__, int(v.value)]


def dump(path):
    a = ASF(path)
    tags = {}
    for name, v in a.tags:
        tags.setdefault(name, []).append(value(v))
    print(json.dumps({"tags": tags, "header": header(path), "length": a.info.length}))


def titles(paths):
    result = {}
    for path in paths:
        try:
            result[path] = [str(v) for v in ASF(path).get("Title", [])]
        except Exception:
            result[path] = None
    print(json.dumps(result))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "titles":
        titles(sys.argv[2:])
    else:
        dump(sys.argv[2])
