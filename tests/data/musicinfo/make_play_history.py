#!/usr/bin/env python3
"""A library and its play history for the music-information page tests, with what the pages must show.

Prints one JSON object: the rows to insert (artists, albums, tracks with their artists, plays) and the
expected chart figures, worked out here with datetime and plain Python, apart from the program's code.
Tracks have several artists, subtracks, ratings or none; albums have 3 or 4 tracks, some are downloaded, one is
by Various Artists; names hold ' " & \\ % _; plays fall at midnight, at 23:59:59 and around the night the clocks
go forward (29 March 2026). Play counters are all different, so every ranking has one order. Tracks have
publishers (one "N/A"), release years and lengths, artists countries, for the statistics pages.

    make_play_history.py [seed]
"""

import datetime as dt
import json
import random
import sys

TODAY = dt.date(2026, 3, 30)  # a Monday; the Sunday before is the last day of ISO week 13


def main():
    rnd = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 70)
    odd = ["O'Neil", 'Say "Hi"', "Simon & Garfunkel", "Back\\Slash", "100% Pure", "Under_Score"]
    names = odd + ["Artist %02d" % i for i in range(1, 31)] + ["Various Artists"]
    countries = [[1, ""], [2, "Sweden"], [3, "Brazil"], [4, "C\u00f4te d'Ivoire & Co"]]
    artists = [{"id": i + 1, "name": n, "picture": ("pic-%d" % (i + 1)) if i % 2 == 0 else None,
                "country": 1 + i % 4} for i, n in enumerate(names)]
    by_name = {a["name"]: a for a in artists}

    albums, tracks = [], []
    counters = list(range(1, 2000))
    rnd.shuffle(counters)
    detail = 0

    def add_track(album, artist_names, title, parent=None, counter=None):
        nonlocal detail
        detail += 1
        rating = rnd.choice([None, 0, 25, 76, 130, 204, 255])
        tracks.append({"id": detail, "album": album, "artist": " & ".join(artist_names) if len(artist_names) > 1
                       else artist_names[0], "artists": [[by_name[n]["id"], n] for n in artist_names],
                       "title": title, "subtitle": "Live" if detail % 7 == 0 else "",
                       "remix": "Edit" if detail % 11 == 0 else "", "rating": rating,
                       "genre": ["Pop", "Rock", "Jazz", "Folk & Blues"][detail % 4],
                       "counter": counter if counter is not None else (0 if parent else counters.pop()),
                       "parent": parent, "added": "2026-01-%02d 10:00:00" % (1 + detail % 28),
                       "publisher": (["EMI & Co", "Decca", "", "N/A", "Polar"][album % 5] if album < 33
                                     else ["Polar", ""][detail % 2]),
                       "year": 1990 + album % 7 if album < 33 else 2000 + detail % 3,
                       "length": 150 + detail % 61})
        return detail

    for a in range(1, 33):
        artist = names[(a - 1) % (len(names) - 1)]
        various = a == 7
        size = 3 if a % 2 else 4
        albums.append({"id": a, "name": "Album %02d" % a, "artist": "Various Artists" if various else artist,
                       "tracks": size, "length": 180 * size + a, "downloaded": 1 if a % 5 == 0 else 0,
                       "picture": ("cover-%d" % a) if a % 3 else None})
        for t in range(size):
            who = [names[(a + t) % 30 + 6]] if various else [artist]
            if t == 1 and a % 4 == 0:
                who = who + [names[(a + 3) % 30 + 6]]
            parent = add_track(a, who, "Song %d-%d" % (a, t))
            if t == 0 and a % 6 == 0:
                add_track(a, who, "Part %d" % a, parent=parent)
    singles = 33
    albums.append({"id": singles, "name": "Singles", "artist": "Various Artists", "tracks": 80, "length": 9000,
                   "downloaded": 0, "picture": None})
    for t in range(80):
        add_track(singles, [names[6 + t % 30]], "Single %d" % t)

    top = [t for t in tracks if t["parent"] is None]
    plays = []
    seen = set()

    def play(track, when):
        if when in seen:
            return
        seen.add(when)
        plays.append({"track": track["id"], "when": when.strftime("%Y-%m-%d %H:%M:%S")})

    # Two tracks only ever played once, at the edges of the 90-day period, and given the highest counters.
    edge_in, edge_out = top[0], top[1]
    edge_in["counter"], edge_out["counter"] = 5000, 4999
    random_tracks = top[2:]
    for day in range(400, -1, -1):
        date = TODAY - dt.timedelta(days=day)
        for _ in range(rnd.randint(0, 9)):
            t = rnd.choice(random_tracks)
            play(t, dt.datetime.combine(date, dt.time()) + dt.timedelta(seconds=rnd.randint(0, 86399)))
    play(edge_in, dt.datetime.combine(TODAY - dt.timedelta(days=90), dt.time(0, 0, 0)))
    play(edge_out, dt.datetime.combine(TODAY - dt.timedelta(days=91), dt.time(23, 59, 59)))
    for t, when in ((random_tracks[5], dt.datetime(2026, 3, 1, 0, 0, 0)),
                    (random_tracks[6], dt.datetime(2026, 2, 28, 23, 59, 59)),
                    (random_tracks[7], dt.datetime(2026, 3, 29, 23, 59, 59)),
                    (random_tracks[8], dt.datetime(2026, 3, 29, 1, 59, 59)),
                    (random_tracks[9], dt.datetime(2026, 3, 29, 3, 0, 0)),
                    (random_tracks[10], dt.datetime(2026, 3, 23, 0, 0, 0))):
        play(t, when)

    track_by_id = {t["id"]: t for t in tracks}

    def when_of(p):
        return dt.datetime.strptime(p["when"], "%Y-%m-%d %H:%M:%S")

    def in_days(p, first, last):
        return dt.datetime.combine(first, dt.time()) <= when_of(p) < dt.datetime.combine(last + dt.timedelta(1), dt.time())

    def ranks(counts):
        out, previous, rank = [], None, 0
        for i, c in enumerate(counts, 1):
            if c != previous:
                rank = i
            previous = c
            width = 0 if counts[0] == 0 else round(c * 120 / counts[0])  # round() takes halves to even
            out.append([rank, width])
        return out

    def week(date):
        year, number, weekday = date.isocalendar()
        first = date - dt.timedelta(days=weekday - 1)
        return first, first + dt.timedelta(days=6), number

    expect = {"weeks": []}
    for date in (dt.date(2026, 3, 29), dt.date(2026, 3, 30), dt.date(2026, 3, 23), dt.date(2027, 1, 3)):
        first, last, number = week(date)
        inside = [p for p in plays if in_days(p, first, last)]
        counts = {}
        for p in inside:
            a = track_by_id[p["track"]]["artist"]
            counts[a] = counts.get(a, 0) + 1
        chart = sorted(counts.items(), key=lambda kv: -kv[1])[:100]
        expect["weeks"].append({"day": (date - dt.date(1899, 12, 30)).days, "first": first.isoformat(),
                                "last": last.isoformat(), "week": number,
                                "artists": sorted([a, c] for a, c in chart),
                                "counts": [c for _, c in chart], "ranks": ranks([c for _, c in chart]),
                                "figures": [len({track_by_id[p["track"]]["artist"] for p in inside}),
                                            len({p["track"] for p in inside}), len(inside)]})

    def rolling(days):
        since = dt.datetime.combine(TODAY - dt.timedelta(days=days), dt.time()) if days >= 0 else None
        ids = {p["track"] for p in plays if since is None or when_of(p) >= since}
        ranked = sorted((t for t in tracks if t["id"] in ids), key=lambda t: -t["counter"])[:100]
        return [t["id"] for t in ranked]

    expect["rolling90"] = rolling(90)
    expect["overall"] = rolling(-1)
    newest = sorted(plays, key=lambda p: p["when"], reverse=True)
    expect["plays"] = len(plays)
    expect["lastPlayedPage2"] = [p["track"] for p in newest[10:20]]
    expect["lastPlayedFigures"] = [len({track_by_id[p["track"]]["artist"] for p in newest[:100]}),
                                   len({p["track"] for p in newest[:100]}), min(100, len(plays))]
    march = [p for p in newest if when_of(p) >= dt.datetime(2026, 3, 1)]
    expect["marchDay"] = (dt.date(2026, 3, 1) - dt.date(1899, 12, 30)).days
    expect["marchPlays"] = len(march)
    expect["marchPage2First"] = march[50]["track"]
    expect["recentPlays"] = [p["track"] for p in newest[:10]]
    sums = {}
    for t in tracks:
        if t["parent"] is None or True:
            sums[t["album"]] = sums.get(t["album"], 0) + t["counter"]
    candidates = sorted((a for a in albums if a["tracks"] > 3 and a["id"] in sums), key=lambda a: (sums[a["id"]], a["id"]))
    expect["rarelyPlayed"] = [a["id"] for a in candidates[:100]]
    expect["recentAlbums"] = sorted((a["id"] for a in albums if not a["downloaded"]), reverse=True)[:5]
    # The listing pages: the top-level tracks by counter; the artists and genres with at least five rated tracks.
    expect["mostPlayed"] = [t["id"] for t in sorted((t for t in tracks if t["parent"] is None), key=lambda t: -t["counter"])]
    rated = {}
    for t in tracks:
        for artist_id, name in t["artists"]:
            rated.setdefault(("artist", name), []).append(t)
        if t["genre"]:
            rated.setdefault(("genre", t["genre"]), []).append(t)
    favourites = {"artist": [], "genre": []}
    for (kind, name), group in rated.items():
        if sum(1 for t in group if t["rating"] is not None) >= 5:
            favourites[kind].append(name)
    expect["favouriteArtists"] = sorted(favourites["artist"])
    expect["favouriteGenres"] = sorted(favourites["genre"])
    # The statistics page and its rankings, each list by its figure and then by name.
    links = {}
    for t in tracks:
        for artist_id, name in t["artists"]:
            links[name] = links.get(name, 0) + 1
    for a in artists:
        a["items"] = links.get(a["name"], 0)

    def ranking(counts):
        return [[k, v] for k, v in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))]

    def tally(pairs):
        out = {}
        for k, v in pairs:
            out[k] = out.get(k, 0) + v
        return out

    country_of = {a["name"]: dict(countries)[a["country"]] for a in artists}
    played_since = [sum(1 for p in plays if when_of(p) >= dt.datetime.combine(d, dt.time()))
                    for d in (TODAY, TODAY - dt.timedelta(days=TODAY.weekday()), TODAY.replace(day=1),
                              TODAY.replace(month=1, day=1))]
    expect["statistics"] = {
        "totals": [sum(a["tracks"] for a in albums if a["tracks"] > 0), sum(1 for a in artists if a["items"] > 0),
                   len({t["album"] for t in tracks}), len({t["genre"] for t in tracks if t["genre"]}),
                   len({t["publisher"] for t in tracks if t["publisher"]}), sum(t["length"] for t in tracks)],
        "publishers": ranking(tally((name, 1) for name, _ in {(t["publisher"], t["album"]) for t in tracks
                                                              if t["publisher"] not in ("", "N/A")})),
        "genres": ranking(tally((t["genre"], 1) for t in tracks if t["genre"])),
        "years": ranking(tally((t["year"], 1) for t in tracks if t["year"] > 0)),
        "artists": ranking({k: v for k, v in links.items() if k and k != "Various Artists"}),
        "countries": ranking(tally((country_of[n], 1) for t in tracks for _, n in t["artists"] if country_of[n])),
        "mostPlayedArtists": ranking(tally((t["artist"], t["counter"]) for t in tracks
                                           if t["artist"] and 0 < t["counter"] < 1000000)),
        "played": played_since + [len(plays)],
    }
    expect["track2"] = {"artist": tracks[1]["artist"], "counter": tracks[1]["counter"]}
    json.dump({"today": TODAY.isoformat(), "countries": countries, "artists": artists, "albums": albums, "tracks": tracks, "plays": plays,
               "expect": expect}, sys.stdout)


if __name__ == "__main__":
    main()
