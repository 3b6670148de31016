"""Writes ID3v2 tags alone (master cache files) and dumps the frames of one, as mutagen sees them stored.

make PATH JSON   -- JSON: list of [frame kind, {fields}]; the tag is written as version 2.3
dump PATH        -- prints {hash key: description of the frame} as JSON
"""
import json
import sys

from mutagen import id3


def make(path, frames):
    tag = id3.ID3()
    for kind, fields in json.loads(frames):
        if isinstance(fields.get("data"), str):
            fields["data"] = fields["data"].encode("latin-1")
        tag.add(getattr(id3, kind)(**fields))
    tag.save(path, v2_version=3)


def describe(frame):
    if isinstance(frame, id3.PairedTextFrame):
        return {"people": frame.people}
    if isinstance(frame, id3.APIC):
        return {"mime": frame.mime, "type": int(frame.type), "desc": frame.desc, "size": len(frame.data)}
    if isinstance(frame, id3.POPM):
        return {"email": frame.email, "rating": frame.rating, "count": getattr(frame, "count", None)}
    if isinstance(frame, id3.PCNT):
        return {"count": frame.count}
    if isinstance(frame, id3.UrlFrame):
        return {"url": frame.url}
    if isinstance(frame, (id3.COMM, id3.USLT)):
        return {"lang": frame.lang, "desc": frame.desc, "text": frame.text if isinstance(frame, id3.COMM) else [frame.text]}
    if hasattr(frame, "text"):
        return {"text": [str(t) for t in frame.text]}
    return {}


def dump(path):
    tag = id3.ID3(path, translate=False)
    print(json.dumps({key: describe(frame) for key, frame in tag.items()}, ensure_ascii=False))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    else:
        dump(sys.argv[2])
